#pragma once
// The BoxCulling filter in the views: its handle, and the sub-boxes the view being drawn
// can see.
#include "filters/FilterBoxCulling.h"
#include "filters/gui/FilterGL.h"

class FilterBoxCullingGL : public FilterKindGL<FilterBoxCulling_cls> {
public:
    using FilterKindGL::FilterKindGL;

    // Handle: the periodic cell placed by the filter in the data box's frame.
    // VisibleBoxes: the first valid BoxCulling filter of its list marks the sub-boxes the
    // current GL matrices and viewport can see.
    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;

private:
    bool IsFirstValidOfList() const;
};
