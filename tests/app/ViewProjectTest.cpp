// The views in the program's own frame: five views with their settings in a project, the
// ViewColors section, and the camera key commands on the active view.
#include <gtest/gtest.h>

#include <string>

#include <wx/image.h>
#include <wx/utils.h>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "params/ParamGroup.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "scene/CameraPath.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "widgets/CommandEvents.h"

namespace {

class ViewProjectTest : public InProcessCoreTest {};

// The text from the first view block to the end of the fifth view's camera block, and from
// the render block to the shader block that follows the view colours.
std::string ViewParts(const std::string& text) {
    const size_t views = text.find("-BeginConfItemPanel0Canvas\n");
    const size_t viewsEnd = text.find("-EndConfItem\n", text.find("-BeginConfItemPanel4Camera\n"));
    const size_t colours = text.find("-BeginConfItem\nFBOBufferSize=");
    const size_t coloursEnd = text.find("-BeginConfItemShaderCtrl\n", colours);
    if (views == std::string::npos || viewsEnd == std::string::npos || colours == std::string::npos ||
        coloursEnd == std::string::npos) {
        return std::string();
    }
    return text.substr(views, viewsEnd - views) + text.substr(colours, coloursEnd - colours);
}

TEST_F(ViewProjectTest, FiveViewsComeUpAndTheirSettingsReadBackByteForByte) {
    const auto views = frame_->topHalf->AllViews();
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(views[static_cast<size_t>(i)], nullptr) << i;
        EXPECT_EQ(views[static_cast<size_t>(i)]->view->viewNumber, i);
        EXPECT_FALSE(views[static_cast<size_t>(i)]->view->hasStereo);
    }
    ASSERT_NE(TheCanvasSettings, nullptr);

    tv3test::TempDir dir;
    const std::string path = dir.File("views.kvp");
    views[1]->view->canvasSettings.GLGeometry.value = PROJECTION_EQUIRECTANGULAR;
    views[2]->view->canvasSettings.ShowGrid.value = false;
    views[4]->view->depthSettings.GLOrthoScale.value = 12.5f;
    TheCanvasSettings->LineWidth.value = 2;
    TheCanvasSettings->BGColor->ConstantColor.values[2] = 0.75f;
    TheCanvasSettings->TagFontIndex.value = 1;
    ASSERT_TRUE(core_->WriteProject(path));
    const std::string first = ViewParts(tv3test::ReadAll(path));
    ASSERT_FALSE(first.empty());

    auto backToDefaults = [&views] {
        views[1]->view->canvasSettings.GLGeometry.value = 0;
        views[2]->view->canvasSettings.ShowGrid.value = true;
        views[4]->view->depthSettings.GLOrthoScale.value = 1;
        TheCanvasSettings->LineWidth.value = 5;
        TheCanvasSettings->BGColor->ConstantColor.values[2] = 0;
        TheCanvasSettings->TagFontIndex.value = 4;
    };
    backToDefaults();
    core_->ReadSettings(path);
    StartupInProgress = false;
    EXPECT_EQ(views[1]->view->canvasSettings.GLGeometry.value, PROJECTION_EQUIRECTANGULAR);
    EXPECT_FLOAT_EQ(TheCanvasSettings->LineWidth.value, 2.0f);
    EXPECT_EQ(TheCanvasSettings->TagFontIndex.value, 1u);

    const std::string again = dir.File("again.kvp");
    ASSERT_TRUE(core_->WriteProject(again));
    EXPECT_EQ(ViewParts(tv3test::ReadAll(again)), first);
    backToDefaults();
}

