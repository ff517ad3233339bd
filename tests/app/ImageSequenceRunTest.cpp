// Image sequences written as a user writes them: a 101-file particle sequence loaded through
// the real loader, "Render Anim" pressed in the "Save Image Sequence" dialog, every question
// answered Yes, the run left to the program's own idle loop and paints. Every file of the
// work area must exist under the sequence's naming rule, decode, and show its own frame (the
// one particle moves across the picture frame by frame). "Render Snap" writes the frame shown
// and the time line comes back to it.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/GrammerBase.h"
#include "data/SnapData.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/SequenceAttributes.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"
#include "view/ImgSequenceGUI.h"
#include "view/MainGLCanvas.h"
#include "view/ViewState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 101;  // frames 0..100
constexpr unsigned char kBackground[3] = {0, 0, 64};

// Where the particle of frame i stands: it crosses the view from left to right.
float ParticleX(int frame) { return -8.0f + 16.0f * static_cast<float>(frame) / (kFrames - 1); }

class ImageSequenceRunTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        ResetEditHistory();
        view = frame_->topHalf->AllViews()[0]->view;
        ASSERT_NE(view, nullptr);
        for (int i = 0; i < kFrames; ++i) {
            std::string bytes;
            tv3test::AppendBytes(bytes, static_cast<float>(i));
            tv3test::AppendBytes(bytes, static_cast<std::int32_t>(1));
            for (const float v : {ParticleX(i), 0.0f, 0.0f, 0.4f}) tv3test::AppendBytes(bytes, v);
            char name[32];
            std::snprintf(name, sizeof name, "p%04d.bin", i);
            ASSERT_TRUE(tv3test::WriteAll(data.File(name), bytes));
        }
        DataLoader_cls* loader = core_->dataLoader;
        savedLoader = loader->Working;
        loader->DataType.value = DATA_FORMAT_SIMPLE_BINARY;
        loader->ReadAsSequence.value = 1;
        loader->HeadCodes.count = 2;
        loader->HeadCodes.values[0] = GRAMMAR_HEAD_TIME;
        loader->HeadCodes.values[1] = GRAMMAR_HEAD_NUMBER;
        loader->BodyCodes.count = 2;
        loader->BodyCodes.values[0] = GRAMMAR_ITEM_POSITION;
        loader->BodyCodes.values[1] = GRAMMAR_ITEM_RADIUS;
        loader->CopyToWorkingSettings();
        core_->LoadParticleData(data.File("p0000.bin"));
        DataSequenceList_cls* store = core_->dataSequences;
        ASSERT_TRUE(widgettest::PumpUntil([&] { return store->Current() && store->Current()->SnapshotCount() == kFrames; }))
            << "snapshots: " << (store->Current() ? store->Current()->SnapshotCount() : -1);

        line = core_->timeLine.get();
        line->TimeMaxFrame.value = kFrames - 1;
        line->TimeWorkAreaMin.value = 0;
        line->TimeWorkAreaMax.value = kFrames - 1;
        line->TimeWorkAreaSubMin.value = line->TimeWorkAreaSubMax.value = 0;
        line->TimeAnimInterp.value = 1;
        line->TimeAnimStep.value = 1;
        line->TimeUseMotionBlur.value = false;
        line->currentFrame = line->currentSubFrame = 0;

        core_->drawOptions->Classify.value = 0;
        view->canvasSettings.ShowItems.value = false;
        view->canvasSettings.ShowGrid.value = false;
        view->canvasSettings.ShowNavigator.value = false;
        view->canvasSettings.ShowMessage.value = false;
        // 512-pixel eye targets: a frame's time goes into drawing them.
        savedBufferSize = TheCanvasSettings->FBOBufferSize.value;
        TheCanvasSettings->FBOBufferSize.value = 1;
        ColorCurve_cls& background = *TheCanvasSettings->BGColor;
        for (int c = 0; c < 4; ++c) savedBackground[c] = background.ConstantColor.values[c];
        for (int c = 0; c < 3; ++c) background.ConstantColor.values[c] = kBackground[c] / 255.0f;
        background.ConstantColor.values[3] = 1;
        view->SetViewDirection(VIEW_FREE, PROJECTION_ORTHOGRAPHIC);
        GLAttribute_cls& a = (*core_->renderAttributes)[0];
        a.Curve(CURVE_COLOR).ConstantColor.values[0] = 1.0f;
        a.Curve(CURVE_COLOR).ConstantColor.values[1] = 1.0f;
        a.Curve(CURVE_COLOR).ConstantColor.values[2] = 0.0f;
        a.Curve(CURVE_COLOR).ConstantColor.values[3] = 1.0f;
        a.DrawType.value = DRAW_SPHERE;
        a.RadiusType.value = 0;
        a.RadiusFactor.value = 1.0f;

        sequence = core_->imgSequence.get();
        dialog = sequence->Dialog();
        ASSERT_NE(dialog, nullptr);
        sequence->ImgSequenceInitNum.value = 0;
        CurrentImgSequence = sequence;
        formtest::SelectChoice(dialog->form->Item(dialog->ImgSizeTemplate_cls::choiceItem).GetControl(), 0);
        sequence->outputWidth = 320;
        sequence->outputHeight = 240;
        sequence->ShowDialog();
        ASSERT_TRUE(formtest::PumpUntil([this] { return dialog->IsShownOnScreen(); }));
    }
    void TearDown() override {
        if (sequence->running) Press(dialog->renderAnimButton);
        Answering(wxID_NO, [] { formtest::Pump(); });
        if (line->playing) line->StopPlaying();
        dialog->Hide();
        TheImageSaveSettings().imageRing.WaitAll();
        for (int c = 0; c < 4; ++c) TheCanvasSettings->BGColor->ConstantColor.values[c] = savedBackground[c];
        TheCanvasSettings->FBOBufferSize.value = savedBufferSize;
        line->TimeRepeat.value = false;
        view->canvasSettings.ShowMessage.value = true;
        view->canvasSettings.ShowItems.value = true;
        view->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
        core_->drawOptions->Classify.value = 1;
        core_->CloseParticleData();
        core_->dataLoader->Working = savedLoader;
        Pump();
        ResetEditHistory();
    }

    void Press(wxWindow* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // Runs the action with every message box answered by `answer`; the boxes' texts.
    std::vector<std::string> Answering(int answer, const std::function<void()>& action) {
        std::vector<std::string> texts;
        widgettest::ModalAnswer hook([&](wxDialog* shown) {
            if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) texts.push_back(box->GetMessage().utf8_string());
            return answer;
        });
        action();
        return texts;
    }
    void SetPattern(const std::string& path) {
        sequence->filePattern.SetPattern(path, 0, 1);
        dialog->SelectByPath(path);
        dialog->RefreshForm();
    }
    // Presses the button, answers Yes to everything and waits for the run's end.
    std::vector<std::string> RunToTheEnd(wxWindow* button) {
        return Answering(wxID_YES, [&] {
            Press(button);
            EXPECT_TRUE(formtest::PumpUntil([this] { return !sequence->running && !sequence->RunBegun(); },
                                            std::chrono::seconds(100)))
                << "the run did not end; frame " << line->currentFrame;
            formtest::Pump();
        });
    }
    // The horizontal centre of the particle's pixels, -1 when none is drawn.
    static double ParticleCentre(const wxImage& image) {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                if (image.GetRed(x, y) + image.GetGreen(x, y) > 60) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count ? sum / count : -1.0;
    }
    // Every frame's file from `first` to `last` decoded; the particle of each frame where
    // that frame puts it.
    void ExpectEveryFrame(int first, int last, const std::function<std::string(int)>& fileOfFrame) {
        std::vector<double> centres;
        for (int i = first; i <= last; ++i) {
            const std::string name = fileOfFrame(i);
            wxImage image;
            ASSERT_TRUE(fs::exists(name)) << name;
            ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(name))) << name;
            ASSERT_EQ(image.GetWidth(), 320) << name;
            ASSERT_EQ(image.GetHeight(), 240) << name;
            centres.push_back(ParticleCentre(image));
            ASSERT_GE(centres.back(), 0) << name << " shows no particle";
        }
        const double step = (centres.back() - centres.front()) / (last - first);
        ASSERT_GT(step, 1.0) << "the particle hardly moves";
        for (int i = first; i <= last; ++i) {
            EXPECT_NEAR(centres[static_cast<std::size_t>(i - first)], centres.front() + step * (i - first), step / 3)
                << fileOfFrame(i) << " does not show frame " << i;
        }
    }

    MainGLCanvas_cls* view = nullptr;
    TimeLine_cls* line = nullptr;
    ImgSequence_cls* sequence = nullptr;
    ImgSequenceGUI_cls* dialog = nullptr;
    tv3test::TempDir data;
    tv3test::TempDir out;
    LoaderWorkingSettings savedLoader;
    float savedBackground[4] = {};
    std::uint32_t savedBufferSize = 3;
};

