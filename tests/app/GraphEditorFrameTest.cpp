// The graph editor in the program's own frame: "Graph Editor" and "Color Curve Editor"
// show the dialog on their pages, a press on a row shows its group, a group that goes
// leaves the page, a time change with the dialog shown sets the time window to the
// active area widened by 5 %, and a redraw repaints the colour curve editor's ruler of a
// range that follows the time.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/notebook.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "core/MainMenuId.h"
#include "params/GraphEditorSettings.h"
#include "params/ParamGroup.h"
#include "params/CurrentTime.h"
#include "params/TimeLine.h"
#include "params/gui/GraphEditorDialogCtrl.h"
#include "params/gui/GraphEditorPanel.h"
#include "params/gui/GraphPanel.h"
#include "params/gui/ParamGUICtrl.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/GLAttribute.h"
#include "render/SequenceAttributes.h"
#include "render/gui/ColorCurvePanel.h"
#include "scene/CameraPath.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/widgets/FormTestSupport.h"

namespace {

class GraphEditorFrameTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        gui_ = dynamic_cast<GraphEditorGUI_cls*>(core_->graphEditorDialog->EnsureDialog());
        ASSERT_NE(gui_, nullptr);
        page_ = static_cast<GraphEditorPanel_cls*>(core_->graphEditorSettings->panel);
        ASSERT_EQ(page_, gui_->graphPage);
    }
    void TearDown() override {
        gui_->Hide();
        Pump();
    }
    void Send(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->GetEventHandler()->ProcessEvent(event);
        Pump();
    }

    GraphEditorGUI_cls* gui_ = nullptr;
    GraphEditorPanel_cls* page_ = nullptr;
};

TEST_F(GraphEditorFrameTest, MenuCommandsShowTheDialogOnTheirPage) {
    ASSERT_FALSE(gui_->IsShown());  // built hidden
    Send(ID_COLOR_CURVE_EDITOR);
    EXPECT_TRUE(gui_->IsShown());
    EXPECT_EQ(gui_->notebook->GetSelection(), 1);
    EXPECT_EQ(dynamic_cast<ColorCurvePanel_cls*>(gui_->colorPage), core_->colorCurveEditor->page);
    EXPECT_NE(dynamic_cast<ColorCurvePanel_cls*>(gui_->colorPage), nullptr);
    Send(ID_GRAPH_EDITOR);
    EXPECT_EQ(gui_->notebook->GetSelection(), 0);
}

TEST_F(GraphEditorFrameTest, ARowPressShowsItsGroupAndAGroupThatGoesLeavesThePage) {
    Send(ID_GRAPH_EDITOR);
    ParamGroup_cls* camera = core_->cameraPath->translateGroup.get();
    core_->cameraPath->rootGroup->guiRow->SetFolded(false);
    frame_->bottomHalf->paramList->RefreshRows();
    ASSERT_NE(camera->guiRow, nullptr);
    auto* row = dynamic_cast<wxWindow*>(camera->guiRow);
    ASSERT_NE(row, nullptr);
    frame_->bottomHalf->Layout();
    Pump();
    formtest::ClickAt(row->GetScreenRect().GetPosition() + wxPoint(row->GetSize().x / 3, row->GetSize().y / 2));
    formtest::PumpUntil([&] { return page_->ShownGroup() == camera; });
    EXPECT_EQ(page_->ShownGroup(), camera);
    EXPECT_EQ(gui_->notebook->GetPageText(0), "Graph Editor :" + wxString::FromUTF8(camera->displayName));

    {
        ParamGroup_cls passing("Passing", 2, {"a", "b"}, 0, true);
        page_->SetShownGroup(&passing);
        EXPECT_EQ(page_->ShownGroup(), &passing);
    }
    EXPECT_EQ(page_->ShownGroup(), nullptr);
    EXPECT_EQ(gui_->notebook->GetPageText(0), "Graph Editor :NULL");
}

TEST_F(GraphEditorFrameTest, TimeChangeWithTheDialogShownFollowsTheActiveArea) {
    TimeLine_cls& line = *core_->timeLine;
    const int savedLength = line.SceneLength();
    const int savedStart = line.TimeActiveAreaMin.value;
    const int savedEnd = line.TImeActiveAreaMax.value;
    line.SetSceneLength(200);
    line.TimeActiveAreaMin.value = 40;
    line.TImeActiveAreaMax.value = 120;
    line.SetCurrentFrame(100, 0);
    Pump();

    gui_->Hide();
    Send(ID_TIME_CHANGED);  // hidden: the window stays
    EXPECT_FLOAT_EQ(page_->timeWindowMin, -0.025f);

    Send(ID_GRAPH_EDITOR);
    Send(ID_TIME_CHANGED);
    EXPECT_FLOAT_EQ(page_->timeWindowMin, 0.19f);  // 0.2..0.6 widened by 5 %
    EXPECT_FLOAT_EQ(page_->timeWindowMax, 0.61f);
    EXPECT_FLOAT_EQ(page_->timeRuler->viewX0, 0.19f);
    EXPECT_FLOAT_EQ(page_->timeRuler->viewX1, 0.61f);
    EXPECT_FLOAT_EQ(static_cast<float>(page_->graphPanel->timeMax), 0.61f);
    EXPECT_EQ(page_->graphPanel->cursorX, page_->graphPanel->TimeToColumn(0.5));

    line.TimeActiveAreaMin.value = savedStart;
    line.TImeActiveAreaMax.value = savedEnd;
    line.SetSceneLength(savedLength);
    line.SetCurrentFrame(0, 0);
}

