// The POV-Ray snapshot commands in the program as built: a loaded data file, painted once,
// exported by the menu command into scene and .ini files, and rendered by the real povray
// from the render command; the dialog opened from its menu command.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/menuitem.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "core/Platform.h"
#include "core/ProblemCount.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "pov/PovFormat.h"
#include "pov/PovRayCtrl.h"
#include "pov/gui/PovRayGUI.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/SequenceAttributes.h"
#include "tests/app/FiveParticleFile.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/PovRender.h"
#include "tests/support/RedParticleScene.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"

namespace {

namespace fs = std::filesystem;

class PovSceneCommandsTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(apptest::LoadFiveParticleFile(*core_, dir, saved));
        // Every particle a red sphere of radius 0.3: the middle one covers the centre.
        GLAttribute_cls& type = (*core_->renderAttributes)[0];
        tv3test::DrawAsRedSpheres(type);
        type.RadiusType.value = 1;
        type.RadiusFactorForConst.value = 0.3f;
        PovRayCtrl_cls& pov = *core_->povRayCtrl;
        work = dir.File("pov work");
        fs::create_directories(work);
        pov.PathPovRay.valueText = "povray";
        pov.PathPovWork.valueText = work;
        pov.format->PovDisplay.value = false;
        pov.format->selected = 0;
        pov.format->PovCameraWidth.value = 64;
        pov.format->PovCameraHeight.value = 48;
        if (PovRayGUI_cls* dialog = core_->povRayDialog->Dialog()) dialog->LoadFields();
        Paint();
    }
    void TearDown() override {
        core_->CloseParticleData();
        core_->dataLoader->Working = saved;
        while (CanUndoCommand()) UndoCommand();
        ResetEditHistory();
    }
    void Paint() {
        MainGLCanvas_cls* view = frame_->topHalf->AllViews()[0]->view;
        FrameRebuildPending = true;
        const int before = view->paintCounter;
        view->Redraw(true);
        widgettest::PumpUntil([&] { return view->paintCounter > before; });
        widgettest::PumpEvents();
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->GetEventHandler()->ProcessEvent(event);
    }

    tv3test::TempDir dir;
    std::string work;
    LoaderWorkingSettings saved;
};

TEST_F(PovSceneCommandsTest, ExportWritesTheSceneAndRenderShowsTheParticle) {
    Command(ID_POV_EXPORT_SNAPSHOT);
    const std::string scene = tv3test::ReadAll(work + "/povsnap0000.pov");
    ASSERT_FALSE(scene.empty());
    EXPECT_TRUE(fs::exists(work + "/povsnap0000.ini"));
    // One file of one snapshot: its particles go to the common scene, included by name.
    std::size_t at = 0;
    for (const char* part : {"global_settings", "#declare Camera = camera {", "camera { Camera }", "light_source",
                             "#include \"CommonDefine.pov\"", "#macro SP0", "#include \"CommonScene.pov\"",
                             "object {\n\tPARTICLES\n}"}) {
        const std::size_t found = scene.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << scene.substr(0, 4000);
        at = found;
    }
    EXPECT_EQ(tv3test::ReadAll(work + "/CommonScene.pov").rfind("#declare PARTICLES=", 0), 0u);

    ASSERT_FALSE(platform::FindExecutable("povray").empty());
    PovRayCtrl_cls& pov = *core_->povRayCtrl;
    Command(ID_POV_RENDER_SNAPSHOT);
    ASSERT_TRUE(widgettest::PumpUntil([&] { return pov.RenderIdle == 1; }, std::chrono::seconds(120)));
    if (pov.rendererThread) pov.rendererThread->Join();
    const std::string ppm = dir.File("read.ppm");
    ASSERT_TRUE(platform::RunProgram({"/usr/bin/convert", work + "/povsnap0000.png", ppm}, "").Succeeded());
    tv3test::PpmImage image;
    ASSERT_TRUE(tv3test::ReadPpm(ppm, image));
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 48);
    const std::size_t centre = 3 * (24 * 64 + 32);
    EXPECT_GT(image.rgb[centre], 100);
    EXPECT_GT(image.rgb[centre], 2 * image.rgb[centre + 1] + 40);
    EXPECT_GT(image.rgb[centre], 2 * image.rgb[centre + 2] + 40);
}

TEST_F(PovSceneCommandsTest, MissingWorkFolderIsNamedAndNoRendererStarts) {
    PovRayCtrl_cls& pov = *core_->povRayCtrl;
    const std::string missing = dir.File("missing folder");
    pov.PathPovWork.valueText = missing;
    // A renderer that would log its start.
    const std::string log = dir.File("render.log");
    setenv("TV3_RENDER_LOG", log.c_str(), 1);
    pov.PathPovRay.valueText = std::string(TV3_BIN_DIR) + "/tv3_recording_renderer";
    if (PovRayGUI_cls* dialog = core_->povRayDialog->Dialog()) dialog->LoadFields();
    std::string shown;
    {
        widgettest::ModalAnswer answer([&shown](wxDialog* dialog) {
            auto* box = dynamic_cast<wxMessageDialog*>(dialog);
            shown = dialog->GetTitle().utf8_string() + ": " + (box ? box->GetMessage().utf8_string() : std::string());
            return wxID_OK;
        });
        Command(ID_POV_RENDER_SNAPSHOT);
        EXPECT_EQ(answer.calls, 1);
    }
    EXPECT_NE(shown.find(missing), std::string::npos) << shown;
    widgettest::PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    unsetenv("TV3_RENDER_LOG");
    EXPECT_TRUE(pov.RenderIdle);
    EXPECT_FALSE(fs::exists(log)) << "no renderer started";
    EXPECT_FALSE(fs::exists(missing));
    pov.PathPovWork.valueText = work;
    pov.PathPovRay.valueText = "povray";
}

