#pragma once
// The Boolean filter's panel: operator and region choices, the wedge rows (shown for the
// wedge region while the panel is unfolded), the transform rows and the border.
#include "filters/gui/FilterGUI.h"

class FilterBooleanGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;

    void Build() override;
    // The wedge rows shown for region 4 while the panel is unfolded, else hidden.
    void UpdateRows() override;
    // The region choice changed.
    void OnHook6(std::int32_t id, void* data) override;

    int regionItem = -1;
    int wedgeRows[3] = {-1, -1, -1};
};
