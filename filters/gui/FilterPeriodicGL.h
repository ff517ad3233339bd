#pragma once
// The Periodic filter in the views: its handle.
#include "filters/FilterPeriodic.h"
#include "filters/gui/FilterGL.h"

class FilterPeriodicGL : public FilterKindGL<FilterPeriodic_cls> {
public:
    using FilterKindGL::FilterKindGL;

    // Handle: the periodic cell placed by the filter.
    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;
};
