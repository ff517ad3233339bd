#pragma once
// What the kinds' drawings share: the data box's frame for what is placed in data space,
// and the base that holds the drawn filter.
#include "filters/FilterData.h"
#include "filters/FilterDrawing.h"
#include "params/ParamGroup.h"

class FilterCtrl;
struct LightDataBox;

// The shapes of SceneObj_cls::DrawGizmo.
enum GizmoShape : int { GIZMO_BOX = 0, GIZMO_SQUARE = 1, GIZMO_SPHERE = 2, GIZMO_CYLINDER = 3 };

// A handle is drawn while its filter's row shows the eye.
inline bool IsHandleShown(const FilterData_cls& data) { return data.rootGroup && data.rootGroup->eye; }

// The data box's frame multiplied in first, for handles placed in data space.
void MultDataBoxFrame(const LightDataBox* dataBox);
// The data box's frame for a geometry filter placed in data space: while the box acts on
// geometry (influence 1 or 2) and the filter's "DataBoxCoord=" is set.
void MultDataBoxFrameFor(const LightDataBox* dataBox, bool dataBoxCoord);

// A list's handles in the view (the installed FilterHandlesDrawer): per filter its colour
// (selected or not) and pick name, then its drawing's Handle pass.
void DrawFilterListHandles(FilterCtrl& list, const LightDataBox* dataBox);

// A kind's drawing: the filter it draws, by reference (the filter outlives its drawing).
template <class Kind>
class FilterKindGL : public FilterDrawing {
public:
    explicit FilterKindGL(Kind& drawnFilter) : filter(drawnFilter) {}

protected:
    Kind& filter;
};
