#pragma once
// The Boolean filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterBooleanData_cls : public FilterData_cls {
public:
    FilterBooleanData_cls() : FilterData_cls(FILTER_BOOLEAN) {}
};

class FilterBoolean_cls : public FilterBase_cls {
public:
    explicit FilterBoolean_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_BOOLEAN, std::make_unique<FilterBooleanData_cls>()) {}
};
