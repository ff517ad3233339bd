#pragma once
// The Filtering filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterFilteringData_cls : public FilterData_cls {
public:
    FilterFilteringData_cls() : FilterData_cls(FILTER_FILTERING) {}
};

class FilterFiltering_cls : public FilterBase_cls {
public:
    explicit FilterFiltering_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_FILTERING, std::make_unique<FilterFilteringData_cls>()) {}
};
