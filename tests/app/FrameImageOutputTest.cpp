// The main frame's image commands on the frame the program builds: still image and copy
// requests, the view's kept still, the sequence dialog from the menu, the start of a run
// with its questions, and its end.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterData.h"
#include "filters/FilterKind.h"
#include "params/TimeLine.h"
#include "render/DrawOptionSettings.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLInfo.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"
#include "view/ImgSequenceGUI.h"
#include "view/StereoSettings.h"
#include <wx/combobox.h>

#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ViewState.h"

namespace {

class FrameImageOutputTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        view_ = dynamic_cast<MainGLCanvas_cls*>(MainView);
        ASSERT_NE(view_, nullptr);
        sequence_ = core_->imgSequence.get();
        ASSERT_NE(sequence_, nullptr);
        line_ = core_->timeLine.get();
    }
    void TearDown() override {
        Command(ID_STOP_OUTPUT);
        if (line_->playing) line_->StopPlaying();
        view_->saveImageRequest = view_->copyToClipboardRequest = view_->imageSequenceRunning = false;
        if (sequence_->GetDialog()) sequence_->GetDialog()->Hide();
        Pump();
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->ProcessWindowEvent(event);
    }
    // Runs the command with every box answered by `answer`; the boxes' texts in order.
    std::vector<std::string> CommandWithBoxes(int id, int answer) {
        std::vector<std::string> texts;
        widgettest::ModalAnswer hook([&](wxDialog* dialog) {
            if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) texts.push_back(box->GetMessage().utf8_string());
            return answer;
        });
        Command(id);
        return texts;
    }

    MainGLCanvas_cls* view_ = nullptr;
    ImgSequence_cls* sequence_ = nullptr;
    TimeLine_cls* line_ = nullptr;
};

TEST_F(FrameImageOutputTest, StillAndCopyCommandsSetTheActiveViewsRequests) {
    Command(ID_SAVE_SNAPSHOT);
    EXPECT_TRUE(view_->saveImageRequest);
    EXPECT_FALSE(view_->copyToClipboardRequest);
    Command(ID_COPY_SNAPSHOT);
    EXPECT_TRUE(view_->saveImageRequest);
    EXPECT_TRUE(view_->copyToClipboardRequest);
}

// A still of a stereo view is the picture the window shows, asked for once and saved
// once, whether the eyes' sequence files are combined or separate; a copy asks for no file.
TEST_F(FrameImageOutputTest, AStereoStillAsksForOneFileAndACopyForNone) {
    StereoSettings& stereo = *core_->stereoSettings;
    stereo.StereogramType.value = STEREO_OFF_AXIS;
    stereo.StereogramEye.value = STEREO_SIDE_BY_SIDE;
    tv3test::TempDir out;
    struct Case {
        std::uint32_t dualOutput;
        int command;
        int fileDialogs;
    };
    const Case cases[] = {
        {1, ID_SAVE_SNAPSHOT, 1}, {0, ID_SAVE_SNAPSHOT, 1}, {1, ID_COPY_SNAPSHOT, 0}, {0, ID_COPY_SNAPSHOT, 0},
    };
    // Paints the view until the save or copy request it carries is done.
    const auto paint = [&] {
        const int before = view_->paintCounter;
        view_->Redraw(true);
        return widgettest::PumpUntil([&] { return view_->paintCounter > before && !view_->saveImageRequest; },
                                     std::chrono::seconds(10));
    };
    // The dialog opens in the test's folder.
    ASSERT_NE(view_->lastImagePath, nullptr);
    const std::string lastPath = std::exchange(*view_->lastImagePath, out.File("start.png"));
    {
        // The shared file dialog's first showing takes no path from the test: a cancelled one.
        widgettest::ModalAnswer cancel([](wxDialog*) { return static_cast<int>(wxID_CANCEL); });
        Command(ID_SAVE_SNAPSHOT);
        ASSERT_TRUE(paint());
    }
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dualOutput) + (c.command == ID_SAVE_SNAPSHOT ? " save" : " copy"));
        stereo.SterogramDualOutput.value = c.dualOutput;
        const std::string path = out.File("still" + std::to_string(number++) + ".png");
        int fileDialogs = 0;
        widgettest::ModalAnswer answer([&](wxDialog* shown) {
            auto* files = dynamic_cast<wxFileDialog*>(shown);
            if (!files) return static_cast<int>(wxID_CANCEL);
            ++fileDialogs;
            files->SetPath(wxString::FromUTF8(path));
            return static_cast<int>(wxID_OK);
        });
        Command(c.command);
        ASSERT_TRUE(paint());
        TheImageSaveSettings().imageRing.WaitAll();
        EXPECT_EQ(fileDialogs, c.fileDialogs);
        EXPECT_FALSE(view_->copyToClipboardRequest);
        if (c.fileDialogs == 1) {
            wxImage saved;
            ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(path)));
            // The whole window, both eyes (its width rounded to the view's drawing width).
            EXPECT_EQ(saved.GetHeight(), view_->GetClientSize().y);
            EXPECT_NEAR(saved.GetWidth(), view_->GetClientSize().x, 8);
        }
    }
    stereo.StereogramType.value = STEREO_MONOGRAM;
    stereo.StereogramEye.value = STEREO_NO_PARALLAX;
    stereo.SterogramDualOutput.value = 1;
    *view_->lastImagePath = lastPath;
}

