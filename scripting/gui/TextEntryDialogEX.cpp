/*
 * Edits script or plain text in a rich text control, with completion, bracket flash, colouring,
 * search, snippets and files. Key and text events often just leave a flag or a deferred call,
 * because the control must finish its own change before it is read or styled; idle time and the
 * deferred calls do the rest. Mode 1 works with the Lua keyword trees and mode 2 with the GLSL
 * ones, while mode 0 has neither colours nor completion. The editor pointer also tells whether the
 * dialog is still in use: closing the window sets it to null, and work that arrives later then
 * returns at once.
 */
#include "scripting/gui/TextEntryDialogEX.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/FileUtil.h"
#include "core/TextUtil.h"
#include "scripting/EditorSnippets.h"
#include "scripting/KeywordTree.h"
#include "scripting/ScriptEditorRules.h"
#include "scripting/gui/PagedMenu.h"
#include "scripting/gui/ScriptEditorHooks.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowPlacement.h"

// Static, so the next editor opens where the last one ended and as wide as the last one was sized.
// The height is not remembered but worked out from the text.
wxPoint TextEntryDialogEX_cls::EditorRememberedPosition = wxDefaultPosition;
int TextEntryDialogEX_cls::EditorRememberedWidth = 520;

namespace {

// The style range of the characters [begin, end).
wxRichTextRange CharRange(long begin, long end) { return wxRichTextRange(begin, end); }

std::wstring WideText(const wxString& text) { return text.ToStdWstring(); }

// One character's style set outside the undo history, shown at once. Such a change splits
// the line's text runs without laying the line out again, and the new runs would be drawn
// off their line until the next edit: the line is laid out here.
void RestyleCharacter(wxRichTextCtrl& editor, long at, const wxRichTextAttr& style) {
    // SetStyleEx records an undo step only when wxRICHTEXT_SETSTYLE_WITH_UNDO is among its flags;
    // leaving that out keeps the change out of the history.
    editor.SetStyleEx(CharRange(at, at + 1), style, wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
    editor.GetBuffer().Invalidate(CharRange(at, at + 1));
    editor.LayoutContent();
    editor.Refresh(false);
}

}  // namespace

// ---- completion ----

TextEntryBase_cls::TextEntryBase_cls() : pagedMenu(std::make_unique<PagedMenu>()) {}
TextEntryBase_cls::~TextEntryBase_cls() = default;

// An empty word asks the keyword trees what fits at the caret; a given one, chosen from the menu,
// skips the lookup and is written straight away. The trees may give a longer text to write,
// several candidates for the menu, or nothing.
void TextEntryBase_cls::CompleteAtCaret(const KeywordTreePair& trees, const wxString& word) {
    if (!editor) return;
    long column = 0, lineNo = 0;
    if (!editor->PositionToXY(editor->GetInsertionPoint(), &column, &lineNo)) return;
    const std::wstring line = WideText(editor->GetLineText(lineNo));
    std::wstring chosen = WideText(word);
    if (chosen.empty()) {
        const KeywordCompletion completion = CompleteKeyword(trees, line, static_cast<std::size_t>(column));
        // The typed word cannot be extended without a choice: two or more candidates open the
        // menu, and fewer leave the line as it is.
        if (completion.text == completion.typedWord) {
            if (completion.labels.size() >= 2) {
                std::vector<wxString> labels, texts;
                for (const std::wstring& label : completion.labels) labels.emplace_back(label);
                for (const std::wstring& text : completion.insertTexts) texts.emplace_back(text);
                pagedMenu->Popup(labels, texts, menuHost ? menuHost : editor);
            }
            return;
        }
        if (completion.text.empty()) return;
        chosen = completion.text;
    }
    // The whole line is replaced, not just the word, and the new caret is a column in it: with the
    // line starting at position 40 and a caret of 7, the insertion point becomes 47.
    const CompletedLine done = ReplaceWordAtCaret(line, static_cast<std::size_t>(column), chosen);
    const long lineStart = editor->XYToPosition(0, lineNo);
    editor->Replace(lineStart, lineStart + static_cast<long>(line.size()), wxString(done.line));
    editor->SetInsertionPoint(lineStart + static_cast<long>(done.caret));
}

// ---- bracket highlight ----

void TextEntryMarkup_cls::HighlightMatchingBracket() {
    if (!markupEditor) return;
    const long caret = markupEditor->GetInsertionPoint();
    // At position 0 no bracket can stand before the caret.
    if (caret <= 0) return;
    // Only the text up to the caret matters for the walk back.
    const long n = MatchingOpenBracket(WideText(markupEditor->GetRange(0, caret)), caret);
    if (n < 0) return;
    // Must run before savedStyle is overwritten, since clearing paints the old bracket with the
    // background saved for it.
    if (highlighted >= 0) ClearBracketHighlight();
    savedStyle = wxRichTextAttr();
    markupEditor->GetStyle(n, savedStyle);
    // A character without a background of its own gets the control's colour recorded. Clearing
    // merges a style, so an unset background would leave the highlight in place.
    if (!savedStyle.HasBackgroundColour() || !savedStyle.GetBackgroundColour().IsOk()) {
        savedStyle.SetBackgroundColour(markupEditor->GetBackgroundColour());
    }
    // Kept out of the undo history: undo takes back the user's edits, not a flash.
    RestyleCharacter(*markupEditor, n, highlightStyle);
    highlighted = n;
    if (timer) timer->StartOnce(kHighlightMs);
}

void TextEntryMarkup_cls::ClearBracketHighlight() {
    if (highlighted < 0) return;
    // The text may have become shorter since the flash began, so the position is checked before it
    // is styled.
    if (markupEditor && highlighted < markupEditor->GetLastPosition()) {
        // Only the background is put back, so a text colour given by the colouring in the meantime
        // survives.
        wxRichTextAttr background;
        background.SetBackgroundColour(savedStyle.GetBackgroundColour());
        RestyleCharacter(*markupEditor, highlighted, background);
    }
    highlighted = -1;
    // Stopped on each way of clearing, so that an old timer cannot cut the next flash short.
    if (timer) timer->Stop();
}

// ---- the dialog ----

TextEntryDialogEX_cls::TextEntryDialogEX_cls(wxWindow* parent, const wxString& helpText, const wxString& title,
                                             const wxString& initialText, int editorMode, int mask)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      mode(editorMode),
      snippetMask(mask) {
    // wxWANTS_CHARS keeps Tab and Enter in the editor instead of letting the dialog use them for
    // navigation.
    editor = new wxRichTextCtrl(this, kEditorId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxRE_MULTILINE | wxWANTS_CHARS);
    menuHost = this;
    markupEditor = editor;
    // The dialog is the timer's owner, so its events reach OnTimer. A timer is no child window:
    // the destructor has to delete it.
    timer = new wxTimer(this);
    highlightStyle.SetBackgroundColour(wxColour(128, 128, 128));

    auto* help = new wxStaticText(this, wxID_ANY, helpText);
    auto* line = new wxStaticLine(this, wxID_ANY);
    auto* searchButton = new wxBitmapButton(this, kSearchId, wxArtProvider::GetBitmap(wxART_SEARCH, wxART_OTHER,
                                                                                      wxSize(16, 16)),
                                            wxDefaultPosition, wxSize(36, -1));
    // Without wxTE_PROCESS_ENTER the field would not send the wxEVT_TEXT_ENTER bound below.
    searchField_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    lineLabel_ = new wxStaticText(this, wxID_ANY, _("line: ") + "1", wxDefaultPosition, wxSize(120, -1));
    auto* ok = new wxButton(this, kOkId, _("OK"));
    auto* cancel = new wxButton(this, kCancelId, _("Cancel"));
    auto* open = new wxButton(this, kOpenId, _("Open"));
    auto* save = new wxButton(this, kSaveId, _("Save"));

    editor->Bind(wxEVT_KEY_DOWN, &TextEntryDialogEX_cls::OnEditorKeyDown, this);
    editor->Bind(wxEVT_CHAR, &TextEntryDialogEX_cls::OnEditorChar, this);
    editor->Bind(wxEVT_CHAR_HOOK, &TextEntryDialogEX_cls::OnEditorCharHook, this);
    searchField_->Bind(wxEVT_KEY_DOWN, &TextEntryDialogEX_cls::OnSearchKeyDown, this);
    searchField_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { FindNext(); });

