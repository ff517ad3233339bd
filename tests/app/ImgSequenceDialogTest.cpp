// The "Save Image Sequence" dialog on the frame the program builds: size templates, the
// rows the extension shows, the questions before a run in their exact words, the pattern
// chosen with "..", and a real run written by the views.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/ctrlsub.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "core/SettingsOwner.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "scene/CameraPath.h"
#include "scene/gui/CameraPathCtrl.h"
#include "scene/gui/CameraPathGUI.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"
#include "view/ImgSequenceGUI.h"
#include "view/MainGLCanvas.h"
#include "view/StereoSettings.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace fs = std::filesystem;

namespace {

// Drives the dialog of a real in-process core by synthetic events, then checks the sequence
// settings, the form's controls, the message boxes and the files on disk. SetUp opens the dialog
// over an empty temporary folder, SetPattern puts pattern and form in agreement, Press delivers a
// click, and WithBoxes answers and records the questions that click raises. The core is shared by
// the tests of a suite, so a test's settings outlive it unless it or TearDown puts them back. A
// started run is queued until events are pumped, so a test either pumps it to its end or takes it
// back with AbortQueuedRun. The last test has a fixture and a core of its own, because it needs a
// dialog that was not opened before.
class ImgSequenceDialogTest : public InProcessCoreTest {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so it spans the cleanup
    // as well as the test body.
    formtest::InputLock inputLock;

