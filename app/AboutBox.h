#pragma once
// The information box of the Help menu: a text, a link to the help page and "OK".
#include <wx/dialog.h>

class wxHyperlinkCtrl;
class wxStaticText;

class AboutBox_cls : public wxDialog {
public:
    // The link shows and opens `linkTarget` (the help page's address).
    AboutBox_cls(wxWindow* parent, const wxString& title, const wxString& body, const wxString& linkTarget);

    wxStaticText* bodyText = nullptr;
    wxHyperlinkCtrl* link = nullptr;  // callers hide it in every box but About
};