    Bind(wxEVT_CLOSE_WINDOW, &TextEntryDialogEX_cls::OnClose, this);
    Bind(wxEVT_SIZE, &TextEntryDialogEX_cls::OnSize, this);
    Bind(wxEVT_IDLE, &TextEntryDialogEX_cls::OnIdle, this);
    Bind(wxEVT_TIMER, &TextEntryDialogEX_cls::OnTimer, this);
    Bind(wxEVT_BUTTON, &TextEntryDialogEX_cls::OnOK, this, kOkId);
    Bind(wxEVT_BUTTON, &TextEntryDialogEX_cls::OnCancel, this, kCancelId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindNext(); }, kSearchId);
    Bind(wxEVT_BUTTON, &TextEntryDialogEX_cls::OnOpen, this, kOpenId);
    Bind(wxEVT_BUTTON, &TextEntryDialogEX_cls::OnSave, this, kSaveId);
    // Bound for all snippet buttons, whether or not BuildSnippetRow makes them for this mode and
    // mask.
    for (int button : {snippet::kParticleButton, snippet::kBasicObjButton, snippet::kMathButton, snippet::kCtrlButton,
                       snippet::kSetDataButton, snippet::kVectorOpButton, snippet::kColorMatButton,
                       snippet::kLightButton}) {
        Bind(wxEVT_BUTTON, [this, button](wxCommandEvent&) { PopupSnippetMenu(button); }, button);
    }
    Bind(wxEVT_TEXT, &TextEntryDialogEX_cls::OnTextChanged, this, kEditorId);
    Bind(wxEVT_MENU, &TextEntryDialogEX_cls::OnSnippetItem, this, snippet::kFirstItemId, snippet::kLastItemId);
    // The last id is 6140 + 9 - 1 = 6148, so the bound range 6139 to 6148 takes in "Next" and the
    // nine candidates.
    Bind(wxEVT_MENU, &TextEntryDialogEX_cls::OnCompletionMenu, this, PagedMenu::kNextId,
         PagedMenu::kFirstCandidateId + PagedMenu::kPageSize - 1);
    // The Cancel button has an id of its own rather than wxID_CANCEL, so Escape must be pointed at
    // it.
    SetEscapeId(kCancelId);

    // The help text takes room above the editor, so its line breaks count towards the height too.
    const int lineBreaks = CountLineBreaks(WideText(initialText)) + CountLineBreaks(WideText(helpText));
    SetSize(wxSize(EditorRememberedWidth, ScriptEditorHeight(lineBreaks)));
    Move(EditorRememberedPosition);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(16);
    auto* files = new wxBoxSizer(wxHORIZONTAL);
    files->Add(open);
    files->Add(save);
    column->Add(files);
    column->AddSpacer(8);
    column->Add(help, 0, wxEXPAND);
    BuildSnippetRow(column);
    auto* search = new wxBoxSizer(wxHORIZONTAL);
    search->Add(searchButton);
    search->Add(searchField_, 1, wxEXPAND);
    column->Add(search, 0, wxEXPAND);
    column->Add(editor, 1, wxEXPAND);
    column->AddSpacer(8);
    column->Add(line, 0, wxEXPAND);
    column->AddSpacer(8);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(lineLabel_, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    bottom->Add(ok);
    bottom->Add(cancel);
    column->Add(bottom, 0, wxEXPAND);
    column->AddSpacer(16);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->AddSpacer(16);
    outer->Add(column, 1, wxEXPAND);
    outer->AddSpacer(16);

    // Comes before the text is set, because colouring uses these styles, and before the minimum
    // height is computed, because that measures the default style's font.
    SetUpStyles();
    SetEditorText(initialText);
    // However long the help text and however tall the rows above, the editor keeps room for
    // kMinEditorLines lines: the dialog grows past the height rule when it must.
    editor->SetMinSize(wxSize(-1, EditorHeightForLines(kMinEditorLines)));
    SetSizer(outer);
    // The sizer gives a client size; title bar and borders are added before it is compared with
    // the window's size.
    const wxSize needed = ClientToWindowSize(outer->GetMinSize());
    SetMinSize(wxSize(-1, needed.y));
    // Only the height may grow here; the remembered width is kept.
    if (needed.y > GetSize().y) SetSize(wxSize(GetSize().x, needed.y));
    Layout();
    KeepWindowInsideDisplay(this);
    // Themed controls grow once shown; so does the dialog then.
    RefitWhenStyled(this);
    // The toolkit would focus the first control on screen, the "Open" button: the user
    // opens the dialog to type.
    editor->SetFocus();
    // Matches the "1" the label was created with, so OnIdle leaves the label alone until the caret
    // changes line.
    shownLine_ = 1;
}