    void SetUp() override {
        InProcessCoreTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone; without this check
        // the lines below would go on with a null core or frame.
        if (HasFatalFailure()) return;
        // The edit history outlives a test, and the browsing test counts its steps from zero.
        ResetEditHistory();
        sequence_ = core_->imgSequence.get();
        ASSERT_NE(sequence_, nullptr);
        sequence_->EnsureDialog();
        dialog_ = sequence_->Dialog();
        ASSERT_NE(dialog_, nullptr);
        line_ = core_->timeLine.get();
        // The process id keeps test programs running at the same time out of each other's folder;
        // the removal that follows clears what an earlier process with the same id may have left.
        folder_ = fs::temp_directory_path() / ("tv3-seqdialog-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // With the initial number and the start of the work area both at 0, the question about a
        // recommended number does not come up. The test that wants it sets 3 against 10.
        sequence_->ImgSequenceInitNum.value = 0;
        line_->TimeWorkAreaMin.value = 0;
        CurrentImgSequence = sequence_;
        sequence_->ShowDialog();
        ASSERT_TRUE(formtest::PumpUntil([this] { return dialog_->IsShownOnScreen(); }));
    }
    void TearDown() override {
        // The button is a toggle: pressed during a run it aborts, pressed otherwise it starts one,
        // hence the check. A test that failed halfway can leave a run going.
        if (sequence_->running) Press(dialog_->renderAnimButton);
        // Queued commands of the run are worked off here with every question declined, so that no
        // modal box stays open waiting for a user.
        WithBoxes([](const std::string&) { return wxID_NO; }, [] { formtest::Pump(); });
        if (line_->playing) line_->StopPlaying();
        dialog_->Hide();
        // Render type and stereo settings belong to the shared state, not to the dialog. Left
        // changed, they would add the alpha question or the L and R file names to the tests that
        // follow.
        TheCanvasSettings->GLRenderType.value = 0;
        StereoSettings& stereo = *core_->stereoSettings;
        stereo.StereogramType.value = STEREO_MONOGRAM;
        stereo.StereogramEye.value = STEREO_NO_PARALLAX;
        Pump();
        ResetEditHistory();
        fs::remove_all(folder_);
    }
    MultiInputPanel_cls& Form() { return *dialog_->form; }
    // Takes an item's index in the form. Neighbours in a row are reached by adding to a known
    // index, as in nameItem + 1 for the browse button, so inserting an item into a row shifts
    // these sums.
    wxWindow* Control(int item) { return Form().Item(item).GetControl(); }
    std::string InFolder(const std::string& name) const { return (folder_ / name).string(); }
    void SetPattern(const std::string& pattern) {
        // The pattern object comes first, since the refresh below copies its text into the form.
        // SelectByPath then sets the extension choice from the path, and UpdateEnables adjusts the
        // controls that depend on it.
        sequence_->filePattern.SetPattern(pattern, 0, 1);
        dialog_->SelectByPath(pattern);
        dialog_->RefreshForm();
        dialog_->UpdateEnables();
    }
    // The event is handled synchronously: the handler and any modal box it opens are done when
    // this returns. What the handler queues still needs a pump.
    void Press(wxWindow* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // Runs the action with every message box answered by `answer` (by its text); the boxes
    // as "caption: message", in order.
    std::vector<std::string> WithBoxes(const std::function<int(const std::string&)>& answer,
                                       const std::function<void()>& action) {
        std::vector<std::string> texts;
        // The hook works for the length of this call, so boxes that a queued command opens later
        // need another WithBoxes around the pump.
        widgettest::ModalAnswer hook([&](wxDialog* shown) {
            auto* box = dynamic_cast<wxMessageDialog*>(shown);
            // Dialogs other than message boxes are cancelled and leave no entry in the returned
            // list.
            if (!box) return static_cast<int>(wxID_CANCEL);
            const std::string message = box->GetMessage().utf8_string();
            texts.push_back(box->GetCaption().utf8_string() + ": " + message);
            return answer(message);
        });
        action();
        return texts;
    }
    // Does not pump. After an accepted question the run is marked as running but has not begun,
    // which is why callers follow up with AbortQueuedRun.
    std::vector<std::string> RenderAnimAnswering(int answer) {
        return WithBoxes([answer](const std::string&) { return answer; }, [this] { Press(dialog_->renderAnimButton); });
    }
    // The run started by the dialog taken back before it begins (both commands are queued).
    void AbortQueuedRun() {
        // Pressing without a run would start one instead of stopping it.
        if (sequence_->running) Press(dialog_->renderAnimButton);
        WithBoxes([](const std::string&) { return wxID_NO; }, [] { formtest::Pump(); });
        if (line_->playing) line_->StopPlaying();
    }
    // Joins caption and message just as WithBoxes does, so expected and recorded texts compare as
    // whole strings.
    static std::string Caption(const char* caption, const std::string& message) { return caption + std::string(": ") + message; }

    // These three pointers are borrowed from the core, which owns the objects and outlives each
    // test.
    ImgSequence_cls* sequence_ = nullptr;
    ImgSequenceGUI_cls* dialog_ = nullptr;
    TimeLine_cls* line_ = nullptr;
    fs::path folder_;
};

TEST_F(ImgSequenceDialogTest, ATemplateSetsAndLocksTheSizeAndCustomFreesIt) {
    // The 35 is the vertical angle in degrees from which the expected horizontal one follows: 2 *
    // atan(tan(17.5) * 1920 / 1080) = 2 * atan(0.5605), about 58.5.
    core_->cameraPath->cameraProperty->tracks[0].currentValue = 35;
    // The angle is read from a field of the camera dialog, so that dialog has to exist before the
    // size changes.
    ASSERT_NE(core_->cameraPathCtrl->EnsureDialog(), nullptr);
    formtest::SelectChoice(Control(dialog_->ImgSizeTemplate_cls::choiceItem), 6);
    EXPECT_EQ(sequence_->outputWidth, 1920);
    EXPECT_EQ(sequence_->outputHeight, 1080);
    EXPECT_FALSE(Control(dialog_->widthItem)->IsEnabled());
    EXPECT_FALSE(Control(dialog_->heightItem)->IsEnabled());
    EXPECT_EQ(static_cast<AtoiSpinCtrl_cls*>(Control(dialog_->widthItem))->GetValue(), 1920);
    // The camera dialog's horizontal angle follows the new aspect.
    EXPECT_NEAR(core_->cameraPathCtrl->Dialog()->horizontalAngle, 58.5, 0.1);

    // Entry 0 unlocks width and height but keeps the numbers of the template chosen before.
    formtest::SelectChoice(Control(dialog_->ImgSizeTemplate_cls::choiceItem), 0);
    EXPECT_TRUE(Control(dialog_->widthItem)->IsEnabled());
    EXPECT_TRUE(Control(dialog_->heightItem)->IsEnabled());
    EXPECT_EQ(sequence_->outputWidth, 1920);
    EXPECT_EQ(sequence_->outputHeight, 1080);

    // A width of 0 cannot be entered: no frame of the run could be rendered or written.
    ASSERT_TRUE(formtest::FocusForReal(Control(dialog_->widthItem)));
    // The lower limit is 1: an entered 0 comes back as 1 once the item is applied.
    static_cast<AtoiSpinCtrl_cls*>(Control(dialog_->widthItem))->SetValue(0);
    formtest::PressKey(WXK_RETURN);
    Form().ApplyItem(dialog_->widthItem, false);
    EXPECT_EQ(sequence_->outputWidth, 1);
    // Above the range the value is cut to the limit and not refused: 40000 is stored as
    // kOutputSizeMax.
    static_cast<AtoiSpinCtrl_cls*>(Control(dialog_->heightItem))->SetValue(40000);
    Form().ApplyItem(dialog_->heightItem, false);
    EXPECT_EQ(sequence_->outputHeight, ImgSequenceGUI_cls::kOutputSizeMax);
    // Back to 640 by 480 for the tests that follow on the same core; the refresh makes the form
    // show it.
    sequence_->outputWidth = 640;
    sequence_->outputHeight = 480;
    dialog_->RefreshForm();
}

// The camera dialog is made when first opened: opened after the output size changed, it
// shows the horizontal angle of the new size, not of the size at start-up.
TEST_F(ImgSequenceDialogTest, ACameraDialogFirstOpenedAfterASizeChangeShowsTheNewAngle) {
    core_->cameraPath->cameraProperty->tracks[0].currentValue = 35;
    formtest::SelectChoice(Control(dialog_->ImgSizeTemplate_cls::choiceItem), 0);
    // A second controller on the same camera path, because the core's own may already have its
    // dialog from another test. It borrows the targets too, so both work on the same objects.
    CameraPathCtrl_cls cameraDialog(core_->cameraPath.get(), core_->anchorPath.get());
    cameraDialog.targets = core_->cameraPathCtrl->targets;
    // This call makes no window yet; the dialog appears with ShowDialog below. Until then
    // GetDialog stays null and UpdateDialog has to cope with that.
    cameraDialog.CreateDialogOnFirstUse(frame_);
    EXPECT_EQ(cameraDialog.GetDialog(), nullptr);
    cameraDialog.UpdateDialog(true);  // nothing to refresh yet
    EXPECT_EQ(cameraDialog.GetDialog(), nullptr);

    // The size changes while this controller has no dialog to notify, so the angle checked below
    // must be worked out when the dialog is made or shown.
    formtest::SelectChoice(Control(dialog_->ImgSizeTemplate_cls::choiceItem), 6);
    ASSERT_EQ(sequence_->outputWidth, 1920);
    cameraDialog.ShowDialog();
    CameraPathGUI_cls* shown = cameraDialog.Dialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsShown());
    EXPECT_NEAR(shown->horizontalAngle, 58.5, 0.1);
    // The dialog is destroyed while its controller lives on. After the pump the controller must
    // report null and not a dangling pointer; `shown` may not be used from here on.
    shown->Destroy();
    Pump();
    EXPECT_EQ(cameraDialog.GetDialog(), nullptr) << "the window tree took the dialog";
    formtest::SelectChoice(Control(dialog_->ImgSizeTemplate_cls::choiceItem), 0);
    sequence_->outputWidth = 640;
    sequence_->outputHeight = 480;
    dialog_->RefreshForm();
}

TEST_F(ImgSequenceDialogTest, TheQualityRowIsForJpgTheOpenExrRowForExrAndTheExtensionFollowsTheChoice) {
    SetPattern(InFolder("x%04d.png"));
    struct Case {
        int extension;
        bool quality, exr;
        const char* pattern;
    };
    // The order matters: starting from png, each entry differs from the extension in force, so
    // every choice is a real change that has to rewrite the pattern.
    for (const Case& c : {Case{1, true, false, "x%04d.jpg"}, Case{5, false, true, "x%04d.exr"},
                          Case{0, false, false, "x%04d.png"}, Case{2, false, false, "x%04d.tiff"}}) {
        SCOPED_TRACE(c.pattern);
        formtest::SelectChoice(Control(dialog_->ExtTemplate_cls::choiceItem), c.extension);
        EXPECT_EQ(Control(dialog_->jpegQualityItem)->IsShown(), c.quality);
        // The item after the row's index stands for the whole row's visibility.
        EXPECT_EQ(Control(dialog_->exrRow + 1)->IsShown(), c.exr);
        // Holds for all four cases, png included.
        EXPECT_FALSE(Control(dialog_->pngRow + 1)->IsShown());
        EXPECT_EQ(sequence_->filePattern.Pattern(), InFolder(c.pattern));
    }
    // An upper-case form of the chosen extension is kept.
    SetPattern(InFolder("y%04d.JPG"));
    // The extension is matched without regard to case: ".JPG" selects the same entry 1 as ".jpg".
    EXPECT_EQ(dialog_->ExtTemplate_cls::selected, 1);
    // Choosing the entry that already matches must leave the pattern alone; rewriting it would
    // turn "JPG" into "jpg" and change the file names on disk.
    formtest::SelectChoice(Control(dialog_->ExtTemplate_cls::choiceItem), 1);
    EXPECT_EQ(sequence_->filePattern.Pattern(), InFolder("y%04d.JPG"));
}

TEST_F(ImgSequenceDialogTest, APatternWithoutNumberAsksToAppendOne) {
    SetPattern(InFolder("out.png"));
    std::vector<std::string> boxes = RenderAnimAnswering(wxID_NO);
    EXPECT_EQ(boxes, std::vector<std::string>{Caption("Sequence Format error", "Not Sequence. Append 4-digit tag ?")});
    EXPECT_FALSE(sequence_->running);
    EXPECT_EQ(dialog_->renderAnimButton->GetLabel(), "Render Anim");
    // The path is stored even though the question was answered with No.
    EXPECT_EQ(frame_->LastFileOUT.valueText, InFolder("out.png")) << "the path is kept for the next opening";

    // On Yes the tag goes in front of the extension, out.png becoming out%04d.png, and the same
    // press goes on to start the run. The folder is empty, so no overwrite question follows.
    boxes = RenderAnimAnswering(wxID_YES);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(sequence_->filePattern.Pattern(), InFolder("out%04d.png"));
    EXPECT_TRUE(sequence_->running);
    AbortQueuedRun();
}

// A pattern text the user cleared after a run keeps the old pattern's parts behind it:
// either button would render into the old folder (or, with no pattern ever, into the
// folder the program runs in). Both refuse with a box before anything starts.
TEST_F(ImgSequenceDialogTest, ABlankPatternRendersNothing) {
    const std::string refusal =
        Caption("Sequence Format error", "No file name to write to.\nType one or choose it with \"..\".");
    for (const char* typed : {"", "   "}) {
        for (const bool snap : {false, true}) {
            SCOPED_TRACE(std::string("'") + typed + (snap ? "', Render Snap" : "', Render Anim"));
            // A valid pattern is set first, so that its folder and name are still held when the
            // text is cleared.
            SetPattern(InFolder("run%04d.png"));
            // ChangeValue sends no text event, so the sequence is not told of the cleared text
            // before the button is pressed.
            static_cast<wxTextCtrl*>(Control(dialog_->ExtTemplate_cls::nameItem))->ChangeValue(typed);
            // A marker value: a refused start must not store a path, unlike the declined question
            // about a missing number.
            frame_->LastFileOUT.valueText = "before";
            // Yes is the answer that would let a run go ahead, and the pump gives anything queued
            // by mistake the chance to start and write a file.
            const std::vector<std::string> boxes = WithBoxes([](const std::string&) { return wxID_YES; }, [&] {
                Press(snap ? dialog_->renderSnapButton : dialog_->renderAnimButton);
                formtest::Pump();
            });
            EXPECT_EQ(boxes, std::vector<std::string>{refusal});
            EXPECT_FALSE(sequence_->running);
            EXPECT_FALSE(line_->playing);
            EXPECT_EQ(dialog_->renderAnimButton->GetLabel(), "Render Anim");
            EXPECT_EQ(frame_->LastFileOUT.valueText, "before");
            EXPECT_TRUE(fs::is_empty(folder_));
        }
    }
}

TEST_F(ImgSequenceDialogTest, AnRgbaRunIntoJpgNamesJpegInItsQuestion) {
    // This value together with a jpg pattern brings up the alpha question; TearDown sets it back
    // to 0.
    TheCanvasSettings->GLRenderType.value = 1;
    SetPattern(InFolder("a%04d.jpg"));
    const std::vector<std::string> boxes = RenderAnimAnswering(wxID_NO);
    EXPECT_EQ(boxes, std::vector<std::string>{Caption("Confirmation", "jpeg does can not have alpha channnel. Continue ?")});
    EXPECT_FALSE(sequence_->running);
}

TEST_F(ImgSequenceDialogTest, AnInitialNumberOffTheWorkAreaIsOfferedTheRecommendedOne) {
    SetPattern(InFolder("n%04d.png"));
    line_->TimeWorkAreaMin.value = 10;
    sequence_->ImgSequenceInitNum.value = 3;
    dialog_->RefreshForm();
    // Taken from the program's own function before the press, so the test covers the offer and its
    // acceptance, not the formula behind the number.
    const int recommended = RecommendedInitialNumber(*line_);
    const std::vector<std::string> boxes = RenderAnimAnswering(wxID_YES);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], Caption("Confirmation", "Initial Number is set to 3\nWorking area starts at 10\n"
                                                "Recommended Initial Number is " +
                                                    std::to_string(recommended) + "\nChange Initial Number ?"));
    // Yes stores the recommended number and starts the run in the same press, which is why it is
    // taken back next.
    EXPECT_EQ(sequence_->ImgSequenceInitNum.value, recommended);
    AbortQueuedRun();
    line_->TimeWorkAreaMin.value = 0;
}

