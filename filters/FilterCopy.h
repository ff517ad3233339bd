#pragma once
// The Copy filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterCopyData_cls : public FilterData_cls {
public:
    FilterCopyData_cls() : FilterData_cls(FILTER_COPY) {}
};

class FilterCopy_cls : public FilterBase_cls {
public:
    explicit FilterCopy_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_COPY, std::make_unique<FilterCopyData_cls>()) {}
};
