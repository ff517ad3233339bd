// The Shortcut page of the preferences dialog on the program's frame: a row activated
// opens the editor (answered through the toolkit's modal hook), a key another command
// holds is taken after "Conflict", and the menus and the configuration follow.
#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "app/PreferenceCtrl.h"
#include "app/PreferenceGUI.h"
#include "app/ShortcutMap.h"
#include "core/MainMenuId.h"
#include "core/SettingsFile.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxListCtrlEX.h"

namespace {

// The editor's items: 0 row, 1 special-key choice, 2 typed text, 3 row, 4..6 Shift Ctrl Alt.
enum EditorItem { kKeyChoice = 1, kKeyText = 2, kShift = 4, kCtrl = 5, kAlt = 6 };

// What the stand-in user enters in the editor.
struct KeyEntry {
    // Index into the editor's key list: 0 is "Basic Key", where the typed text decides, and
    // anything else names a special key, as 12 does F12.
    int choice = 0;
    const char* text = "";
    bool shift = false, ctrl = false, alt = false;
};

// What the editor showed when it came up.
struct EditorSeen {
    wxString title, choice, text;
    bool shift = false, ctrl = false, alt = false;
};

// Tests edit the bindings in the frame's own map, so TearDown has to put back the table, the list
// rows and the menus. The hook, the questions and the seen values belong to one test, since the
// framework builds a new fixture for each.
class ShortcutEditorTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it has to be checked
        // here before frame_ is used.
        if (HasFatalFailure()) return;
        map_ = frame_->shortcutMap.get();
        if (frame_->preferenceDialog) frame_->preferenceDialog->EnsureDialog();
        gui_ = frame_->preferenceDialog ? frame_->preferenceDialog->Dialog() : nullptr;
        ASSERT_NE(map_, nullptr);
        ASSERT_NE(gui_, nullptr);
        list_ = gui_->shortcutList;
    }
    void TearDown() override {
        gui_->Hide();
        // The table comes first because the list rows and the menu bar are then refreshed from it.
        // Table 0 also undoes the template test, which selects entry 1.
        map_->BuildShortcutTable(0);
        map_->RefreshListRows(list_, -1);
        frame_->RebuildMenuBar();
        Pump();
    }
    // The result serves both as an index into the map's entries and as a row of the list, which
    // show the same entries in the same order. The name must match exactly; -1 means no entry has
    // it.
    int Row(const std::string& englishName) const {
        for (size_t i = 0; i < map_->entries.size(); ++i) {
            if (map_->entries[i].englishName == englishName) return static_cast<int>(i);
        }
        return -1;
    }
    // The first three columns are the modifiers, then come the key and the function. A modifier
    // that is off reads as one blank, a missing key as an empty text: Ctrl+O on Save Project gives
    // " ", "ctrl", " ", "O", "Save Project".
    std::vector<wxString> ListRow(int row) const {
        std::vector<wxString> texts;
        for (int column = 0; column < 5; ++column) texts.push_back(list_->GetItemText(row, column));
        return texts;
    }
    // The accelerator the menu bar's item shows, "" when none.
    wxString MenuKey(int id) const {
        wxMenuItem* item = frame_->menuBar->FindItem(id);
        // Kept apart from the empty text, so that an item lost from the menus cannot pass for one
        // without an accelerator.
        if (!item) return "missing";
        // GetAccel hands over a newly allocated entry that the caller must delete.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (!accel) return wxString();
        const int flags = accel->GetFlags();
        wxString text;
        if (flags & wxACCEL_SHIFT) text += "Shift+";
        if (flags & wxACCEL_CTRL) text += "Ctrl+";
        if (flags & wxACCEL_ALT) text += "Alt+";
        // This suits keys whose code is a character, such as 79 for O; a function key would not
        // come out as its name.
        return text + wxString(wxUniChar(accel->GetKeyCode()));
    }
    // The editor is answered with the entry; a conflict question with `answer`.
    void AnswerWith(const KeyEntry& entry, int answer = wxID_YES) {
        // The hook runs after this function has returned, so the entry and the answer are captured
        // by copy; a reference to the caller's temporary entry would dangle. The hook stays in
        // force until the next call replaces it.
        hook_ = std::make_unique<widgettest::ModalAnswer>([this, entry, answer](wxDialog* shown) -> int {
            if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) {
                questions_.push_back({box->GetTitle(), box->GetMessage()});
                return answer;
            }
            auto* dialog = dynamic_cast<MultiInputDialog_cls*>(shown);
            // A dialog the test does not expect is cancelled, so that it does not wait for a user.
            if (!dialog) return wxID_CANCEL;
            MultiInputPanel_cls& form = *dialog->panel;
            // The casts here are unchecked, so EditorItem must be kept in step with the order and
            // the kinds of the form's items.
            auto* choice = static_cast<AtoiComboCtrl_cls*>(form.Item(kKeyChoice).GetControl());
            auto* text = static_cast<TextCtrlEX_cls*>(form.Item(kKeyText).GetControl());
            auto box = [&form](int item) { return static_cast<wxCheckBox*>(form.Item(item).GetControl()); };
            // Read before the lines below overwrite the controls, so these are the values the
            // editor opened with.
            seen_ = {dialog->GetTitle(), choice->GetValue(), text->GetValue(),
                     box(kShift)->GetValue(), box(kCtrl)->GetValue(), box(kAlt)->GetValue()};
            choice->SetSelection(entry.choice);
            // ChangeValue, unlike SetValue on a text control, sends no text event; the entry
            // counts only when OK is handled.
            text->ChangeValue(entry.text);
            box(kShift)->SetValue(entry.shift);
            box(kCtrl)->SetValue(entry.ctrl);
            box(kAlt)->SetValue(entry.alt);
            // The hook's answer stands in for the modal loop, so no button is ever pressed.
            // Returning wxID_OK alone would skip the dialog's own OK handling.
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog->OnOK(ok);
            return wxID_OK;
        });
    }
    // ProcessEvent runs the list's handlers at once, so neither a visible dialog nor the real
    // mouse is needed. Pump then runs what they queued.
    void Activate(int row) {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list_->GetId());
        event.SetEventObject(list_);
        event.SetIndex(row);
        list_->GetEventHandler()->ProcessEvent(event);
        Pump();
    }
    // An item the menu bar's rebuild would drop: tells whether the bar was rebuilt.
    void MarkMenuBar() { frame_->menuBar->GetMenu(0)->Append(kMarkerId, "marker"); }
    bool MenuBarRebuilt() const { return frame_->menuBar->FindItem(kMarkerId) == nullptr; }
    static constexpr int kMarkerId = wxID_HIGHEST + 999;

    ShortcutMap_cls* map_ = nullptr;
    PreferenceGUI_cls* gui_ = nullptr;
    wxListCtrlEX* list_ = nullptr;
    std::unique_ptr<widgettest::ModalAnswer> hook_;
    // Title and message of each question in the order asked; a second AnswerWith in the same test
    // does not empty it.
    std::vector<std::pair<wxString, wxString>> questions_;
    EditorSeen seen_;
};

