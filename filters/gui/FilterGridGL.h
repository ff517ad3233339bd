#pragma once
// The Grid filter's drawing: its ranges in the Grid pass, with the coordinate and axis
// labels drawn by the drawing of its Text part.
#include <memory>

#include "filters/FilterGrid.h"
#include "filters/gui/FilterGL.h"
#include "filters/gui/FilterTextGL.h"

class FilterGridGL : public FilterKindGL<FilterGrid_cls> {
public:
    explicit FilterGridGL(FilterGrid_cls& grid);

    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;

    // The grid at normalised time t, seen from the camera, with its labels, once per pass
    // of the view's exposure level.
    void DrawGrid(double t, const Pose& camera, double exposureLevel);

private:
    FilterTextGL labelDrawing;
};

// The kind's makeDrawing row.
std::unique_ptr<FilterDrawing> MakeGridDrawing(FilterBase_cls& filter);
