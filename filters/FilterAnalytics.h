#pragma once
// The Analytics filter. Still missing: its own items, groups, curves and work; until they
// come, its block's other lines are kept and written back unchanged (FilterData_cls).
#include <memory>

#include "filters/FilterBase.h"

class FilterAnalyticsData_cls : public FilterData_cls {
public:
    FilterAnalyticsData_cls() : FilterData_cls(FILTER_ANALYTICS) {}
};

class FilterAnalytics_cls : public FilterBase_cls {
public:
    explicit FilterAnalytics_cls(FilterCtrl* ownerList)
        : FilterBase_cls(ownerList, FILTER_ANALYTICS, std::make_unique<FilterAnalyticsData_cls>()) {}
};
