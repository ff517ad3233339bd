// The Create Key dialog on screen, and the group forms through the toolkit's clipboard.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/CommandItem.h"
#include "tests/support/EventPump.h"
#include "params/EditRecording.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/TextClipboard.h"
#include "params/gui/CreateKeyDialog.h"
#include "params/gui/ParamClipboard.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxButtonEX.h"

namespace {

void Pump(int rounds = 4) { tv3test::PumpEvents(rounds); }

// Looks through the toolkit's top-level windows up to 200 times, with one pump between looks,
// since the dialog may not be shown yet on the first. The cast passes over the host frame, which
// is in the same list. Null means that no form came up, and the caller has to check for it.
MultiInputDialog_cls* OpenFormDialog() {
    for (int round = 0; round < 200; ++round) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<MultiInputDialog_cls*>(window);
            if (dialog && dialog->IsShown()) return dialog;
        }
        Pump(1);
    }
    return nullptr;
}

// An item with no control counts as hidden. IsShown() reads the control's own flag, so the answer
// does not depend on whether its parents are visible.
bool Shown(MultiInputPanel_cls& form, int index) {
    wxWindow* control = form.Item(index).GetControl();
    return control && control->IsShown();
}

class CreateKeyDialogTest : public ::testing::Test {
protected:
    CreateKeyDialogTest() : group("Obj Translate", 3, {"x", "y", "z"}, 0x2, true) {}
    void SetUp() override {
        // History, recording, current time and snapping are globals shared with other tests, so
        // they are set before each run. TearDown puts back only the history and the time.
        ResetEditHistory();
        RecordEditHistory = true;
        CurrentNormalizedTime = 0.5;
        KeySnapWidth = 0.01;
        KeySnapCount = 100;
        for (Parameter_cls& track : group.tracks) {
            // The key goes straight into the vector beside the one a new track already has, so
            // each track starts with two. The slopes are then brought up to date by hand.
            ParamKey end;
            end.position = 1.0;
            end.value = 1.0;
            track.keys.push_back(end);
            track.UpdateAutoSlopes();
        }
        frame = new wxFrame(nullptr, wxID_ANY, "Host");
        frame->Show();
        Pump();
    }
    void TearDown() override {
        // Destroy() on a top-level window only queues the deletion. The pump lets it happen before
        // the next test looks through the window list.
        frame->Destroy();
        Pump();
        ResetEditHistory();
        CurrentNormalizedTime = 0.0;
    }
    // Runs the dialog with the stand-in user acting once it is up.
    void Run(const std::function<void(MultiInputDialog_cls&)>& user) {
        // The user's action is queued before the dialog opens, because ShowCreateKeyDialog returns
        // only after the dialog is closed and the queue then runs inside its event loop. The
        // action must therefore close the dialog itself. The lambda holds references to locals,
        // which live on while the call blocks; the flag catches a run in which no dialog was
        // found.
        bool acted = false;
        wxTheApp->CallAfter([&]() {
            MultiInputDialog_cls* dialog = OpenFormDialog();
            acted = dialog != nullptr;
            if (!dialog) return;
            user(*dialog);
        });
        ShowCreateKeyDialog(group, frame, wxPoint(100, 100), 10, 20, 50, 0.5);
        EXPECT_TRUE(acted);
    }
    // Chooses a type as the choice would, and lets the form tell the group.
    void Choose(MultiInputDialog_cls& dialog, int type) {
        // The type must be stored first, since the hook call carries only a null pointer and the
        // item id, not the chosen value. Item 0 is the frame and the components follow, so with
        // three tracks the type is item 1 + 3 = 4.
        group.createKey.type = static_cast<std::uint32_t>(type);
        const int typeItem = 1 + group.TrackCount();
        dialog.panel->CallHooks(HookChoiceChanged, nullptr, dialog.panel->GetItemId(typeItem));
    }
    static void PressOk(MultiInputDialog_cls& dialog) {
        // The event goes directly to the button's handler and is processed before the call
        // returns, so no pointer or focus is needed.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.okButton);
        dialog.okButton->GetEventHandler()->ProcessEvent(ok);
    }

    ParamGroup_cls group;
    wxFrame* frame = nullptr;
};