TEST_F(ShortcutEditorTest, ListShowsEveryEntryInFiveColumns) {
    ASSERT_EQ(list_->GetItemCount(), static_cast<int>(map_->entries.size()));
    ASSERT_EQ(list_->GetColumnCount(), 5);
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    list_->GetColumn(4, header);
    EXPECT_EQ(header.GetText(), "function");
    EXPECT_EQ(ListRow(Row("Load Particle Data")), (std::vector<wxString>{" ", "ctrl", "alt", "O", "Load Particle Data"}));
}

TEST_F(ShortcutEditorTest, TakingCtrlOAsksConflictAndYesClearsOpenProject) {
    formtest::InputLock lock;
    const int open = Row("Open Project");
    const int save = Row("Save Project");
    frame_->preferenceDialog->ShowDialog();
    // The list's page has to be in front, or the real double-click below would not reach the row.
    gui_->notebook->SetSelection(4);
    MarkMenuBar();
    AnswerWith({0, "o", false, true, false}, wxID_YES);

    // A real double-click on the row.
    wxRect rect;
    ASSERT_TRUE(list_->GetItemRect(save, rect));
    ASSERT_TRUE(formtest::PumpUntil([&] { return list_->IsShownOnScreen(); }));
    wxUIActionSimulator input;
    // The item's rectangle is in the list's client coordinates while the simulator moves in screen
    // coordinates, hence the conversion of the row's centre.
    input.MouseMove(list_->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    formtest::Pump();
    input.MouseDblClick();
    // Two dialogs are awaited: the editor, then the conflict question its OK brings up.
    ASSERT_TRUE(formtest::PumpUntil([&] { return hook_->calls >= 2; }));
    formtest::Pump();

    EXPECT_EQ(seen_.title, "Save Project");
    EXPECT_EQ(seen_.choice, "Basic Key");
    EXPECT_EQ(seen_.text, "S");
    EXPECT_TRUE(seen_.ctrl);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].first, "Conflict");
    EXPECT_EQ(questions_[0].second, "Ctrl-O\nis already used in\nOpen Project\nOverwrite it ?\n");

    EXPECT_EQ(map_->lastClearedEntry, open);
    EXPECT_TRUE(MenuBarRebuilt());
    EXPECT_EQ(ListRow(open), (std::vector<wxString>{" ", " ", " ", "", "Open Project"}));
    EXPECT_EQ(ListRow(save), (std::vector<wxString>{" ", "ctrl", " ", "O", "Save Project"}));
    EXPECT_EQ(MenuKey(ID_OPEN_PROJECT), "");
    EXPECT_EQ(MenuKey(ID_SAVE_PROJECT), "Ctrl+O");

    tv3test::TempDir dir;
    const std::string path = dir.File("configure.txt");
    ASSERT_TRUE(core_->WriteConfiguration(path));
    const std::string text = tv3test::ReadAll(path);
    // Each entry is its name, then three modifier flags and the key code: "0 1 0 79" is Ctrl with
    // O, typed here as a small o, and four zeros are a cleared binding. The leading line break
    // ties the name to the start of a line.
    EXPECT_NE(text.find("\nOpen Project\n0 0 0 0\n"), std::string::npos);
    EXPECT_NE(text.find("\nSave Project\n0 1 0 79\n"), std::string::npos);
}

