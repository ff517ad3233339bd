// The DataBox filter's handle in the views.
#include "filters/gui/FilterDataBoxGL.h"

bool FilterDataBoxGL::Draw(FilterDrawPass pass, const FilterDrawContext&) {
    if (pass != FilterDrawPass::Handle) return false;
    FilterDataBoxData_cls& data = *filter.BoxData();
    if (IsHandleShown(data) && data.FilterValid.value) data.DrawGizmo(GIZMO_BOX, 1.0f);
    return true;
}
