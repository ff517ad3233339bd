#pragma once
// What the kinds' drawings share: the data box's frame for what is placed in data space,
// and the base that holds the drawn filter.
#include "filters/FilterDrawing.h"

struct LightDataBox;

// The data box's frame multiplied in first, for handles placed in data space.
void MultDataBoxFrame(const LightDataBox* dataBox);
// The data box's frame for a geometry filter placed in data space: while the box acts on
// geometry (influence 1 or 2) and the filter's "DataBoxCoord=" is set.
void MultDataBoxFrameFor(const LightDataBox* dataBox, bool dataBoxCoord);

// A kind's drawing: the filter it draws, by reference (the filter outlives its drawing).
template <class Kind>
class FilterKindGL : public FilterDrawing {
public:
    explicit FilterKindGL(Kind& drawnFilter) : filter(drawnFilter) {}

protected:
    Kind& filter;
};
