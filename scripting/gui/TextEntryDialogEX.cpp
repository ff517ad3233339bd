#include "scripting/gui/TextEntryDialogEX.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

TextEntryDialogEX_cls::TextEntryDialogEX_cls(wxWindow* parent, const wxString& helpText, const wxString& title,
                                             const wxString& initialText, int editorMode, int mask)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(640, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      mode(editorMode),
      snippetMask(mask) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (!helpText.empty()) sizer->Add(new wxStaticText(this, wxID_ANY, helpText), 0, wxALL, 6);
    editor_ = new wxTextCtrl(this, kEditorId, initialText, wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_DONTWRAP);
    sizer->Add(editor_, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kOkId, _("OK")), 0, wxALL, 6);
    buttons->Add(new wxButton(this, kCancelId, _("Cancel")), 0, wxALL, 6);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
    Bind(wxEVT_BUTTON, &TextEntryDialogEX_cls::OnOK, this, kOkId);
    Bind(wxEVT_BUTTON, &TextEntryDialogEX_cls::OnCancel, this, kCancelId);
    SetEscapeId(kCancelId);
}

wxString TextEntryDialogEX_cls::GetText() const { return editor_ ? editor_->GetValue() : wxString(); }

void TextEntryDialogEX_cls::OnOK(wxCommandEvent&) { EndModal(wxID_OK); }

void TextEntryDialogEX_cls::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }
