#pragma once
// The Stick filter's drawing: one draw of a view pass (the Sticks pass), lines or lit
// cylinders, or the shadow tubes' stencil passes in a shadow pass.
#include <memory>

#include "filters/FilterStick.h"
#include "filters/gui/FilterGL.h"

class FilterStickGL : public FilterKindGL<FilterStick_cls> {
public:
    using FilterKindGL::FilterKindGL;

    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;

    // One draw of a view pass over the displayed frame and draw list.
    void DrawSticks(const StickViewPass& pass);
};

// The kind's makeDrawing row.
std::unique_ptr<FilterDrawing> MakeStickDrawing(FilterBase_cls& filter);