// Measures with the font of the default style, so SetUpStyles must have run. With a character
// height of 16 and a frame of 10, five lines need 5 * 16 + 10 = 90 pixels.
int TextEntryDialogEX_cls::EditorHeightForLines(int lines) const {
    wxClientDC dc(editor);
    dc.SetFont(defaultStyle_.GetFont());
    // The control's border and its text margins above and below.
    const int frame = editor->GetWindowBorderSize().y + 2 * kEditorTextMargin;
    return lines * dc.GetCharHeight() + frame;
}

TextEntryDialogEX_cls::~TextEntryDialogEX_cls() {
    if (timer) timer->Stop();
    delete timer;
    timer = nullptr;
}

// The GLSL row is tested first and wins over the Lua row; when neither applies, the column gets no
// row at all.
void TextEntryDialogEX_cls::BuildSnippetRow(wxSizer* column) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The button ids are the ones the constructor binds to PopupSnippetMenu, so a button added
    // here needs a binding there as well.
    auto add = [this, row](int id, const wxString& label) { row->Add(new wxButton(this, id, label)); };
    if (ShowsGLSLSnippetRow(snippetMask)) {
        add(snippet::kVectorOpButton, "Vector Op.");
        add(snippet::kColorMatButton, "Color Mat.");
        add(snippet::kLightButton, "Light");
        add(snippet::kMathButton, "Math");
    } else if (ShowsLuaSnippetRow(mode, snippetMask)) {
        for (int button : LuaRowButtons(snippetMask)) {
            switch (button) {
                case snippet::kParticleButton: add(button, "Particle"); break;
                case snippet::kBasicObjButton: add(button, "Basic Obj."); break;
                case snippet::kMathButton: add(button, "Math"); break;
                case snippet::kCtrlButton: add(button, "Ctrl"); break;
                case snippet::kSetDataButton:
                    // The stretch before the button pushes "Set Data" to the right end of the row.
                    row->AddStretchSpacer();
                    add(button, "Set Data");
                    break;
                default: break;
            }
        }
    } else {
        // The row was never added to the column, so no sizer owns it and it has to be deleted
        // here.
        delete row;
        return;
    }
    column->Add(row, 0, wxEXPAND);
}

