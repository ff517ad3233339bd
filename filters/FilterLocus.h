#pragma once
// The Locus filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterLocusData_cls : public FilterData_cls {
public:
    FilterLocusData_cls() : FilterData_cls(FILTER_LOCUS) {}
};

class FilterLocus_cls : public FilterBase_cls {
public:
    explicit FilterLocus_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_LOCUS, std::make_unique<FilterLocusData_cls>()) {}
};
