// The preferences dialog the program makes at start-up, driven on the frame: shown by its
// key, its pages, the mouse template, the emulation tint, undo of single edits and the
// ranges its entries keep.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/PreferenceCtrl.h"
#include "app/TopHalfPanel.h"
#include "app/PreferenceGUI.h"
#include "core/CommandItem.h"
#include "core/Preference.h"
#include "data/DataSequenceList.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/widgets/FormTestSupport.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/TextCtrlEX.h"

namespace {

// The "PREF_MOUSE" block of the preferences: every one of the 17 mouse values.
std::string MouseBlock(const Preference_cls& preferences) {
    std::string text;
    preferences.WriteBlocks(text);
    // The cut falls just before the header of the next block, so the performance values never
    // enter a comparison of mouse values. Should that header be absent, find gives npos and the
    // whole text is returned.
    return text.substr(0, text.find("-BeginConfItemPREF_PARAM"));
}

// Builds the expected text from a fresh object, so it depends on the template alone and not on
// what a test has done to the frame's preferences.
std::string TemplateBlock(unsigned templateIndex) {
    Preference_cls preferences;
    preferences.SetMouseTemplate(templateIndex);
    return MouseBlock(preferences);
}

class PreferenceDialogTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        // Starts each test with an empty history, which the exact count of undo steps further down
        // relies on.
        ResetEditHistory();
        ASSERT_NE(frame_->preferenceDialog, nullptr);
        // The dialog has to be made before Dialog() is asked for it.
        frame_->preferenceDialog->EnsureDialog();
        gui_ = frame_->preferenceDialog->Dialog();
        ASSERT_NE(gui_, nullptr);
        prefs_ = frame_->preferences.get();
    }
    void TearDown() override {
        if (gui_) gui_->Hide();
        prefs_->SetMouseTemplate(0);
        prefs_->InitPreferenceParams();
        // The chosen template is a field of the dialog, apart from the preference values, so it is
        // put back separately.
        gui_->mouseTemplate = 0;
        ResetEditHistory();
        Pump();
    }
    // Selects a choice entry as the user's pick does: the control changes, its event goes.
    static void Choose(MultiInputPanel_cls* form, int item, int index) {
        auto* combo = static_cast<AtoiComboCtrl_cls*>(form->Item(item).GetControl());
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(index);
        // ProcessEvent runs the handlers before it returns, so callers can check the preferences
        // at once without pumping events.
        combo->GetEventHandler()->ProcessEvent(event);
    }
    // Selects the page by its label. A label that matches no page leaves the current one selected.
    void ShowPage(const wxString& label) {
        for (size_t i = 0; i < gui_->notebook->GetPageCount(); ++i) {
            if (gui_->notebook->GetPageText(i) == label) gui_->notebook->SetSelection(i);
        }
        Pump();
    }

    // Both pointers are borrowed: the dialog comes from the frame's preferenceDialog and the
    // preferences from a smart pointer of the frame. Neither is deleted here.
    PreferenceGUI_cls* gui_ = nullptr;
    Preference_cls* prefs_ = nullptr;
};

TEST_F(PreferenceDialogTest, CtrlAltPShowsTheDialogWithItsFivePages) {
    // Held by the tests that send real key or mouse input; those that only use Choose do without
    // it.
    formtest::InputLock lock;
    EXPECT_FALSE(gui_->IsShown());
    // A simulated key goes to the window with the focus, so a drawing view gets it first and the
    // shortcut is tried from there.
    ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->views[0]->view));
    formtest::PressKey('P', wxMOD_CONTROL | wxMOD_ALT);
    ASSERT_TRUE(formtest::PumpUntil([&] { return gui_->IsShownOnScreen(); }));
    EXPECT_EQ(gui_->GetTitle(), "Preference");
    std::vector<wxString> pages;
    for (size_t i = 0; i < gui_->notebook->GetPageCount(); ++i) pages.push_back(gui_->notebook->GetPageText(i));
    EXPECT_EQ(pages, (std::vector<wxString>{"Mouse", "Performance", "OpenGL", "Rendering", "Shortcut"}));
    // Values read meanwhile (a project) show when it comes up again.
    gui_->Hide();
    // Written past the form while the dialog is hidden, so the box can only be checked below if
    // showing the dialog loads the values again.
    prefs_->gyrationModifiers.values[2] = true;
    formtest::PressKey('P', wxMOD_CONTROL | wxMOD_ALT);
    ASSERT_TRUE(formtest::PumpUntil([&] { return gui_->IsShownOnScreen(); }));
    EXPECT_TRUE(static_cast<wxCheckBox*>(gui_->mouseForm->Item(gui_->modifierItems[0][2]).GetControl())->GetValue());
}