TEST_F(ShortcutEditorTest, NoToTheConflictChangesNothing) {
    const int open = Row("Open Project");
    const int save = Row("Save Project");
    MarkMenuBar();
    AnswerWith({0, "O", false, true, false}, wxID_NO);
    Activate(save);
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_EQ(ListRow(open)[3], "O");
    EXPECT_EQ(ListRow(save)[3], "S");
    EXPECT_EQ(map_->entries[save].keyCode, 'S');
    EXPECT_FALSE(MenuBarRebuilt());
}

TEST_F(ShortcutEditorTest, PlainKeyIsNoConflictWithTheSameKeyAndCtrl) {
    const int open = Row("Open Project");
    const int save = Row("Save Project");
    AnswerWith({0, "o", false, false, false});
    Activate(save);
    EXPECT_TRUE(questions_.empty());
    // No entry was cleared, because a conflict needs the same modifiers as well as the same key: O
    // alone and Ctrl+O live side by side.
    EXPECT_EQ(map_->lastClearedEntry, -1);
    EXPECT_EQ(ListRow(save), (std::vector<wxString>{" ", " ", " ", "O", "Save Project"}));
    EXPECT_EQ(ListRow(open)[3], "O");
    EXPECT_EQ(MenuKey(ID_SAVE_PROJECT), "O");
}

TEST_F(ShortcutEditorTest, AModifierAloneIsAChangeAndMeetsTheKeysHolder) {
    const int save = Row("Save Project");
    const int saveAs = Row("Save Project As");
    // The letter stays S and only Shift is added, which gives the combination Save Project As
    // holds.
    AnswerWith({0, "S", true, true, false}, wxID_NO);
    Activate(save);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0].second, "Shift-Ctrl-S\nis already used in\nSave Project As\nOverwrite it ?\n");
    EXPECT_FALSE(map_->entries[save].shift);
    EXPECT_TRUE(map_->entries[saveAs].shift);
}

TEST_F(ShortcutEditorTest, OkWithoutAChangeRebuildsNothing) {
    MarkMenuBar();
    // The same Ctrl+S the entry already has, so only the editor appears and the marker survives in
    // the menu bar.
    AnswerWith({0, "S", false, true, false});
    Activate(Row("Save Project"));
    EXPECT_EQ(hook_->calls, 1);
    EXPECT_FALSE(MenuBarRebuilt());
}

TEST_F(ShortcutEditorTest, EditorOpensOnTheNamedKeyAndAnEmptyTextClearsTheBinding) {
    const int free2 = Row("Free 2");  // NUM0
    // All three modifiers are ticked to show that they are dropped when there is no key to go with
    // them.
    AnswerWith({0, "", true, true, true});
    Activate(free2);
    EXPECT_EQ(seen_.choice, "NUM0");
    EXPECT_EQ(seen_.text, "");
    // "Basic Key" with no text: no key and no modifiers, without a question.
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(ListRow(free2), (std::vector<wxString>{" ", " ", " ", "", "Free 2"}));

    // A special key wins over a typed text; "ab" takes A.
    AnswerWith({1 + 11, "x", false, false, true});  // F12
    Activate(free2);
    EXPECT_EQ(ListRow(free2), (std::vector<wxString>{" ", " ", "alt", "F12", "Free 2"}));
    AnswerWith({0, "ab", false, false, false});
    Activate(free2);
    EXPECT_EQ(map_->entries[free2].keyCode, 'A');
}

TEST_F(ShortcutEditorTest, BlenderLikeTemplateReachesTheListAndTheMenus) {
    ASSERT_EQ(MenuKey(ID_PREFERENCE), "Ctrl+Alt+P");
    auto* combo = static_cast<AtoiComboCtrl_cls*>(gui_->shortcutForm->Item(gui_->shortcutTemplateItem).GetControl());
    // SetSelection sends no event, so the one a user's choice would cause is made by hand below.
    combo->SetSelection(1);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(MenuKey(ID_PREFERENCE), "Ctrl+Alt+U");
    EXPECT_EQ(ListRow(Row("Preference")), (std::vector<wxString>{" ", "ctrl", "alt", "U", "Preference"}));
    EXPECT_EQ(ListRow(Row("Save Snapshot"))[3], "F12");
}

}  // namespace
