/*
 * Builds the form that edits the periodic cell's sizes and edge vectors in place, and passes its
 * button on to the owner. The entries are bound to the cell's own floats, so a change made
 * elsewhere, such as a calibration, shows after the form is refreshed.
 */
#include "data/gui/PeriodicBoundaryGUI.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include "data/PeriodicBoundary.h"
#include "data/gui/PeriodicBoundaryCtrl.h"
#include "widgets/ArtIds.h"
#include "widgets/MultiInputPanel.h"

namespace {

constexpr int kCalibrateButtonId = wxID_HIGHEST + 72;

// A row of three float entries on the x, y and z of a float list; its first item.
int AddXYZRow(MultiInputPanel_cls& form, float* xyz, const wxString& label) {
    // The form is given the addresses of the three floats, so the list behind xyz has to outlive
    // the form.
    form.AddRow(3, label);
    const int first = form.AddItem(KindFloatText, &xyz[0], wxString());
    form.AddItem(KindFloatText, &xyz[1], wxString());
    form.AddItem(KindFloatText, &xyz[2], wxString());
    return first;
}

}  // namespace

PeriodicBoundaryGUI_cls::PeriodicBoundaryGUI_cls(wxWindow* parent, PeriodicBoundaryCtrl_cls& owner)
    : wxDialogEXKey(parent, wxGetTranslation("Periodic Boundary"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap(wxART_PERIODIC, wxART_FRAME_ICON),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox"),
      Owner(owner) {
    // The owner must have its cell set before the dialog is made, as the form binds straight to
    // that cell.
    PeriodicBoundary_cls& cell = *owner.boundary;
    Form = new MultiInputPanel_cls(this);
    Form->undoMode = UndoDirect;
    Form->labelWidth = 120;
    sizeItem = AddXYZRow(*Form, cell.PeriodicSize.values, wxGetTranslation("Box Size"));
    const char* names[3] = {"BaseVectorA", "BaseVectorB", "BaseVectorC"};
    for (int k = 0; k < 3; ++k) vectorItems[k] = AddXYZRow(*Form, cell.PeriodicBaseVector[k].values, names[k]);
    Form->controlWidth = 180;
    calibrateItem = Form->AddButton(kCalibrateButtonId, wxGetTranslation("Calibrate from data"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    Form->BuildInto(column);
    Form->TintXYZ(sizeItem);
    Form->AddHook(this, &HookItem_cls::OnHook0, HookButton, calibrateItem);
    SetSizerAndFit(column);
}

// One hook is installed, the button's, so the id needs no test. The owner refreshes the form after
// the calibration.
void PeriodicBoundaryGUI_cls::OnHook0(std::int32_t, void*) { Owner.CalibrateFromData(); }
