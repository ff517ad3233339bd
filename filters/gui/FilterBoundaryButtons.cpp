/*
 * Adds the two periodic cell buttons to a panel's form and carries out their clicks, so that
 * several panels can share them. The panel keeps the item ids from AddBoundaryButtons, passes them
 * back after building the form, and forwards its two hooks to the functions here.
 */
#include "filters/gui/FilterBoundaryButtons.h"

#include <wx/intl.h>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/gui/FilterGUI.h"
#include "widgets/MultiInputPanel.h"

FilterBoundaryButtons AddBoundaryButtons(MultiInputPanel_cls& form) {
    FilterBoundaryButtons buttons;
    form.AddRow(2, wxEmptyString);
    buttons.boundaryItem = form.AddButton(wxID_ANY, _("Boundary Size"));
    buttons.centeringItem = form.AddButton(wxID_ANY, _("Centering"));
    return buttons;
}

void RegisterBoundaryButtonHooks(MultiInputPanel_cls& form, FilterGUI_cls& panel, const FilterBoundaryButtons& buttons) {
    form.AddHook(&panel, &HookItem_cls::OnHook0, HookButton, buttons.boundaryItem);
    form.AddHook(&panel, &HookItem_cls::OnHook1, HookButton, buttons.centeringItem);
}

void OnBoundaryButton() { commandpost::Post(ID_PERIODIC_BOUNDARY); }

// A panel without a filter does nothing; otherwise the panel's form is the dialog's parent.
void OnCenteringButton(FilterGUI_cls& panel) {
    if (panel.filter) ShowCenteringDialog(*panel.filter, panel.form);
}
