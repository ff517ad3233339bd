// The dialog base (Esc and Ctrl+W cancel, remembered position, closing from code), the
// owner of a modeless tool dialog, and the centred caption.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/DialogControl.h"
#include "widgets/MakeLabelSizer.h"
#include "widgets/wxDialogEXKey.h"

namespace {

using widgettest::PumpEvents;
using widgettest::PumpUntil;

constexpr int kStillOpen = 4242;

// Without a window manager GTK may finish showing a top-level window a few milliseconds
// after Show; hiding it before then does not stick. A user cannot close a window that
// has not appeared, so the tests wait for that as well.
struct ShowStatePeek : wxTopLevelWindow {
    static bool ShowPending(const wxTopLevelWindow& window) {
        return window.*(&ShowStatePeek::m_deferShow);
    }
};

void Settle(wxTopLevelWindow* window) {
    PumpUntil([window] { return !ShowStatePeek::ShowPending(*window); },
              std::chrono::seconds(3));
    PumpEvents();
}

void ShowAndSettle(wxTopLevelWindow* window) {
    window->Show();
    Settle(window);
}

// A key as the toolkit delivers it to the dialog first, before the focused control.
void PressKey(wxDialog& dialog, int key, int modifiers) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetAltDown((modifiers & wxMOD_ALT) != 0);
    event.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(event);
}

class DialogBaseTest : public ::testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "owner"); }
    void TearDown() override {
        delete frame;
        PumpEvents();
    }
    wxFrame* frame = nullptr;
};

// Shows the dialog modally, presses the key once the modal loop runs, and ends the loop
// with kStillOpen if the key did not close the dialog.
int ModalResultAfterKey(wxDialogEXKey& dialog, int key, int modifiers) {
    dialog.CallAfter([&dialog, key, modifiers] {
        PressKey(dialog, key, modifiers);
        // Queued behind whatever the key posted.
        dialog.CallAfter([&dialog] {
            if (dialog.IsModal()) dialog.EndModal(kStillOpen);
        });
    });
    return dialog.ShowModal();
}

TEST_F(DialogBaseTest, EscapeAndCtrlWCancelAModalDialogOtherKeysDoNot) {
    struct Case {
        const char* what;
        int key;
        int modifiers;
        int escapeKeyId;
        int expected;
    };
    const std::vector<Case> cases = {
        {"Esc", WXK_ESCAPE, wxMOD_NONE, wxID_CANCEL, wxID_CANCEL},
        {"Ctrl+W", 'W', wxMOD_CONTROL, wxID_CANCEL, wxID_CANCEL},
        {"Ctrl+Shift+W", 'W', wxMOD_CONTROL | wxMOD_SHIFT, wxID_CANCEL, kStillOpen},
        {"Ctrl+Alt+W", 'W', wxMOD_CONTROL | wxMOD_ALT, wxID_CANCEL, kStillOpen},
        {"W alone", 'W', wxMOD_NONE, wxID_CANCEL, kStillOpen},
        {"Ctrl+Q", 'Q', wxMOD_CONTROL, wxID_CANCEL, kStillOpen},
        {"Ctrl+W turned off", 'W', wxMOD_CONTROL, wxID_NONE, kStillOpen},
        {"Esc with Ctrl+W turned off", WXK_ESCAPE, wxMOD_NONE, wxID_NONE, wxID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxDialogEXKey dialog(frame, "keys");
        dialog.SetEscapeKeyId(c.escapeKeyId);
        EXPECT_EQ(ModalResultAfterKey(dialog, c.key, c.modifiers), c.expected);
        PumpEvents();
    }
}

// The toolkit's own Escape handling presses Cancel, or OK when there is no Cancel; the
// dialog must cancel exactly once and never accept.
TEST_F(DialogBaseTest, EscapeCancelsOnceAndNeverPressesOk) {
    for (bool withCancelButton : {true, false}) {
        SCOPED_TRACE(withCancelButton ? "OK and Cancel buttons" : "OK button only");
        wxDialogEXKey dialog(frame, "buttons");
        new wxButton(&dialog, wxID_OK, "OK", wxPoint(0, 0));
        if (withCancelButton) new wxButton(&dialog, wxID_CANCEL, "Cancel", wxPoint(0, 40));
        int okPresses = 0;
        int cancelPresses = 0;
        dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
            if (e.GetId() == wxID_OK) ++okPresses;
            if (e.GetId() == wxID_CANCEL) ++cancelPresses;
            e.Skip();
        });
        EXPECT_EQ(ModalResultAfterKey(dialog, WXK_ESCAPE, wxMOD_NONE), wxID_CANCEL);
        PumpEvents();
        EXPECT_EQ(okPresses, 0);
        EXPECT_EQ(cancelPresses, 1);
    }
}

