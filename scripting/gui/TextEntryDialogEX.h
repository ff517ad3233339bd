#pragma once
// The script and expression editor: a modal dialog with the help text (the predefined
// variables and return values) above a multi-line editor. Shown modally it returns
// wxID_OK for OK; GetText then gives the edited text.
//
// Still missing: syntax colouring by mode, completion, the snippet menus of the mask,
// search, bracket highlight, open and save.
#include <wx/dialog.h>
#include <wx/string.h>

class wxTextCtrl;

class TextEntryDialogEX_cls : public wxDialog {
public:
    // Control ids of the editor and the two buttons.
    static constexpr int kEditorId = 6627;
    static constexpr int kOkId = 6543;
    static constexpr int kCancelId = 6544;

    // mode: 0 plain, 1 Lua, 2 GLSL; snippetMask: 1 Particle, 2 Basic Obj., 4 Math, 8 Ctrl.
    TextEntryDialogEX_cls(wxWindow* parent, const wxString& helpText, const wxString& title,
                          const wxString& initialText, int mode, int snippetMask);

    wxString GetText() const;
    wxTextCtrl* Editor() const { return editor_; }

    int mode = 0;
    int snippetMask = 0;
    // The filter of the load and save file dialogs; callers may replace it before showing.
    wxString fileFilter = "all (*.*)|*.*;*";

private:
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxTextCtrl* editor_ = nullptr;
};
