#pragma once
// A filter or parameter object of any kind, made through the kind table (filters/FilterKind).
#include <memory>

class FilterBase_cls;
class FilterCtrl;
class FilterData_cls;

// The filter object of the kind with its parameter object (no panel yet); null for a
// number outside the kind table.
std::unique_ptr<FilterBase_cls> MakeFilter(int kind, FilterCtrl* owner);
// A parameter object of the kind's class, with the kind's defaults; null outside the kind table.
std::unique_ptr<FilterData_cls> MakeFilterData(int kind);