TEST_F(DialogBaseTest, EscapeHidesAModelessDialogWithoutDestroyingIt) {
    wxWeakRef<wxDialogEXKey> dialog(new wxDialogEXKey(frame, "modeless"));
    ShowAndSettle(dialog);
    PressKey(*dialog, WXK_ESCAPE, wxMOD_NONE);
    EXPECT_TRUE(dialog->IsShown()) << "closed before the loop turned";
    PumpEvents();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsBeingDeleted());
}

// A real key press through the X server: the dialog closes and the entry that has the
// focus still receives the key. Tests running in parallel share the X server, so a key
// that lands in another program's window is tried again, and at worst the test skips.
TEST_F(DialogBaseTest, EscapeTypedIntoAnEntryClosesTheDialogAndReachesTheEntry) {
    wxDialogEXKey* dialog = new wxDialogEXKey(frame, "typed", wxDefaultPosition, wxSize(300, 120));
    wxTextCtrl* entry = new wxTextCtrl(dialog, wxID_ANY, "text");
    std::vector<int> entryKeys;
    entry->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
        entryKeys.push_back(e.GetKeyCode());
        e.Skip();
    });
    ShowAndSettle(frame);
    bool delivered = false;
    for (int attempt = 0; attempt < 5 && !delivered; ++attempt) {
        if (!dialog->IsShown()) ShowAndSettle(dialog);
        dialog->Raise();
        entry->SetFocus();
        if (!PumpUntil([&] { return wxWindow::FindFocus() == entry; }, std::chrono::seconds(2))) {
            continue;
        }
        wxUIActionSimulator simulator;
        simulator.Char(WXK_ESCAPE);
        delivered = PumpUntil([&] { return !entryKeys.empty() || !dialog->IsShown(); },
                              std::chrono::seconds(2));
    }
    if (!delivered) {
        dialog->Destroy();
        GTEST_SKIP() << "the key never reached this program's window on the shared display";
    }
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsShown(); }, std::chrono::seconds(5)));
    EXPECT_NE(std::find(entryKeys.begin(), entryKeys.end(), WXK_ESCAPE), entryKeys.end());
    dialog->Destroy();
}

TEST_F(DialogBaseTest, CloseBoxWritesThePositionIntoTheRecord) {
    wxPoint record = wxDefaultPosition;
    wxDialogEXKey dialog(frame, "remember", wxPoint(150, 90), wxSize(200, 100));
    dialog.SetRememberedPosition(&record);
    ShowAndSettle(&dialog);
    dialog.Close();
    PumpEvents();
    EXPECT_EQ(record, dialog.GetPosition());
    EXPECT_NE(record, wxDefaultPosition);
    EXPECT_FALSE(dialog.IsShown()) << "the close box hides a modeless dialog";
}

TEST_F(DialogBaseTest, CloseDialogEndsModalHidesOrDestroys) {
    {
        SCOPED_TRACE("modal");
        wxPoint record = wxDefaultPosition;
        wxDialogEXKey dialog(frame, "modal", wxPoint(40, 30), wxSize(200, 100));
        dialog.SetRememberedPosition(&record);
        dialog.CallAfter([&dialog] { dialog.CloseDialog(); });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(record, dialog.GetPosition());
    }
    {
        SCOPED_TRACE("modeless, hide on close");
        wxWeakRef<wxDialogEXKey> dialog(new wxDialogEXKey(frame, "hide"));
        ShowAndSettle(dialog);
        dialog->CloseDialog();
        PumpEvents();
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->IsShown());
    }
    {
        SCOPED_TRACE("modeless, destroy on close");
        wxWeakRef<wxDialogEXKey> dialog(new wxDialogEXKey(frame, "destroy"));
        dialog->SetHideOnClose(false);
        ShowAndSettle(dialog);
        dialog->CloseDialog();
        PumpEvents();
        EXPECT_FALSE(dialog);
    }
}