TEST_F(ViewProjectTest, CameraKeyCommandKeysTheCameraFromTheActiveView) {
    ResetEditHistory();
    auto* view = dynamic_cast<MainGLCanvas_cls*>(MainView);
    ASSERT_NE(view, nullptr);
    view->canvasSettings.DisplayMode.value = VIEW_FREE;
    view->ResetCamera();
    const std::string before = core_->cameraPath->translateGroup->ToText();
    SendMenuEvent(frame_, ID_KEY_CAMERA_POS);
    Pump();
    const std::vector<double> keyed = core_->cameraPath->translateGroup->GetValues();
    ASSERT_EQ(keyed.size(), 3u);
    EXPECT_NEAR(keyed[0], -7.84, 1e-6);
    EXPECT_NEAR(keyed[1], -5.6, 1e-6);
    UndoCommand();
    EXPECT_EQ(core_->cameraPath->translateGroup->ToText(), before);
    ResetEditHistory();
}

// A project saved with the first view moved and opened after the view went back to where
// a new start of the program puts it draws the same pixels: the free camera and the pivot
// come back. (A second core in one process does not draw its scene: the views' shared GL
// objects belong to the first, so the start is made by resetting the view here.)
TEST_F(ViewProjectTest, ReopenedProjectPutsTheMovedViewBackPixelForPixel) {
    MainGLCanvas_cls* view0 = frame_->topHalf->views[0]->view;
    // Two whole paints, then the screen.
    auto paint = [view0] {
        for (int round = 0; round < 2; ++round) {
            const int before = view0->paintCounter;
            view0->Redraw(true);
            tv3test::PumpUntil([&] { return view0->paintCounter > before; });
            tv3test::PumpEvents(5);
            wxMilliSleep(100);
        }
        tv3test::PumpEvents(5);
        return tv3test::CaptureWindow(view0);
    };
    auto startPlace = [view0] {
        view0->ResetCamera();
        for (double& v : PivotBlock) v = 0;
        PivotBlock[6] = PivotBlock[7] = PivotBlock[8] = 1;
    };
    auto differing = [](const wxImage& a, const wxImage& b) {
        long count = 0;
        for (long i = 0; i < 3L * a.GetWidth() * a.GetHeight(); ++i) count += a.GetData()[i] != b.GetData()[i];
        return count;
    };
    // No status text: its frame counter differs from paint to paint. A dark background
    // shows the grid, whose lines move with the camera's place.
    view0->canvasSettings.ShowMessage.value = false;
    view0->canvasSettings.ShowGrid.value = true;
    view0->canvasSettings.DisplayMode.value = VIEW_FREE;
    ColorCurve_cls& background = *TheCanvasSettings->BGColor;
    const bool backgroundCurve = background.UseColorCurve.value;
    float backgroundColour[4];
    for (int c = 0; c < 4; ++c) backgroundColour[c] = background.ConstantColor.values[c];
    background.UseColorCurve.value = false;
    for (int c = 0; c < 3; ++c) background.ConstantColor.values[c] = 0.1f;

    startPlace();
    view0->freeCamera.Orbit(0.0f, 0.0f, 0.35f, -0.2f);
    view0->freeCamera.Dolly(1.0f, 0.4f);
    PivotBlock[0] = 0.75;
    PivotBlock[2] = -0.5;
    const wxImage saved = paint();
    ASSERT_TRUE(saved.IsOk());
    tv3test::TempDir dir;
    const std::string path = dir.File("moved.kvp");
    ASSERT_TRUE(core_->WriteProject(path));

    startPlace();
    const wxImage started = paint();
    ASSERT_EQ(started.GetSize(), saved.GetSize());
    ASSERT_GT(differing(started, saved), 1000) << "the moved view looks like the start view: the test shows nothing";

    frame_->LoadProject(wxString::FromUTF8(path));
    StartupInProgress = false;
    const wxImage reopened = paint();
    ASSERT_EQ(reopened.GetSize(), saved.GetSize());
    EXPECT_EQ(differing(reopened, saved), 0);

    frame_->projectBound = false;
    frame_->LastFileKVP.valueText = "None";
    background.UseColorCurve.value = backgroundCurve;
    for (int c = 0; c < 4; ++c) background.ConstantColor.values[c] = backgroundColour[c];
    view0->canvasSettings.ShowMessage.value = true;
    startPlace();
    ResetEditHistory();
}

}  // namespace
