// The script editor for real under the test display: its size rule, close box, snippet
// rows and menus, search, files, colouring read back from the control, the bracket
// highlight and completion typed with simulated keys.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "scripting/gui/ScriptEditorHooks.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/WindowPlacement.h"

namespace {

struct MenuEntry {
    int id;
    wxString label;
    bool isSubmenu;
};

// Every item of a menu, sub-menu items after their sub-menu.
void Flatten(wxMenu* menu, std::vector<MenuEntry>& out) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        out.push_back({item->GetId(), item->GetItemLabelText(), item->IsSubMenu()});
        if (item->IsSubMenu()) Flatten(item->GetSubMenu(), out);
    }
}

// The editor with its popup menus caught: each popup is recorded instead of shown, and
// `choose` (when set) picks an item of it as the user would.
class RecordingEditor : public TextEntryDialogEX_cls {
public:
    using TextEntryDialogEX_cls::TextEntryDialogEX_cls;
    std::vector<std::vector<MenuEntry>> popups;
    std::function<int(const std::vector<MenuEntry>&)> choose;

protected:
    bool DoPopupMenu(wxMenu* menu, int, int) override {
        std::vector<MenuEntry> entries;
        Flatten(menu, entries);
        popups.push_back(entries);
        const int id = choose ? choose(entries) : wxID_NONE;
        if (id != wxID_NONE) {
            wxCommandEvent pick(wxEVT_MENU, id);
            pick.SetEventObject(menu);
            GetEventHandler()->ProcessEvent(pick);
        }
        return true;
    }
};

std::vector<int> IdsOf(const std::vector<MenuEntry>& entries, bool withSubmenus = false) {
    std::vector<int> ids;
    for (const MenuEntry& entry : entries) {
        if (!entry.isSubmenu || withSubmenus) ids.push_back(entry.id);
    }
    return ids;
}

using tv3test::ReadAll;
using tv3test::WriteAll;

class TextEntryDialogEXTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "editor host", wxPoint(40, 40), wxSize(300, 200));
        frame->Show();
        lastText.Set("LastFileTXT=", "None");
        ScriptEditorHooks hooks;
        hooks.lastTextFile = &lastText;
        hooks.sceneObjectNames = [this] { return sceneObjects; };
        SetScriptEditorHooks(hooks);
    }
    void TearDown() override {
        SetScriptEditorHooks({});
        TextEntryDialogEX_cls::EditorRememberedWidth = 520;
        TextEntryDialogEX_cls::EditorRememberedPosition = wxDefaultPosition;
        frame->Destroy();
        formtest::Pump();
    }
    // A shown editor, focused, ready for keys.
    std::unique_ptr<RecordingEditor> ShownEditor(const wxString& text, int mode, int mask) {
        auto editor = std::make_unique<RecordingEditor>(frame, "help", "Expression Editor", text, mode, mask);
        editor->Show();
        EXPECT_TRUE(formtest::FocusForReal(editor->Editor()));
        return editor;
    }
    // Colours as "rgb(r, g, b)", so a failure shows them.
    static std::string Css(const wxColour& colour) {
        return colour.IsOk() ? colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_string() : "none";
    }
    std::string TextColourAt(TextEntryDialogEX_cls& dialog, long position) {
        wxRichTextAttr style;
        dialog.Editor()->GetStyle(position, style);
        return Css(style.GetTextColour());
    }
    std::string BackgroundAt(TextEntryDialogEX_cls& dialog, long position) {
        wxRichTextAttr style;
        dialog.Editor()->GetStyle(position, style);
        return style.HasBackgroundColour() ? Css(style.GetBackgroundColour()) : "none";
    }

    // Pixels of the highlight's grey in the editor as the screen shows it; the box behind
    // one character has far more than kBoxPixels, antialiased black text next to none.
    static int HighlightPixels(TextEntryDialogEX_cls& dialog) {
        const wxImage shot = tv3test::CaptureWindow(dialog.Editor());
        if (!shot.IsOk()) return -1;
        int count = 0;
        for (int y = 0; y < shot.GetHeight(); ++y) {
            for (int x = 0; x < shot.GetWidth(); ++x) {
                if (shot.GetRed(x, y) == 128 && shot.GetGreen(x, y) == 128 && shot.GetBlue(x, y) == 128) ++count;
            }
        }
        return count;
    }
    static constexpr int kBoxPixels = 30;

    wxFrame* frame = nullptr;
    ConfItemSTR_cls lastText;
    std::vector<std::string> sceneObjects{"camerapath", "anchorpath"};
    tv3test::TempDir temp;
    const std::string folder = temp.Path();
};

