// The filter lists in the views: the pick handles of their filters and the passes of the
// geometry and grid filters.
#include <GL/gl.h>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterGL.h"
#include "view/GLProcAddress.h"

void DrawFilterListHandles(FilterCtrl& list, const LightDataBox* dataBox) {
    FilterDrawContext context;
    context.dataBox = dataBox;
    context.periodicBoundary = list.periodicBoundary;
    for (int position = 0; position < list.Count(); ++position) {
        FilterBase_cls& filter = *list.At(position);
        const FilterData_cls& data = *filter.GetData();
        if (data.selected) {
            glColor4f(0.8f, 0.7f, 0.3f, 1.0f);
        } else {
            glColor4f(0.3f, 0.8f, 0.3f, 1.0f);
        }
        glPushName(FilterHandlePickName(list.index, position));
        context.listPosition = position;
        if (FilterDrawing* drawing = filter.Drawing()) drawing->Draw(FilterDrawPass::Handle, context);
        glPopName();
    }
}

void DrawGeometryFilters(const LightDataBox* dataBox, int snapshotIndex, double time, double timeOffset, int lightCount,
                         bool shiftedCopy, int drawPass, const Pose& pose, double exposureLevel) {
    FilterCtrl* list = FilterCtrlForKind(FILTER_LOCUS);
    if (!list) return;
    FilterDrawContext context;
    context.dataBox = dataBox;
    context.snapshotIndex = snapshotIndex;
    context.time = time;
    context.timeOffset = timeOffset;
    context.lightCount = lightCount;
    context.shiftedCopy = shiftedCopy;
    context.drawPass = drawPass;
    context.pose = &pose;
    context.exposureLevel = exposureLevel;
    list->DrawPass(FilterDrawPass::Geometry, context);
    // The labels after the trails, blended over what the pass drew.
    if (drawPass == 1) list->DrawPass(FilterDrawPass::Labels, context);
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (gl.BindBuffer) {
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void DrawGridFilters(double time, const Pose& pose, double exposureLevel) {
    FilterCtrl* list = FilterCtrlForKind(FILTER_GRID);
    if (!list) return;
    FilterDrawContext context;
    context.time = time;
    context.pose = &pose;
    context.exposureLevel = exposureLevel;
    list->DrawPass(FilterDrawPass::Grid, context);
}
