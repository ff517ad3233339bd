#pragma once
// The BoxCulling filter's panel: the boundary and centering buttons, the sub-box counts,
// the translation and the margin.
#include "filters/gui/FilterBoundaryButtons.h"
#include "filters/gui/FilterGUI.h"

class FilterBoxCullingGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;

    void Build() override;
    void OnHook0(std::int32_t id, void* data) override;
    void OnHook1(std::int32_t id, void* data) override;

    FilterBoundaryButtons buttons;
    int boxNumRow = -1;
};
