#pragma once
// The DataBox filter in the views: its handle.
#include "filters/FilterDataBox.h"
#include "filters/gui/FilterGL.h"

class FilterDataBoxGL : public FilterKindGL<FilterDataBox_cls> {
public:
    using FilterKindGL::FilterKindGL;

    // Handle: the box gizmo while the filter is on.
    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;
};
