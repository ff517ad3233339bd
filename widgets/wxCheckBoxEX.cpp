/*
 * Sends key-downs to the handler inherited from WidgetEX_cls and clicks to OnCheck, which has the
 * validator store the state and then lets the event travel on. The position and style arguments
 * are ignored.
 */
#include "widgets/wxCheckBoxEX.h"

#include <wx/validate.h>

wxCheckBoxEX::wxCheckBoxEX(wxWindow* parent, wxWindowID id, const wxString& label,
                           const wxPoint&, const wxSize& size, long,
                           const wxValidator& validator, const wxString& name)
    : wxCheckBox(parent, id, label, wxDefaultPosition, size, 0, validator, name) {
    forwardMode = 1;
    // Bound on the control's real id: with wxID_ANY the toolkit chose one.
    Bind(wxEVT_KEY_DOWN, &WidgetEX_cls::OnForwardEvent, static_cast<WidgetEX_cls*>(this),
         GetId());
    Bind(wxEVT_CHECKBOX, &wxCheckBoxEX::OnCheck, this, GetId());
}

void wxCheckBoxEX::OnCheck(wxCommandEvent& event) {
    if (wxValidator* validator = GetValidator()) validator->TransferFromWindow();
    // Without this the click would end here and no parent handler would see it.
    event.Skip();
}