TEST_F(GraphEditorFrameTest, TheRefreshCommandReadsTheShownCurveAgain) {
    Send(ID_COLOR_CURVE_EDITOR);
    auto* colorPage = dynamic_cast<ColorCurvePanel_cls*>(gui_->colorPage);
    ASSERT_NE(colorPage, nullptr);
    ColorCurve_cls& curve = *(*core_->renderAttributes)[0].curves[0];
    curve.UseColorCurve.value = false;
    core_->colorCurveEditor->SetTarget(&curve);
    Pump();
    curve.ConstantColor.values[1] = 0.25f;  // changed behind the page's back
    Send(ID_REFRESH_COLOR_CURVE_EDITOR);
    EXPECT_FLOAT_EQ(colorPage->cursorColor[1], 0.25f);
    core_->colorCurveEditor->SetTarget(nullptr);
}

// A curve whose range comes from its scale expression: every redraw repaints the colour
// curve editor's ruler, so it follows the time the views draw during playback.
TEST_F(GraphEditorFrameTest, ARedrawRepaintsTheRulerOfAnExpressionRange) {
    Send(ID_COLOR_CURVE_EDITOR);
    auto* colorPage = dynamic_cast<ColorCurvePanel_cls*>(gui_->colorPage);
    ASSERT_NE(colorPage, nullptr);
    ColorCurve_cls& curve = *(*core_->renderAttributes)[0].curves[0];
    const std::uint32_t savedType = curve.ScalingType.value;
    const std::string savedExpression = curve.ScaleExpression.valueText;
    curve.ScalingType.value = 1;
    curve.ScaleExpression.valueText = "return 0, frame";
    TimeLine_cls& line = *core_->timeLine;
    // The views publish the time line's frame when they paint; the published values agree
    // with it, whichever paints first.
    auto moveTo = [&](int frame) {
        line.currentFrame = frame;
        DrawPassTimeValues.frame = frame;
        DrawPassTimeValues.normalizedTime = line.GetNormalizedTime(-1, -1, -1);
        DrawPassTimeValues.dataTime = line.GetDataTime(-1, -1, -1);
    };
    moveTo(20);
    core_->colorCurveEditor->SetTarget(&curve);
    formtest::PumpUntil([&] { return colorPage->ruler->rangeMax == 20.0f; }, std::chrono::seconds(3));
    EXPECT_FLOAT_EQ(colorPage->ruler->rangeMax, 20.0f);
    // The page's first paints settle.
    formtest::PumpUntil([] { return false; }, std::chrono::milliseconds(500));

    // The page does not repaint itself while nothing asks it to.
    moveTo(30);
    formtest::PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FLOAT_EQ(colorPage->ruler->rangeMax, 20.0f) << "repainted without a request";
    Send(ID_REDRAW_VIEWS);
    formtest::PumpUntil([&] { return colorPage->ruler->rangeMax == 30.0f; }, std::chrono::seconds(3));
    EXPECT_FLOAT_EQ(colorPage->ruler->rangeMax, 30.0f);

    core_->colorCurveEditor->SetTarget(nullptr);
    curve.ScalingType.value = savedType;
    curve.ScaleExpression.valueText = savedExpression;
    moveTo(0);
}


// The dialog is made at its first opening, on a core of its own where nothing opened it:
// it shows the group of a row pressed before and the settings as a project read left them;
// a group that went before leaves nothing behind.
class GraphEditorFirstOpenTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;
};

TEST_F(GraphEditorFirstOpenTest, ARowPressedAndSettingsReadBeforeShowWhenFirstOpened) {
    GraphEditorSettings& settings = *core_->graphEditorSettings;
    ASSERT_EQ(core_->graphEditorDialog->GetDialog(), nullptr);
    {
        ParamGroup_cls passing("Passing", 2, {"a", "b"}, 0, true);
        settings.groupToShow = &passing;
    }
    EXPECT_EQ(settings.groupToShow, nullptr);

    ParamGroup_cls* camera = core_->cameraPath->translateGroup.get();
    core_->cameraPath->rootGroup->guiRow->SetFolded(false);
    frame_->bottomHalf->paramList->RefreshRows();
    frame_->bottomHalf->Layout();
    Pump();
    auto* row = dynamic_cast<wxWindow*>(camera->guiRow);
    ASSERT_NE(row, nullptr);
    formtest::ClickAt(row->GetScreenRect().GetPosition() + wxPoint(row->GetSize().x / 3, row->GetSize().y / 2));
    ASSERT_TRUE(formtest::PumpUntil([&] { return settings.groupToShow == camera; }));
    settings.GraphEditorUseSnap.value = !settings.GraphEditorUseSnap.value;

    wxCommandEvent event(wxEVT_MENU, ID_GRAPH_EDITOR);
    frame_->GetEventHandler()->ProcessEvent(event);
    Pump();
    auto* gui = dynamic_cast<GraphEditorGUI_cls*>(core_->graphEditorDialog->GetDialog());
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->IsShown());
    EXPECT_EQ(gui->graphPage->ShownGroup(), camera);
    EXPECT_EQ(gui->notebook->GetPageText(0), "Graph Editor :" + wxString::FromUTF8(camera->displayName));
    EXPECT_EQ(gui->graphPage->snapCheck->GetValue(), settings.GraphEditorUseSnap.value);
    EXPECT_EQ(settings.groupToShow, nullptr);
    gui->Hide();
    core_->cameraPath->rootGroup->Fold();
    frame_->bottomHalf->paramList->RefreshRows();
}

}  // namespace