void TextEntryDialogEX_cls::SetUpStyles() {
    // Tab stops every four space widths, in tenths of a millimetre.
    const int ppi = ScreenPPI > 0 ? ScreenPPI : 96;
    // 25.4 millimetres to the inch; at 96 pixels per inch one pixel is about 0.2646 mm.
    const float mmPerPixel = static_cast<float>(25.4 / ppi);
    const float spaceWidth = static_cast<float>(TextPixelWidth(" "));
    wxArrayInt tabs;
    for (int i = 0; i < 10; ++i) {
        // The factor 40 is four spaces times ten tenths. With a space 4 pixels wide at 96 pixels
        // per inch the step is 0.2646 * 40 * 4, about 42.3, so the first stops are 0, 42 and 84.
        tabs.Add(static_cast<int>(mmPerPixel * 40.0f * spaceWidth * static_cast<float>(i)));
    }
    defaultStyle_ = editor->GetDefaultStyle();
    wxFont font = UiFonts[0].IsOk() ? UiFonts[0] : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    defaultStyle_.SetFont(font);
    defaultStyle_.SetTextColour(wxColour(0, 0, 0));
    defaultStyle_.SetTabs(tabs);
    // Copied once font and tabs are set, so the three special styles differ from the default in
    // text colour alone.
    commentStyle_ = defaultStyle_;
    commentStyle_.SetTextColour(wxColour(128, 128, 128));
    hashStyle_ = defaultStyle_;
    hashStyle_.SetTextColour(wxColour(64, 196, 64));
    declarationStyle_ = defaultStyle_;
    declarationStyle_.SetTextColour(wxColour(196, 64, 64));
    // The basic style is the base for all the control's content, the default style is the one
    // given to newly written text; both are set so that typed text looks like loaded text.
    editor->SetBasicStyle(defaultStyle_);
    editor->SetDefaultStyle(defaultStyle_);
}

wxString TextEntryDialogEX_cls::GetText() const {
    if (!editor) return wxString();
    return closingText_.empty() ? editor->GetValue() : closingText_;
}

void TextEntryDialogEX_cls::SetEditorText(const wxString& text) {
    // The control's own SetValue drops a final line break; writing into the emptied
    // control keeps every one. Not an edit the user could undo.
    editor->BeginSuppressUndo();
    editor->SetValue(wxEmptyString);
    if (!text.empty()) editor->WriteText(text);
    editor->EndSuppressUndo();
    // Writing leaves the caret behind the text, so it is moved back to the start before the
    // colours are applied.
    editor->SetInsertionPoint(0);
    ColourText();
}

// ---- colouring ----

