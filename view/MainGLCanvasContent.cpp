// What a face pass draws, in its fixed order: the lit scene (geometry, light markers,
// particles with their copies), the stencil shadow passes, the view's items (camera,
// anchor, lights, grid, filter handles, manipulator) and, after a click, the selection pass
// that turns it into a selected object or filter.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "core/StatusBarText.h"
#include "data/SnapFrame.h"
#include "data/SnapSlot.h"
#include "filters/CopyBlock.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterDrawing.h"
#include "filters/FilterKind.h"
#include "filters/StickViewPass.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ExposureSettings.h"
#include "render/ParticleDrawer.h"
#include "render/ShadowSettings.h"
#include "view/ShadowVolumeGL.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "view/GLDrawUtil.h"
#include "view/GLMesh.h"
#include "view/GLProcAddress.h"
#include "view/DrawProgressCheck.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderCtrl.h"
#include "view/StereoSettings.h"

// While this is empty, DrawParticlesAndCopies draws neither particles nor sticks, since the sticks
// are drawn inside the same test.
std::function<void(const ParticlePassCall&)> DrawParticlePass;
// The shared circle of the grids (MainGLCanvasInit.cpp).

namespace {

// The untextured icosphere the light markers are drawn with (level 3).
constexpr int kLightSphereSlot = 24 + 3;
// GL selection names are unsigned: -1 is the all-ones name of "no axis".
constexpr GLuint kNoName = 0xFFFFFFFFu;

void BackToFixedFunction() {
    if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
}

bool GroupShown(const SceneObj_cls* object) { return object && object->rootGroup && object->rootGroup->eye; }

// Gives null for an unknown id as well as for a missing object list, so callers have to allow for
// null.
SceneObj_cls* SceneObjectById(const ViewServices& services, int id) {
    if (!services.sceneObjects) return nullptr;
    for (SceneObj_cls* object : services.sceneObjects()) {
        if (object && object->id == id) return object;
    }
    return nullptr;
}

bool HasObjectFilters(const FilterCtrl* objects) {
    if (!objects) return false;
    for (int i = 0; i < objects->Count(); ++i) {
        if (objects->AtInRole(i, FILTER_ROLE_SCENE_OBJECT)) return true;
    }
    return false;
}

// The shadow light: the first that casts shadows and shines, else light 0.
int ShadowLight(const LightSRCCtrl_cls& lights) {
    for (int i = 0; i < lights.Count(); ++i) {
        if (lights.lights[i]->CastShadow.value && lights.lights[i]->Enable.value) return i;
    }
    return 0;
}

// Phase 1 of the stencil shadows: the volumes count into the stencil buffer, depth and
// (unless shown) colour untouched.
void BeginVolumePass(bool colourWrites) {
    glClearStencil(0);
    // The clear obeys the stencil mask in force, and BeginShadowedPass leaves that mask at 0. The
    // callers' glPushAttrib and glPopAttrib restore it, so that the next clear takes effect.
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(255);
    // The depth of the lit scene must survive the volumes, because they are tested against it and
    // the shadowed pass draws on top of it.
    glDepthMask(GL_FALSE);
    // The test lets every fragment through and no glStencilOp is set here, so the counting
    // operation must be in place by the time the volumes are drawn.
    glStencilFunc(GL_ALWAYS, 0, 255);
    const GLboolean c = colourWrites ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, c);
    glDisable(GL_BLEND);
}

// Set while the shadowed pass draws the scene again: the status bar says "Drawing LH".
bool ShadowedPassRunning = false;

