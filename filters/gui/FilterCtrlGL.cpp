// The filter lists in the views: the pick handles of their filters.
#include <GL/gl.h>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterGL.h"

void DrawFilterListHandles(FilterCtrl& list, const LightDataBox* dataBox) {
    FilterDrawContext context;
    context.dataBox = dataBox;
    context.periodicBoundary = list.periodicBoundary;
    for (int position = 0; position < list.Count(); ++position) {
        FilterBase_cls& filter = *list.At(position);
        const FilterData_cls& data = *filter.GetData();
        if (data.selected) {
            // The color is set before the drawing is called, so a handle that sets no color of its
            // own takes it: amber when selected, green otherwise.
            glColor4f(0.8f, 0.7f, 0.3f, 1.0f);
        } else {
            glColor4f(0.3f, 0.8f, 0.3f, 1.0f);
        }
        // The name is on the stack only while this filter draws, so a pick hit leads back to its
        // list and position. The pop must match it even when the filter has no drawing.
        glPushName(FilterHandlePickName(list.index, position));
        context.listPosition = position;
        if (FilterDrawing* drawing = filter.Drawing()) drawing->Draw(FilterDrawPass::Handle, context);
        glPopName();
    }
}