void TextEntryDialogEX_cls::ColourText() {
    // The colouring_ flag turns away a call that arrives while ApplyColours is still styling.
    if (!editor || mode == 0 || colouring_) return;
    const std::wstring text = WideText(editor->GetValue());
    const std::vector<StyledRange> ranges = ColourRangesForMode(mode, text);
    ApplyColours(text, ranges, 0, static_cast<long>(text.size()));
    // Text and styles are stored together as the baseline that ColourChange compares the next edit
    // with; they must describe what the control shows.
    colouredText_ = text;
    colouredStyles_ = CharacterStyles(ranges, text);
}

// Recolours after an edit and returns true when some stretch was restyled, which tells the caller
// to repaint.
bool TextEntryDialogEX_cls::ColourChange() {
    if (!editor || mode == 0 || colouring_) return false;
    const std::wstring text = WideText(editor->GetValue());
    // The ranges are found over the whole text, as an edit on one line can change the colours of
    // later ones; only applying them is limited to a span.
    const std::vector<StyledRange> ranges = ColourRangesForMode(mode, text);
    std::vector<std::uint8_t> styles = CharacterStyles(ranges, text);
    // Only the lines the edit touched and those whose colour it changed: a whole pass over
    // a long script takes the control far longer than a keystroke may.
    const TextSpan span = RestyleSpan(colouredText_, colouredStyles_, text, styles);
    ApplyColours(text, ranges, span.begin, span.end);
    colouredText_ = text;
    // Moved only after RestyleSpan has compared the new styles with the old ones.
    colouredStyles_ = std::move(styles);
    return span.end > span.begin;
}

// Styles the half-open stretch [begin, end): first the default style all over, then the coloured
// ranges on top. Without the first pass, text that is no longer a comment would stay grey.
void TextEntryDialogEX_cls::ApplyColours(const std::wstring& text, const std::vector<StyledRange>& ranges, long begin,
                                         long end) {
    if (end <= begin) return;
    colouring_ = true;
    // GLSL resets every character style (a highlight's background goes too); the other
    // modes merge the default style into what is there.
    const int reset = mode == 2 ? wxRICHTEXT_SETSTYLE_RESET : 0;
    editor->SetStyleEx(CharRange(begin, end), defaultStyle_, wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY | reset);
    // The ranges are in text order: skip to the first that reaches the stretch.
    auto range = std::lower_bound(ranges.begin(), ranges.end(), begin,
                                  [](const StyledRange& r, long position) { return r.end <= position; });
    // For a stretch starting at 10, a range [0, 10) is skipped by the search above and [20, 30) is
    // the first one used. The loop ends at the first range that begins at or after the stretch's
    // end.
    for (; range != ranges.end() && range->begin < end; ++range) {
        const wxRichTextAttr& style = range->style == ScriptStyle::Comment ? commentStyle_
                                      : range->style == ScriptStyle::Hash  ? hashStyle_
                                                                           : declarationStyle_;
        // Line by line: the control drops a character style whose range starts on a
        // paragraph's end; a line break shows no colour anyway.
        long from = std::max(range->begin, begin);
        const long to = std::min(range->end, end);
        // For "--ab", a line break and "--cd" as one range [0, 9): the break is at 4, so [0, 4) is
        // styled and from becomes 5; no break follows, so [5, 9) is styled and from becomes 10,
        // which ends the loop. An empty line gives stop equal to from and is passed over.
        while (from < to) {
            const std::size_t lineEnd = text.find(L'\n', static_cast<std::size_t>(from));
            const long stop = std::min<long>(to, lineEnd == std::wstring::npos ? to : static_cast<long>(lineEnd));
            if (stop > from) editor->SetStyleEx(CharRange(from, stop), style, wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
            from = stop + 1;
        }
    }
    colouring_ = false;
}

void TextEntryDialogEX_cls::OnTextChanged(wxCommandEvent&) {
    // While a call is pending, further reports are dropped: the one call reads the text as it is
    // by then and so covers them all.
    if (!editor || mode == 0 || colourPending_) return;
    // The control reports a change before it has finished it (styling from inside the
    // report cuts the text short): colour once the change is complete.
    colourPending_ = true;
    CallAfter([this] {
        colourPending_ = false;
        // The window may have been closed between the report and this call.
        if (!editor) return;
        if (ColourChange()) editor->Refresh(false);
    });
}

// ---- keys ----

void TextEntryDialogEX_cls::OnEditorKeyDown(wxKeyEvent& event) {
    // The flash ends at the next key, before the edit can shift the highlighted position.
    ClearBracketHighlight();
    const int modifiers = event.GetModifiers();
    const int key = event.GetKeyCode();
    // Ctrl may come with other modifiers here, while completion below wants Ctrl alone. Both
    // return without Skip, so the control does not handle the key as well.
    if (key == 'F' && (modifiers & wxMOD_CONTROL)) {
        FindNext();
        return;
    }
    if (key == WXK_SPACE && modifiers == wxMOD_CONTROL) {
        ShowCompletion(wxString());
        return;
    }
    if (modifiers & wxMOD_ALT) {
        // Sent as a button event, so the shortcut runs the same handler as a click on the button.
        if (key == 'P') SendButtonEvent(this, snippet::kParticleButton);
        if (key == 'B') SendButtonEvent(this, snippet::kBasicObjButton);
        if (key == 'M') SendButtonEvent(this, snippet::kMathButton);
    }
    event.Skip();
}

void TextEntryDialogEX_cls::OnEditorChar(wxKeyEvent& event) {
    const int key = event.GetUnicodeKey();
    // The bracket is not in the text yet. The flag leaves the matching to OnIdle, when the
    // character has been inserted and the caret stands behind it.
    if (key == ')' || key == ']' || key == '}') matchPending = true;
    event.Skip();
}

void TextEntryDialogEX_cls::OnEditorCharHook(wxKeyEvent& event) {
    // The hook event comes before the key-down event, so the flash also ends for a key that is
    // handled in between.
    ClearBracketHighlight();
    event.Skip();
}

void TextEntryDialogEX_cls::OnSearchKeyDown(wxKeyEvent& event) {
    // Consumed without Skip, so that one press of Enter makes one search and goes no further.
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        FindNext();
        return;
    }
    event.Skip();
}

