#pragma once
// The Grid filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterGridData_cls : public FilterData_cls {
public:
    FilterGridData_cls() : FilterData_cls(FILTER_GRID) {}
};

class FilterGrid_cls : public FilterBase_cls {
public:
    explicit FilterGrid_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_GRID, std::make_unique<FilterGridData_cls>()) {}
};
