#pragma once
// The Stick filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterStickData_cls : public FilterData_cls {
public:
    FilterStickData_cls() : FilterData_cls(FILTER_STICK) {}
};

class FilterStick_cls : public FilterBase_cls {
public:
    explicit FilterStick_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_STICK, std::make_unique<FilterStickData_cls>()) {}
};
