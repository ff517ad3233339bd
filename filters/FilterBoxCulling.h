#pragma once
// The BoxCulling filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterBoxCullingData_cls : public FilterData_cls {
public:
    FilterBoxCullingData_cls() : FilterData_cls(FILTER_BOX_CULLING) {}
};

class FilterBoxCulling_cls : public FilterBase_cls {
public:
    explicit FilterBoxCulling_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_BOX_CULLING, std::make_unique<FilterBoxCullingData_cls>()) {}
};
