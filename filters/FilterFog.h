#pragma once
// The Fog filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterFogData_cls : public FilterData_cls {
public:
    FilterFogData_cls() : FilterData_cls(FILTER_FOG) {}
};

class FilterFog_cls : public FilterBase_cls {
public:
    explicit FilterFog_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_FOG, std::make_unique<FilterFogData_cls>()) {}
};
