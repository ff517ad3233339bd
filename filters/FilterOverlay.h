#pragma once
// The Overlay filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterOverlayData_cls : public FilterData_cls {
public:
    FilterOverlayData_cls() : FilterData_cls(FILTER_OVERLAY) {}
};

class FilterOverlay_cls : public FilterBase_cls {
public:
    explicit FilterOverlay_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_OVERLAY, std::make_unique<FilterOverlayData_cls>()) {}
};
