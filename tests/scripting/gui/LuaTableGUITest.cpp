// The "Tables for Lua" dialog on a real window: the rows' states by path, ".." and "Clear"
// writing the key and asking for a redraw, an applied entry, and "Edit" rewriting the file
// that a script then reads, or leaving everything as it was when the write fails.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "core/ConfItem.h"
#include "core/LuaBase.h"
#include "core/MainMenuId.h"
#include "scripting/LuaReadFunctions.h"
#include "scripting/LuaTable.h"
#include "scripting/gui/LuaTableGUI.h"
#include "scripting/gui/ScriptEditorHooks.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

using tv3test::ReadAll;
using tv3test::WriteAll;

// Drives the dialog through its real controls and compares what must stay in step: the row's
// widgets, the key text in `tables`, the file on disk and the values a script reads. SetUp
// installs the hooks and then creates the dialog; a test fills keys and files, calls Show, and
// acts through Press or simulated keys. Modal dialogs opened on the way are answered by a
// ModalAnswer that has to exist before the press. TakeRedraws empties the frame's record, so each
// count covers only what came after the previous one.
class LuaTableGUITest : public ::testing::Test {
protected:
    // As the first member it is constructed before the others and destroyed after them, so it is
    // held through SetUp, the test body and TearDown.
    formtest::InputLock inputLock;
    void SetUp() override {
        frame = new formtest::RecordingFrame();
        frame->Show();
        FileDialogEX::Create(frame);
        lastTable.Set("LastFileLTBL=", "None");
        ScriptEditorHooks hooks;
        hooks.lastTableFile = &lastTable;
        SetScriptEditorHooks(hooks);
        owner.CreateDialog(frame);
        gui = owner.Gui();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use `gui` without
        // checking it.
        ASSERT_NE(gui, nullptr);
    }
    void TearDown() override {
        // The installed hooks point at `lastTable`, a member of this fixture, so they are replaced
        // before it goes away.
        SetScriptEditorHooks({});
        // wxWidgets defers the deletion of a destroyed top-level window to its event processing,
        // hence the Pump that follows; the frame must not be deleted directly.
        frame->Destroy();
        formtest::Pump();
    }
    void Show() {
        owner.ShowDialog();
        ASSERT_TRUE(formtest::PumpUntil([this] { return gui->IsShownOnScreen(); }));
    }
    wxWindow* Control(int item) { return gui->form->Item(item).GetControl(); }
    const LuaTableGUI_cls::Row& Row(int n) { return gui->rows[static_cast<size_t>(n)]; }
    wxString Entry(int n) { return static_cast<AtoSTextCtrl_cls*>(Control(Row(n).entry))->GetValue(); }
    std::string& Key(int n) { return tables.LuaTable[static_cast<size_t>(n)].valueText; }
    // The event is processed synchronously, so a modal dialog the handler opens has been answered
    // by the time this returns. It goes straight to the button's handler and does not look at
    // whether the button is enabled; State tells that.
    void Press(int item) {
        wxWindow* button = Control(item);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }
    // Redraw requests the dialog sent its owner since the last call.
    int TakeRedraws() {
        // Pumping first lets requests still in the queue reach the record before they are counted.
        // The clear also drops every other command recorded so far.
        formtest::Pump();
        const int redraws =
            static_cast<int>(std::count(frame->commands.begin(), frame->commands.end(), ID_REDRAW_VIEWS));
        frame->commands.clear();
        return redraws;
    }
    // "clear edit background" of a row, as the user sees it.
    std::string State(int n) {
        // A row whose file is missing gives "clear - rgb(255, 128, 128)": Clear enabled, Edit
        // disabled, light red entry.
        const wxColour background = Control(Row(n).entry)->GetBackgroundColour();
        return std::string(Control(Row(n).clear)->IsEnabled() ? "clear" : "-") + " " +
               (Control(Row(n).edit)->IsEnabled() ? "edit" : "-") + " " +
               background.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.File(name);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void.
        EXPECT_TRUE(WriteAll(path, text));
        return path;
    }
    // What a script reads from the table.
    double ScriptReads(int index, int table) {
        // A new Lua state for each read, so nothing an earlier script left behind can supply the
        // value.
        LuaBase_cls lua;
        const std::string text = "return C.GetTableValue(" + std::to_string(index) + ", " + std::to_string(table) + ")";
        EXPECT_EQ(lua.RunChunk(text, ReadFunctionsFor(text)), LUA_OK);
        // lua_tonumber gives 0 for a result that is not a number, so an expected 0 would not tell
        // a value from nil.
        return lua_tonumber(lua.State(), -1);
    }

