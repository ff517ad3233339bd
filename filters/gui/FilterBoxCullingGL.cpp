// The BoxCulling filter's visible sub-boxes for the view being drawn.
#include <GL/gl.h>

#include "filters/FilterBoxCulling.h"
#include "filters/FilterCtrl.h"

void FilterBoxCulling_cls::MarkVisibleBoxes() {
    double modelview[16], projection[16];
    int viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    MarkVisibleBoxes(modelview, projection, viewport);
}

FilterBoxCulling_cls* MarkVisibleBoxesForView() {
    FilterCtrl* list = FilterCtrlForKind(FILTER_BOX_CULLING);
    auto* culling = static_cast<FilterBoxCulling_cls*>(list != nullptr ? list->FindValidBoxCulling() : nullptr);
    if (culling != nullptr) culling->MarkVisibleBoxes();
    return culling;
}