// Pixels that differ between two pictures of the view, below the status line (whose
// timings change with every frame).
int DifferingPixels(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
    int count = 0;
    for (int y = 24; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y)) {
                ++count;
            }
        }
    }
    return count;
}

// The time panels' still buttons: take keeps the next picture, show puts the kept picture
// in place of the scene, and hide brings the scene back.
TEST_F(FrameImageOutputTest, TheKeptStillShowsInPlaceOfTheSceneUntilHidden) {
    auto painted = [&](int id) {
        const int before = view_->paintCounter;
        if (id != 0) {
            Command(id);
        } else {
            view_->Redraw(true);
        }
        EXPECT_TRUE(widgettest::PumpUntil([&] { return view_->paintCounter > before; }, std::chrono::seconds(5)));
        widgettest::PumpEvents();
        return tv3test::CaptureWindow(view_);
    };
    view_->canvasSettings.ShowGrid.value = true;
    const wxImage kept = painted(ID_VIEW_SNAP_TAKE);
    ASSERT_TRUE(kept.IsOk());
    EXPECT_FALSE(view_->takeStillRequest);

    view_->canvasSettings.ShowGrid.value = false;
    const wxImage scene = painted(0);
    const int changed = DifferingPixels(kept, scene);
    ASSERT_GT(changed, 1000) << "the grid must show in the kept picture";

    const wxImage shown = painted(ID_VIEW_SNAP_SHOW);
    EXPECT_FALSE(view_->showStillRequest) << "one frame shows it";
    EXPECT_LT(DifferingPixels(shown, kept), changed / 20);
    const wxImage hidden = painted(ID_VIEW_SNAP_HIDE);
    EXPECT_LT(DifferingPixels(hidden, scene), changed / 20);
    view_->canvasSettings.ShowGrid.value = true;
}

TEST_F(FrameImageOutputTest, TheMenuOpensTheDialogFromTheWorkAreaAndTheLastImagePath) {
    CurrentImgSequence = nullptr;
    line_->TimeWorkAreaMin.value = 12;
    frame_->LastFileOUT.valueText = "/pictures/snapshot.png";
    Command(ID_SAVE_IMAGE_SEQUENCE);
    EXPECT_EQ(CurrentImgSequence, sequence_);
    EXPECT_EQ(sequence_->ImgSequenceInitNum.value, 12);
    EXPECT_EQ(sequence_->filePattern.Pattern(), "/pictures/preview%04d.png");
    EXPECT_EQ(sequence_->previewWidth, view_->GetClientSize().x);
    ASSERT_NE(sequence_->GetDialog(), nullptr);
    EXPECT_TRUE(sequence_->GetDialog()->IsShown());
    EXPECT_EQ(sequence_->Dialog()->GetTitle(), "Save Image Sequence");
    line_->TimeWorkAreaMin.value = 0;
}

TEST_F(FrameImageOutputTest, AnOutputBeyondTheTextureLimitIsRefused) {
    TheGLInfo().maxTextureSize = 4096;
    sequence_->outputWidth = 4097;
    const std::vector<std::string> boxes = CommandWithBoxes(ID_RUN_IMAGE_SEQUENCE, wxID_OK);
    EXPECT_EQ(boxes, std::vector<std::string>{"Size over flow. Open GL Texture size limit is reached,"});
    EXPECT_FALSE(view_->imageSequenceRunning);
    EXPECT_FALSE(line_->playing);
    sequence_->outputWidth = 640;
}

TEST_F(FrameImageOutputTest, ARunAsksItsQuestionsStartsPlaybackAndItsEndReportsLostFrames) {
    view_->canvasSettings.ShowItems.value = true;
    line_->TimeAnimStep.value = 2;
    core_->drawOptions->DownSizing.value = 3;
    line_->TimeWorkAreaMin.value = 2;
    line_->currentFrame = 5;
    view_->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
    frame_->AddFilter(2, FILTER_OVERLAY);
    FilterCtrl& world = *core_->filterLists[2];
    FilterBase_cls* overlay = world.At(world.Count() - 1);
    ASSERT_EQ(world.FindValid(FILTER_ROLE_OVERLAY), overlay);
    const std::vector<std::string> boxes = CommandWithBoxes(ID_RUN_IMAGE_SEQUENCE, wxID_YES);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Panel 0 is not linked to camera", "Items are shown. Hide them ?",
                                               "Overlay Filter is active. Deactivate it ?",
                                               "Playing mode is Skipping: 2\nChange Skipping to 1 ?",
                                               "Partiecles are downsized.\nShow full particles?"}));
    EXPECT_EQ(view_->canvasSettings.DisplayMode.value, static_cast<int>(VIEW_CAM));
    // The view's bar shows the link as choosing "Cam" there would: the camera's
    // projection applies, so the projection choice goes.
    ASSERT_NE(view_->owner, nullptr);
    EXPECT_EQ(view_->owner->viewChoice->GetSelection(), static_cast<int>(VIEW_CAM));
    EXPECT_FALSE(view_->owner->projectionChoice->IsShown());
    EXPECT_FALSE(overlay->GetData()->FilterValid.value);
    EXPECT_EQ(world.FindValid(FILTER_ROLE_OVERLAY), nullptr);
    EXPECT_FALSE(view_->canvasSettings.ShowItems.value);
    EXPECT_EQ(line_->TimeAnimStep.value, 1);
    EXPECT_EQ(core_->drawOptions->DownSizing.value, 1);
    EXPECT_EQ(CurrentImgSequence, sequence_);
    EXPECT_TRUE(view_->saveImageRequest);
    EXPECT_TRUE(view_->imageSequenceRunning);
    EXPECT_TRUE(line_->playing);
    EXPECT_EQ(line_->currentFrame, 2);

    // Two writers failed meanwhile: the end says so.
    TheImageSaveSettings().failedWrites += 2;
    Command(ID_STOP_OUTPUT);
    EXPECT_FALSE(view_->saveImageRequest);
    EXPECT_FALSE(view_->imageSequenceRunning);
    EXPECT_FALSE(sequence_->running);
    EXPECT_FALSE(line_->playing);
    EXPECT_EQ(StatusGaugePercent, 100);
    EXPECT_EQ(sequence_->Dialog()->ExpectedTimeText(), "2 frames were not written.");
    line_->TimeWorkAreaMin.value = 0;
    view_->canvasSettings.ShowItems.value = true;
    view_->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
}

// Answered No, the questions change nothing and the run starts all the same.
TEST_F(FrameImageOutputTest, QuestionsAnsweredNoLeaveTheViewAndTheOverlayFilter) {
    view_->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
    view_->canvasSettings.ShowItems.value = false;
    frame_->AddFilter(2, FILTER_OVERLAY);
    FilterCtrl& world = *core_->filterLists[2];
    FilterBase_cls* overlay = world.At(world.Count() - 1);
    const std::vector<std::string> boxes = CommandWithBoxes(ID_RUN_IMAGE_SEQUENCE, wxID_NO);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Panel 0 is not linked to camera",
                                               "Overlay Filter is active. Deactivate it ?"}));
    EXPECT_EQ(view_->canvasSettings.DisplayMode.value, static_cast<int>(VIEW_FREE));
    EXPECT_TRUE(overlay->GetData()->FilterValid.value);
    EXPECT_TRUE(view_->imageSequenceRunning);
    overlay->GetData()->FilterValid.value = false;
    view_->canvasSettings.ShowItems.value = true;
}

}  // namespace
