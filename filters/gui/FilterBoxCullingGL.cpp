// The BoxCulling filter's handle and visible sub-boxes for the view being drawn.
#include "filters/gui/FilterBoxCullingGL.h"

#include <GL/gl.h>

#include "data/PeriodicBoundary.h"
#include "filters/FilterCtrl.h"

bool FilterBoxCullingGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    if (pass == FilterDrawPass::VisibleBoxes) {
        // With several BoxCulling filters in a list, only the first valid one marks boxes; the
        // others return false.
        if (!IsFirstValidOfList()) return false;
        double modelview[16], projection[16];
        int viewport[4];
        // The matrices and viewport are read as they stand, so the view must have set its camera
        // before this pass.
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        filter.MarkVisibleBoxes(modelview, projection, viewport);
        return true;
    }
    if (pass != FilterDrawPass::Handle) return false;
    FilterData_cls& data = *filter.GetData();
    glPushMatrix();
    // The data box's frame goes on first and the filter's matrix inside it, so the cell is placed
    // by the filter within the data box.
    MultDataBoxFrame(context.dataBox);
    if (IsHandleShown(data) && context.periodicBoundary) {
        glPushMatrix();
        data.MultGLMatrix();
        context.periodicBoundary->DrawBox();
        glPopMatrix();
    }
    glPopMatrix();
    return true;
}

// For a list with an invalid BoxCulling filter followed by two valid ones, only the second of the
// three gets true. A filter outside a list gets false.
bool FilterBoxCullingGL::IsFirstValidOfList() const {
    if (!filter.owner) return false;
    for (const auto& other : filter.owner->filters) {
        if (other->Kind() == filter.Kind() && other->GetData()->FilterValid.value) return other.get() == &filter;
    }
    return false;
}
