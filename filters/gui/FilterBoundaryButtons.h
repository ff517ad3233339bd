#pragma once
// The "Boundary Size" and "Centering" buttons of the panels that work on the periodic
// cell: the first opens the periodic boundary dialog, the second the centering dialog.
class FilterBase_cls;
class FilterGUI_cls;
class MultiInputPanel_cls;
class wxWindow;

struct FilterBoundaryButtons {
    int boundaryItem = -1;
    int centeringItem = -1;
};

// A row of the two buttons, labels through the catalogue.
FilterBoundaryButtons AddBoundaryButtons(MultiInputPanel_cls& form);
// After building: the first button to the panel's OnHook0, the second to its OnHook1.
void RegisterBoundaryButtonHooks(MultiInputPanel_cls& form, FilterGUI_cls& panel, const FilterBoundaryButtons& buttons);
// What the two hooks do.
void OnBoundaryButton();
void OnCenteringButton(FilterGUI_cls& panel);

// The "Centering" dialog over the parent, then the filter's ApplyCentering with the
// displayed frame and its list's cell (nothing without a cell).
void ShowCenteringDialog(FilterBase_cls& filter, wxWindow* parent);
