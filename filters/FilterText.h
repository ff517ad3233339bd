#pragma once
// The Text filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterTextData_cls : public FilterData_cls {
public:
    FilterTextData_cls() : FilterData_cls(FILTER_TEXT) {}
};

class FilterText_cls : public FilterBase_cls {
public:
    explicit FilterText_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_TEXT, std::make_unique<FilterTextData_cls>()) {}
};