    tv3test::TempDir dir;
    LuaTable_cls tables;
    // Holds a pointer to `tables`, which therefore has to be declared before it, to be constructed
    // first and destroyed last.
    LuaTableDialogCtrl_cls owner{&tables};
    ConfItemSTR_cls lastTable;
    formtest::RecordingFrame* frame = nullptr;
    LuaTableGUI_cls* gui = nullptr;
};

TEST_F(LuaTableGUITest, RowsShowWhetherAPathIsAssignedAndItsFileExists) {
    Key(1) = Write("ramp.txt", "1\n2\n");
    Key(2) = dir.File("gone.txt");
    Show();
    EXPECT_EQ(gui->GetTitle(), "Tables for Lua");
    EXPECT_FALSE(gui->HasFlag(wxRESIZE_BORDER));
    for (int n = 0; n < LuaTable_cls::kTableCount; ++n) {
        // The row's header is the form item just before its entry.
        const MultiInputItem& header = gui->form->Item(Row(n).entry - 1);
        EXPECT_EQ(header.label, wxString::Format("List %d", n));
        EXPECT_EQ(gui->form->Item(Row(n).browse).label, "..");
    }
    // Shown with the keys' paths; a missing file is light red.
    EXPECT_EQ(Entry(0), "None");
    EXPECT_EQ(Entry(1), wxString::FromUTF8(Key(1)));
    const struct {
        int row;
        const char* state;
    } cases[] = {
        {0, "- - rgb(255, 255, 255)"},
        {1, "clear edit rgb(255, 255, 255)"},
        {2, "clear - rgb(255, 128, 128)"},
        {7, "- - rgb(255, 255, 255)"},
    };
    for (const auto& c : cases) EXPECT_EQ(State(c.row), c.state) << c.row;

    // The file appears: Refresh follows; the file goes again: light red again.
    Write("gone.txt", "3\n");
    gui->Refresh();
    EXPECT_EQ(State(2), "clear edit rgb(255, 255, 255)");
    ASSERT_EQ(std::remove(Key(2).c_str()), 0);
    owner.UpdateDialog(true);
    EXPECT_EQ(State(2), "clear - rgb(255, 128, 128)");
}

TEST_F(LuaTableGUITest, BrowseAndClearSetTheKeyAndAskForARedraw) {
    const std::string chosen = Write("sizes.txt", "0 1.5\n");
    Show();
    // Captured by reference, so the same handler cancels the first press and accepts the second.
    int answer = wxID_CANCEL;
    wxString message, wildcard;
    widgettest::ModalAnswer modal([&](wxDialog* shown) {
        auto* files = dynamic_cast<wxFileDialog*>(shown);
        if (!files) return static_cast<int>(wxID_CANCEL);
        message = files->GetMessage();
        wildcard = files->GetWildcard();
        // The path is set even when the answer is Cancel, so the first press also shows that a
        // cancelled choice is ignored.
        files->SetPath(wxString::FromUTF8(chosen));
        return answer;
    });

    Press(Row(3).browse);  // cancelled: nothing changes
    EXPECT_EQ(modal.calls, 1);
    EXPECT_EQ(message, "Select a table file");
    EXPECT_EQ(wildcard, "Text file (*.txt)|*.txt|all|*");
    EXPECT_EQ(Key(3), "None");
    EXPECT_EQ(lastTable.valueText, "None");
    EXPECT_EQ(TakeRedraws(), 0);

    answer = wxID_OK;
    Press(Row(3).browse);
    EXPECT_EQ(Key(3), chosen);
    EXPECT_EQ(lastTable.valueText, chosen);
    EXPECT_EQ(Entry(3), wxString::FromUTF8(chosen));
    EXPECT_EQ(State(3), "clear edit rgb(255, 255, 255)");
    EXPECT_EQ(TakeRedraws(), 1);
    // The table itself is loaded by the next painted frame, not by the dialog.
    EXPECT_TRUE(LuaTableValues(3)->empty());

    Press(Row(3).clear);
    EXPECT_EQ(Key(3), "None");
    EXPECT_EQ(Entry(3), "None");
    EXPECT_EQ(State(3), "- - rgb(255, 255, 255)");
    EXPECT_EQ(TakeRedraws(), 1);
    // Still two calls: Clear asks nothing.
    EXPECT_EQ(modal.calls, 2);
}

