/*
 * Creates the periodic boundary dialog, keeps its form in step with the cell and fits the cell to
 * the displayed frame.
 */
#include "data/gui/PeriodicBoundaryCtrl.h"

#include "data/PeriodicBoundary.h"
#include "data/SnapFrame.h"
#include "data/gui/PeriodicBoundaryGUI.h"
#include "widgets/MultiInputPanel.h"

wxWindow* PeriodicBoundaryCtrl_cls::CreateDialog(wxWindow* parent) {
    gui = new PeriodicBoundaryGUI_cls(parent, *this);
    dialog = gui;
    return dialog;
}

void PeriodicBoundaryCtrl_cls::UpdateDialog(bool) {
    // The dialog may not exist yet: CalibrateFromData can change the cell before CreateDialog has
    // set gui.
    if (gui) gui->Form->RefreshAll();
}

void PeriodicBoundaryCtrl_cls::ShowDialog() {
    DialogControl_cls::ShowDialog();
    UpdateDialog(true);
}

void PeriodicBoundaryCtrl_cls::CalibrateFromData() {
    if (!boundary || CurrentSnapFrame.load() == nullptr) return;
    const FrameBounds bounds = ComputeFrameBounds();
    boundary->CalibrateFromData(&bounds);
    UpdateDialog(true);
}