// Phase 2: only where the count is above 0 (inside a volume: in shadow).
void BeginShadowedPass(bool depthWrites) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
    // The count is read-only from here on, so drawing one shadowed surface cannot change the test
    // for the next.
    glStencilMask(0);
    // GL compares the reference with the stored value: 0 < 2 passes inside two volumes, 0 < 0
    // fails in the light.
    glStencilFunc(GL_LESS, 0, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// The light's place and direction at the time, mapped into the data box when lights follow
// it.
void LightPlaceAndDirection(LightSRC_cls& light, double t, int sample, const LightDataBox* dataBox,
                            float position[4], float direction[4]) {
    float angles[2] = {0, 0};
    SceneObj_cls* turning = dataBox ? dataBox->object : nullptr;
    const LightDataBox* mapping = dataBox && dataBox->influence == 2 ? dataBox : nullptr;
    light.ComputePosition(t, sample, position, angles, false, {turning}, mapping);
    light.ComputePosition(t, sample, direction, angles, true, {turning}, mapping);
}

// ExposureLevel's second value, the passes of the labels and grids; 1 without exposure settings.
double ExposureLevel(const ExposureSettings* exposure) { return exposure ? exposure->ExposureLevel.values[1] : 1.0; }

// The block of copies the scene is drawn in, with its GL side; none without either (the
// scene is drawn once).
CopyBlock* CopiesToDraw(const FilterCtrl* world, CopyBlockGL*& placement) {
    CopyBlock* copies = world ? world->FindValidCopyBlock() : nullptr;
    placement = copies ? copies->PlacementGL() : nullptr;
    return placement ? copies : nullptr;
}

void DrawFilterHandles(const std::array<FilterCtrl*, 3>& filterLists, const LightDataBox* dataBox) {
    for (FilterCtrl* list : filterLists) {
        if (list) list->DrawHandles(dataBox);
    }
}

// The status bar's shares of one scene pass: the geometry of the Object list before the
// particles, the particles (with their copies and sticks), the geometry after them. The
// meshes and trails may draw long too; without them the particles have the whole pass.
class PassShares {
public:
    // With geometry the three parts run 0 to 0.1, 0.1 to 0.9 and 0.9 to 1. Without it they are 0
    // to 0, 0 to 1 and 1 to 1, so the particles fill the whole range.
    explicit PassShares(const FilterCtrl* objects) : geometry_(DrawsGeometry(objects) ? 0.1f : 0.0f) {}
    DrawProgressPart GeometryBefore() const { return DrawProgressPart(0.0f, geometry_); }
    DrawProgressPart Particles() const { return DrawProgressPart(geometry_, 1.0f - geometry_); }
    DrawProgressPart GeometryAfter() const { return DrawProgressPart(1.0f - geometry_, 1.0f); }

private:
    static bool DrawsGeometry(const FilterCtrl* objects) {
        for (int i = 0; objects && i < objects->Count(); ++i) {
            const FilterBase_cls* filter = objects->At(i);
            const int kind = filter->Kind();
            const bool geometry = kind == FILTER_LOCUS || KindPlays(kind, FILTER_ROLE_SCENE_OBJECT);
            // A filter that is not valid is passed over here, so it reserves no share.
            if (geometry && filter->GetData()->FilterValid.value) return true;
        }
        return false;
    }

    float geometry_;
};

// What one scene pass of a face draws with: the DataBox, the face and sample, and the
// light the particles' shadows are cast from.
struct ScenePass {
    const LightDataBox* dataBox = nullptr;
    int face = 0;
    int sample = 0;
    int lightCount = 0;
    float lightPosition[4] = {0, 0, 0, 1};
    float lightDirection[4] = {0, 0, 0, 0};
};

// The lit scene: the Object list's geometry, the light markers (`markers`), the particles
// with their copies and sticks, the geometry drawn after them; each part in its own matrix
// push and share of the percentage. An abort ends it at the end of any part.
void DrawLitScene(MainGLCanvas_cls& view, const PassShares& shares, const ScenePass& pass, bool markers) {
    if (CheckLongTaskAbort()) return;
    glPushMatrix();
    {
        const DrawProgressPart part = shares.GeometryBefore();
        view.DrawGeometryWithCopies(pass.dataBox, pass.lightCount, false);
    }
    glPopMatrix();
    if (markers) {
        // DrawLightSpheres may multiply the data box's matrix onto the current one and does not
        // pop it, so the push here keeps it from the particles.
        glPushMatrix();
        view.DrawLightSpheres(pass.dataBox, false);
        glPopMatrix();
    }
    if (CheckLongTaskAbort()) return;
    // DrawParticlesAndCopies likewise leaves the data box's matrix multiplied in, and the geometry
    // drawn after it must start from the unmoved matrix.
    glPushMatrix();
    {
        // The part is scoped to the drawing: its range ends with the block, before the next part
        // sets its own.
        const DrawProgressPart part = shares.Particles();
        view.DrawParticlesAndCopies(pass.dataBox, pass.face, pass.sample, pass.lightCount, pass.lightPosition,
                                    pass.lightDirection, false);
    }
    glPopMatrix();
    if (CheckLongTaskAbort()) return;
    glPushMatrix();
    {
        const DrawProgressPart part = shares.GeometryAfter();
        view.DrawGeometryWithCopies(pass.dataBox, pass.lightCount, true);
    }
    glPopMatrix();
}

// The shadow volumes of the particles, then of the Object filters, for light `light`.
void DrawVolumePass(MainGLCanvas_cls& view, const PassShares& shares, const ScenePass& pass, int light) {
    {
        const DrawProgressPart part = shares.Particles();
        view.DrawParticlesAndCopies(pass.dataBox, pass.face, pass.sample, pass.lightCount, pass.lightPosition,
                                    pass.lightDirection, true);
    }
    // After an abort the Object filters' volumes are left out, and the caller still goes on to
    // restore its GL state.
    if (CheckLongTaskAbort()) return;
    // The object volumes report in the last share. With no geometry filters that share is the
    // empty range 1 to 1.
    const DrawProgressPart part = shares.GeometryAfter();
    view.DrawObjectStencilWithCopies(pass.dataBox, light, pass.sample);
}

// The Object list's solid geometry (Object meshes, Locus trails) and, in the second pass,
// the Text labels blended over it; the buffers the kinds bound are let go after.
void DrawGeometryFilters(const FilterDrawContext& context) {
    FilterCtrl* objects = FilterCtrlForKind(FILTER_LOCUS);
    if (!objects) return;
    objects->DrawPass(FilterDrawPass::Geometry, context);
    if (context.drawPass == 1) objects->DrawPass(FilterDrawPass::Labels, context);
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    // The entry point is null where GL offers no buffer objects. A buffer left bound would make
    // later vertex and index pointers be read as offsets into it.
    if (gl.BindBuffer) {
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

// The Grid filters' lines, with the exposure level the grids are drawn with.
void DrawGridFilters(double time, const Pose& pose, double exposureLevel) {
    FilterCtrl* objects = FilterCtrlForKind(FILTER_GRID);
    if (!objects) return;
    FilterDrawContext context;
    context.time = time;
    // The context merely borrows the pose, so it must not outlive this call.
    context.pose = &pose;
    context.exposureLevel = exposureLevel;
    objects->DrawPass(FilterDrawPass::Grid, context);
}

// The selection list's culling marks the sub-boxes the current GL view can see.
void MarkVisibleSubBoxes(const std::array<FilterCtrl*, 3>& filterLists) {
    if (filterLists[0]) filterLists[0]->DrawPass(FilterDrawPass::VisibleBoxes, {});
}

}  // namespace

// The lit scene comes first and fills the depth buffer that the shadow stages need. With
// shadowLightCount 0 that is the whole job. Otherwise the volumes are either shown or counted in
// the stencil buffer, and the counted areas are then darkened or drawn again under the pass's own
// lights.
void MainGLCanvas_cls::DrawDataAndItems(int face, int shadowLightCount, int sample) {
    LightSRCCtrl_cls* lights = services.lights;
    FilterCtrl* world = services.filterLists[2];
    ScenePass pass;
    pass.dataBox = world ? world->FindValidDataBox() : nullptr;
    pass.face = face;
    pass.sample = sample;
    pass.lightCount = lightCount;
    // Without lights the pass keeps its default position, and particleShadowLight keeps the value
    // of an earlier pass.
    if (lights && lights->Count() > 0) {
        // The drawer tests the receive flags of the light whose volumes it casts.
        particleShadowLight = ShadowLight(*lights);
        LightPlaceAndDirection(*lights->lights[particleShadowLight], normalizedTime, sample, pass.dataBox,
                               pass.lightPosition, pass.lightDirection);
    }
    FilterBase_cls* fog = world ? world->FindValid(FILTER_ROLE_FOG) : nullptr;
    FilterDrawing* fogDrawing = fog ? fog->Drawing() : nullptr;
    FilterDrawContext fogContext;
    fogContext.time = normalizedTime;
    // Fog is switched off when there is no valid fog filter, when it has no drawing side, or when
    // its Draw returns false, so that fog from an earlier draw does not linger.
    if (!fogDrawing || !fogDrawing->Draw(FilterDrawPass::Fog, fogContext)) glDisable(GL_FOG);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    if (services.setSortView) services.setSortView(dataRenderPose, dataRenderPose);

    const PassShares shares(services.filterLists[1]);
    DrawLitScene(*this, shares, pass, true);
    if (shadowLightCount == 0) return;

    // Masks, stencil state, lights and colour are changed below. The matching pop at the end
    // undoes them together.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const int lightIndex = lights ? ShadowLight(*lights) : 0;
    // Type 3 shows the volumes themselves, in half-transparent red, and leaves the stencil buffer
    // out of it.
    if (CurrentShadowType() == 3) {
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glColor4f(1, 0, 0, 0.5f);
        DrawVolumePass(*this, shares, pass, lightIndex);
    } else {
        // Types 1 and 4 count the volumes with colour writes off. The remaining types that get
        // here keep them on.
        BeginVolumePass(CurrentShadowType() != 1 && CurrentShadowType() != 4);
        DrawVolumePass(*this, shares, pass, lightIndex);
        BeginShadowedPass(true);
        // This type darkens the marked pixels in one step and saves drawing the scene a second
        // time.
        if (CurrentShadowType() == SHADOW_MARK) {
            DrawShadowDarkening();
        } else {
            DrawGridFilters(normalizedTime, renderPose, ExposureLevel(services.exposure));
            // The lights must be set for the shadowed pass before the scene is drawn again, or the
            // shadowed areas would come out as bright as the lit ones.
            if (lights) lights->ApplyGLLightsForPass(normalizedTime, sample, CurrentShadowType(), pass.dataBox);
            glEnable(GL_LIGHTING);
            // DrawParticlesAndCopies reads this flag for its progress phase. DrawLitScene returns
            // normally on an abort too, so the reset after it still runs.
            ShadowedPassRunning = true;
            DrawLitScene(*this, shares, pass, true);
            ShadowedPassRunning = false;
        }
    }
    glPopAttrib();
}

// Draws the picture of one light alone: the scene lit by it, its volumes into the stencil buffer,
// then the scene again in black where the count is above 0. Pictures made this way can be summed
// over the lights, since a shadowed pixel adds nothing.
void MainGLCanvas_cls::DrawDataAndItemsForLight(int face, int sample, int lightIndex) {
    // With the data hidden, the Object list's scene objects are all this light can show.
    if (!canvasSettings.ShowData.value && !HasObjectFilters(services.filterLists[1])) return;
    LightSRCCtrl_cls* lights = services.lights;
    // The bound is the number of slots, not Count(), so a light beyond the current count is
    // accepted.
    if (!lights || lightIndex < 0 || lightIndex >= LightSRCCtrl_cls::kSlotCount) return;
    FilterCtrl* world = services.filterLists[2];
    ScenePass pass;
    pass.dataBox = world ? world->FindValidDataBox() : nullptr;
    pass.face = face;
    pass.sample = sample;
    pass.lightCount = 1;
    LightSRC_cls* light = lights->lights[lightIndex];
    LightPlaceAndDirection(*light, normalizedTime, sample, pass.dataBox, pass.lightPosition, pass.lightDirection);
    ResetGLLights();
    // Whatever its own index, the light goes into GL light 0, which agrees with the lightCount of
    // 1 in the pass.
    light->ApplyGL(0, normalizedTime, sample, false, true, pass.dataBox);
    // Both globals are still set when this method returns, so code that goes on to draw with all
    // the lights has to reset them.
    SingleLightPass = true;
    SingleLightIndex = lightIndex;
    if (services.setSortView) services.setSortView(dataRenderPose, dataRenderPose);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);

    const PassShares shares(services.filterLists[1]);
    // The markers are left out. They are drawn unlit and white, and would add up once per light in
    // the sum.
    DrawLitScene(*this, shares, pass, false);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    particleShadowLight = lightIndex;
    // Fog would blend its colour into the black redraw and so add light to the shadowed areas.
    glDisable(GL_FOG);
    BeginVolumePass(false);
    DrawVolumePass(*this, shares, pass, lightIndex);
    // Depth writes stay off, since the lit pass has already stored the depth of these same
    // surfaces.
    BeginShadowedPass(false);
    // Only the light's lit areas may add up: the shadowed areas go black.
    ResetGLLights();
    glColor4f(0, 0, 0, 1);
    ShadowedPassRunning = true;
    DrawLitScene(*this, shares, pass, false);
    ShadowedPassRunning = false;
    glPopAttrib();
}

void MainGLCanvas_cls::DrawParticlesAndCopies(const LightDataBox* dataBox, int face, int sample, int lightCount,
                                              const float lightPosition[4], const float lightDirection[4],
                                              bool shadowPass) {
    if (!canvasSettings.ShowData.value) return;
    if (dataBox && dataBox->object) dataBox->object->MultGLMatrix();
    FilterCtrl* world = services.filterLists[2];
    CopyBlockGL* copyGL = nullptr;
    CopyBlock* copy = CopiesToDraw(world, copyGL);
    // The sub-boxes in view: once, or per copy inside its translation.
    if (!copy) MarkVisibleSubBoxes(services.filterLists);
    if (DrawParticlePass) {
        const int mode = EffectiveProjection();
        // The dual fisheye counts as planar for the particle drawer, unlike in
        // IsNonPlanarProjection, whose range may be defined differently.
        const bool planar = mode == PROJECTION_PERSPECTIVE || mode == PROJECTION_ORTHOGRAPHIC ||
                            mode == PROJECTION_DUAL_FISHEYE;
        ParticlePassCall call;
        call.view = this;
        call.face = face;
        call.sample = sample;
        call.dataFrame = dataFrame;
        call.lightCount = lightCount;
        call.lightPosition = lightPosition;
        call.lightDirection = lightDirection;
        call.shadowPass = shadowPass;
        call.shadowLightIndex = particleShadowLight;
        call.planar = planar;
        // Phase 0 is the lit scene, 1 the shadow volumes and 2 the redraw of the shadowed areas.
        RenderProgress.phase = shadowPass ? 1 : (ShadowedPassRunning ? 2 : 0);
        // The status bar's percentage covers the frame: each copy is a share of this pass's
        // part, and within a copy the particles and then each Stick filter, so the
        // percentage never goes back within a pass.
        const int steps = StickFilterCount() + 1;
        // With three Stick filters there are 4 steps of 0.25: the particles take 0 to 0.25, and
        // the sticks start at 0.25, 0.5 and 0.75.
        const float share = 1.0f / static_cast<float>(steps);
        if (copy) {
            // Sorting has to come before the loop, because `position` counts in the sorted order
            // and therefore names a different copy when the camera turns. The copy's own number is
            // the entry's index.
            copy->SortCopiesByDepth(renderPose.orientation.direction, dataTime);
            const int count = static_cast<int>(copy->SortedCopies().size());
            copiesDrawn = 0;
            for (int position = 0; position < count && !CheckLongTaskAbort(); ++position) {
                // Shares go by place in the list, hidden copies included: of 27 copies the fourth
                // covers 3/27 to 4/27 of the pass.
                const DrawProgressPart copyShare(position, count);
                SetDrawProgressRange(0.0f, share);
                if (!copy->IsCopyVisible(position, dataTime, true, false)) continue;
                // Counted before the on-screen test, so copiesDrawn includes copies that the test
                // then skips.
                ++copiesDrawn;
                glPushAttrib(GL_ALL_ATTRIB_BITS);
                glPushMatrix();
                copyGL->TranslateCopy(position, dataTime);
                // The test takes no position, so it must follow TranslateCopy, which has put this
                // copy in place.
                if (copyGL->CopyMayBeOnScreen()) {
                    MarkVisibleSubBoxes(services.filterLists);
                    DrawParticlePass(call);
                    // The edge mask belongs to the copy's own index, not to its place in the
                    // sorted order.
                    DrawSticks(copy->GetEdgeMask(copy->SortedCopies()[position].index), sample, lightCount, shadowPass,
                               share, share);
                }
                glPopMatrix();
                glPopAttrib();
            }
        } else {
            copiesDrawn = 1;
            SetDrawProgressRange(0.0f, share);
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            DrawParticlePass(call);
            glPopAttrib();
            DrawSticks(0, sample, lightCount, shadowPass, share, share);
        }
    }
    // A program left active would also shade the fixed-function drawing that follows.
    if (TheShaderCtrl && TheShaderCtrl->currentProgram != 0) BackToFixedFunction();
}

// Must collect the same filters as DrawSticks, or the shares that DrawParticlesAndCopies computes
// from this count would not fill the range exactly.
int MainGLCanvas_cls::StickFilterCount() const {
    FilterCtrl* objects = services.filterLists[1];
    return objects ? static_cast<int>(objects->CollectValid(FILTER_ROLE_STICKS).size()) : 0;
}

void MainGLCanvas_cls::DrawSticks(int edgeMask, int sample, int lightCount, bool shadowPass, float rangeStart,
                                  float share) {
    FilterCtrl* objects = services.filterLists[1];
    if (!objects) return;
    const std::vector<FilterBase_cls*> sticks = objects->CollectValid(FILTER_ROLE_STICKS);
    if (sticks.empty()) return;
    StickViewPass pass;
    // The pairs are read or searched once a frame, in its first pass.
    pass.recompute = stickRecomputePaint != paintCounter;
    stickRecomputePaint = paintCounter;
    pass.edgeMask = edgeMask;
    pass.snapshot = dataFrame;
    for (int a = 0; a < 3; ++a) {
        pass.eye[a] = static_cast<float>(dataRenderPose.position[a]);
        pass.direction[a] = static_cast<float>(dataRenderPose.orientation.direction[a]);
    }
    pass.lightCount = lightCount;
    pass.shadowPass = shadowPass;
    pass.SetShadowEnsemble(services.timeLine, services.randomTable, sample);
    pass.twoPassShadow = services.preferences && services.preferences->shadowVolumeType.value != 0;
    FilterDrawContext context;
    context.stickPass = &pass;
    float start = rangeStart;
    for (FilterBase_cls* filter : sticks) {
        // The filter's phases (search, drawing, shadow passes) take parts of this share.
        const DrawProgressPart filterShare(start, start + share);
        // Advanced before the null test, so a filter with no drawing side still uses up its share
        // and the next one starts in the right place.
        start += share;
        FilterDrawing* drawing = filter->Drawing();
        if (!drawing) continue;
        // Each filter gets its own attribute push, so state it changes does not reach the next
        // one.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        drawing->Draw(FilterDrawPass::Sticks, context);
        glPopAttrib();
    }
    if (TheShaderCtrl && TheShaderCtrl->currentProgram != 0) BackToFixedFunction();
}

void MainGLCanvas_cls::DrawObjectStencilWithCopies(const LightDataBox* dataBox, int lightIndex, int sample) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    LightSRCCtrl_cls* lights = services.lights;
    // An index out of range or a missing light list gives a null light, which is passed on to the
    // filters in the context.
    LightSRC_cls* light = lights && lightIndex >= 0 && lightIndex < LightSRCCtrl_cls::kSlotCount
                              ? lights->lights[static_cast<std::size_t>(lightIndex)]
                              : nullptr;
    FilterCtrl* objects = services.filterLists[1];
    FilterDrawContext context;
    context.dataBox = dataBox;
    context.time = normalizedTime;
    context.light = light;
    context.sampleIndex = sample;
    context.timeLine = services.timeLine;
    context.randomTable = services.randomTable;
    context.preferences = services.preferences;
    // Both branches draw through this lambda and share one context. inCopy is set on each call, so
    // it cannot carry over from the copy before.
    const auto drawPasses = [&](bool inCopy) {
        if (!objects) return;
        context.inCopy = inCopy;
        objects->DrawPass(FilterDrawPass::ObjectStencil, context);
    };
    FilterCtrl* world = services.filterLists[2];
    CopyBlockGL* copyGL = nullptr;
    CopyBlock* copy = CopiesToDraw(world, copyGL);
    if (!copy) {
        drawPasses(false);
    } else {
        // The copies are taken in the order they are already in; there is no depth sort in this
        // method.
        const int count = static_cast<int>(copy->SortedCopies().size());
        for (int position = 0; position < count; ++position) {
            if (!copy->IsCopyVisible(position, dataTime, true, true)) continue;
            {
                // The inner block closes this copy's part before ProgressAbort reports position +
                // 1 of count, so that report falls in the range of the whole pass.
                const DrawProgressPart share(position, count);
                glPushMatrix();
                copyGL->TranslateCopy(position, dataTime);
                drawPasses(copy->IsShiftedCopy(position, true));
                glPopMatrix();
            }
            if (ProgressAbort(position + 1, count)) break;
        }
    }
    glPopMatrix();
    glPopAttrib();
}

