#pragma once
// Owner of the periodic boundary dialog (command ID_PERIODIC_BOUNDARY). The cell itself stays display-free
// (data/PeriodicBoundary.h); this object holds the window side.
#include "widgets/DialogControl.h"

class PeriodicBoundary_cls;
class PeriodicBoundaryGUI_cls;

class PeriodicBoundaryCtrl_cls : public DialogControl_cls {
public:
    explicit PeriodicBoundaryCtrl_cls(PeriodicBoundary_cls* cell) : boundary(cell) {}

    wxWindow* CreateDialog(wxWindow* parent) override;
    // Every entry from the items.
    void UpdateDialog(bool refreshAll) override;
    // Shows and raises it (made first when left to its first use), then refreshes it once
    // more.
    void ShowDialog() override;

    // Fits the edges to the displayed frame's bounds and refreshes the form; nothing
    // without a displayed frame.
    void CalibrateFromData();

    PeriodicBoundaryGUI_cls* Gui() const { return gui; }

    PeriodicBoundary_cls* boundary = nullptr;

private:
    PeriodicBoundaryGUI_cls* gui = nullptr;
};
