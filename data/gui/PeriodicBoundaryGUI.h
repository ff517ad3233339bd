#pragma once
// The modeless "Periodic Boundary" dialog: the size factors and the three edge vectors of
// the cell, and "Calibrate from data". Entries write the items directly: no undo step, no
// redraw.
#include "core/HookItem.h"
#include "widgets/wxDialogEXKey.h"

class MultiInputPanel_cls;
class PeriodicBoundaryCtrl_cls;

class PeriodicBoundaryGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    PeriodicBoundaryGUI_cls(wxWindow* parent, PeriodicBoundaryCtrl_cls& owner);

    // "Calibrate from data".
    void OnHook0(std::int32_t id, void* data) override;

    PeriodicBoundaryCtrl_cls& Owner;
    MultiInputPanel_cls* Form = nullptr;
    // Form items: the first entry of each row, and the button.
    int sizeItem = -1;
    int vectorItems[3] = {-1, -1, -1};
    int calibrateItem = -1;
};