void MainGLCanvas_cls::DrawGeometryWithCopies(const LightDataBox* dataBox, int lightCount, bool secondPass) {
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (gl.BlendFuncSeparate) {
        // Alpha gets factors of its own so that coverage builds up: 0.5 drawn over 0.5 gives 0.5 *
        // 0.5 + 0.5 = 0.75. The plain blend function below would give 0.5 * 0.5 + 0.5 * 0.5 = 0.5.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The displayed frame's snapshot and the data time past it (0 on whole frames).
    const SnapData_cls* source = DisplayedFrame ? DisplayedFrame->Source : nullptr;
    FilterDrawContext context;
    context.dataBox = dataBox;
    // The index is -1 when no frame is displayed, or when its source has no slot.
    context.snapshotIndex = source && source->Slot ? source->Slot->Index : -1;
    context.time = normalizedTime;
    context.timeOffset = source ? DisplayedFrame->Time - SnapFrame_cls::TimeOf(source, 0.0f) : 0.0;
    context.lightCount = lightCount;
    context.drawPass = secondPass ? 1 : 0;
    context.pose = &renderPose;
    context.exposureLevel = ExposureLevel(services.exposure);
    FilterCtrl* world = services.filterLists[2];
    CopyBlockGL* copyGL = nullptr;
    CopyBlock* copy = CopiesToDraw(world, copyGL);
    if (!copy) {
        // Without copies the filters draw straight under the caller's matrix, with shiftedCopy
        // left at its default.
        DrawGeometryFilters(context);
        return;
    }
    // Each copy is a batch of its own: the Object list's meshes drawn 27 times may be long.
    const int count = static_cast<int>(copy->SortedCopies().size());
    for (int position = 0; position < count; ++position) {
        if (!copy->IsCopyVisible(position, dataTime, true, true)) continue;
        {
            const DrawProgressPart share(position, count);
            glPushMatrix();
            copyGL->TranslateCopy(position, dataTime);
            // The context is reused for the copies, so this flag has to be set again for each one.
            context.shiftedCopy = copy->IsShiftedCopy(position, true);
            DrawGeometryFilters(context);
            glPopMatrix();
        }
        if (ProgressAbort(position + 1, count)) break;
    }
}

void MainGLCanvas_cls::DrawLightSpheres(const LightDataBox* dataBox, bool secondPass) {
    // The same influence test as in LightPlaceAndDirection, so the markers follow the data box
    // when the lights do. It runs before the early return and is not popped here, so the caller
    // has to hold the matrix push.
    if (dataBox && dataBox->influence == 2 && dataBox->object) dataBox->object->MultGLMatrix();
    LightSRCCtrl_cls* lights = services.lights;
    if (secondPass || !lights) return;
    // A shader program still in use would ignore the plain white colour set below.
    BackToFixedFunction();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    const GLuint sphere = TheIcosphereCache().List(kLightSphereSlot);
    for (int i = 0; i < lights->Count(); ++i) {
        LightSRC_cls* light = lights->lights[i];
        // Other light types get no marker, whatever their DrawObject says.
        const bool marked = light->Type.value == LIGHT_POINT || light->Type.value == LIGHT_SPOT;
        if (!marked || !light->DrawObject.value) continue;
        glPushMatrix();
        light->MultGLMatrix();
        glCallList(sphere);
        glPopMatrix();
    }
    glPopAttrib();
}

void MainGLCanvas_cls::DrawGrid(double scale) {
    if (!canvasSettings.ShowGrid.value) return;
    glColor4f(0.3f, 0.3f, 0.3f, 1);
    switch (canvasSettings.GridType.value) {
        case 0: {
            // The lists are built on first use, with 0 meaning not built yet, so a current GL
            // context is needed here.
            if (UnitGridList == 0) UnitGridList = BuildUnitGridList(false);
            if (UnitGridAxesList == 0) UnitGridAxesList = BuildUnitGridList(true);
            for (const double factor : {1.0, 10.0}) {
                glPushMatrix();
                glScaled(scale * factor, scale * factor, scale * factor);
                glCallList(UnitGridList);
                glPopMatrix();
            }
            glPushMatrix();
            // The axes reach past both grids: their list is scaled by 100, the grids by 1 and 10.
            glScaled(scale * 100, scale * 100, scale * 100);
            glCallList(UnitGridAxesList);
            glPopMatrix();
            break;
        }
        case 1: {
            // With no ring buffer nothing is drawn for this grid type.
            if (CircleRing.arrayBuffer == 0) break;
            BindMeshVertexBuffer(CircleRing);
            for (const double factor : {1.0, 10.0}) {
                for (int r = 1; r <= 9; ++r) {
                    // For scale 1 the radii are 0.1 to 0.9 in the first round and 1 to 9 in the
                    // second.
                    const double radius = scale * factor * r * 0.1;
                    glPushMatrix();
                    glScaled(radius, radius, radius);
                    glDrawElements(GL_LINE_STRIP, CircleRing.vertexCount, GL_UNSIGNED_SHORT, nullptr);
                    glPopMatrix();
                }
            }
            glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
            gl.BindBuffer(GL_ARRAY_BUFFER, 0);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glDisableClientState(GL_VERTEX_ARRAY);
            // Reset together with the bindings, so that the ring's buffers are not taken for still
            // bound at the next draw.
            RingBufferBound = -1;
            break;
        }
        case 2: DrawWireSphere(100 * scale); break;
        default: break;
    }
}

void MainGLCanvas_cls::DrawCameraAndAnchor(double pivotDistance, bool picking) {
    SceneObj_cls* cameraObject = GetCameraObject();
    if (!cameraObject) return;
    // A view looking through its linked camera does not draw it.
    if (linkedCamera) {
        bool moved = false;
        for (int i = 0; i < 3; ++i) {
            // Uses the same 1e-5 tolerance as UpdateViewCamera: once navigation has left the
            // linked camera behind, its symbol appears.
            moved = moved || std::fabs(linkedCamera->worldPose.position[i] - linkedCameraPose.position[i]) > 1e-5;
        }
        if (!moved) return;
    }
    // A camera that holds the manipulator is drawn even with the items hidden.
    if (TheManipulatorState.target != cameraObject && !canvasSettings.ShowItems.value) return;
    const TimeLine_cls* line = services.timeLine;
    const auto* camera = dynamic_cast<const CameraPath_cls*>(cameraObject);

    // In selection mode a hit reports this id, and DrawItemsAndPick turns it back into the object.
    // The early returns stand before a push or after its pop, so the name stack stays balanced.
    glPushName(static_cast<GLuint>(cameraObject->id));
    if (GroupShown(cameraObject)) {
        glPushMatrix();
        cameraObject->MultGLMatrix();
        const bool fisheye = camera && camera->CameraGeometry.value == PROJECTION_FISHEYE;
        DrawSceneSymbol(fisheye ? 1 : 0, 0.2, camera ? camera->viewAngle : 35.0);
        glPopMatrix();
        // Paths are left out of picking, so a click on the path's line does not select its object.
        if (!picking && line) cameraObject->DrawPath(*line);
    }
    // Where the toe-in eyes' axes cross.
    const StereoSettings* stereo = services.stereo;
    if (stereo && stereo->StereogramType.value == STEREO_TOE_IN && stereo->StereogramEye.value != STEREO_NO_PARALLAX &&
        stereo->parameters->visible) {
        const Pose& pose = cameraObject->worldPose;
        const double f = stereo->focusDistance;
        glPushMatrix();
        // The point lies focusDistance along the viewing direction: from (0, 0, 2) looking along
        // +x with distance 5 it is (5, 0, 2). It is drawn under the camera's name, so picking it
        // selects the camera.
        glTranslated(pose.position[0] + f * pose.orientation.direction[0],
                     pose.position[1] + f * pose.orientation.direction[1],
                     pose.position[2] + f * pose.orientation.direction[2]);
        glScaled(0.02 * pivotDistance, 0.02 * pivotDistance, 0.02 * pivotDistance);
        glCallList(AxisCrossList);
        glPopMatrix();
    }
    glPopName();

    SceneObj_cls* anchor = GetAnchorObject();
    // The anchor is hidden along with the camera's group, not by its own.
    if (!GroupShown(cameraObject) || !anchor) return;
    glPushName(static_cast<GLuint>(anchor->id));
    const double* p = anchor->worldPose.position;
    // An unselected anchor resting exactly at the origin gets no cross, but its path is still
    // drawn below.
    if (anchor->selected || p[0] != 0 || p[1] != 0 || p[2] != 0) {
        glPushMatrix();
        anchor->MultGLMatrix();
        glScaled(0.2, 0.2, 0.2);
        glCallList(AxisCrossList);
        glPopMatrix();
    }
    if (!picking && line) anchor->DrawPath(*line);
    glPopName();
}

void MainGLCanvas_cls::DrawManipulator(const LightDataBox* dataBox) {
    // The manipulator is a screen aid, so it is kept out of saved images.
    if (!TheManipulatorState.target || saveImageRequest || !canvasSettings.ShowNavigator.value) return;
    // The data-box frame of an Object filter's target is filled by the Object filter.
    glLineWidth((TheCanvasSettings ? TheCanvasSettings->LineWidth.value : 3.0f) / 3);
    // Switched off so that the scene cannot cover the handles. The test is turned on again at the
    // end, whatever it was before.
    glDisable(GL_DEPTH_TEST);
    const Preference_cls* prefs = services.preferences;
    if (FBOModeActive && prefs && prefs->useFbo.value == 1) {
        // The size must be that of the target being drawn to: the face when rendering through the
        // FBO, otherwise the window.
        manipulatorSet.Draw(faceSize[0], faceSize[1]);
    } else {
        manipulatorSet.Draw(width, height);
    }
    glEnable(GL_DEPTH_TEST);
}

void MainGLCanvas_cls::DrawItemsAndPick(const LightDataBox* dataBox, double pivotDistance, double gridScale) {
    // An abort here leaves the pick requests set, so a click is still answered by a later call.
    if (CheckLongTaskAbort()) return;
    LightSRCCtrl_cls* lights = services.lights;
    const TimeLine_cls* line = services.timeLine;
    const bool items = canvasSettings.ShowItems.value;
    glPointSize(6);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    BackToFixedFunction();

    // Serves both the visible drawing and the pick. GL ignores the name calls outside selection
    // mode, so they do no harm in the first.
    auto drawLightGizmos = [&](bool picking) {
        if (!items || !lights) return;
        for (int i = 0; i < lights->Count(); ++i) {
            glPushName(static_cast<GLuint>(lights->lights[i]->id));
            lights->lights[i]->DrawGizmo(picking, line);
            glPopName();
        }
    };
    DrawCameraAndAnchor(pivotDistance, false);
    drawLightGizmos(false);
    DrawGridFilters(normalizedTime, renderPose, ExposureLevel(services.exposure));
    // The grid is still hidden by nearer surfaces, but it leaves no depth of its own to cover what
    // is drawn later.
    glDepthMask(GL_FALSE);
    DrawGrid(gridScale);
    glDepthMask(GL_TRUE);
    if (items) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        DrawFilterHandles(services.filterLists, dataBox);
        glPopAttrib();
    }

    // The pick draws the same items again in selection mode, under the camera just used for the
    // picture, so the hits match what the user saw.
    if (pickItemRequest || pickManipulatorRequest) {
        const double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
        // The mouse position becomes a fraction of the window: 200 of 800 pixels is 0.25. A window
        // without size gives the middle, 0.5, and avoids a division by zero.
        const float u = width > 0 ? mouseX / static_cast<float>(width) : 0.5f;
        const float v = height > 0 ? mouseY / static_cast<float>(height) : 0.5f;
        BeginPick(ThePickState, u, v, aspect, eyeProjection, renderPose);
        glInitNames();
        // With the depth test off, the items are drawn for picking without regard to the scene's
        // depth.
        glDisable(GL_DEPTH_TEST);
        if (pickItemRequest) {
            drawLightGizmos(true);
            DrawCameraAndAnchor(pivotDistance, true);
            if (items) DrawFilterHandles(services.filterLists, dataBox);
        }
        if (pickManipulatorRequest) DrawManipulator(dataBox);
        EndPick(ThePickState);

        const std::vector<std::vector<GLuint>>& hits = ThePickState.hits;
        // The first hit's first name is the outermost one on the name stack: an object's id or a
        // filter handle's name.
        if (pickItemRequest && !hits.empty() && !hits.front().empty() && hits.front().front() != kNoName) {
            const GLuint name = hits.front().front();
            int list = 0, position = 0;
            // Filter names and object ids arrive in the same unsigned value, so the filter
            // decoding is tried first and what it rejects is taken as an id.
            if (DecodeFilterPickName(name, list, position)) {
                if (services.selectFilter) services.selectFilter(list, position);
            } else {
                const int id = static_cast<int>(name);
                if (services.selectObjectById) services.selectObjectById(id);
                SetManipulatorTarget(SceneObjectById(services, id));
                if (services.deselectFilters) services.deselectFilters();
                // The manipulator's target changed after this frame's items were drawn, so another
                // frame is needed to show it.
                redrawOnceMoreRequest = true;
            }
        }
        // The second name is the axis, so a hit with fewer than two names is not a handle.
        if (pickManipulatorRequest && !hits.empty() && hits.front().size() >= 2 && hits.front()[1] != kNoName) {
            const int axis = static_cast<int>(hits.front()[1]);
            // Clicking the locked axis again releases it: with axis 2 locked, a click on 2 gives
            // -1 and a click on 1 gives 1.
            DragAxisLock = DragAxisLock == axis ? -1 : axis;
        }
        // Cleared whether or not something was hit, so a click into empty space is not tried again
        // in the next frame.
        pickItemRequest = false;
        pickManipulatorRequest = false;
    }

    // The cross at the target is drawn last and without the depth test, so that it shows through
    // the scene. The test is still off on return.
    glDisable(GL_DEPTH_TEST);
    if (items && GroupShown(GetCameraObject())) {
        glColor4f(0.2f, 1, 1, 1);
        glPushMatrix();
        glTranslated(renderPose.target[0], renderPose.target[1], renderPose.target[2]);
        // The size grows with the distance to the pivot (0.2 at a distance of 10), so in
        // perspective the cross looks about the same size at any zoom.
        const double s = 0.02 * pivotDistance;
        glScaled(s, s, s);
        glCallList(AxisCrossList);
        glPopMatrix();
    }
}