void TextEntryDialogEX_cls::OnIdle(wxIdleEvent& event) {
    // Skipped first, so that the toolkit's own idle work goes on whatever happens below.
    event.Skip();
    if (!editor) return;
    if (matchPending) {
        // Reset before the matching, so one typed bracket is matched once.
        matchPending = false;
        HighlightMatchingBracket();
    }
    const long caret = editor->GetInsertionPoint();
    long column = 0, lineNo = 0;
    // Line numbers from the control start at 0: lineNo 4 is shown as "line: 5". If the position
    // cannot be resolved, the number already shown stays.
    const int shown = editor->PositionToXY(caret, &column, &lineNo) ? static_cast<int>(lineNo) + 1 : shownLine_;
    // Idle events are frequent, so the label is set only when the number differs.
    if (shown != shownLine_) {
        shownLine_ = shown;
        lineLabel_->SetLabel(_("line: ") + wxString::Format("%d", shown));
    }
}

void TextEntryDialogEX_cls::OnTimer(wxTimerEvent&) { ClearBracketHighlight(); }

// ---- search, snippets, completion ----

bool TextEntryDialogEX_cls::FindNext() {
    if (!editor) return false;
    const wxString needle = searchField_->GetValue();
    // With nothing to look for, the focus goes to the search field; Ctrl+F in the editor thus
    // doubles as the way to reach it.
    if (needle.empty()) {
        searchField_->SetFocus();
        return false;
    }
    // The search is given the caret as its starting point, and a match moves the caret to its
    // first character, so repeated calls go on from the last match. When nothing is found, caret
    // and focus stay where they are.
    const long found = FindNextInText(WideText(editor->GetValue()), WideText(needle), editor->GetInsertionPoint());
    if (found < 0) return false;
    editor->SetInsertionPoint(found);
    editor->ShowPosition(found);
    editor->SetFocus();
    return true;
}

void TextEntryDialogEX_cls::InsertSnippet(const wxString& text) {
    if (!editor) return;
    // Written at the caret outside any undo suppression, unlike SetEditorText, so the user can
    // take a snippet back.
    editor->WriteText(text);
    editor->SetFocus();
}

// An empty word comes from Ctrl+Space and starts a lookup; a filled one is the candidate picked in
// the menu.
void TextEntryDialogEX_cls::ShowCompletion(const wxString& word) {
    if (mode == 1) CompleteAtCaret(LuaCompletionTrees(), word);
    if (mode == 2) CompleteAtCaret(GLSLCompletionTrees(), word);
}

