#pragma once
// The Periodic filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterPeriodicData_cls : public FilterData_cls {
public:
    FilterPeriodicData_cls() : FilterData_cls(FILTER_PERIODIC) {}
};

class FilterPeriodic_cls : public FilterBase_cls {
public:
    explicit FilterPeriodic_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_PERIODIC, std::make_unique<FilterPeriodicData_cls>()) {}
};
