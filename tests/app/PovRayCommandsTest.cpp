// The main frame's POV-Ray commands in the program as built: the camera path on the
// clipboard (parsed by povray inside its template), and a render-animation run whose
// frames the first view's paints export, rendered by the stand-in renderer from the idle
// loop's poll, with the second gauge and the frame's state at its end.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/wx.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/MainMenuId.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "pov/PovFormat.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovRender.h"
#include "scene/CameraPath.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/PovRender.h"
#include "tests/support/TestSupport.h"
#include "tests/support/EventPump.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ViewState.h"
#include "widgets/StatusGauge.h"

namespace {

namespace fs = std::filesystem;

class PovRayCommandsTest : public InProcessCoreTest {
protected:
    // ProcessEvent runs the handler before it returns, so a test can check the command's direct
    // effects on the very next line. Work left to paints or the idle loop still needs pumping.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->GetEventHandler()->ProcessEvent(event);
    }
};

// Gives an empty string both when the clipboard cannot be opened and when it holds no text. It
// closes the clipboard again, because a clipboard left open would block the next Open.
std::string ClipboardText() {
    std::string text;
    if (!wxTheClipboard->Open()) return text;
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) text = data.GetText().utf8_string();
    wxTheClipboard->Close();
    return text;
}

TEST_F(PovRayCommandsTest, CameraPathOfThreeKeysOnTheClipboardParsesInItsTemplate) {
    CameraPath_cls& camera = *core_->cameraPath;
    // Set before the keys are, so that the translation is exported as a path over time.
    for (auto& track : camera.translateGroup->tracks) track.timeDepend.value = true;
    // Three keys give two stretches of path; the middle one at 0.5 is the boundary looked for in
    // the exported text below.
    camera.translateGroup->SetKeyFrame({-3, 0, 3}, 0.0);
    camera.translateGroup->SetKeyFrame({0, -3, 3}, 0.5);
    camera.translateGroup->SetKeyFrame({3, 0, 3}, 1.0);
    for (bool lookAnchor : {false, true}) {
        camera.CareraLookAnchor.value = lookAnchor;
        ASSERT_TRUE(wxTheClipboard->Open());
        // Known old text makes a command that copies nothing fail, rather than pass on the text of
        // the previous round. The clipboard takes ownership of the object, so it is not deleted
        // here.
        wxTheClipboard->SetData(new wxTextDataObject("old"));
        wxTheClipboard->Close();
        Command(ID_EXPORT_PATH_TO_CLIPBOARD);
        const std::string text = ClipboardText();
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        ASSERT_EQ(text.rfind("#declare t0 = clock;\n", 0), 0u) << text;
        EXPECT_NE(text.find("(t0 <= 0.5)"), std::string::npos) << text;
        EXPECT_NE(text.find("#declare Camera = camera {"), std::string::npos) << text;
        EXPECT_EQ(text.find("Anchor_Translate_x = ") != std::string::npos, lookAnchor);
        // The exported text only declares Camera. Using it, with a light and a sphere added, makes
        // a complete scene that povray has to parse and render.
        const std::string scene = text + "camera { Camera }\nlight_source { <0, 0, 10> color rgb 1 }\n"
                                         "sphere { <0, 0, 0>, 1 pigment { rgb <1, 0, 0> } }\n";
        tv3test::PpmImage image;
        EXPECT_EQ(tv3test::RenderPovScene(scene, 32, 24, image), "") << scene;
    }
    camera.CareraLookAnchor.value = false;
}

