// Image sequences written as a user writes them: a 101-file particle sequence loaded through
// the real loader, "Render Anim" pressed in the "Save Image Sequence" dialog, every question
// answered Yes, the run left to the program's own idle loop and paints. Every file of the
// work area must exist under the sequence's naming rule, decode, and show its own frame (the
// one particle moves across the picture frame by frame). "Render Snap" writes the frame shown
// and the time line comes back to it.
#include <ImfRgbaFile.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/image.h>

#include <algorithm>
#include <array>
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
#include "tests/app/BinarySequenceLoad.h"
#include "tests/app/InProcessCoreTest.h"
#include "viewmodel/OverlaySettings.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/FrameReadBack.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"
#include "view/ImgSequenceGUI.h"
#include "view/MainGLCanvas.h"
#include "view/StereoSettings.h"
#include "view/ViewState.h"
#include "widgets/FileDialogEX.h"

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
        ASSERT_TRUE(apptest::LoadBinarySequence(*core_, data.File("p0000.bin"), {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER},
                                                {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_RADIUS}, kFrames, savedLoader))
            << "snapshots: " << (core_->dataSequences->Current() ? core_->dataSequences->Current()->SnapshotCount() : -1);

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
        OverlaySettings& overlay = *core_->overlaySettings;
        for (int t = 0; t < 4; ++t) savedLegends[t] = overlay.OverLayShowLegend.values[t];
        for (int t = 0; t < 4; ++t) overlay.OverLayShowLegend.values[t] = false;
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
        sequence->EnsureDialog();
        dialog = sequence->Dialog();
        ASSERT_NE(dialog, nullptr);
        sequence->ImgSequenceInitNum.value = 0;
        CurrentImgSequence = sequence;
        formtest::SelectChoice(dialog->form->Item(dialog->ImgSizeTemplate_cls::choiceItem).GetControl(), 0);
        sequence->outputWidth = 320;
        sequence->outputHeight = 240;
        sequence->ShowDialog();
        ASSERT_TRUE(formtest::PumpUntil([this] { return dialog->IsShownOnScreen(); }));
        FileDialogEX::Create(frame_);
        // A first still image cancelled: the shared file dialog's first showing names no file.
        widgettest::ModalAnswer cancel([](wxDialog*) { return wxID_CANCEL; });
        view->saveImageRequest = true;
        const int before = view->paintCounter;
        view->Redraw(true);
        widgettest::PumpUntil([&] { return view->paintCounter > before && !view->saveImageRequest; });
        formtest::Pump();
    }
    void TearDown() override {
        if (sequence->running) formtest::PressButton(dialog->renderAnimButton);
        tv3test::AnsweringBoxes(wxID_NO, [] { formtest::Pump(); });
        if (line->playing) line->StopPlaying();
        dialog->Hide();
        TheImageSaveSettings().imageRing.WaitAll();
        for (int c = 0; c < 4; ++c) TheCanvasSettings->BGColor->ConstantColor.values[c] = savedBackground[c];
        TheCanvasSettings->FBOBufferSize.value = savedBufferSize;
        for (int t = 0; t < 4; ++t) core_->overlaySettings->OverLayShowLegend.values[t] = savedLegends[t];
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

    void SetPattern(const std::string& path) {
        sequence->filePattern.SetPattern(path, 0, 1);
        dialog->SelectByPath(path);
        dialog->RefreshForm();
    }
    // Presses the button, answers Yes to everything but linking view 0 to the camera path
    // (it stays the orthographic view the particle is placed for) and waits for the run's end.
    std::vector<std::string> RunToTheEnd(wxWindow* button) {
        const auto answer = [](const std::string& text) {
            return text == "Panel 0 is not linked to camera" ? wxID_NO : wxID_YES;
        };
        return tv3test::AnsweringBoxes(answer, [&] {
            formtest::PressButton(button);
            EXPECT_TRUE(tv3test::PumpUntilRunEnds([this] { return !sequence->running && !sequence->RunBegun(); },
                                                  std::chrono::seconds(100)))
                << "the run did not end; frame " << line->currentFrame;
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
    bool savedLegends[4] = {};
};

// A name without a number is numbered "%04d" from 0 on request: a 100-frame run writes every
// frame once, each showing its own frame.
TEST_F(ImageSequenceRunTest, RenderAnimWritesEveryFrameOfTheWorkAreaOnce) {
    // The view shows the first frame before the run: it must still be written.
    view->Redraw(true);
    formtest::Pump();
    SetPattern(out.File("anim.png"));
    const std::vector<std::string> boxes = RunToTheEnd(dialog->renderAnimButton);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "Not Sequence. Append 4-digit tag ?");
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
    EXPECT_EQ(RunToTheEnd(dialog->renderAnimButton), std::vector<std::string>{"Panel 0 is not linked to camera"});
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
        EXPECT_EQ(RunToTheEnd(dialog->renderSnapButton), std::vector<std::string>{"Panel 0 is not linked to camera"});
        TheImageSaveSettings().imageRing.WaitAll();
        TheImageSaveSettings().exrRing.WaitAll();
        EXPECT_TRUE(fs::exists(out.File(std::string("shot39.") + extension)));
        EXPECT_FALSE(fs::exists(out.File(std::string("shot40.") + extension)));
        EXPECT_FALSE(line->playing);
        EXPECT_EQ(line->currentFrame, 37);
    }
}

// Both eyes side by side in one file ("Combined"): the time label lies in each eye's half,
// squeezed to half its width.
TEST_F(ImageSequenceRunTest, ASideBySideFileCarriesTheOverlayInEachHalf) {
    StereoSettings& stereo = *core_->stereoSettings;
    OverlaySettings& overlay = *core_->overlaySettings;
    stereo.StereogramType.value = STEREO_OFF_AXIS;
    stereo.StereogramEye.value = STEREO_SIDE_BY_SIDE;
    stereo.SterogramDualOutput.value = 0;
    overlay.OverLayTimePos.value = 0;
    line->currentFrame = 37;
    SetPattern(out.File("pair2.png"));
    RunToTheEnd(dialog->renderSnapButton);
    TheImageSaveSettings().imageRing.WaitAll();
    stereo.StereogramType.value = STEREO_MONOGRAM;
    stereo.StereogramEye.value = STEREO_NO_PARALLAX;
    stereo.SterogramDualOutput.value = 1;
    overlay.OverLayTimePos.value = 4;

    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(out.File("pair39.png"))));
    // White label pixels in the top band of each half; the right half's start of the band
    // stays empty when the label is laid over the whole picture.
    const auto whiteIn = [&](int left, int right) {
        int count = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = left; x < right; ++x) {
                if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200) ++count;
            }
        }
        return count;
    };
    const int half = image.GetWidth() / 2;
    EXPECT_GT(whiteIn(0, 60), 10) << "left eye's label";
    EXPECT_GT(whiteIn(half, half + 60), 10) << "right eye's label";
    // Laid over the whole picture the label would run on past a quarter of the width.
    EXPECT_EQ(whiteIn(100, half), 0) << "the label is squeezed into each half's start";
}