TEST_F(LuaTableGUITest, AnAppliedEntryWritesTheKeyAndRefreshesTheRow) {
    Show();
    auto* entry = static_cast<AtoSTextCtrl_cls*>(Control(Row(5).entry));
    // The simulated Return goes to whichever window has the keyboard focus, so the entry needs it
    // first.
    ASSERT_TRUE(formtest::FocusForReal(entry));
    const std::string missing = dir.File("later.txt");
    // ChangeValue sends no text event, so it is the Return that applies the path.
    entry->ChangeValue(wxString::FromUTF8(missing));
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(Key(5), missing);
    EXPECT_EQ(State(5), "clear - rgb(255, 128, 128)");
}

TEST_F(LuaTableGUITest, EditRewritesTheFileAndAScriptReadsTheNewValue) {
    Key(4) = Write("curve.txt", "10\n20\n30\n");
    Key(6) = Write("other.txt", "7\n");
    ReloadLuaTables(tables, false);
    ASSERT_EQ(ScriptReads(1, 4), 20.0);
    Show();

    wxString title, shownText;
    // Start values the editor is not expected to have, so the zeros checked below must have been
    // read from it.
    int shownMode = -1, shownMask = -1;
    // The blank lines at the end test the stripping: the file is expected to end at "30", without
    // a newline.
    wxString typed = "10\n25\n30\n  \n\n";
    int editorAnswer = wxID_OK;
    widgettest::ModalAnswer modal([&](wxDialog* shown) {
        auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(shown);
        if (!editor) return static_cast<int>(wxID_OK);  // a message
        title = editor->GetTitle();
        shownText = editor->Editor()->GetValue();
        shownMode = editor->mode;
        shownMask = editor->snippetMask;
        editor->Editor()->SetValue(typed);
        return editorAnswer;
    });
    // Discards requests made before the edit, so the count below belongs to it alone.
    TakeRedraws();
    Press(Row(4).edit);
    EXPECT_EQ(modal.calls, 1);
    EXPECT_EQ(title, "Text File Editor - " + wxString::FromUTF8(Key(4)));
    EXPECT_EQ(shownText, "10\n20\n30\n");
    EXPECT_EQ(shownMode, 0);
    EXPECT_EQ(shownMask, 0);
    EXPECT_EQ(ReadAll(Key(4)), "10\n25\n30");
    EXPECT_EQ(ScriptReads(1, 4), 25.0);
    // The views draw the new values at once.
    EXPECT_EQ(TakeRedraws(), 1);

    // A file changed behind the program's back is read again by the forced reload too.
    WriteAll(Key(6), "8\n");
    typed = "10\n26\n30\n";
    Press(Row(4).edit);
    EXPECT_EQ(ScriptReads(1, 4), 26.0);
    EXPECT_EQ(ScriptReads(0, 6), 8.0);
    EXPECT_EQ(TakeRedraws(), 1);

    // Cancel writes nothing.
    typed = "99\n";
    editorAnswer = wxID_CANCEL;
    Press(Row(4).edit);
    EXPECT_EQ(ReadAll(Key(4)), "10\n26\n30");
    EXPECT_EQ(TakeRedraws(), 0);
}

TEST_F(LuaTableGUITest, AFailedWriteIsReportedAndLeavesTheFileAndTheTable) {
    Key(0) = Write("steps.txt", "1\n2\n");
    ReloadLuaTables(tables, false);
    Show();
    int messages = 0;
    widgettest::ModalAnswer modal([&](wxDialog* shown) {
        if (auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(shown)) {
            // More than the file-size limit below lets through.
            editor->Editor()->SetValue(wxString('5', 8192) + "\n");
            return static_cast<int>(wxID_OK);
        }
        ++messages;
        return static_cast<int>(wxID_OK);
    });
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // Only the soft limit is lowered; an unprivileged process may raise it again up to the
    // unchanged hard limit.
    limited.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error the dialog can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    TakeRedraws();
    Press(Row(0).edit);
    // Restored before any check, since the limit applies to every file the process writes, and
    // before the signal's old action returns, so the two are never in force together.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(messages, 1);
    EXPECT_EQ(ReadAll(Key(0)), "1\n2\n");
    EXPECT_EQ(*LuaTableValues(0), (std::vector<float>{1, 2}));
    EXPECT_EQ(State(0), "clear edit rgb(255, 255, 255)");
    EXPECT_EQ(TakeRedraws(), 0);
}

