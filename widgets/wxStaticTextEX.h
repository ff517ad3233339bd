#pragma once
// A caption that passes its clicks on to the window around it, with its own id, so that
// a form panel can tell which caption was clicked.
#include <wx/stattext.h>

class wxStaticTextEX : public wxStaticText {
public:
    wxStaticTextEX(wxWindow* parent, const wxString& label,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   const wxString& name = wxASCII_STR(wxStaticTextNameStr));
};
