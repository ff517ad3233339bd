#pragma once
// The Info filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterInfoData_cls : public FilterData_cls {
public:
    FilterInfoData_cls() : FilterData_cls(FILTER_INFO) {}
};

class FilterInfo_cls : public FilterBase_cls {
public:
    explicit FilterInfo_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_INFO, std::make_unique<FilterInfoData_cls>()) {}
};