TEST_F(PovSceneCommandsTest, ConfigureCommandShowsTheDialogAndTheMenuFollowsIt) {
    // No other test of this suite opens it: the start leaves it to the first opening.
    EXPECT_EQ(core_->povRayDialog->Dialog(), nullptr);
    EXPECT_EQ(ThePovRayDialog, nullptr);
    Command(ID_POVRAY_CONFIG);
    widgettest::PumpEvents();
    PovRayGUI_cls* dialog = core_->povRayDialog->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Pov-Ray Rendering Configure");
    PovRayCtrl_cls& pov = *core_->povRayCtrl;
    pov.PovExporting = 1;
    pov.updateDialogButtons();
    EXPECT_FALSE(frame_->povRayItems[0]->IsEnabled());
    EXPECT_TRUE(frame_->povRayItems[1]->IsEnabled());
    EXPECT_FALSE(frame_->povRayItems[2]->IsEnabled());
    EXPECT_FALSE(frame_->povRayItems[3]->IsEnabled());
    EXPECT_EQ(dialog->actionButtons[1]->GetLabel(), "Abort");
    pov.PovExporting = 0;
    pov.updateDialogButtons();
    for (wxMenuItem* item : frame_->povRayItems) EXPECT_TRUE(item->IsEnabled());
    dialog->Hide();
}

// A renderer that cannot start, run from the menu: with the dialog not on screen (never
// opened, or closed) the run's end says so in a box and the status line counts it; with
// the dialog on screen its time text says so, the whole reason wrapped to its width.
TEST_F(PovSceneCommandsTest, AFailedRenderIsSeenWithoutTheLog) {
    PovRayCtrl_cls& pov = *core_->povRayCtrl;
    const std::string missing = dir.File("povray-missing-renderer-with-a-rather-long-name-for-the-line");
    pov.PathPovRay.valueText = missing;
    if (PovRayGUI_cls* dialog = core_->povRayDialog->Dialog()) {
        dialog->LoadFields();
        dialog->Hide();
    }
    std::vector<std::string> boxes;
    const auto renderAnswering = [&] {
        boxes.clear();
        problemcount::LogShown();
        widgettest::ModalAnswer answer([&boxes](wxDialog* shown) {
            auto* box = dynamic_cast<wxMessageDialog*>(shown);
            boxes.push_back(box ? box->GetMessage().utf8_string() : shown->GetTitle().utf8_string());
            return wxID_OK;
        });
        Command(ID_POV_RENDER_SNAPSHOT);
        EXPECT_TRUE(widgettest::PumpUntil([&] { return pov.RenderIdle == 1 && problemcount::Count() > 0; },
                                          std::chrono::seconds(60)));
        // The poll that ends the run, and whatever it leaves queued.
        widgettest::PumpUntil([&] { return !boxes.empty(); }, std::chrono::seconds(2));
        widgettest::PumpEvents();
    };

    renderAnswering();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("POV-Ray: Failed: 1 of 1 renders; last: " + work + "/povsnap0000.ini", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("Can't start"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(missing), std::string::npos) << boxes[0];
    const std::string firstBox = boxes[0];
    const wxString status = frame_->GetStatusBar()->GetStatusText(0);
    EXPECT_NE(status.find("1 problem in the Log: POV-Ray: " + work + "/povsnap0000.ini"), wxString::npos) << status;

    Command(ID_POVRAY_CONFIG);
    widgettest::PumpEvents();
    PovRayGUI_cls* dialog = core_->povRayDialog->Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsShown());
    renderAnswering();
    EXPECT_EQ(boxes, std::vector<std::string>{}) << "the dialog on screen shows it";
    const wxString shown = dialog->expectedTime->GetLabel();
    wxString joined = shown;
    joined.Replace("\n", "");
    // The same text the box showed, every character of it: only line breaks were added.
    const wxString whole = wxString::FromUTF8(firstBox.substr(std::string("POV-Ray: ").size()));
    EXPECT_EQ(joined.utf8_string(), whole.utf8_string());
    EXPECT_GT(shown.Freq('\n'), 0) << shown;
    // What every line shows within the dialog (the blanks a line breaks after show nothing),
    // and the text inside its client area.
    for (const wxString& line : wxSplit(shown, '\n', '\0')) {
        const wxString seen = wxString(line).Trim(true);
        EXPECT_LE(dialog->expectedTime->GetTextExtent(seen).x, dialog->GetClientSize().x - 8) << line;
    }
    const wxRect text = dialog->expectedTime->GetRect();
    EXPECT_LE(text.GetBottom(), dialog->GetClientSize().y);
    EXPECT_GE(text.GetHeight(), dialog->expectedTime->GetBestSize().y);
    dialog->Hide();
    pov.PathPovRay.valueText = "povray";
    dialog->LoadFields();
    problemcount::LogShown();
}

}  // namespace
