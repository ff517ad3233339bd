// The Periodic filter's handle in the views.
#include "filters/gui/FilterPeriodicGL.h"

#include <GL/gl.h>

#include "data/PeriodicBoundary.h"

bool FilterPeriodicGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    if (pass != FilterDrawPass::Handle) return false;
    FilterData_cls& data = *filter.GetData();
    // A hidden handle or a missing boundary draws nothing, yet the pass still returns true: the
    // result means the pass was recognised, not that something appeared.
    if (IsHandleShown(data) && context.periodicBoundary) {
        glPushMatrix();
        data.MultGLMatrix();
        context.periodicBoundary->DrawBox();
        glPopMatrix();
    }
    return true;
}
