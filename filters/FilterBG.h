#pragma once
// The BG filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterBGData_cls : public FilterData_cls {
public:
    FilterBGData_cls() : FilterData_cls(FILTER_BG) {}
};

class FilterBG_cls : public FilterBase_cls {
public:
    explicit FilterBG_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_BG, std::make_unique<FilterBGData_cls>()) {}
};
