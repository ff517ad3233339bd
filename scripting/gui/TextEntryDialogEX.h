#pragma once
// The script and expression editor: a modal dialog with the help text (the predefined
// variables and return values) above a rich text editor that colours the text by mode,
// highlights the bracket matching a typed closing one, completes words (Ctrl+Space) and
// inserts snippets from the menus of its mask. Open and Save read and write text files;
// search finds the next match after the caret, wrapping to the start. Shown modally it
// returns wxID_OK for OK; GetText then gives the edited text.
//
// Modes: 0 plain text, 1 Lua, 2 GLSL, 3 text with "//" comments. Snippet mask: 0x01
// Particle, 0x02 Basic Obj., 0x04 Math, 0x08 Ctrl, 0x10 Set Data with index, 0x20 Set
// Data per particle; exactly 2 gives the GLSL row. Alt+P, Alt+B and Alt+M open the
// Particle, Basic Obj. and Math menus whether or not the buttons are shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/string.h>
#include <wx/timer.h>

struct KeywordTreePair;
struct StyledRange;
class PagedMenu;
class wxStaticText;
class wxTextCtrl;

// The editor with its completion: the word before the caret completed from a keyword tree.
class TextEntryBase_cls {
public:
    TextEntryBase_cls();
    ~TextEntryBase_cls();

    // Empty word: completes the word before the caret (at once when there is one answer,
    // a menu of candidates when there are several). Otherwise writes `word` over it.
    void CompleteAtCaret(const KeywordTreePair& trees, const wxString& word);

    std::unique_ptr<PagedMenu> pagedMenu;

protected:
    // Owned by the dialog's window tree; null once the dialog was closed by its close box.
    wxRichTextCtrl* editor = nullptr;
    // Where the completion menu pops up.
    wxWindow* menuHost = nullptr;
};

// The bracket highlight: the opening bracket matching a typed closing one gets a grey
// background for 500 ms or until the next key.
class TextEntryMarkup_cls {
public:
    static constexpr int kHighlightMs = 500;

    void HighlightMatchingBracket();
    void ClearBracketHighlight();
    long HighlightedPosition() const { return highlighted; }

protected:
    wxRichTextCtrl* markupEditor = nullptr;
    wxTimer* timer = nullptr;
    bool matchPending = false;
    long highlighted = -1;
    wxRichTextAttr savedStyle;
    wxRichTextAttr highlightStyle;
};

class TextEntryDialogEX_cls : public wxDialog, public TextEntryBase_cls, public TextEntryMarkup_cls {
public:
    // Control ids.
    static constexpr int kEditorId = 6627;
    static constexpr int kOkId = 6543;
    static constexpr int kCancelId = 6544;
    static constexpr int kSearchId = 6628;
    static constexpr int kOpenId = 6629;
    static constexpr int kSaveId = 6630;
    // Larger files are refused by Open.
    static constexpr long long kMaxOpenBytes = 64LL << 20;
    // The editor shows at least this many lines, whatever stands above it.
    static constexpr int kMinEditorLines = 8;

    TextEntryDialogEX_cls(wxWindow* parent, const wxString& helpText, const wxString& title,
                          const wxString& initialText, int mode, int snippetMask);
    ~TextEntryDialogEX_cls() override;

    // The edited text: empty after the close box, otherwise the editor's text.
    wxString GetText() const;
    wxRichTextCtrl* Editor() const { return editor; }
    wxTextCtrl* SearchField() const { return searchField_; }
    wxStaticText* LineLabel() const { return lineLabel_; }

    // Moves the caret to the next match of the search field's text (wrapping to the
    // start); false with no match (caret unchanged) or an empty field (focus to it).
    bool FindNext();
    // Writes the text at the caret and gives the editor the focus.
    void InsertSnippet(const wxString& text);
    // Completion in modes 1 (Lua) and 2 (GLSL); nothing in the others.
    void ShowCompletion(const wxString& word);
    // Open's and Save's work after the file dialog: false (with a message) when the file
    // is refused or cannot be written; then the editor, "LastFileTXT=" and the file on disk
    // stay as they were.
    bool OpenFile(const wxString& path);
    bool SaveFile(const wxString& path);
    // Recolours the whole text by the mode.
    void ColourText();
    // Recolours what the edits since the last colouring changed; the result is what
    // ColourText would give. False when nothing needed it.
    bool ColourChange();

    int mode = 0;
    int snippetMask = 0;
    // The filter of the Open and Save file dialogs; callers may replace it before showing.
    wxString fileFilter = "Script (*.txt)|*.txt;*.TXT";
    // Non-empty: the file this dialog edits (Save writes it without asking).
    wxString filePath;

    // Position and width of the last editor, for the next one (this process only).
    static wxPoint EditorRememberedPosition;
    static int EditorRememberedWidth;

private:
    void BuildSnippetRow(wxSizer* column);
    // The editor's height for that many lines of the default style's font.
    int EditorHeightForLines(int lines) const;
    static constexpr int kEditorTextMargin = 4;
    void SetUpStyles();
    // Sets the characters of [begin, end) to the default style, then the ranges' styles.
    void ApplyColours(const std::wstring& text, const std::vector<StyledRange>& ranges, long begin, long end);
    void SetEditorText(const wxString& text);
    void PopupSnippetMenu(int buttonId);
    void OnSnippetItem(wxCommandEvent& event);
    void OnOtherPositionItem();
    void OnCompletionMenu(wxCommandEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnEditorKeyDown(wxKeyEvent& event);
    void OnEditorChar(wxKeyEvent& event);
    void OnEditorCharHook(wxKeyEvent& event);
    void OnSearchKeyDown(wxKeyEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void EndWith(int result);

    wxTextCtrl* searchField_ = nullptr;
    wxStaticText* lineLabel_ = nullptr;
    wxRichTextAttr defaultStyle_;
    wxRichTextAttr commentStyle_;
    wxRichTextAttr hashStyle_;
    wxRichTextAttr declarationStyle_;
    wxString closingText_;
    int shownLine_ = 1;
    bool colouring_ = false;
    // The text and its characters' styles as last coloured.
    std::wstring colouredText_;
    std::vector<std::uint8_t> colouredStyles_;
    bool colourPending_ = false;
};
