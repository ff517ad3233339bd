#pragma once
// The Fog filter's GL side: the GL fog of the views' passes.
#include "filters/FilterFog.h"
#include "filters/gui/FilterGL.h"

class FilterFogGL : public FilterKindGL<FilterFog_cls> {
public:
    using FilterKindGL::FilterKindGL;
    // Fog: sets the GL fog at the context's time and enables fog; false, the caller's fog
    // state left as it is, for an invalid filter.
    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;
};
