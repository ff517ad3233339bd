#pragma once
// The read-only choice box of the forms. Its keys go on to the parent (a form panel
// turns them into shortcuts), so shortcuts keep working while a choice has the focus.
#include <wx/combobox.h>

#include "widgets/TabCtrl.h"

class AtoiComboCtrl_cls : public wxComboBox, public TabCtrl_cls {
public:
    AtoiComboCtrl_cls(wxWindow* parent, const wxString& shown, const wxArrayString& texts,
                      const wxSize& size = wxDefaultSize);

    // Index of the first list text equal to the shown text; -1 when none is.
    int GetSelectionIndex() const;

    const wxArrayString& ListTexts() const { return texts_; }

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    wxArrayString texts_;
};
