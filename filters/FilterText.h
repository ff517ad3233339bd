#pragma once
// The Text filter: its block's lines kept and written back unchanged (filled by the Text filter).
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