// "Tiling (Res./Index)": the n x n tiles saved one by one at the output size, put together
// (tile 0 at the bottom left, rows upwards), show the untiled picture saved at n times the
// size, the time label too. Frame 50 puts the particle where the four tiles of a 2 x 2 grid
// meet; wide and tall outputs, orthographic and perspective views alike.
TEST_F(ImageSequenceRunTest, TilesPutTogetherShowTheUntiledPictureAtNTimesTheSize) {
    line->currentFrame = 50;
    core_->overlaySettings->OverLayTimePos.value = 0;  // top left, once in the whole picture
    struct Case {
        int projection, w, h;
    };
    for (const Case c : {Case{PROJECTION_ORTHOGRAPHIC, 160, 120}, Case{PROJECTION_ORTHOGRAPHIC, 120, 160},
                         Case{PROJECTION_PERSPECTIVE, 160, 120}, Case{PROJECTION_PERSPECTIVE, 120, 160}}) {
        const int w = c.w, h = c.h;
        const std::string tag = std::to_string(c.projection) + "_" + std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(tag);
        view->SetViewDirection(VIEW_FREE, c.projection);
        sequence->tiling = false;
        sequence->outputWidth = 2 * w;
        sequence->outputHeight = 2 * h;
        SetPattern(out.File("whole" + tag + "_0.png"));
        RunToTheEnd(dialog->renderSnapButton);
        sequence->tiling = true;
        sequence->tilesPerSide = 2;
        sequence->outputWidth = w;
        sequence->outputHeight = h;
        for (int index = 0; index < 4; ++index) {
            sequence->tileIndex = index;
            SetPattern(out.File("tile" + tag + "_" + std::string(1, static_cast<char>('a' + index)) + "0.png"));
            RunToTheEnd(dialog->renderSnapButton);
        }
        sequence->tiling = false;
        TheImageSaveSettings().imageRing.WaitAll();

        wxImage whole;
        ASSERT_TRUE(whole.LoadFile(wxString::FromUTF8(out.File("whole" + tag + "_50.png"))));
        ASSERT_EQ(whole.GetWidth(), 2 * w);
        ASSERT_EQ(whole.GetHeight(), 2 * h);
        wxImage joined(2 * w, 2 * h);
        for (int index = 0; index < 4; ++index) {
            wxImage tile;
            const std::string name = out.File("tile" + tag + "_" + std::string(1, static_cast<char>('a' + index)) + "50.png");
            ASSERT_TRUE(tile.LoadFile(wxString::FromUTF8(name))) << name;
            ASSERT_EQ(tile.GetWidth(), w);
            ASSERT_EQ(tile.GetHeight(), h);
            const int column = index % 2, row = index / 2;
            joined.Paste(tile, column * w, (1 - row) * h);
        }
        // The particle and the label cover the same pixels in both pictures (but for the
        // particle's rim, drawn from targets of other resolutions).
        const auto lit = [](const wxImage& image, int x, int y) {
            return image.GetRed(x, y) + image.GetGreen(x, y) > 60;
        };
        int inWhole = 0, differing = 0, inParticle = 0;
        double sumX = 0, sumY = 0;
        for (int y = 0; y < 2 * h; ++y) {
            for (int x = 0; x < 2 * w; ++x) {
                const bool a = lit(whole, x, y);
                inWhole += a;
                differing += a != lit(joined, x, y);
                if (a && y > h / 2) {  // the particle, below the label
                    sumX += x;
                    sumY += y;
                    ++inParticle;
                }
            }
        }
        ASSERT_GT(inWhole, 50) << "no particle in the untiled picture";
        EXPECT_LT(differing, inWhole / 5) << "of " << inWhole << " lit pixels";
        ASSERT_GT(inParticle, 50);
        EXPECT_NEAR(sumX / inParticle, w - 0.5, 2.0);
        EXPECT_NEAR(sumY / inParticle, h - 0.5, 2.0);
    }
    view->SetViewDirection(VIEW_FREE, PROJECTION_ORTHOGRAPHIC);
    core_->overlaySettings->OverLayTimePos.value = 4;
}

