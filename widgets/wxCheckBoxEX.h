#pragma once
// A check box that passes its keys to the parent and, when it has a validator, writes the
// new state into the bound variable before the click reaches the parent's handlers.
#include <wx/checkbox.h>

#include "widgets/WidgetEX.h"

class wxCheckBoxEX : public wxCheckBox, public WidgetEX_cls {
public:
    wxCheckBoxEX(wxWindow* parent, wxWindowID id, const wxString& label,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = 0, const wxValidator& validator = wxDefaultValidator,
                 const wxString& name = wxASCII_STR(wxCheckBoxNameStr));
    wxWindow* GetWindow() override { return this; }

private:
    void OnCheck(wxCommandEvent& event);
};
