// The depth expression's editor, answered through the toolkit's modal hook.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "core/CommandItem.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/support/PostRecorder.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/EditDepthExpression.h"
#include "viewmodel/GLDepthSettings.h"

namespace {

// Gives each test a parent frame and an empty edit history, with the main frame reported as
// existing. The history is reset on both sides, so the undo and count checks see only the edit of
// their own test.
class EditDepthExpressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditHistory();
        SetMainFrameExists(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, "view");
    }
    void TearDown() override {
        frame_->Destroy();
        // Destroy on a wxWidgets frame only schedules the deletion; handling the pending events
        // lets it happen before the flag is taken back.
        widgettest::PumpEvents();
        SetMainFrameExists(false);
        ResetEditHistory();
    }
    wxFrame* frame_ = nullptr;
    tv3test::PostRecorder posts;  // nothing reaches a frame
};

TEST_F(EditDepthExpressionTest, OkStoresTheTrimmedTextAndUndoRestoresIt) {
    GLDepthSettings settings("Panel0Camera");
    wxString shownTitle, shownHelp, shownText;
    // Copies what the editor shows before typing over it, so the later checks see the text it
    // opened with.
    widgettest::ModalAnswer answer([&](wxDialog* dialog) {
        auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
        if (!editor) return static_cast<int>(wxID_CANCEL);
        shownTitle = editor->GetTitle();
        shownText = editor->GetText();
        EXPECT_EQ(editor->mode, 1);
        EXPECT_EQ(editor->snippetMask, 7);
        // The line end and the blanks after it must be gone from the stored expression.
        editor->Editor()->SetValue("return 0.5, 50\n  \n");
        return static_cast<int>(wxID_OK);
    });
    EditDepthExpression(frame_, settings);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(shownTitle, "Expression Editor");
    EXPECT_EQ(shownText, "return min, max");
    EXPECT_EQ(settings.GLExpression.valueText, "return 0.5, 50");
    float nearClip = 0, farClip = 0;
    // Evaluating the new text shows that it is in use and not merely stored: its two results
    // become near 0.5 and far 50.
    EvalDepthExpression(settings, nearClip, farClip, 0, 0);
    EXPECT_FLOAT_EQ(nearClip, 0.5f);
    EXPECT_FLOAT_EQ(farClip, 50);

    UndoCommand();
    EXPECT_EQ(settings.GLExpression.valueText, "return min, max");
}

TEST_F(EditDepthExpressionTest, CancelChangesNothing) {
    GLDepthSettings settings("Panel1Camera");
    widgettest::ModalAnswer answer([](wxDialog* dialog) {
        // Text is typed before the cancel, so the test proves that it is dropped rather than that
        // nothing was entered.
        if (auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog)) editor->Editor()->SetValue("return 1, 2");
        return static_cast<int>(wxID_CANCEL);
    });
    EditDepthExpression(frame_, settings);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(settings.GLExpression.valueText, "return min, max");
    // A cancelled edit must not leave an undo step that changes nothing.
    EXPECT_EQ(EditHistoryCount(), 0u);
}

// The dialog itself: its buttons end it with OK or Cancel.
TEST_F(EditDepthExpressionTest, ButtonsEndTheDialog) {
    for (const int button : {TextEntryDialogEX_cls::kOkId, TextEntryDialogEX_cls::kCancelId}) {
        TextEntryDialogEX_cls dialog(frame_, "help", "Title", "text", 1, 7);
        // ShowModal blocks, so the click is queued beforehand and runs once the dialog's own event
        // loop turns.
        dialog.CallAfter([&dialog, button] {
            wxCommandEvent click(wxEVT_BUTTON, button);
            dialog.FindWindow(button)->GetEventHandler()->ProcessEvent(click);
        });
        const int result = dialog.ShowModal();
        EXPECT_EQ(result, button == TextEntryDialogEX_cls::kOkId ? wxID_OK : wxID_CANCEL);
        // Either button leaves the text readable after the dialog has ended.
        EXPECT_EQ(dialog.GetText(), "text");
    }
}

}  // namespace
