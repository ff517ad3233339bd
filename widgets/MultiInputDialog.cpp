#include "widgets/MultiInputDialog.h"

#include <wx/sizer.h>

#include "widgets/MultiInputPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxButtonEX.h"

MultiInputDialog_cls::MultiInputDialog_cls(wxWindow* parent, wxWindowID, const wxString& title,
                                           const wxPoint& pos, const wxSize& size,
                                           const wxFont& font, const wxBitmap& icon)
    : wxDialogEXKey(parent, title, pos, size, icon, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
                    "dialogBox") {
    SetBackgroundColour(wxColour("WHEAT"));
    SetWindowStyle(GetWindowStyle() | wxTAB_TRAVERSAL);
    if (font.IsOk()) SetFont(font);
    Bind(wxEVT_BUTTON, &MultiInputDialog_cls::OnOK, this, wxID_OK);

    panel = new MultiInputPanel_cls(this);
    // The items of a dialog are bound to the caller's temporary copies.
    panel->undoMode = UndoDirect;

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(panel, 0, wxEXPAND, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    okButton = new wxButtonEX(this, wxID_OK, "OK");
    cancelButton = new wxButtonEX(this, wxID_CANCEL, "Calcel");
    buttons->Add(okButton, 1, wxEXPAND, 0);
    buttons->Add(cancelButton, 1, wxEXPAND, 0);
    column->Add(buttons, 0, wxEXPAND, 0);
    SetSizer(column);
}

MultiInputDialog_cls::~MultiInputDialog_cls() = default;

void MultiInputDialog_cls::OnOK(wxCommandEvent& event) {
    for (int i = 0; i < panel->ItemCount(); ++i) {
        MultiInputItem& item = panel->Item(i);
        // An entry still holding a typed expression (OK pressed from the keyboard, so
        // the entry never lost the focus) is evaluated and clamped first.
        if (auto* entry = dynamic_cast<TextCtrlEX_cls*>(item.GetControl())) entry->Commit(false);
        if (auto* spin = dynamic_cast<SpinCtrlEX_cls*>(item.GetControl())) spin->Commit(false);
        item.Apply();
    }
    event.Skip();
}