// A name without a number is numbered "%04d" from 0 on request: a 100-frame run writes every
// frame once, each showing its own frame.
TEST_F(ImageSequenceRunTest, RenderAnimWritesEveryFrameOfTheWorkAreaOnce) {
    // The view shows the first frame before the run: it must still be written.
    view->Redraw(true);
    formtest::Pump();
    SetPattern(out.File("anim.png"));
    EXPECT_EQ(RunToTheEnd(dialog->renderAnimButton), std::vector<std::string>{"Not Sequence. Append 4-digit tag ?"});
    TheImageSaveSettings().imageRing.WaitAll();
    const auto name = [&](int frame) {
        char file[32];
        std::snprintf(file, sizeof file, "anim%04d.png", frame);
        return out.File(file);
    };
    ExpectEveryFrame(0, kFrames - 1, name);
    EXPECT_FALSE(fs::exists(name(kFrames))) << "a frame past the work area";
    EXPECT_EQ(dialog->ExpectedTimeText().find("not written"), std::string::npos) << dialog->ExpectedTimeText();
}

// A name ending in a number counts on from that number; repeat on and a work area inside the
// scene change nothing.
TEST_F(ImageSequenceRunTest, ANumberedNameCountsOnFromItsNumberWithRepeatOn) {
    line->TimeRepeat.value = true;
    line->TimeWorkAreaMin.value = 20;
    line->TimeWorkAreaMax.value = 30;
    sequence->ImgSequenceInitNum.value = 20;
    SetPattern(out.File("shot2.png"));
    EXPECT_TRUE(RunToTheEnd(dialog->renderAnimButton).empty());
    TheImageSaveSettings().imageRing.WaitAll();
    const auto name = [&](int frame) { return out.File("shot" + std::to_string(frame + 2) + ".png"); };
    ExpectEveryFrame(20, 30, name);
    EXPECT_FALSE(fs::exists(name(19)));
    EXPECT_FALSE(fs::exists(name(31)));
}

// "Render Snap" writes the frame shown under that frame's number and the time line comes back
// to it, for 8-bit images and OpenEXR alike.
TEST_F(ImageSequenceRunTest, RenderSnapWritesTheFrameShownAndComesBackToIt) {
    for (const char* extension : {"png", "exr"}) {
        SCOPED_TRACE(extension);
        line->currentFrame = 37;
        view->Redraw(true);
        formtest::Pump();
        SetPattern(out.File(std::string("shot2.") + extension));
        const std::vector<std::string> boxes = RunToTheEnd(dialog->renderSnapButton);
        EXPECT_TRUE(boxes.empty());
        TheImageSaveSettings().imageRing.WaitAll();
        TheImageSaveSettings().exrRing.WaitAll();
        EXPECT_TRUE(fs::exists(out.File(std::string("shot39.") + extension)));
        EXPECT_FALSE(fs::exists(out.File(std::string("shot40.") + extension)));
        EXPECT_FALSE(line->playing);
        EXPECT_EQ(line->currentFrame, 37);
    }
}

}  // namespace