TEST_F(TextEntryDialogEXTest, HeightFollowsTheLineBreaksAndWidthTheLastResize) {
    const struct {
        int lineBreaks;
        int height;
    } cases[] = {{7, 480}, {13, 540}, {25, 660}, {40, 660}, {2, 420}};
    for (const auto& c : cases) {
        TextEntryDialogEX_cls dialog(frame, "", "Title", wxString('\n', c.lineBreaks), 1, 0);
        EXPECT_EQ(dialog.GetSize(), wxSize(520, c.height)) << c.lineBreaks;
    }
    // The help text's line breaks count too.
    TextEntryDialogEX_cls withHelp(frame, "a\nb\nc\nd\n", "Title", "1\n2\n3\n", 1, 0);
    EXPECT_EQ(withHelp.GetSize().y, 480);
    {
        TextEntryDialogEX_cls resized(frame, "", "Title", "", 1, 0);
        resized.Show();
        resized.SetSize(wxSize(700, 420));
        formtest::Pump();
        resized.Hide();
    }
    TextEntryDialogEX_cls next(frame, "", "Title", "", 1, 0);
    EXPECT_EQ(next.GetSize().x, 700);
}

// A long help text and a snippet row must not squeeze the editor: it keeps eight lines in
// view and the dialog grows past the height rule to make room.
TEST_F(TextEntryDialogEXTest, TheEditorKeepsEightLinesUnderALongHelpText) {
    wxString help;
    for (int i = 1; i <= 12; ++i) help += wxString::Format("v%d = predefined variable %d\n", i, i);
    // A short expression opens the dialog at the rule's 480 pixels; the user then writes more.
    wxString longer;
    for (int i = 1; i <= 20; ++i) longer += wxString::Format("x%d = %d\n", i, i);
    const struct {
        int mode;
        int mask;
    } cases[] = {{1, 29}, {1, 15}, {2, 2}, {1, 0}};
    for (const auto& c : cases) {
        TextEntryDialogEX_cls dialog(frame, help, "Expression Editor", "return 1", c.mode, c.mask);
        dialog.Show();
        // The themed controls' refit runs a moment after the showing.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * kStylingDelayMs);
        while (std::chrono::steady_clock::now() < until) formtest::Pump(2);
        wxRichTextCtrl* editor = dialog.Editor();
        editor->SetValue(longer);
        editor->SetInsertionPoint(0);
        editor->ShowPosition(0);
        formtest::Pump();
        for (long line = 0; line < TextEntryDialogEX_cls::kMinEditorLines; ++line) {
            EXPECT_TRUE(editor->IsPositionVisible(editor->XYToPosition(0, line)))
                << "mode " << c.mode << " mask " << c.mask << ": line " << line + 1 << " hidden, editor "
                << editor->GetClientSize().y << " px high in a dialog of " << dialog.GetSize().y;
        }
        EXPECT_GE(dialog.GetSize().y, 480) << c.mode << "/" << c.mask;
        EXPECT_EQ(dialog.GetSize().x, 520) << c.mode << "/" << c.mask;
        dialog.Hide();
    }
}

