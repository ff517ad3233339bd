// The form dialog run modally and answered with real keys and clicks: only "OK" writes
// the bound copies, and it records no edit step of its own.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

#include "core/CommandItem.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxButtonEX.h"

namespace {

// The bound values are members of the fixture, not locals of Run, so a test can still check them
// after the dialog is gone.
class FormDialogTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown
    void SetUp() override {
        ResetEditHistory();
        frame = new formtest::RecordingFrame();
        frame->Show();
        formtest::Pump();
    }
    void TearDown() override {
        frame->Destroy();
        formtest::Pump();
    }
    // Builds the dialog on copies of the three values, runs it modally with the user
    // stand-in acting once it is up, and returns the modal result.
    int Run(const std::function<void(MultiInputDialog_cls&)>& user) {
        // The dialog lives only as long as Run, so a test has to do everything that needs it
        // inside the user function.
        MultiInputDialog_cls dialog(frame, wxID_ANY, "Array Vector");
        count = 5;
        scale = 1.5f;
        name = "old";
        countIndex = dialog.panel->AddItem(KindIntText, &count, "Count");
        dialog.panel->AddItem(KindFloatText, &scale, "Scale");
        dialog.panel->AddItem(KindText, &name, "Name");
        dialog.panel->Build();
        // Fit measures the controls, so it has to come after Build has created them.
        dialog.Fit();
        dialogSeen = &dialog;
        // ShowModal does not return until the dialog ends, so the user's part is queued beforehand
        // and runs inside the modal loop. It first waits for the dialog to be on screen, because
        // real keys and clicks need a visible window. Both references stay valid, since Run is
        // still waiting in ShowModal.
        dialog.CallAfter([&dialog, &user] {
            formtest::PumpUntil([&dialog] { return dialog.IsShownOnScreen(); });
            user(dialog);
        });
        const int result = dialog.ShowModal();
        dialogSeen = nullptr;
        return result;
    }
    static void TypeIntoCount(MultiInputDialog_cls& dialog, int index, const char* text) {
        // Gaining the focus selects the old text, so typing replaces it: 5 becomes 42, not 542. A
        // failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(formtest::FocusForReal(dialog.panel->Item(index).GetControl()));
        formtest::TypeText(text);
    }
    static void Click(wxWindow* button) {
        wxUIActionSimulator sim;
        sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
        formtest::Pump();
        sim.MouseClick();
        formtest::Pump();
    }

    formtest::RecordingFrame* frame = nullptr;
    MultiInputDialog_cls* dialogSeen = nullptr;
    std::int32_t count = 0;
    float scale = 0.0f;
    std::string name;
    int countIndex = -1;
};

TEST_F(FormDialogTest, HasOkAndCalcelButtonsAndWritesDirectly) {
    MultiInputDialog_cls dialog(frame, wxID_ANY, "Keys");
    EXPECT_EQ(dialog.okButton->GetLabel(), "OK");
    EXPECT_EQ(dialog.okButton->GetId(), wxID_OK);
    EXPECT_EQ(dialog.cancelButton->GetLabel(), "Calcel");
    EXPECT_EQ(dialog.cancelButton->GetId(), wxID_CANCEL);
    // Direct mode is already set when the constructor returns, so items added later take it over
    // and their writes record no steps.
    EXPECT_EQ(dialog.panel->undoMode, UndoDirect);
    EXPECT_EQ(dialog.GetBackgroundColour(), wxColour("WHEAT"));
}

TEST_F(FormDialogTest, CalcelLeavesTheCopiesUnchanged) {
    const int result = Run([this](MultiInputDialog_cls& dialog) {
        TypeIntoCount(dialog, countIndex, "42");
        Click(dialog.cancelButton);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(scale, 1.5f);
    EXPECT_EQ(name, "old");
}

TEST_F(FormDialogTest, EscapeLeavesTheCopiesUnchanged) {
    const int result = Run([this](MultiInputDialog_cls& dialog) {
        TypeIntoCount(dialog, countIndex, "42");
        formtest::PressKey(WXK_ESCAPE);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(count, 5);
}

TEST_F(FormDialogTest, ValueConfirmedWithEnterIsTakenBackByEscape) {
    std::int32_t seenAfterEnter = 0;
    const int result = Run([this, &seenAfterEnter](MultiInputDialog_cls& dialog) {
        TypeIntoCount(dialog, countIndex, "42");
        formtest::PressKey(WXK_RETURN);
        // The count is read between the two keys because the final value alone could not show that
        // Enter had written 42. Enter must leave the dialog open, and Escape must bring back the 5
        // from before it ran.
        seenAfterEnter = count;
        formtest::PressKey(WXK_ESCAPE);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(seenAfterEnter, 42) << "the form applies an entry when it commits";
    EXPECT_EQ(count, 5);
}

TEST_F(FormDialogTest, CtrlWLeavesTheCopiesUnchanged) {
    const int result = Run([this](MultiInputDialog_cls& dialog) {
        TypeIntoCount(dialog, countIndex, "42");
        formtest::PressKey('W', wxMOD_CONTROL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(count, 5);
}

TEST_F(FormDialogTest, OkWritesEveryEditedCopyAndRecordsNoStep) {
    const int result = Run([this](MultiInputDialog_cls& dialog) {
        TypeIntoCount(dialog, countIndex, "2*21");
        // Items 0, 1 and 2 are Count, Scale and Name in the order Run adds them. ChangeValue sends
        // no event, so the form hears nothing of "new" until OK reads the control.
        static_cast<wxTextCtrl*>(dialog.panel->Item(2).GetControl())->ChangeValue("new");
        Click(dialog.okButton);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(scale, 1.5f);
    EXPECT_EQ(name, "new");
    EXPECT_EQ(EditHistoryCount(), 0u);
}

TEST_F(FormDialogTest, OkEvaluatesAnEntryThatStillHoldsAnExpression) {
    const int result = Run([this](MultiInputDialog_cls& dialog) {
        // Typed but never committed: the text is still an expression when OK runs.
        static_cast<wxTextCtrl*>(dialog.panel->Item(countIndex).GetControl())->ChangeValue("6*7");
        // Sending the button event by hand leaves the focus where it is. A real click could move
        // it and commit the entry first, and then OK would find 42 and not the expression.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.okButton);
        dialog.okButton->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(count, 42);
}

}  // namespace
