/*
 * Centres a caption by giving both spacers proportion 1 and the text 0: a 16-pixel text in 40
 * pixels gets 12 above and below.
 */
#include "widgets/MakeLabelSizer.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

wxSizer* MakeLabelSizer(wxWindow* parent, const wxString& label) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(-1, -1, 1, wxEXPAND, 0);
    sizer->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                                "staticText"),
               0, wxEXPAND, 0);
    sizer->Add(-1, -1, 1, wxEXPAND, 0);
    return sizer;
}