// Builds the menu afresh for the button, mode and mask. Neighbouring items with the same submenu
// name share one submenu: the names "", "A", "A", "" give an item, a submenu of two and another
// item. Items of one submenu must therefore stand next to each other in the list.
void TextEntryDialogEX_cls::PopupSnippetMenu(int buttonId) {
    const std::vector<SnippetItem> items = SnippetMenuItems(buttonId, mode, snippetMask);
    auto labelOf = [](const SnippetItem& item) {
        return item.translated ? wxGetTranslation(item.label) : wxString(item.label);
    };
    wxMenu menu;
    for (std::size_t i = 0; i < items.size();) {
        const SnippetItem& item = items[i];
        if (item.submenu.empty()) {
            menu.Append(item.id, labelOf(item));
            ++i;
            continue;
        }
        auto* submenu = new wxMenu;
        // Moves the outer index past the whole group; the outer loop has no step of its own.
        for (; i < items.size() && items[i].submenu == item.submenu; ++i) submenu->Append(items[i].id, labelOf(items[i]));
        const wxString title = item.submenuTranslated ? wxGetTranslation(item.submenu) : wxString(item.submenu);
        // Appending hands the submenu to the menu, which deletes it.
        menu.Append(item.submenuId > 0 ? item.submenuId : wxID_ANY, title, submenu);
    }
    // The menu can live on the stack because PopupMenu returns only when it has closed. The chosen
    // item reaches OnSnippetItem as a menu event of this dialog.
    PopupMenu(&menu, IsShown() ? ScreenToClient(wxGetMousePosition()) : wxDefaultPosition);
}

void TextEntryDialogEX_cls::OnSnippetItem(wxCommandEvent& event) {
    // This item has no fixed text: the object is asked for first.
    if (event.GetId() == snippet::kOtherPositionItem) {
        OnOtherPositionItem();
        return;
    }
    const std::string text = SnippetText(event.GetId(), mode, snippetMask);
    // An id without a text for this mode and mask inserts nothing.
    if (!text.empty()) InsertSnippet(wxString::FromUTF8(text));
}

void TextEntryDialogEX_cls::OnOtherPositionItem() {
    const ScriptEditorHooks& hooks = GetScriptEditorHooks();
    // Without an installed hook the list is empty and the item does nothing.
    std::vector<std::string> names = hooks.sceneObjectNames ? hooks.sceneObjectNames() : std::vector<std::string>();
    // The camera path and the anchor path have items of their own.
    names.erase(names.begin(), names.begin() + std::min<std::size_t>(2, names.size()));
    // Five names leave three choices; with two names or fewer none is left and no dialog opens.
    if (names.empty()) return;
    wxArrayString choices;
    for (const std::string& name : names) choices.Add(wxString::FromUTF8(name));
    wxSingleChoiceDialog choice(this, "Choice", "Caption", choices);
    choice.SetSize(wxSize(200, 150));
    choice.CentreOnParent();
    // The list is not empty here, so index 0 exists and OK gives a choice even if the user selects
    // nothing.
    choice.SetSelection(0);
    if (choice.ShowModal() != wxID_OK) return;
    const int selected = choice.GetSelection();
    // The choices were added one for one from the shortened list, so the selection indexes names
    // directly.
    if (selected < 0 || selected >= static_cast<int>(names.size())) return;
    InsertSnippet(wxString::FromUTF8(MakeObjectPositionCall(names[static_cast<std::size_t>(selected)])));
}

void TextEntryDialogEX_cls::OnCompletionMenu(wxCommandEvent& event) {
    // The menu is still up while its event runs: page or write once it has gone.
    if (event.GetId() == PagedMenu::kNextId) {
        // Showing the next page replaces, and so destroys, the menu whose event is being handled;
        // the deferred call waits until that is over.
        CallAfter([this] { pagedMenu->NextPage(); });
        return;
    }
    // Read at once and captured by value, because the id counts from the page shown now. The text
    // is not empty, so completion writes it without another lookup.
    const wxString text = pagedMenu->InsertTextOf(event.GetId());
    if (!text.empty()) CallAfter([this, text] { ShowCompletion(text); });
}

// ---- files ----

void TextEntryDialogEX_cls::OnOpen(wxCommandEvent&) {
    if (FileDialogEX::InUse()) return;
    const ScriptEditorHooks& hooks = GetScriptEditorHooks();
    FileDialogEX::SetMessage("Select Text Script");
    FileDialogEX::SetWildcard(fileFilter);
    if (hooks.lastTextFile) FileDialogEX::SetPath(wxString::FromUTF8(hooks.lastTextFile->valueText));
    // The dialog is shared with OnSave, which sets a save style, so the open style is set for each
    // use.
    FileDialogEX::SetStyle(wxFD_OPEN);
    if (FileDialogEX::ShowModal() != wxID_OK) return;
    OpenFile(FileDialogEX::GetPath());
}

