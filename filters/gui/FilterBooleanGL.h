#pragma once
// The Boolean filter in the views: its region's handle.
#include "filters/FilterBoolean.h"
#include "filters/gui/FilterGL.h"

class FilterBooleanGL : public FilterKindGL<FilterBoolean_cls> {
public:
    using FilterKindGL::FilterKindGL;

    // Handle: the region's shape, the wedge's outline or a gizmo by region type.
    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;

private:
    // The wedge's outline in GL lines in the object frame.
    void DrawWedgeOutline();
};
