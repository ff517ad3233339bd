#pragma once
// The Grid filter: its block's lines kept and written back unchanged (filled by the Grid filter).
#include <memory>

#include "filters/FilterBase.h"

class FilterGridData_cls : public FilterData_cls {
public:
    FilterGridData_cls() : FilterData_cls(FILTER_GRID) {}
};

class FilterGrid_cls : public FilterBase_cls {
public:
    explicit FilterGrid_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_GRID, std::make_unique<FilterGridData_cls>()) {}
};