TEST_F(PreferenceDialogTest, BlenderLikeSetsEveryMouseValueOutsideTheHistory) {
    frame_->preferenceDialog->ShowDialog();
    // If the two templates gave the same text, the comparisons below would prove nothing.
    ASSERT_NE(TemplateBlock(0), TemplateBlock(1));
    Choose(gui_->mouseForm, gui_->mouseTemplateItem, 1);
    EXPECT_EQ(MouseBlock(*prefs_), TemplateBlock(1));
    // The form shows them: the zoom row's "Ctrl" box is set in template 1 only.
    EXPECT_TRUE(static_cast<wxCheckBox*>(gui_->mouseForm->Item(gui_->modifierItems[1][1]).GetControl())->GetValue());

    // Undo takes back the choice, not the values the template replaced.
    while (CanUndoCommand()) UndoCommand();
    EXPECT_EQ(MouseBlock(*prefs_), TemplateBlock(1));

    // The preferences still hold the values of template 1 although the choice was undone, so this
    // pick has to write the whole of template 0 again.
    Choose(gui_->mouseForm, gui_->mouseTemplateItem, 0);
    EXPECT_EQ(MouseBlock(*prefs_), TemplateBlock(0));
}

TEST_F(PreferenceDialogTest, OneClickedCheckBoxIsOneUndoStep) {
    formtest::InputLock lock;
    frame_->preferenceDialog->ShowDialog();
    ShowPage("Mouse");
    wxWindow* box = gui_->mouseForm->Item(gui_->modifierItems[0][0]).GetControl();  // Gyration, Shift
    // The click position is taken from the screen rectangle, which is only of use once the page is
    // really displayed.
    ASSERT_TRUE(formtest::PumpUntil([&] { return box->IsShownOnScreen(); }));
    ASSERT_FALSE(prefs_->gyrationModifiers.values[0]);
    wxUIActionSimulator input;
    // Aims 8 pixels in from the left edge at half height, where the check mark is, however wide
    // the label makes the control. A box 20 pixels high is hit 10 pixels down.
    input.MouseMove(box->GetScreenRect().GetLeftTop() + wxPoint(8, box->GetSize().y / 2));
    formtest::Pump();
    input.MouseClick();
    ASSERT_TRUE(formtest::PumpUntil([&] { return prefs_->gyrationModifiers.values[0]; }));
    EXPECT_EQ(EditHistoryCount(), 1u);
    UndoCommand();
    EXPECT_FALSE(prefs_->gyrationModifiers.values[0]);
}

TEST_F(PreferenceDialogTest, EmulationModifierTintsItsBoxOnEveryBindingRow) {
    frame_->preferenceDialog->ShowDialog();
    const wxColour tint(216, 191, 191);
    // Counts the binding rows whose box in this column has exactly the tint colour. Columns are 0
    // Shift, 1 Ctrl and 2 Alt, so a result of kBindingRows means the whole column is marked and 0
    // means none of it.
    auto tinted = [&](int column) {
        int count = 0;
        for (const auto& row : gui_->modifierItems) {
            if (gui_->mouseForm->Item(row[column]).GetControl()->GetBackgroundColour() == tint) ++count;
        }
        return count;
    };
    // Template 0 takes alt for the emulation.
    EXPECT_EQ(tinted(2), PreferenceGUI_cls::kBindingRows);
    Choose(gui_->mouseForm, gui_->emulateItem, 1);  // "Left BTN + Ctrl"
    EXPECT_EQ(prefs_->emulateModifier.value, 1u);
    EXPECT_EQ(tinted(1), PreferenceGUI_cls::kBindingRows);
    // Neither count can be negative, so a sum of 0 shows that the old mark on Alt was removed and
    // Shift was not touched.
    EXPECT_EQ(tinted(0) + tinted(2), 0);
    Choose(gui_->mouseForm, gui_->emulateItem, 3);  // "Not Assigned"
    EXPECT_EQ(tinted(0) + tinted(1) + tinted(2), 0);
    // Showing the dialog marks it too (a project may have changed the value).
    prefs_->emulateModifier.value = 0;
    frame_->preferenceDialog->ShowDialog();
    EXPECT_EQ(tinted(0), PreferenceGUI_cls::kBindingRows);
}

