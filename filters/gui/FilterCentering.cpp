// The "Centering" dialog of the box-like filters' panels.
#include <wx/arrstr.h>
#include <wx/choicdlg.h>
#include <wx/intl.h>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterBoundaryButtons.h"

void ShowCenteringDialog(FilterBase_cls& filter, wxWindow* parent) {
    FilterCtrl* owner = filter.owner;
    if (!owner || !owner->periodicBoundary) return;
    wxArrayString choices;
    // The position in this list is the number passed to ApplyCentering: 0 for the origin, 1 for
    // the median point, 2 for the center of mass. Reordering the texts would change what a choice
    // does.
    choices.Add(wxGetTranslation("Origin"));
    choices.Add(wxGetTranslation("Median Point"));
    choices.Add(wxGetTranslation("Center of Mass"));
    wxSingleChoiceDialog dialog(parent, wxGetTranslation("Centering"), wxGetTranslation("Centering"), choices);
    dialog.SetSize(wxSize(200, 150));
    dialog.Centre();
    dialog.SetSelection(0);
    // A cancel leaves the filter as it was.
    const int choice = dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
    // The call is made after a cancel too, with -1 as the choice.
    filter.ApplyCentering(choice, *owner->periodicBoundary);
}
