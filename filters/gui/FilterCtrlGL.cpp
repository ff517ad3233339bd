// The filter lists in the views: the pick handles of their filters.
#include <GL/gl.h>

#include <vector>

#include "data/PeriodicBoundary.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterObject.h"
#include "filters/gui/FilterGL.h"
#include "view/GLProcAddress.h"
#include "params/ParamGroup.h"
#include "render/ShadowCylinder.h"
#include "render/ShadowSettings.h"
#include "scene/LightSRCCtrl.h"

void DrawFilterListHandles(FilterCtrl& list, const LightDataBox* dataBox) {
    FilterDrawContext context;
    context.dataBox = dataBox;
    context.periodicBoundary = list.periodicBoundary;
    for (int position = 0; position < list.Count(); ++position) {
        FilterBase_cls& filter = *list.At(position);
        FilterData_cls& data = *filter.GetData();
        const bool shown = IsHandleShown(data);
        if (data.selected) {
            glColor4f(0.8f, 0.7f, 0.3f, 1.0f);
        } else {
            glColor4f(0.3f, 0.8f, 0.3f, 1.0f);
        }
        glPushName(FilterHandlePickName(list.index, position));
        context.listPosition = position;
        FilterDrawing* drawing = filter.Drawing();
        if (drawing && drawing->Draw(FilterDrawPass::Handle, context)) {
            glPopName();
            continue;
        }
        switch (filter.Kind()) {
        case FILTER_OBJECT: {
            const auto& object = static_cast<FilterObjectData_cls&>(data);
            glPushMatrix();
            MultDataBoxFrameFor(dataBox, object.DataBoxCoord.value);
            if (shown) {
                switch (object.ObjectType.value) {
                case OBJECT_PLANE: data.DrawGizmo(GIZMO_SQUARE, 2.0f); break;
                case OBJECT_SPHERE: data.DrawGizmo(GIZMO_SPHERE, 1.0f); break;
                default: data.DrawGizmo(GIZMO_BOX, 2.0f); break;
                }
            }
            glPopMatrix();
            break;
        }
        default:
            break;
        }
        glPopName();
    }
}

void DrawObjectStencilPasses(const LightDataBox* dataBox, double time, LightSRC_cls* light, int sampleIndex,
                             bool inCopy, const TimeLine_cls* line, const float* randomTable,
                             const Preference_cls* preferences) {
    FilterCtrl* list = FilterCtrlForKind(FILTER_OBJECT);
    if (!list) return;
    for (int position = 0; position < list->Count(); ++position) {
        auto* object = dynamic_cast<FilterObject_cls*>(list->At(position));
        if (!object) continue;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushMatrix();
        FilterObjectData_cls& data = *object->ObjectData();
        const bool inBox = dataBox && data.DataBoxCoord.value;
        MultDataBoxFrameFor(dataBox, data.DataBoxCoord.value);
        if (light) {
            // The spherical volume points away from the light as the object's own frame
            // (and the data box's, when it turns the geometry) sees it.
            std::vector<SceneObj_cls*> turning;
            if (inBox && dataBox->influence == 1) turning.push_back(dataBox->object);
            turning.push_back(&data);
            float place[4], angles[2];
            light->ComputePosition(time, sampleIndex, place, angles, true, turning,
                                   inBox && dataBox->influence == 2 ? dataBox : nullptr);
            const ShadowSettings& shadows = TheShadowSettings();
            BuildShadowCylinderArrays(-angles[0] * 3.14159f / 180.0f, angles[1] * 3.14159f / 180.0f,
                                      shadows.ShadowQuality.value, shadows.ShadowLength.value, 1.0f, 1.0f, 1.0f);
        }
        object->DrawStencilPass(inCopy, position, sampleIndex, line, randomTable, preferences);
        glPopMatrix();
        glPopAttrib();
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
    for (int position = 0; position < list->Count(); ++position) {
        FilterBase_cls& filter = *list->At(position);
        context.listPosition = position;
        FilterDrawing* drawing = filter.Drawing();
        if (drawing && drawing->Draw(FilterDrawPass::Geometry, context)) continue;
        if (auto* object = dynamic_cast<FilterObject_cls*>(&filter)) {
            glPushMatrix();
            MultDataBoxFrameFor(dataBox, object->ObjectData()->DataBoxCoord.value);
            object->DrawDisplayLists(time, lightCount, shiftedCopy, drawPass);
            glPopMatrix();
        }
    }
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