class ToolOwner : public DialogControl_cls {
public:
    wxWindow* CreateDialog(wxWindow* parent) override {
        dialog = new wxDialogEXKey(parent, "tool");
        return dialog;
    }
    void UpdateDialog(bool refreshAll) override {
        updates.push_back(refreshAll);
        shownWhenUpdated.push_back(dialog->IsShown());
    }
    std::vector<bool> updates;
    std::vector<bool> shownWhenUpdated;
};

TEST_F(DialogBaseTest, ShowDialogRefreshesOnlyAHiddenDialogAndAlwaysRaises) {
    ToolOwner owner;
    testing::internal::CaptureStdout();
    owner.ShowDialog();  // nothing created yet
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    owner.CreateDialog(frame);
    ASSERT_NE(owner.GetDialog(), nullptr);
    EXPECT_FALSE(owner.GetDialog()->IsShown());

    testing::internal::CaptureStdout();
    owner.ShowDialog();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Raise\n");
    EXPECT_TRUE(owner.GetDialog()->IsShown());
    Settle(static_cast<wxTopLevelWindow*>(owner.GetDialog()));
    EXPECT_EQ(owner.updates, (std::vector<bool>{true}));
    EXPECT_EQ(owner.shownWhenUpdated, (std::vector<bool>{false})) << "refresh before showing";

    testing::internal::CaptureStdout();
    owner.ShowDialog();  // already visible: raise only
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Raise\n");
    EXPECT_EQ(owner.updates.size(), 1u);

    PressKey(*static_cast<wxDialog*>(owner.GetDialog()), WXK_ESCAPE, wxMOD_NONE);
    PumpEvents();
    ASSERT_FALSE(owner.GetDialog()->IsShown());
    testing::internal::CaptureStdout();
    owner.ShowDialog();  // hidden again: refreshed again
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Raise\n");
    EXPECT_EQ(owner.updates.size(), 2u);
    EXPECT_TRUE(owner.GetDialog()->IsShown());
}

// A window manager takes the frame off a fitted window's client area for a moment after
// the show: laid out in less room than its sizer needs, the dialog keeps its controls at
// their minimum (clipped until the refit) rather than squeezing them below what the
// toolkit can draw.
TEST_F(DialogBaseTest, LayoutInTooSmallAClientAreaKeepsTheControlsAtTheirMinimum) {
    frame->Show();
    auto* dialog = new wxDialogEXKey(frame, "squeezed");
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    std::vector<wxCheckBox*> boxes;
    for (const char* text : {"Gamma Correction", "Transparent Shadow"}) {
        boxes.push_back(new wxCheckBox(dialog, wxID_ANY, text));
        row->Add(boxes.back(), 1, wxEXPAND);
    }
    column->Add(row, 1, wxEXPAND);
    dialog->SetSizer(column);
    dialog->Fit();
    ShowAndSettle(dialog);
    const wxSize needed = column->GetMinSize();
    tv3test::StderrCapture console;
    dialog->SetClientSize(needed.x / 3, needed.y / 2);
    dialog->Layout();
    PumpEvents();
    const std::string printed = console.Text();
    for (wxCheckBox* box : boxes) {
        EXPECT_GE(box->GetSize().x, box->GetBestSize().x) << box->GetLabel();
        EXPECT_GE(box->GetSize().y, box->GetBestSize().y) << box->GetLabel();
    }
    EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << printed;
    dialog->Destroy();
}

TEST_F(DialogBaseTest, LabelSizerCentresTheCaptionInATallRow) {
    wxPanel* panel = new wxPanel(frame);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxSizer* label = MakeLabelSizer(panel, "Exe Path");
    row->Add(label, 0, wxEXPAND);
    row->Add(10, 120);
    panel->SetSizer(row);
    panel->SetSize(300, 120);
    panel->Layout();
    wxSizerItemList& items = label->GetChildren();
    ASSERT_EQ(items.size(), 3u);
    auto* text = dynamic_cast<wxStaticText*>(items[1]->GetWindow());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLabel(), "Exe Path");
    EXPECT_EQ(text->GetName(), "staticText");
    const wxRect r = text->GetRect();
    EXPECT_NEAR(r.y + r.height / 2.0, 60.0, 1.0);
}

}  // namespace
