#pragma once
// The DataBox filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterDataBoxData_cls : public FilterData_cls {
public:
    FilterDataBoxData_cls() : FilterData_cls(FILTER_DATABOX) {}
};

class FilterDataBox_cls : public FilterBase_cls {
public:
    explicit FilterDataBox_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_DATABOX, std::make_unique<FilterDataBoxData_cls>()) {}
};