// A name the writers cannot write is refused with a message before anything is rendered.
TEST_F(ImageSequenceRunTest, AnUnwritableFormatIsRefusedBeforeTheRun) {
    SetPattern(out.File("clip%04d.xyz"));
    const int before = view->paintCounter;
    std::vector<std::string> boxes =
        tv3test::AnsweringBoxes(wxID_OK, [&] { formtest::PressButton(dialog->renderAnimButton); });
    EXPECT_EQ(boxes, std::vector<std::string>{"This image format can not be saved: clip%04d.xyz"});
    boxes = tv3test::AnsweringBoxes(wxID_OK, [&] { formtest::PressButton(dialog->renderSnapButton); });
    EXPECT_EQ(boxes, std::vector<std::string>{"This image format can not be saved: clip%04d.xyz"});
    formtest::Pump();
    EXPECT_FALSE(sequence->running);
    EXPECT_FALSE(line->playing);
    EXPECT_FALSE(view->imageSequenceRunning);
    EXPECT_EQ(view->paintCounter, before);
}

// The legend of type 0 at the bottom right corner of the saved picture: its
// Color curve as a bar over the curve's range and a tenth beyond, under a ruler of ticks.
TEST_F(ImageSequenceRunTest, TheLegendShowsTheTypesColorCurveUnderTicks) {
    OverlaySettings& overlay = *core_->overlaySettings;
    overlay.OverLayShowLegend.values[0] = true;
    overlay.OverLayLegendPos.value = 3;
    ColorCurve_cls& curve = (*core_->renderAttributes)[0].Curve(CURVE_COLOR);
    const bool wasOn = curve.UseColorCurve.value;
    curve.UseColorCurve.value = true;
    line->currentFrame = 10;
    SetPattern(out.File("legend0.png"));
    RunToTheEnd(dialog->renderSnapButton);
    TheImageSaveSettings().imageRing.WaitAll();
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(out.File("legend10.png"))));

    curve.UseColorCurve.value = wasOn;
    overlay.OverLayShowLegend.values[0] = false;

    for (const wxImage* image : {&saved}) {
        const int w = image->GetWidth(), h = image->GetHeight();
        // The box: a quarter of the width (at least 240), 15 % of that high (5 % of a
        // height above 480, at least 36), 20 pixels from the right and bottom edges.
        const int boxWidth = std::max(240, w / 4);
        int boxHeight = static_cast<int>(boxWidth * 0.15);
        if (h > 480 && boxHeight > h * 0.05) boxHeight = static_cast<int>(h * 0.05);
        boxHeight = std::max(36, boxHeight);
        const int left = w - boxWidth - 20, top = h - 20 - boxHeight;
        // The texture holds the ruler (38 %) over the bar (55 %), stretched over the box.
        const double rulerShare = 0.38 / 0.93;
        const int barRow = top + static_cast<int>(boxHeight * (rulerShare + (1 - rulerShare) * 0.5));
        for (const double f : {0.1, 0.5, 0.85}) {
            float rgba[4];
            curve.EvaluateAt(rgba, 1.1 * f);
            const int x = left + static_cast<int>(f * boxWidth);
            EXPECT_NEAR(image->GetRed(x, barRow), 255 * rgba[0], 40) << "bar at " << f;
            EXPECT_NEAR(image->GetGreen(x, barRow), 255 * rgba[1], 40) << "bar at " << f;
        }
        int ticks = 0;
        for (int y = top; y < top + static_cast<int>(boxHeight * rulerShare); ++y) {
            for (int x = left; x < left + boxWidth; ++x) {
                ticks += image->GetRed(x, y) > 200 && image->GetGreen(x, y) > 200 && image->GetBlue(x, y) > 200;
            }
        }
        EXPECT_GT(ticks, 10) << "no ruler";
        // Nothing of the legend outside its box.
        EXPECT_LT(image->GetRed(left - 5, barRow) + image->GetGreen(left - 5, barRow), 30);
    }
}

// The information line counts the particles of the frame drawn and of its snapshot.
TEST_F(ImageSequenceRunTest, TheStatusLineCountsTheDrawnFrame) {
    view->canvasSettings.ShowMessage.value = true;
    line->currentFrame = 12;
    const int before = view->paintCounter;
    view->Redraw(true);
    ASSERT_TRUE(widgettest::PumpUntil([&] { return view->paintCounter > before; }));
    EXPECT_NE(view->statusLine.find(":N=[1:0:0:0:]1:"), std::string::npos) << view->statusLine;
    view->canvasSettings.ShowMessage.value = false;
}


}  // namespace