TEST_F(ImgSequenceDialogTest, ExistingFirstFilesOfTheRunAreListedBeforeOverwriting) {
    StereoSettings& stereo = *core_->stereoSettings;
    struct Case {
        const char* what;
        // Mind the crossed names: `camera` goes into StereogramType and `type` into StereogramEye.
        // A monogram yields one untagged file even with red-cyan set; off-axis red-cyan with
        // dualOutput 1 yields an L and an R file, toe-in red-cyan with 0 a single untagged one.
        unsigned camera, type, dualOutput;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"mono", STEREO_MONOGRAM, STEREO_RED_CYAN, 1, {"ow0000.png"}},
        {"separate red-cyan", STEREO_OFF_AXIS, STEREO_RED_CYAN, 1, {"owL0000.png", "owR0000.png"}},
        {"left", STEREO_OFF_AXIS, STEREO_LEFT, 1, {"owL0000.png"}},
        {"combined red-cyan", STEREO_TOE_IN, STEREO_RED_CYAN, 0, {"ow0000.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Every file of any case exists: the question lists only the run's own.
        for (const char* name : {"ow0000.png", "owL0000.png", "owR0000.png"}) std::ofstream(InFolder(name)) << "x";
        stereo.StereogramType.value = c.camera;
        stereo.StereogramEye.value = c.type;
        stereo.SterogramDualOutput.value = c.dualOutput;
        SetPattern(InFolder("ow%04d.png"));
        std::string listed;
        // One path per line in the order of `files`, left before right, with the question straight
        // after the last line break. The initial number 0 turns %04d into 0000.
        for (const std::string& name : c.files) listed += InFolder(name) + "\n";
        const std::vector<std::string> boxes = RenderAnimAnswering(wxID_NO);
        EXPECT_EQ(boxes, std::vector<std::string>{Caption("Confirmation", listed + "This file already exists. Overwrite it ?")});
        EXPECT_FALSE(sequence_->running);
    }
}

TEST_F(ImgSequenceDialogTest, BrowsingToAStereoTaggedPatternOffersToDropTheLetterAsOneUndoStep) {
    SetPattern(InFolder("before%04d.png"));
    // The browse button is the item right after the file name.
    const int browse = dialog_->ExtTemplate_cls::nameItem + 1;
    {
        // The toolkit's first file chooser of a process gives no path at once: a cancelled
        // first show, which changes nothing.
        widgettest::ModalAnswer cancel([](wxDialog*) { return static_cast<int>(wxID_CANCEL); });
        Press(Control(browse));
        formtest::Pump();
        EXPECT_EQ(cancel.calls, 1);
        EXPECT_EQ(sequence_->filePattern.Pattern(), InFolder("before%04d.png"));
        // A cancelled chooser must not leave an empty step in the undo history.
        EXPECT_EQ(EditHistoryCount(), 0u);
    }
    struct Case {
        const char* picked;
        int answer;
        const char* pattern;
    };
    for (const Case& c : {Case{"shotL%04d.exr", wxID_YES, "shot%04d.exr"}, Case{"shotR%04d.png", wxID_YES, "shot%04d.png"},
                          Case{"shotL%04d.png", wxID_NO, "shotL%04d.png"}}) {
        SCOPED_TRACE(c.picked);
        // From the second round on this is the result of the round before, which the redo at the
        // end of each round puts back.
        const std::string before = sequence_->filePattern.Pattern();
        std::vector<std::string> boxes;
        {
            // One press can open two modal dialogs in turn: the file chooser, given a path and
            // accepted, and then the question about the letter.
            widgettest::ModalAnswer hook([&](wxDialog* shown) {
                if (auto* files = dynamic_cast<wxFileDialog*>(shown)) {
                    files->SetPath(wxString::FromUTF8(InFolder(c.picked)));
                    return static_cast<int>(wxID_OK);
                }
                if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) {
                    boxes.push_back(box->GetCaption().utf8_string() + ": " + box->GetMessage().utf8_string());
                    return c.answer;
                }
                return static_cast<int>(wxID_CANCEL);
            });
            Press(Control(browse));
            formtest::Pump();
        }
        EXPECT_EQ(boxes, std::vector<std::string>{Caption(
                             "Confirmation", "Detect stereogram tag (L or R) in ahead of sequence tag %d. Remove them ?")});
        EXPECT_EQ(sequence_->filePattern.Pattern(), InFolder(c.pattern));
        EXPECT_EQ(static_cast<TextCtrlEX_cls*>(Control(dialog_->ExtTemplate_cls::nameItem))->GetValue().utf8_string(),
                  InFolder(c.pattern));
        EXPECT_EQ(dialog_->ExtTemplate_cls::selected, std::string(c.pattern).find(".exr") != std::string::npos ? 5 : 0);
        // A single undo takes back the picked path and the dropped letter together: the first
        // round goes from shot%04d.exr straight to before%04d.png, without stopping at
        // shotL%04d.exr.
        UndoCommand();
        EXPECT_EQ(sequence_->filePattern.Pattern(), before);
        // The undone step asks for the dialog's refresh.
        FlushRefreshFlags();
        formtest::Pump();
        EXPECT_EQ(static_cast<TextCtrlEX_cls*>(Control(dialog_->ExtTemplate_cls::nameItem))->GetValue().utf8_string(),
                  before);
        RedoCommand();
        EXPECT_EQ(sequence_->filePattern.Pattern(), InFolder(c.pattern));
    }
}