// All refusals come before the text is replaced, so a file that cannot be used leaves the editor,
// its path and the remembered file as they were.
bool TextEntryDialogEX_cls::OpenFile(const wxString& path) {
    if (!editor) return false;
    const std::string file = path.utf8_string();
    const std::int64_t size = FileSize(file);
    // A negative size means the file could not be reached; an empty file has size 0 and goes on.
    if (size < 0) {
        ShowInfoBox(this, wxString::Format(_("Can't open %s"), path), _("Open"));
        return false;
    }
    if (size > kMaxOpenBytes) {
        ShowInfoBox(this, wxString::Format(_("%s is too large for the editor (more than 64 MB)."), path), _("Open"));
        return false;
    }
    std::string text;
    // A zero byte anywhere marks the file as binary.
    if (!ReadTextFileLines(file, text) || text.find('\0') != std::string::npos) {
        ShowInfoBox(this, wxString::Format(_("%s is not a text file."), path), _("Open"));
        return false;
    }
    SetEditorText(wxString::FromUTF8(text));
    // Only an editor working on a named file takes over the new path, so its Save then writes to
    // the file just opened. A script editor keeps its empty path, and its Save goes on asking for
    // a name.
    if (!filePath.empty()) {
        filePath = path;
        SetTitle(_("Text File Editor") + " - " + path);
    }
    if (ConfItemSTR_cls* last = GetScriptEditorHooks().lastTextFile) last->valueText = file;
    return true;
}

void TextEntryDialogEX_cls::OnSave(wxCommandEvent&) {
    wxString target = filePath;
    // Only an editor without a file of its own asks for a target; with one, Save overwrites it
    // directly.
    if (target.empty()) {
        if (FileDialogEX::InUse()) return;
        const ScriptEditorHooks& hooks = GetScriptEditorHooks();
        FileDialogEX::SetMessage("Select Text Script");
        FileDialogEX::SetWildcard(fileFilter);
        if (hooks.lastTextFile) FileDialogEX::SetPath(wxString::FromUTF8(hooks.lastTextFile->valueText));
        FileDialogEX::SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (FileDialogEX::ShowModal() != wxID_OK) return;
        target = FileDialogEX::GetPath();
    }
    SaveFile(target);
}

bool TextEntryDialogEX_cls::SaveFile(const wxString& path) {
    if (!editor) return false;
    std::string error;
    // White space at the end is trimmed in what is written, not in the editor: the text on screen
    // keeps its trailing blank lines.
    if (!WriteFileFromString(path.utf8_string(), TrimRight(editor->GetValue().utf8_string()), &error)) {
        ShowInfoBox(this, wxString::Format(_("Can't save %s"), path) + "\n" + wxString::FromUTF8(error), _("Save"));
        return false;
    }
    // Remembered only after a successful write, and for a preset path as well as for a chosen one.
    if (ConfItemSTR_cls* last = GetScriptEditorHooks().lastTextFile) last->valueText = path.utf8_string();
    return true;
}

// ---- closing ----

void TextEntryDialogEX_cls::EndWith(int result) {
    // Taken while the window is still on screen; the next editor is moved there.
    EditorRememberedPosition = GetPosition();
    // EndModal is valid only for a dialog run by ShowModal. Otherwise the result is stored and the
    // window hidden, not destroyed.
    if (IsModal()) {
        EndModal(result);
    } else {
        SetReturnCode(result);
        Hide();
    }
}

void TextEntryDialogEX_cls::OnOK(wxCommandEvent&) { EndWith(wxID_OK); }

void TextEntryDialogEX_cls::OnCancel(wxCommandEvent&) { EndWith(wxID_CANCEL); }

void TextEntryDialogEX_cls::OnClose(wxCloseEvent&) {
    // The order matters: the text is taken while the editor pointer is set, and the flash is
    // cleared while markupEditor still is. After that, null pointers make late idle, timer and
    // deferred calls do nothing.
    if (editor) closingText_ = editor->GetValue();
    ClearBracketHighlight();
    editor = nullptr;
    markupEditor = nullptr;
    EndWith(wxID_CANCEL);
}

void TextEntryDialogEX_cls::OnSize(wxSizeEvent& event) {
    // The width is recorded at each resize, whichever way the dialog ends later. Skip lets the
    // sizer lay the controls out.
    EditorRememberedWidth = event.GetSize().GetWidth();
    event.Skip();
}