TEST_F(PreferenceDialogTest, ReaderThreadsStayWithinOneToFourAndTheBudgetIsEditable) {
    formtest::InputLock lock;
    frame_->preferenceDialog->ShowDialog();
    ShowPage("Performance");
    MultiInputPanel_cls* form = gui_->performanceForm;
    // Items: 0 the memory row, 1 "Critical", 2 "NowUsed", 3 "Thread (Data I/O)".
    auto* threads = static_cast<TextCtrlEX_cls*>(form->Item(3).GetControl());
    // Selecting all first makes the typed text replace the old value, and Return commits it. The
    // assertion leaves only this lambda when it fails, not the test.
    auto type = [&](TextCtrlEX_cls* entry, const char* text) {
        ASSERT_TRUE(formtest::FocusForReal(entry));
        entry->SelectAll();
        formtest::TypeText(text);
        formtest::PressKey(WXK_RETURN);
    };
    // 9 is cut to 4, 0 is raised to 1 and 3 is kept. Each expected value differs from the one
    // before it, so an entry that was ignored would be noticed.
    for (const auto& [typed, expected] : std::vector<std::pair<const char*, int>>{{"9", 4}, {"0", 1}, {"3", 3}}) {
        type(threads, typed);
        EXPECT_EQ(prefs_->ioThread.value, expected) << typed;
    }

    DataSequenceList_cls& store = *core_->dataSequences;
    const std::int32_t budget = store.memoryBudgetMB;
    type(static_cast<TextCtrlEX_cls*>(form->Item(1).GetControl()), "1234");
    EXPECT_EQ(store.memoryBudgetMB, 1234);
    // One step takes back only the budget; the thread edits made earlier stay in the history.
    UndoCommand();
    EXPECT_EQ(store.memoryBudgetMB, budget);

    EXPECT_FALSE(form->Item(2).GetControl()->IsEnabled());
    store.memoryInUseMB = 77;
    frame_->preferenceDialog->ShowDialog();
    EXPECT_EQ(static_cast<TextCtrlEX_cls*>(form->Item(2).GetControl())->GetValue(), "77");
    // TearDown restores the preferences but not this list, so the made-up figure is removed here.
    store.memoryInUseMB = 0;
}

// The depth order is always exact: "Z-Sort Algorithm" says so beside its choice, and what is
// chosen there is still stored and read back as "PREF_SORT_TYPE=".
TEST_F(PreferenceDialogTest, ZSortChoiceSaysTheOrderIsExactAndItsValueRoundTrips) {
    frame_->preferenceDialog->ShowDialog();
    ShowPage("Performance");
    MultiInputPanel_cls* form = gui_->performanceForm;
    ASSERT_TRUE(form->IsValidIndex(gui_->sortNoteItem));
    wxWindow* note = form->Item(gui_->sortNoteItem).GetControl();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetLabel(), "(the order is always exact)");
    EXPECT_TRUE(note->IsShownOnScreen());
    wxWindow* choice = form->Item(gui_->sortTypeItem).GetControl();
    ASSERT_NE(choice, nullptr);
    // Two spans overlap in height when each starts above the end of the other. With tops 100 and
    // 104 and heights of 24, the bottoms are 123 and 127, and both 100 < 127 and 104 < 123 hold.
    EXPECT_EQ(note->GetScreenRect().GetTop() < choice->GetScreenRect().GetBottom() &&
                  choice->GetScreenRect().GetTop() < note->GetScreenRect().GetBottom(),
              true)
        << "the note is beside the choice";
    EXPECT_GE(note->GetScreenRect().GetLeft(), choice->GetScreenRect().GetRight());

    // With three different values, a default in the fresh object below could hide a failed read
    // for one of them at most.
    for (int index : {3, 1, 0}) {
        SCOPED_TRACE(index);
        Choose(form, gui_->sortTypeItem, index);
        EXPECT_EQ(prefs_->sortType.value, static_cast<std::uint32_t>(index));
        std::string text;
        prefs_->WriteBlocks(text);
        // The line breaks on both sides make this match a whole line, so a value of 1 is not found
        // inside 10.
        EXPECT_NE(text.find("\nPREF_SORT_TYPE=" + std::to_string(index) + "\n"), std::string::npos);
        Preference_cls read;
        std::istringstream in(text);
        // ReadBlocks gets the stream as well as the line, so it can read on through a block by
        // itself; the loop then goes on from wherever the stream stands.
        for (std::string line; std::getline(in, line);) read.ReadBlocks(in, line);
        EXPECT_EQ(read.sortType.value, static_cast<std::uint32_t>(index));
    }
}

}  // namespace