TEST_F(ImgSequenceDialogTest, RenderAnimWritesTheWorkAreaAndRenderSnapWaitsWhileItRuns) {
    line_->TimeWorkAreaMin.value = 0;
    // The end of the work area is included: 0 to 4 with interpolation and step 1 gives five
    // frames, run0000.png to run0004.png.
    line_->TimeWorkAreaMax.value = 4;
    line_->TimeAnimInterp.value = 1;
    line_->TimeAnimStep.value = 1;
    line_->TimeUseMotionBlur.value = false;
    // The entry with a free size, so that the 64 by 48 set below is not tied to a template.
    formtest::SelectChoice(Control(dialog_->ImgSizeTemplate_cls::choiceItem), 0);
    sequence_->outputWidth = 64;
    sequence_->outputHeight = 48;
    TheImageSaveSettings().ImageMultiThrad.value = 0;
    SetPattern(InFolder("run%04d.png"));
    dialog_->RefreshForm();

    // Every question of the run's start answered yes, none of them about the dialog.
    const auto yes = [](const std::string&) { return wxID_YES; };
    std::vector<std::string> boxes = WithBoxes(yes, [this] { Press(dialog_->renderAnimButton); });
    // No question is due: the pattern has its number, the initial number fits the work area and
    // the folder is empty.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(sequence_->running);
    EXPECT_EQ(dialog_->renderAnimButton->GetLabel(), "Abort Anim");
    EXPECT_EQ(dialog_->renderAnimButton->GetBackgroundColour(), wxColour("RED"));
    EXPECT_EQ(dialog_->renderAnimButton->GetForegroundColour(), wxColour("WHITE"));

    // Snap does nothing while the animation runs.
    Press(dialog_->renderSnapButton);
    EXPECT_FALSE(sequence_->snapshot);

    bool ended = false;
    WithBoxes(yes, [&] {
        // Both conditions are needed, as the sequence and the time line stop separately. The wait
        // ends after 90 seconds, so a run that hangs fails the test instead of blocking it.
        ended = formtest::PumpUntil([this] { return !sequence_->running && !line_->playing; }, std::chrono::seconds(90));
    });
    ASSERT_TRUE(ended);
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "run%04d.png", i);
        EXPECT_TRUE(fs::exists(InFolder(name))) << name;
    }
    EXPECT_EQ(dialog_->renderAnimButton->GetLabel(), "Render Anim");
    EXPECT_FALSE(dialog_->Gauge()->IsEnabled());

    // "Render Anim" while running aborts the run.
    boxes = WithBoxes(yes, [this] { Press(dialog_->renderAnimButton); });
    ASSERT_TRUE(sequence_->running);
    Press(dialog_->renderSnapButton);
    EXPECT_FALSE(sequence_->snapshot);
    Press(dialog_->renderAnimButton);
    EXPECT_FALSE(sequence_->running);
    EXPECT_EQ(dialog_->renderAnimButton->GetLabel(), "Render Anim");
    // The abort clears `running` at once, while the time line may still be playing; events are
    // pumped until that has ended too.
    WithBoxes(yes, [&] { formtest::PumpUntil([this] { return !line_->playing; }); });
    EXPECT_FALSE(line_->playing);
}