TEST_F(PovRayCommandsTest, RenderAnimationExportsEveryFrameThenRendersThemFromTheIdleLoop) {
    tv3test::TempDir dir;
    // The folder name holds a space, a quote, a semicolon and a command substitution. If a shell
    // ever interpreted it, the render would break or touch would run; the last check of the test
    // looks for the file x.
    const std::string work = dir.File("anim work ' ; $(touch x)");
    fs::create_directories(work);
    const std::string log = dir.File("render.log");
    // The renderer is a separate program and inherits these variables, so they must be set before
    // the command starts it. They are removed after the run to keep them from later tests.
    setenv("TV3_RENDER_LOG", log.c_str(), 1);
    setenv("TV3_RENDER_SLEEP_MS", "50", 1);
    PovRayCtrl_cls& pov = *core_->povRayCtrl;
    pov.PathPovRay.valueText = std::string(TV3_BIN_DIR) + "/tv3_recording_renderer";
    pov.PathPovWork.valueText = work;
    pov.render->PovRenderRegion.value = 0;
    pov.render->PovRenderAnimNinit.value = 0;
    TimeLine_cls& line = *core_->timeLine;
    line.TimeWorkAreaMin.value = 0;
    // Both ends of the work area count, so 0 to 3 makes four frames.
    line.TimeWorkAreaMax.value = 3;
    line.TimeRepeat.value = true;  // switched off for the run
    // The scene export of each painted frame, as the scene writer makes it: a scene, its
    // .ini, the next number and the progress. It takes its time, as a large scene does:
    // playback waits for it instead of passing frames unwritten.
    std::vector<int> exportedFrames;
    // Kept so that it can be put back: the replacement refers to local variables of this test and
    // must not be called after it ends.
    const auto sceneWriter = frame_->viewServices.exportPovFrame;
    frame_->viewServices.exportPovFrame = [&pov, &exportedFrames, &line](MainGLCanvas_cls& view) {
        EXPECT_TRUE(view.exportPovRequest);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The scene and its .ini share one base name, taken before the number goes up, so the four
        // frames become povanim0000 to povanim0003.
        const std::string base = pov.MakeFileName(1, 0, -1);
        tv3test::WriteAll(base + ".pov", "// frame\n");
        pov.WriteIniFile(base + ".ini", 0);
        exportedFrames.push_back(line.currentFrame);
        ++pov.PovAnimationNumber;
        pov.UpdateExportProgress();
    };

    Command(ID_POV_RENDER_ANIMATION);
    EXPECT_TRUE(pov.PovExporting);
    EXPECT_FALSE(line.TimeRepeat.value);
    // All three conditions are needed. The renderer can be idle while frames are still being
    // exported, and the export can be over while renders are still to come.
    ASSERT_TRUE(tv3test::PumpUntil([&] { return !pov.PovRenderAfterExport && !pov.PovExporting && pov.RenderIdle; },
                                      std::chrono::seconds(60)));
    frame_->viewServices.exportPovFrame = sceneWriter;
    unsetenv("TV3_RENDER_LOG");
    unsetenv("TV3_RENDER_SLEEP_MS");

    EXPECT_EQ(exportedFrames, (std::vector<int>{0, 1, 2, 3})) << "every frame of the work area, once";
    std::vector<std::string> started;
    std::istringstream in(tv3test::ReadAll(log));
    for (std::string entry; std::getline(in, entry);) {
        if (entry.rfind("start ", 0) != 0) continue;
        // Takes the third tab-separated field of a start entry: from "start a", "b", "c", "d"
        // joined by tabs it keeps "c". If no tab follows the field, the length is cut off at the
        // end of the line.
        const std::size_t tab = entry.find('\t');
        const std::size_t next = entry.find('\t', tab + 1);
        started.push_back(entry.substr(next + 1, entry.find('\t', next + 1) - next - 1));
    }
    // Must be fatal: the loop below pairs the renders with the numbers by index.
    ASSERT_EQ(started.size(), exportedFrames.size());
    for (std::size_t i = 0; i < started.size(); ++i) {
        char name[32];
        // Comparing by position checks the order too: renders start in the order of export,
        // numbered from 0 with four digits.
        std::snprintf(name, sizeof name, "./povanim%04d.ini", static_cast<int>(i));
        EXPECT_EQ(started[i], name);
    }
    EXPECT_TRUE(frame_->IsEnabled());
    EXPECT_EQ(frame_->gauge2->GetValue(), 100);
    EXPECT_FALSE(frame_->topHalf->views[0]->view->povExportRunning);
    EXPECT_FALSE(fs::exists(dir.File("x")));
}

TEST_F(PovRayCommandsTest, TheCommandAgainStopsTheExportAndThePaintsStopAskingForIt) {
    tv3test::TempDir dir;
    PovRayCtrl_cls& pov = *core_->povRayCtrl;
    pov.PathPovRay.valueText = std::string(TV3_BIN_DIR) + "/tv3_recording_renderer";
    pov.PathPovWork.valueText = dir.File("work");
    fs::create_directories(pov.PathPovWork.valueText);
    TimeLine_cls& line = *core_->timeLine;
    line.TimeWorkAreaMin.value = 0;
    // A long work area, so that the export is still under way when the second command comes.
    line.TimeWorkAreaMax.value = 100;
    const auto sceneWriter = frame_->viewServices.exportPovFrame;
    frame_->viewServices.exportPovFrame = [](MainGLCanvas_cls&) {};  // no scenes needed here

    MainGLCanvas_cls& view = *frame_->topHalf->views[0]->view;
    Command(ID_POV_EXPORT_ANIMATION);
    ASSERT_TRUE(pov.PovExporting);
    EXPECT_TRUE(view.povExportRunning);
    // The same command works as a switch: sent while an export is running, it ends that export
    // instead of starting another.
    Command(ID_POV_EXPORT_ANIMATION);  // again: the export is aborted
    EXPECT_FALSE(pov.PovExporting);
    // Lets the view handle its pending events before its flag is checked. The empty exporter stays
    // in place until then, so a late paint writes no scene.
    Pump();
    frame_->viewServices.exportPovFrame = sceneWriter;
    EXPECT_FALSE(view.povExportRunning) << "later paints would still export scenes";
    // Playback may outlast the aborted export, so it is stopped here rather than left running when
    // the test ends.
    if (line.playing) line.StopPlaying();
}

}  // namespace