// A file chosen with "..", typed into a row or written in the editor that cannot be used or
// loses lines is shown in a box naming it and what was dropped; the load at the next frame
// writes the same to the log. A good file in another encoding shows nothing.
TEST_F(LuaTableGUITest, AChosenFileThatCannotBeUsedOrLosesLinesIsShownInABox) {
    // The explicit length, 6 bytes and the 7 of " binary", keeps the zero bytes, at which a plain
    // C string would end.
    const std::string junk = Write("junk.txt", std::string("\x01\x02\0\0\xFF\x13 binary", 13));
    const std::string code = Write("code.txt", "local t = {}\nreturn t\n");
    // UTF-16 little endian with its byte order mark: 2 + 4 + 4 bytes for "1" and "2" on two lines.
    // The literal is split because a digit right after \xFE or \0 would be read as part of the
    // escape.
    const std::string wide = Write("wide.txt", std::string("\xFF\xFE" "1\0\n\0" "2\0\n\0", 10));
    const std::string noted = Write("noted.txt", "1\nnote\n");
    // The order matters: all cases use row 2, and "edit" opens the file that the "type" case
    // before it left there.
    const struct {
        const char* how;
        std::string path;
        std::string box;  // "" for none
    } cases[] = {
        {"browse", junk, "The Lua table file " + junk + " is not a text file (it holds control bytes); the table keeps its values"},
        {"browse", code, "The Lua table file " + code + ": 2 of 2 lines hold no number and were dropped, the first line 1: local t = {}"},
        {"browse", wide, ""},
        {"type", noted, "The Lua table file " + noted + ": 1 of 2 lines hold no number and were dropped, the first line 2: note"},
        {"edit", noted, "The Lua table file " + noted + ": 1 of 3 lines hold no number and were dropped, the first line 2: x"},
    };
    Show();
    std::string chosen;
    std::vector<std::string> boxes;
    tv3test::FileChooserAccept accept;
    widgettest::ModalAnswer modal([&](wxDialog* shown) {
        if (auto* files = dynamic_cast<wxFileDialog*>(shown)) {
            // The chooser's show passes the hook twice; it is accepted once it holds the path.
            if (!accept.Accepting(files)) accept.Accept(files, wxString::FromUTF8(chosen));
            return static_cast<int>(wxID_NONE);
        }
        if (auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(shown)) {
            editor->Editor()->SetValue("1\nx\n3\n");
            return static_cast<int>(wxID_OK);
        }
        if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) boxes.push_back(box->GetMessage().utf8_string());
        return static_cast<int>(wxID_OK);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.path);
        boxes.clear();
        // One recorder per case, made before the press because an edit already loads the table,
        // and logs, during it.
        tv3test::PostRecorder posts;
        if (std::string(c.how) == "browse") {
            chosen = c.path;
            Press(Row(2).browse);
        } else if (std::string(c.how) == "type") {
            auto* entry = static_cast<AtoSTextCtrl_cls*>(Control(Row(2).entry));
            ASSERT_TRUE(formtest::FocusForReal(entry));
            entry->ChangeValue(wxString::FromUTF8(c.path));
            formtest::PressKey(WXK_RETURN);
        } else {
            ASSERT_EQ(Key(2), c.path);
            Press(Row(2).edit);
        }
        // The key takes the path even when the file cannot be used; only the table's values stay.
        EXPECT_EQ(Key(2), c.path);
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        // The views load the table at their next frame; the edit loaded it already.
        ReloadLuaTables(tables, false);
        EXPECT_EQ(posts.LogLines(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
    EXPECT_EQ(*LuaTableValues(2), (std::vector<float>{1, 0, 3}));
}

}  // namespace