// The dialog is made when first opened. Opened after a project was read, it shows the
// project's values and starts as the one made at start-up did: at the "640x480" template
// with the size locked, at the extension of the project's last image; and the project
// saved after it is the one saved before. Its own core, whose dialog nobody opened.
class ImgSequenceFirstOpenTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;
    void TearDown() override {
        // GetDialog does not create the dialog, so a test that failed before opening it is cleaned
        // up without making one.
        if (wxWindow* dialog = core_->imgSequence->GetDialog()) dialog->Hide();
        // The image settings come from a global accessor and not from this fixture's core, so they
        // are put back here.
        TheImageSaveSettings().ImageJpegQuality.value = 95;
        TheImageSaveSettings().ImageExrCompress.value = 0;
        Pump();
    }
};

TEST_F(ImgSequenceFirstOpenTest, ADialogFirstOpenedAfterAProjectReadShowsItsValues) {
    ImgSequence_cls& sequence = *core_->imgSequence;
    // The precondition of the whole test: a dialog that already existed would have to be
    // refreshed, which is a different path from being built on project values.
    ASSERT_EQ(sequence.GetDialog(), nullptr) << "made at start";
    ImageSaveSettings& images = TheImageSaveSettings();
    tv3test::TempDir dir;
    const std::string path = dir.File("first-open.kvp");
    frame_->LastFileOUT.valueText = dir.File("snapshot.jpg");
    images.ImageJpegQuality.value = 70;
    images.ImageExrCompress.value = 2;
    ASSERT_TRUE(core_->WriteProject(path));
    // Other values are put in place after saving, so what the dialog shows later can only have
    // come from reading the project.
    frame_->LastFileOUT.valueText = "None";
    images.ImageJpegQuality.value = 95;
    images.ImageExrCompress.value = 0;
    // The lambda runs after the load and before the view's first paint. The string returned is the
    // project as saved again after that paint, the baseline for the last comparison.
    const std::string read = ReadProjectAndSaveSettled(path, [&] {
        ASSERT_EQ(images.ImageJpegQuality.value, 70);
        EXPECT_EQ(sequence.GetDialog(), nullptr) << "a project read makes no dialog";
    });
    // An ASSERT inside the lambda leaves the lambda alone, so its failure has to be picked up
    // here.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(read.empty());

    // Opened through the frame's menu command, so the command's handler is tested along with the
    // dialog.
    wxCommandEvent open(wxEVT_MENU, ID_SAVE_IMAGE_SEQUENCE);
    frame_->GetEventHandler()->ProcessEvent(open);
    ImgSequenceGUI_cls* dialog = sequence.Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(formtest::PumpUntil([dialog] { return dialog->IsShownOnScreen(); }));
    MultiInputPanel_cls& form = *dialog->form;
    // wxItemContainerImmutable is the common base of wx controls with a list of entries, so one
    // cast serves the different kinds of choice.
    const auto choice = [&form](int item) {
        return dynamic_cast<wxItemContainerImmutable*>(form.Item(item).GetControl())->GetStringSelection().utf8_string();
    };
    EXPECT_EQ(choice(dialog->ImgSizeTemplate_cls::choiceItem), "640x480");
    EXPECT_FALSE(form.Item(dialog->widthItem).GetControl()->IsEnabled());
    EXPECT_EQ(sequence.outputWidth, 640);
    EXPECT_EQ(choice(dialog->ExtTemplate_cls::choiceItem), "jpg");
    // Folder and extension come from the project's last image, snapshot.jpg, while the name itself
    // becomes preview%04d.
    EXPECT_EQ(static_cast<wxTextCtrl*>(form.Item(dialog->ExtTemplate_cls::nameItem).GetControl())->GetValue(),
              dir.File("preview%04d.jpg"));
    wxWindow* quality = form.Item(dialog->jpegQualityItem).GetControl();
    EXPECT_TRUE(quality->IsShownOnScreen());
    EXPECT_EQ(static_cast<wxTextCtrl*>(quality)->GetValue(), "70");
    // The setting 2 appears as "RLE" although its row is hidden for jpg: hidden items are filled
    // too.
    EXPECT_EQ(choice(dialog->exrRow + 2), "RLE");
    EXPECT_FALSE(form.Item(dialog->exrRow + 2).GetControl()->IsShown()) << "the OpenEXR row is for exr";

    ASSERT_TRUE(core_->WriteProject(path));
    // An empty result means no line differs, so opening the dialog has left the saved settings as
    // they were.
    EXPECT_EQ(tv3test::FirstDifferingLine(tv3test::ReadAll(path), read), "") << "the dialog changed a setting";
}

}  // namespace
