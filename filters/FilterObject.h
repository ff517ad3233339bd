#pragma once
// The Object filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterObjectData_cls : public FilterData_cls {
public:
    FilterObjectData_cls() : FilterData_cls(FILTER_OBJECT) {}
};

class FilterObject_cls : public FilterBase_cls {
public:
    explicit FilterObject_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_OBJECT, std::make_unique<FilterObjectData_cls>()) {}
};