TEST_F(TextEntryDialogEXTest, CloseBoxCancelsAndOkHandsTheTextBack) {
    TextEntryDialogEX_cls closed(frame, "", "Title", "return 1", 1, 15);
    closed.CallAfter([&closed] { closed.Close(); });
    EXPECT_EQ(closed.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(closed.Editor(), nullptr);
    EXPECT_EQ(closed.GetText(), "");

    TextEntryDialogEX_cls accepted(frame, "", "Title", "return 1", 1, 15);
    accepted.CallAfter([&accepted] {
        accepted.Editor()->SetValue("return 2");
        wxCommandEvent click(wxEVT_BUTTON, TextEntryDialogEX_cls::kOkId);
        accepted.GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(accepted.ShowModal(), wxID_OK);
    EXPECT_EQ(accepted.GetText(), "return 2");
}

// The dialog opens with the keys in its editor: what the user types at once lands in the
// text, not on the buttons above it.
TEST_F(TextEntryDialogEXTest, TheEditorHasTheKeysWhenTheDialogOpens) {
    for (int mode : {0, 1, 2, 3}) {
        TextEntryDialogEX_cls dialog(frame, "help", "Expression Editor", "", mode, mode == 1 ? 15 : 0);
        wxWindow* focused = nullptr;
        dialog.CallAfter([&] {
            dialog.Raise();
            formtest::PumpUntil([&] { return wxWindow::FindFocus() != nullptr && dialog.IsActive(); });
            focused = wxWindow::FindFocus();
            formtest::TypeText("ab");
            dialog.EndModal(wxID_OK);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(focused, dialog.Editor()) << "mode " << mode;
        EXPECT_EQ(dialog.GetText(), "ab") << "mode " << mode;
    }
}

TEST_F(TextEntryDialogEXTest, SnippetRowsAndTheAltKeys) {
    const int rowButtons[] = {6631, 6639, 6650, 6666, 6673, 6684, 6690, 6695};
    const struct {
        int mode;
        int mask;
        std::vector<int> shown;
    } cases[] = {
        {1, 0, {}},
        {2, 1, {}},
        {1, 13, {6631, 6650, 6666}},
        {1, 29, {6631, 6650, 6666, 6673}},
        {1, 2, {6684, 6690, 6695, 6650}},
        {2, 2, {6684, 6690, 6695, 6650}},
    };
    for (const auto& c : cases) {
        TextEntryDialogEX_cls dialog(frame, "", "Title", "", c.mode, c.mask);
        std::vector<int> shown;
        for (int id : rowButtons) {
            if (dialog.FindWindow(id)) shown.push_back(id);
        }
        std::sort(shown.begin(), shown.end());
        std::vector<int> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << c.mode << "/" << c.mask;
    }

    // The shader editor has no row, yet Alt+M opens the GLSL "Math" menu and Alt+P the
    // particle menu.
    auto shader = ShownEditor("", 2, 1);
    wxUIActionSimulator keys;
    keys.Char('m', wxMOD_ALT);
    ASSERT_TRUE(formtest::PumpUntil([&] { return shader->popups.size() == 1; }));
    EXPECT_EQ(IdsOf(shader->popups[0]), (std::vector<int>{6651, 6652, 6653, 6657, 6658, 6659, 6660, 6662, 6663}));
    keys.Char('p', wxMOD_ALT);
    ASSERT_TRUE(formtest::PumpUntil([&] { return shader->popups.size() == 2; }));
    EXPECT_EQ(IdsOf(shader->popups[1]), (std::vector<int>{6632, 6633, 6637, 6634, 6635, 6636, 6638}));
    shader->Hide();

    // A plain text dialog pops up an empty "Math" menu.
    auto plain = ShownEditor("", 0, 0);
    keys.Char('m', wxMOD_ALT);
    ASSERT_TRUE(formtest::PumpUntil([&] { return plain->popups.size() == 1; }));
    EXPECT_TRUE(plain->popups[0].empty());
    plain->Hide();
}

TEST_F(TextEntryDialogEXTest, SnippetItemsInsertTheirTextAtTheCaret) {
    RecordingEditor dialog(frame, "", "Title", "x\n", 1, 15);
    dialog.Editor()->SetInsertionPoint(2);
    dialog.choose = [](const std::vector<MenuEntry>&) { return 6667; };
    {
        wxCommandEvent click(wxEVT_BUTTON, 6666);
        dialog.GetEventHandler()->ProcessEvent(click);
    }
    ASSERT_EQ(dialog.popups.size(), 1u);
    EXPECT_EQ(IdsOf(dialog.popups[0]), (std::vector<int>{6667, 6668, 6669, 6670, 6671, 6672}));
    EXPECT_EQ(dialog.Editor()->GetValue(), "x\nfor i=0, PNum-1 do\n\t[DO SOMETHING]\nend\n");

    // "Basic Obj." shows its sub-menus with their ids.
    dialog.choose = nullptr;
    wxCommandEvent basic(wxEVT_BUTTON, 6639);
    dialog.GetEventHandler()->ProcessEvent(basic);
    EXPECT_EQ(IdsOf(dialog.popups[1], true),
              (std::vector<int>{6640, 6641, 6642, 6643, 6644, 6645, 6646, 6647, 6648, 6649}));

    // "Other Position" with only the two paths offers nothing and inserts nothing.
    widgettest::ModalAnswer answer([](wxDialog*) { return static_cast<int>(wxID_OK); });
    const wxString before = dialog.Editor()->GetValue();
    wxCommandEvent other(wxEVT_MENU, 6647);
    dialog.GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(dialog.Editor()->GetValue(), before);

    // With a light the user picks it.
    sceneObjects.push_back("Light0");
    dialog.GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(dialog.Editor()->GetValue().EndsWith("C.GetObjectInfo(\"Light0\",\"position\")"));
}

TEST_F(TextEntryDialogEXTest, SearchFindsPastTheCaretAndWrapsToTheStart) {
    TextEntryDialogEX_cls dialog(frame, "", "Title", "ab xab ab", 1, 0);
    dialog.SearchField()->SetValue("ab");
    const struct {
        long caret;
        long found;
    } cases[] = {{2, 4}, {4, 7}, {7, 0}, {0, 4}};
    for (const auto& c : cases) {
        dialog.Editor()->SetInsertionPoint(c.caret);
        EXPECT_TRUE(dialog.FindNext());
        EXPECT_EQ(dialog.Editor()->GetInsertionPoint(), c.found) << c.caret;
    }
    // A match at the caret and nowhere else: found again after wrapping.
    dialog.Editor()->SetValue("x ab");
    dialog.Editor()->SetInsertionPoint(2);
    EXPECT_TRUE(dialog.FindNext());
    EXPECT_EQ(dialog.Editor()->GetInsertionPoint(), 2);
    // No match: the caret stays.
    dialog.SearchField()->SetValue("zz");
    dialog.Editor()->SetInsertionPoint(1);
    EXPECT_FALSE(dialog.FindNext());
    EXPECT_EQ(dialog.Editor()->GetInsertionPoint(), 1);
}

TEST_F(TextEntryDialogEXTest, OpenAndSaveThroughTheFileUtilities) {
    TextEntryDialogEX_cls dialog(frame, "", "Title", "", 1, 0);
    const std::string threeLines = folder + "/three.txt";
    WriteAll(threeLines, "a = 1\nb = 2\nreturn a");
    ASSERT_TRUE(dialog.OpenFile(wxString::FromUTF8(threeLines)));
    EXPECT_EQ(dialog.Editor()->GetValue(), "a = 1\nb = 2\nreturn a\n\n");
    EXPECT_EQ(lastText.valueText, threeLines);

    // Save strips trailing white space; Japanese comments come back byte for byte.
    const std::string script = "-- \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x82\xB3\xE3\x83\xA1\xE3\x83\xB3\xE3\x83\x88\nreturn 1";
    dialog.Editor()->SetValue(wxString::FromUTF8(script + "  \n\t\n"));
    const std::string saved = folder + "/jp.lua";
    ASSERT_TRUE(dialog.SaveFile(wxString::FromUTF8(saved)));
    EXPECT_EQ(ReadAll(saved), script);
    EXPECT_EQ(lastText.valueText, saved);
    ASSERT_TRUE(dialog.OpenFile(wxString::FromUTF8(saved)));
    EXPECT_EQ(dialog.Editor()->GetValue().utf8_string(), script + "\n\n");
    ASSERT_TRUE(dialog.SaveFile(wxString::FromUTF8(saved)));
    EXPECT_EQ(ReadAll(saved), script);

    // Refused: an unwritable target, a binary file, a huge file, a missing one. Each says
    // so and leaves the editor, the remembered path and the files as they were.
    widgettest::ModalAnswer answer([](wxDialog*) { return static_cast<int>(wxID_OK); });
    const std::string lockedFolder = folder + "/locked";
    ASSERT_EQ(::mkdir(lockedFolder.c_str(), 0500), 0);
    const bool isRoot = ::geteuid() == 0;
    const std::string unwritable = isRoot ? folder + "/no/such/folder/x.txt" : lockedFolder + "/x.txt";
    EXPECT_FALSE(dialog.SaveFile(wxString::FromUTF8(unwritable)));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(lastText.valueText, saved);

    const std::string binary = folder + "/image.bin";
    WriteAll(binary, std::string("PK\x03\x04\0\0\x01", 7));
    const std::string huge = folder + "/huge.txt";
    ASSERT_TRUE(WriteAll(huge, ""));
    ASSERT_EQ(::truncate(huge.c_str(), TextEntryDialogEX_cls::kMaxOpenBytes + 1), 0);
    const wxString before = dialog.Editor()->GetValue();
    for (const std::string& path : {binary, huge, folder + "/missing.txt"}) {
        EXPECT_FALSE(dialog.OpenFile(wxString::FromUTF8(path))) << path;
        EXPECT_EQ(dialog.Editor()->GetValue(), before);
        EXPECT_EQ(lastText.valueText, saved);
    }
    EXPECT_EQ(answer.calls, 4);
}

TEST_F(TextEntryDialogEXTest, FileEditorModeOpensIntoItsOwnPathAndTitle) {
    const std::string first = folder + "/table0.txt";
    const std::string second = folder + "/table1.txt";
    WriteAll(first, "1\n2\n");
    WriteAll(second, "5\n");
    TextEntryDialogEX_cls dialog(frame, "", "Text File Editor - " + wxString::FromUTF8(first), "1\n2\n", 0, 0);
    dialog.filePath = wxString::FromUTF8(first);
    ASSERT_TRUE(dialog.OpenFile(wxString::FromUTF8(second)));
    EXPECT_EQ(dialog.filePath, wxString::FromUTF8(second));
    EXPECT_EQ(dialog.GetTitle(), "Text File Editor - " + wxString::FromUTF8(second));
}

TEST_F(TextEntryDialogEXTest, ColouringByModeReadBackFromTheControl) {
    const std::string black = Css(wxColour(0, 0, 0)), grey = Css(wxColour(128, 128, 128)),
                      green = Css(wxColour(64, 196, 64)), red = Css(wxColour(196, 64, 64));
    const struct {
        int mode;
        const char* text;
        std::vector<std::pair<long, std::string>> expected;
    } cases[] = {
        {1, "a = 1 -- one\n#x -- y\nb", {{0, black}, {6, grey}, {11, grey}, {13, green}, {17, green}, {21, black}}},
        {2, "x;\nuniform vec3 a;\n/* b\n*/ x", {{0, black}, {3, red}, {10, red}, {12, black}, {19, grey},
                                                  {22, grey}, {24, grey}, {27, black}}},
        {2, "// c\nx", {{0, grey}, {3, grey}, {5, black}}},
        {3, "a // b\n-- c", {{0, black}, {2, grey}, {5, grey}, {7, black}}},
        {0, "-- c", {{0, black}, {2, black}}},
    };
    for (const auto& c : cases) {
        TextEntryDialogEX_cls dialog(frame, "", "Title", wxString::FromUTF8(c.text), c.mode, 0);
        for (const auto& [position, colour] : c.expected) {
            EXPECT_EQ(TextColourAt(dialog, position), colour) << "mode " << c.mode << " at " << position;
        }
    }
    // Colouring follows edits and adds nothing to the undo history.
    TextEntryDialogEX_cls dialog(frame, "", "Title", "x = 1", 1, 0);
    dialog.Editor()->SetInsertionPointEnd();
    dialog.Editor()->WriteText(" -- note");
    formtest::Pump();
    EXPECT_EQ(TextColourAt(dialog, 7), grey);
    dialog.Editor()->Undo();
    EXPECT_EQ(dialog.Editor()->GetValue(), "x = 1");
}

// After every edit the control shows what a whole pass over the new text shows: the edit
// recolours only the lines it touched and those whose colour it changed.
TEST_F(TextEntryDialogEXTest, RecolouringAnEditEqualsAWholePass) {
    struct Edit {
        long at;
        long removed;
        const char* written;
    };
    const struct {
        int mode;
        const char* text;
        std::vector<Edit> edits;
    } cases[] = {
        {1, "a = 1\nb = 2 -- two\n#c\nd = 4",
         {{6, 0, "-- "}, {9, 1, ""}, {17, 0, "-"}, {0, 0, "x = math.floor(y) -- f\n"}, {25, 3, ""}, {2, 0, "\n\n"}}},
        {2, "x;\nuniform vec3 a;\n/* b */\ny;",
         {{0, 0, "/* "}, {0, 3, ""}, {3, 1, "U"}, {3, 1, "u"}, {25, 2, ""}, {25, 0, "*/"}, {2, 0, "\n// c"}}},
        {3, "a // b\nc\n// d", {{2, 1, ""}, {2, 0, "/"}, {7, 0, "// e"}, {0, 14, "x"}}},
    };
    for (const auto& c : cases) {
        TextEntryDialogEX_cls dialog(frame, "", "Title", wxString::FromUTF8(c.text), c.mode, 0);
        int step = 0;
        for (const Edit& edit : c.edits) {
            ++step;
            if (edit.removed > 0) dialog.Editor()->Remove(edit.at, edit.at + edit.removed);
            if (*edit.written) {
                dialog.Editor()->SetInsertionPoint(edit.at);
                dialog.Editor()->WriteText(wxString::FromUTF8(edit.written));
            }
            formtest::Pump();
            TextEntryDialogEX_cls whole(frame, "", "Title", dialog.Editor()->GetValue(), c.mode, 0);
            const long last = dialog.Editor()->GetLastPosition();
            ASSERT_EQ(whole.Editor()->GetLastPosition(), last);
            for (long position = 0; position < last; ++position) {
                ASSERT_EQ(TextColourAt(dialog, position), TextColourAt(whole, position))
                    << "mode " << c.mode << ", edit " << step << ", at " << position << " of\n"
                    << dialog.Editor()->GetValue();
            }
        }
    }
}

TEST_F(TextEntryDialogEXTest, TypedClosingBracketHighlightsItsOpener) {
    const std::string highlight = Css(wxColour(128, 128, 128));
    auto dialog = ShownEditor("", 1, 0);
    formtest::TypeText("(a[b]");
    formtest::PressKey(')', wxMOD_SHIFT);
    ASSERT_EQ(dialog->Editor()->GetValue(), "(a[b])");
    ASSERT_TRUE(formtest::PumpUntil([&] { return dialog->HighlightedPosition() == 0; }));
    EXPECT_EQ(BackgroundAt(*dialog, 0), highlight);
    EXPECT_NE(BackgroundAt(*dialog, 2), highlight);
    // On screen too: the grey box behind the "(".
    ASSERT_TRUE(formtest::PumpUntil([&] { return HighlightPixels(*dialog) >= kBoxPixels; }));
    // Gone after 500 ms, from the control and from the screen, with no key pressed.
    ASSERT_TRUE(formtest::PumpUntil([&] { return dialog->HighlightedPosition() == -1; }, std::chrono::seconds(3)));
    EXPECT_NE(BackgroundAt(*dialog, 0), highlight);
    formtest::Pump();
    EXPECT_LT(HighlightPixels(*dialog), kBoxPixels) << "the highlight stays on screen";

    // Or at the next key.
    formtest::PressKey(')', wxMOD_SHIFT);
    dialog->Editor()->SetValue("(x");
    dialog->Editor()->SetInsertionPointEnd();
    formtest::PressKey(')', wxMOD_SHIFT);
    ASSERT_TRUE(formtest::PumpUntil([&] { return dialog->HighlightedPosition() == 0; }));
    formtest::TypeText("z");
    EXPECT_EQ(dialog->HighlightedPosition(), -1);
    EXPECT_NE(BackgroundAt(*dialog, 0), highlight);

    // "(]" then ")": nothing to highlight.
    dialog->Editor()->SetValue("(]");
    dialog->Editor()->SetInsertionPointEnd();
    formtest::PressKey(')', wxMOD_SHIFT);
    formtest::Pump();
    EXPECT_EQ(dialog->HighlightedPosition(), -1);
    EXPECT_NE(BackgroundAt(*dialog, 0), highlight);
    dialog->Hide();
}

// The flash and its removal split and join the line's text runs: the line is laid out
// again each time, so the characters stay on their line, as a fresh layout draws them.
TEST_F(TextEntryDialogEXTest, BracketHighlightLeavesTheLineAsAFreshLayoutDrawsIt) {
    auto dialog = ShownEditor("", 1, 0);
    formtest::TypeText("w = (c");
    formtest::PressKey(')', wxMOD_SHIFT);
    ASSERT_TRUE(formtest::PumpUntil([&] { return dialog->HighlightedPosition() == 4; }));
    ASSERT_TRUE(formtest::PumpUntil([&] { return dialog->HighlightedPosition() == -1; }, std::chrono::seconds(3)));
    // No caret in the pictures.
    wxWindow* ok = dialog->FindWindow(TextEntryDialogEX_cls::kOkId);
    ASSERT_NE(ok, nullptr);
    ok->SetFocus();
    formtest::Pump();
    const wxImage shown = tv3test::CaptureWindow(dialog->Editor());
    dialog->Editor()->GetBuffer().Invalidate(wxRICHTEXT_ALL);
    dialog->Editor()->LayoutContent();
    dialog->Editor()->Refresh();
    dialog->Editor()->Update();
    formtest::Pump();
    const wxImage fresh = tv3test::CaptureWindow(dialog->Editor());
    ASSERT_TRUE(shown.IsOk() && fresh.IsOk());
    ASSERT_EQ(shown.GetSize(), fresh.GetSize());
    int differing = 0;
    for (int y = 0; y < shown.GetHeight(); ++y) {
        for (int x = 0; x < shown.GetWidth(); ++x) {
            if (shown.GetRed(x, y) != fresh.GetRed(x, y) || shown.GetGreen(x, y) != fresh.GetGreen(x, y) ||
                shown.GetBlue(x, y) != fresh.GetBlue(x, y)) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
    dialog->Hide();
}

TEST_F(TextEntryDialogEXTest, CtrlSpaceCompletesTheWordBeforeTheCaret) {
    auto dialog = ShownEditor("", 1, 15);
    formtest::TypeText("x = math.fl");
    dialog->Editor()->WriteText("(y)");
    dialog->Editor()->SetInsertionPoint(11);
    formtest::PressKey(WXK_SPACE, wxMOD_CONTROL);
    EXPECT_EQ(dialog->Editor()->GetValue(), "x = math.floor(y)");
    EXPECT_EQ(dialog->Editor()->GetInsertionPoint(), 14);
    EXPECT_TRUE(dialog->popups.empty());

    // "math." pops up the 27 names, nine a page; "Next" pages round; choosing "floor"
    // replaces the typed word.
    dialog->Editor()->SetValue("y = math.");
    dialog->Editor()->SetInsertionPointEnd();
    formtest::PressKey(WXK_SPACE, wxMOD_CONTROL);
    ASSERT_EQ(dialog->popups.size(), 1u);
    ASSERT_EQ(dialog->popups[0].size(), 10u);
    EXPECT_EQ(dialog->popups[0][0].label, "abs");
    EXPECT_EQ(dialog->popups[0][9].id, 6139);
    int pages = 0;
    dialog->choose = [&pages](const std::vector<MenuEntry>&) { return ++pages <= 2 ? 6139 : static_cast<int>(wxID_NONE); };
    wxCommandEvent next(wxEVT_MENU, 6139);
    dialog->GetEventHandler()->ProcessEvent(next);
    ASSERT_TRUE(formtest::PumpUntil([&] { return dialog->popups.size() == 4; }));
    EXPECT_EQ(dialog->popups[1][0].label, "fmod");
    EXPECT_EQ(dialog->popups[2][0].label, "rad");
    EXPECT_EQ(dialog->popups[2].size(), 10u);
    EXPECT_EQ(dialog->popups[3][0].label, "abs");  // after the last page, the first again
    EXPECT_EQ(dialog->popups[3].back().id, 6139);
    dialog->choose = nullptr;
    // Back on the first page: "floor" is its ninth item.
    wxCommandEvent floorItem(wxEVT_MENU, 6148);
    dialog->GetEventHandler()->ProcessEvent(floorItem);
    ASSERT_TRUE(formtest::PumpUntil([&] { return dialog->Editor()->GetValue() == "y = math.floor"; }));
    dialog->Hide();
}

}  // namespace
