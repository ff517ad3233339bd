#pragma once
// Buttons that pass their keys to the parent (with the parent's id) and their
// right-button presses (with their own id), so a panel's shortcuts and context menus work
// while a button has the focus. The position argument is not used: sizers place them.
#include <wx/bmpbuttn.h>
#include <wx/button.h>

#include "widgets/WidgetEX.h"

class wxButtonEX : public wxButton, public WidgetEX_cls {
public:
    wxButtonEX(wxWindow* parent, wxWindowID id, const wxString& label,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = 0, const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxASCII_STR(wxButtonNameStr));
    wxWindow* GetWindow() override { return this; }
};

class wxBitmapButtonEX : public wxBitmapButton, public WidgetEX_cls {
public:
    wxBitmapButtonEX(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = 0, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxASCII_STR(wxButtonNameStr));
    wxWindow* GetWindow() override { return this; }
};