TEST_F(CreateKeyDialogTest, TypeChoiceShowsItsRowsAndOkKeysEveryComponent) {
    Run([this](MultiInputDialog_cls& dialog) {
        MultiInputPanel_cls& form = *dialog.panel;
        const ParamGroup_cls::CreateKeyForm& values = group.createKey;
        EXPECT_EQ(dialog.GetTitle(), "Obj Translate");
        EXPECT_EQ(form.Item(0).label, "Frame");
        EXPECT_EQ(form.Item(0).GetIntValue(), 50);
        EXPECT_FALSE(form.Item(0).GetControl()->IsEnabled());
        EXPECT_EQ(form.Item(2).label, "y");
        ASSERT_EQ(values.slopeItems.size(), 3u);
        EXPECT_EQ(form.Item(values.slopeItems[2]).label, "vz");
        const int firstEase = values.firstEaseRow + 1;  // the entry of the first row
        // Each ease row takes three items, so the second row's entry is at firstEaseRow + 1 + 3.
        const int secondEase = values.firstEaseRow + 4;

        // LINEAR at the start: neither ease rows nor slopes.
        EXPECT_FALSE(Shown(form, firstEase));
        EXPECT_FALSE(Shown(form, values.slopeItems[0]));

        Choose(dialog, KEY_HERMITE);
        EXPECT_FALSE(Shown(form, firstEase));
        for (const int item : values.slopeItems) EXPECT_TRUE(Shown(form, item));

        // Written to the form's values without touching the entry. The 2.0 must come out as the
        // ease of the new key on every track after OK.
        group.createKey.eases[0] = 2.0;
        Choose(dialog, KEY_HERMITE_SEMIAUTO);
        EXPECT_TRUE(Shown(form, firstEase));
        EXPECT_TRUE(Shown(form, firstEase + 1));  // its slider
        EXPECT_FALSE(Shown(form, secondEase));
        EXPECT_FALSE(Shown(form, values.slopeItems[0]));
        PressOk(dialog);
    });
    for (const Parameter_cls& track : group.tracks) {
        // The new key at 0.5 has to sit between the two that were there, hence index 1.
        ASSERT_EQ(track.keys.size(), 3u) << track.name;
        EXPECT_EQ(track.keys[1].position, 0.5);
        EXPECT_EQ(track.keys[1].type, KEY_HERMITE_SEMIAUTO);
        EXPECT_DOUBLE_EQ(track.keys[1].ease, 2.0);
    }
    // The group outlives the dialog, so no row callback may remain in it once the form is closed.
    EXPECT_FALSE(static_cast<bool>(group.updateFormRows));
    // A single undo takes the key off all three tracks and leaves the history empty, which shows
    // that OK recorded one step and not one per track.
    UndoCommand();
    for (const Parameter_cls& track : group.tracks) EXPECT_EQ(track.keys.size(), 2u);
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(CreateKeyDialogTest, CancelChangesNothing) {
    Run([this](MultiInputDialog_cls& dialog) {
        // Both the value and the type are changed before the cancel, so edits that leaked into the
        // tracks or the history would show below.
        group.createKey.values[0] = 9.0;
        Choose(dialog, KEY_STEP);
        dialog.EndModal(wxID_CANCEL);
    });
    for (const Parameter_cls& track : group.tracks) EXPECT_EQ(track.keys.size(), 2u);
    EXPECT_FALSE(CanUndoCommand());
}

TEST(ParamClipboard, KeysAndGroupsTravelThroughTheToolkitClipboard) {
    ResetEditHistory();
    InstallParamClipboard();
    std::string text;
    ASSERT_TRUE(WriteClipboardText("-ParamGroup=Obj\nStart\n"));
    ASSERT_TRUE(ReadClipboardText(text));
    // Twelve characters are exactly the "-ParamGroup=" prefix; the rest of the text is not
    // compared.
    EXPECT_EQ(text.substr(0, 12), "-ParamGroup=");

    ParamGroup_cls source("Source", 2, {"u", "v"}, 0x2, true);
    ParamKey key;
    key.position = 0.4;
    key.value = 3.0;
    key.selected = 1;
    source.tracks[0].keys.push_back(key);
    source.CopySelectedKeys();
    ParamGroup_cls target("Target", 2, {"u", "v"}, 0x2, true);
    // Copied keys are pasted at the current time: the key taken from 0.4 must land at 0.25. The
    // count of two is the target's own first key plus the one selected key.
    CurrentNormalizedTime = 0.25;
    target.PasteKeys();
    ASSERT_EQ(target.tracks[0].keys.size(), 2u);
    EXPECT_NEAR(target.tracks[0].keys[1].position, 0.25, 1e-12);

    // Pasting a whole group's text keeps the key times, so index 1 is now at 0.4 whatever the
    // current time is.
    ASSERT_TRUE(WriteClipboardText(source.ToText()));
    target.PasteFromClipboard();
    EXPECT_NEAR(target.tracks[0].keys[1].position, 0.4, 1e-12);
    CurrentNormalizedTime = 0.0;
    // Takes the toolkit handlers out again, so that later tests in the process do not go through
    // the real clipboard.
    textclipboard::Install(nullptr, nullptr);
    ResetEditHistory();
}

}  // namespace
