#pragma once
// The Object filter: its block's lines kept and written back unchanged (filled by the Object filter).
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
