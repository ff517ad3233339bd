// The eye passes of a frame: the faces of an eye rendered into their targets (with the
// ensemble samples and the per-light shadow pass) and composited into the eye's image, or
// the one pass straight into the window in Direct Display Mode.
#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "core/StatusBarText.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "params/TimeLine.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovRayCtrl.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/ExposureSettings.h"
#include "render/ParticleDrawer.h"
#include "render/ShadowSettings.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "view/FrameBufferObject.h"
#include "view/GLDrawUtil.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "view/GLTexture.h"
#include "view/MainGLCanvas.h"
#include "view/ProjectionPass.h"
#include "view/ShaderCtrl.h"
#include "view/StereoSettings.h"
#include "view/TagRenderer.h"

namespace {


// Null both when there is no World list and when the list finds no valid box. The result is handed
// on as it is to the light and item calls.
const LightDataBox* ValidDataBox(FilterCtrl* world) {
    return world ? world->FindValidDataBox() : nullptr;
}

// Null until the canvas settings exist, so the methods that use the pass test for null before
// touching its targets.
ProjectionPass* ThePass() { return TheCanvasSettings ? SharedProjectionPass() : nullptr; }

// Face targets by non-planar mode.
int FaceCountOf(NonPlanarMode mode) {
    // Indexed directly by the enum value, so the table and the range check below must follow any
    // change to the order or number of NonPlanarMode. A value outside 0 to 6 is treated as a
    // single planar face.
    static const int kFaces[7] = {1, 4, 4, 3, 6, 6, 6};
    return mode >= 0 && mode <= 6 ? kFaces[mode] : 1;
}

// 8 bits only when preferences exist and useFbo is something other than 1; without preferences the
// targets get 16.
int ChannelBits(const Preference_cls* preferences) { return preferences && preferences->useFbo.value != 1 ? 8 : 16; }

bool EnsembleOn(const TimeLine_cls* line) {
    return line && line->TimeUseEnsemble.value;
}

// A target made or resized to edge x edge with the channel bits.
void SizeTarget(FrameBufferObject*& target, int edge, int bits) {
    if (!target) target = new FrameBufferObject(edge, edge);
    target->width = target->height = edge;
    target->channelBits = bits;
}

// The lights that cast shadows: with more than one shining, each has a pass of its own
// after the face's lit scene (RenderShadowLights).
int ShadowCastingLights(const LightSRCCtrl_cls& lights) {
    int count = 0;
    for (int i = 0; i < lights.Count(); ++i) count += lights.lights[i]->CastShadow.value ? 1 : 0;
    return count;
}

// The camera of the face just set up, for label placement, picking and the manipulator.
void SaveFaceMatrices() {
    ManipulatorState& saved = TheManipulatorState;
    glGetDoublev(GL_MODELVIEW_MATRIX, saved.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, saved.projection);
    glGetIntegerv(GL_VIEWPORT, saved.viewport);
}

// The distance to the pivot and the grid scale: the largest power of ten from 0.001 below
// that distance, or 1e-4.
void PivotDistanceAndGridScale(const Pose& pose, double& distance, double& gridScale) {
    const double dx = pose.position[0] - PivotBlock[0];
    const double dy = pose.position[1] - PivotBlock[1];
    const double dz = pose.position[2] - PivotBlock[2];
    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    gridScale = 1e-4;
    // At a distance of 25 the loop stores 0.001, 0.01 and so on up to 10, then stops because 100
    // is not below 25, giving a grid scale of 10. At 0.0005 the loop never runs and 1e-4 stays.
    for (double m = 0.001; m < distance; m *= 10) gridScale = m;
}

}  // namespace

// Widths are meant for a 2048 target and scaled with its size, so a line covers the same share of
// the picture: a width of 2 becomes 0.5 at 512 and 4 at 4096. A null target stands for the window,
// where a width of 3 becomes 1.
float MainGLCanvas_cls::TargetLineWidth(float lineWidth, const FrameBufferObject* target) {
    if (!target) return lineWidth / 3;
    switch (target->width) {
        case 256: return lineWidth * 0.125f;
        case 512: return lineWidth * 0.25f;
        case 1024: return lineWidth * 0.5f;
        case 4096: return lineWidth * 2;
        default: return lineWidth;  // 2048, and also 8192 and 16384
    }
}

void MainGLCanvas_cls::SetTargetLineWidth(const FrameBufferObject* target) {
    glLineWidth(TargetLineWidth(TheCanvasSettings ? TheCanvasSettings->LineWidth.value : 1.0f, target));
}

void MainGLCanvas_cls::ClearFaceBackground() {
    float colour[4] = {0, 0, 0, 1};
    if (TheCanvasSettings) TheCanvasSettings->BGColor->GetColor(colour, 0.0f);
    // Render type 1 clears to alpha 0, so untouched pixels stay transparent; the other types clear
    // to opaque. It is set before the fog step, which receives all four components.
    colour[3] = TheCanvasSettings && TheCanvasSettings->GLRenderType.value == 1 ? 0.0f : 1.0f;
    FilterCtrl* world = services.filterLists[2];
    if (const FilterBase_cls* fog = world ? world->FindValid(FILTER_ROLE_FOG) : nullptr) {
        // Not every filter kind supplies this job, so the pointer is tested; without one the plain
        // background colour is used.
        if (const auto blend = KindJobs(fog->Kind()).blendClearColour) blend(*fog, normalizedTime, colour);
    }
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Prepares everything RenderFaces relies on: the sizes in the pass, the allocated face, ensemble
// and scratch targets, and the eye mode. Only then are the faces drawn and composited into the
// eye's image.
void MainGLCanvas_cls::RenderEyeToFBO(int eye) {
    ProjectionPass* pass = ThePass();
    if (!pass) return;
    // Re-composited from the last frame's faces; a view without faces yet renders them.
    if ((recompositeOnly || showStillRequest) && pass->faceTargets[0] && pass->faceTargets[0]->IsCreated()) {
        CompositeEye(eye);
        recompositeOnly = false;
        return;
    }
    recompositeOnly = false;
    const int edge = TheCanvasSettings ? TheCanvasSettings->EyeBufferEdge() : 2048;
    faceSize[0] = faceSize[1] = edge;
    // faceSize and maskSize are kept equal to the target edge. RenderFace and RenderShadowLights
    // take their viewport from maskSize, so a different value would draw faces that do not fill
    // their targets.
    pass->faceSize = pass->maskSize = edge;
    pass->outputWidth = eyeProjection.outputWidth;
    pass->outputHeight = eyeProjection.outputHeight;
    const int bits = ChannelBits(services.preferences);
    const int faces = FaceCountOf(GetNonPlanarMode());
    for (int i = 0; i < faces; ++i) {
        SizeTarget(pass->faceTargets[i], edge, bits);
        if (EnsembleOn(services.timeLine)) SizeTarget(pass->ensembleTargets[i], edge, bits);
    }
    // Sized whether or not shadows are on, so RenderFaces can call Make on it without a null test
    // once it finds more than one shadow light.
    SizeTarget(shadowScratchTarget, edge, bits);

    // eyeMode selects the camera offset, while eye selects the image written. They can differ:
    // with STEREO_LEFT, eye 1 still fills its own image but from the left camera, mode 1. Mode 0
    // is used for a monogram, for no parallax and without stereo settings.
    int eyeMode = eye == 0 ? 1 : 2;
    if (const StereoSettings* stereo = services.stereo) {
        const unsigned type = stereo->StereogramEye.value;
        if (stereo->StereogramType.value == STEREO_MONOGRAM || type == STEREO_NO_PARALLAX) {
            eyeMode = 0;
        } else if (type == STEREO_LEFT) {
            eyeMode = 1;
        } else if (type == STEREO_RIGHT) {
            eyeMode = 2;
        }
    } else {
        eyeMode = 0;
    }
    // The warps of a non-planar view take their own share of the percentage after the faces.
    const float faceShare = IsNonPlanarProjection() ? 0.9f : 1.0f;
    {
        const DrawProgressPart faces(0.0f, faceShare);
        RenderFaces(eyeMode, edge);
    }
    // The face passes leave the view matrix of the last face and sample loaded, including any eye,
    // fisheye or focal-blur change, so the frame's own pose is loaded again.
    renderPose.LoadViewMatrix();
    // The warps and composites of a non-planar view's large targets take seconds on their
    // own: an aborted eye is left empty.
    if (IsNonPlanarProjection() && CheckLongTaskAbort()) return;
    const DrawProgressPart composite(faceShare, 1.0f);
    CompositeEye(eye);
}

// Loops over faces and, within each, over ensemble samples. A sample is the lit scene, then the
// per-light passes if more than one light casts shadows, then accumulation into the face. The pose
// built per face goes through facePassPose, which RenderFace and RenderShadowLights both read.
void MainGLCanvas_cls::RenderFaces(int eyeMode, int edge) {
    ProjectionPass* pass = ThePass();
    TimeLine_cls* line = services.timeLine;
    LightSRCCtrl_cls* lights = services.lights;
    double pivotDistance = 0, gridScale = 1e-4;
    PivotDistanceAndGridScale(renderPose, pivotDistance, gridScale);
    const LightDataBox* dataBox = ValidDataBox(services.filterLists[2]);

    int shadowLights = 0;
    if (CurrentShadowType() != 0 && lights) {
        for (int i = 0; i < lights->Count(); ++i) {
            if (lights->lights[i]->Enable.value && lights->lights[i]->CastShadow.value) ++shadowLights;
        }
    }
    // One shadow light is handled inside the ordinary lit scene; the scratch target is needed only
    // from two lights on, when each is drawn apart and added. Texturing is switched off because
    // Make leaves it on.
    if (shadowLights > 1) {
        shadowScratchTarget->Make(true, false);
        glDisable(GL_TEXTURE_2D);
    }

    directProjection = eyeProjection;
    directProjection.viewportWidth = directProjection.viewportHeight = edge;
    const bool depthOutput = TheCanvasSettings && TheCanvasSettings->GLRenderType.value == 2;
    const NonPlanarMode mode = GetNonPlanarMode();
    if (IsFisheyeProjection()) {
        directProjection.viewAngle = mode == NONPLANAR_FISHEYE_B ? 126.8698 : 94;
        directProjection.outputWidth = directProjection.outputHeight = edge;
    }
    const bool ensemble = EnsembleOn(services.timeLine);
    // The ensemble samples share the time line's sample count with motion blur.
    const int samples = ensemble && line ? std::max(1, line->blurSamples) : 1;
    const int faces = FaceCountOf(mode);
    FaceCount = faces;
    const auto* camera = dynamic_cast<const CameraPath_cls*>(GetCameraObject());

    // The status bar counts the face passes: "(2/6)" after the percentage, which covers the
    // whole eye: each face and each of its samples is its share, split between the lit scene
    // and the per-light passes.
    const int lightPasses = shadowLights > 1 ? ShadowCastingLights(*lights) : 0;
    RenderProgress.passCount = faces;
    for (int j = 0; j < faces; ++j) {
        CurrentFace = j;
        RenderProgress.passIndex = j;
        Pose pose = renderPose;
        if (StereoSettings* stereo = services.stereo) {
            stereo->EvaluateParameters(normalizedTime);
            stereo->OffsetEye(pose, eyeMode);
        }
        if (canvasSettings.DisplayMode.value == VIEW_CAM && mode != NONPLANAR_NONE && camera) {
            pose.orientation.YawPitchRoll(0, camera->FishEyeOffset.value, 0);
        }
        // Stored before the extra fisheye tilt below, so eyePoses holds the eye's camera without
        // it, while facePassPose includes it.
        eyePoses[eyeMode >= 0 && eyeMode < 3 ? eyeMode : 0] = pose;
        if (mode == NONPLANAR_FISHEYE_B) pose.orientation.YawPitchRoll(0, -35.2643, 0);
        facePassPose = pose;
        for (int k = 0; k < samples; ++k) {
            // With 6 faces and 4 samples, face 2 sample 1 is part 9 of 24. The nested part below
            // divides that slice again: with 3 light passes the lit scene takes the first of 4
            // shares.
            const DrawProgressPart sampleShare(j * samples + k, faces * samples);
            if (TheShaderCtrl) TheShaderCtrl->SetEnsembleUniforms(k);
            {
                const DrawProgressPart litScene(0, 1 + lightPasses);
                RenderFace(j, k, depthOutput, ensemble, shadowLights, dataBox, pivotDistance, gridScale);
            }
            if (shadowLights > 1) RenderShadowLights(j, k, ensemble, dataBox, edge);
            // Runs before the abort check, because RenderFace leaves its target bound and relies
            // on this call to close it even when the sample was cut short.
            if (pass) {
                pass->AccumulateEnsembleSample(j, ensemble, line && line->TimeUseGammaEnsemble.value, k, samples);
            }
            // Leaves only the sample loop. The remaining faces still go through RenderFace, which
            // clears them and returns, so no face keeps a picture from an earlier frame.
            if (CheckLongTaskAbort()) break;
        }
    }
    RenderProgress.passIndex = 0;
    RenderProgress.passCount = 1;
}

namespace {

// The BG filters of the World list, in list order, after the clear and before the lights.
void DrawBackgroundFilters(double normalizedTime) {
    FilterCtrl* world = FilterCtrlForKind(FILTER_BG);
    if (!world) return;
    FilterDrawContext context;
    context.time = normalizedTime;
    world->DrawPass(FilterDrawPass::Background, context);
}

// The pose of sample k of the face pass: the POV-Ray focal-blur camera of that sample
// from sample 1 on, so the ensemble blurs what the renderer will blur. "Stereo Focus"
// takes the distance where the toe-in axes cross, as the scene writer does.
Pose SamplePose(const Pose& facePassPose, int sample, StereoSettings* stereo) {
    // Sample 0 is the unmoved camera, so a render without the ensemble is never shifted. Both
    // callers use the same function with the same sample number, which keeps the light passes
    // aligned with the lit scene they are added to.
    if (sample <= 0 || !ThePovRayCtrl) return facePassPose;
    const double focusDistance = stereo ? stereo->UpdateEyeDistance() : 0.0;
    Pose pose = ThePovRayCtrl->focalBlur->OffsetCamera(facePassPose.orientation, facePassPose, PivotBlock, sample,
                                                       focusDistance);
    pose.LoadViewMatrix();
    return pose;
}

// The Info filters' labels of this pass's frame, at the positions drawn: queued, projected
// and drawn a batch at a time with the drawing's check after each, since a wide range labels
// every particle of every face. None after an abort. They come after the face's particles,
// at the end of its share of the percentage.
void DrawParticleLabels(TagRenderer& labels, FilterCtrl* infoList, int width, int height) {
    labels.Clear();
    if (DisplayedFrame == nullptr || !DisplayedSortKeys || !infoList || CheckLongTaskAbort()) return;
    const DrawProgressPart afterParticles(1.0f, 1.0f);
    // Index of the first queued tag not yet drawn. Each batch projects and draws from here to the
    // end, then moves it up, so no label is drawn twice.
    std::size_t shown = 0;
    bool stopped = false;
    const auto drawQueued = [&] {
        labels.ProjectTags(shown);
        stopped = !labels.DrawTags(width, height, shown);
        shown = labels.tags.size();
    };
    infoList->QueueParticleLabels(*DisplayedFrame, DisplayedSortKeys.get(), DrawCount,
                                  [&](const std::string& text, float x, float y, float z) {
                                      labels.AddTag(text, x, y, z);
                                      if (labels.tags.size() - shown >= TagRenderer::kTagsPerBatch) drawQueued();
                                      // Returning false tells the filter list to stop queueing
                                      // once a batch was interrupted.
                                      return !stopped;
                                  });
    // Draws the last, partly filled batch, which never reached the size that triggers drawing
    // inside the callback.
    if (!stopped) drawQueued();
}

}  // namespace

// Draws one sample of one face. The order matters: matrices first, since the uniforms and labels
// use them, then clear, stencil, background, lights, data, items, labels and manipulator. The
// attribute push around the drawing must be matched on every way out.
void MainGLCanvas_cls::RenderFace(int face, int sample, bool depthOutput, bool ensembleOn, int shadowLightCount,
                                  const LightDataBox* dataBox, double pivotDistance, double gridScale) {
    ProjectionPass* pass = ThePass();
    if (!pass || !pass->faceTargets[face]) return;
    Pose pose = SamplePose(facePassPose, sample, services.stereo);
    FrameBufferObject* target = ensembleOn ? pass->ensembleTargets[face] : pass->faceTargets[face];
    // The face target is made even when drawing goes to the ensemble target, because CompositeEye
    // reads its picture from the face targets.
    pass->faceTargets[face]->Make(true, depthOutput);
    if (ensembleOn) pass->ensembleTargets[face]->Make(true, depthOutput);
    glDisable(GL_TEXTURE_2D);  // making a target leaves texturing on
    target->Bind(true, false);

    ViewProjection projection = eyeProjection;
    projection.viewportWidth = projection.viewportHeight = pass->maskSize;
    const NonPlanarMode mode = GetNonPlanarMode();
    pass->SetupFace(projection, pose, static_cast<unsigned>(face), mode);
    projection.Apply(pose, true);
    pose.LoadViewMatrix();
    SaveFaceMatrices();
    const ManipulatorState& saved = TheManipulatorState;
    if (TheShaderCtrl) {
        const double* p = saved.projection;
        // These two values turn normalized depth into inverse distance: 1/distance = depth * a +
        // b. For a perspective matrix with near 1 and far 100, p[10] is about -1.0202, p[11] is -1
        // and p[14] about -2.0202, giving a = -0.495 and b = 0.505. Depth -1 then yields 1, and
        // depth 1 yields 0.01.
        TheShaderCtrl->SetViewportUniforms(saved.viewport, static_cast<float>(1 / p[14]),
                                           static_cast<float>(-p[10] / (p[11] * p[14])));
    }

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ClearFaceBackground();
    // After an abort the face is left empty: what is drawn already stays in the faces before.
    if (CheckLongTaskAbort()) {
        glPopAttrib();
        return;
    }
    if (TheGLInfo().stencilBits > 0 && IsFisheyeProjection() && pass->MarkFaceStencil(face, mode)) {
        glEnable(GL_STENCIL_TEST);
        // A zero write mask freezes the marks that MarkFaceStencil made, and the test lets drawing
        // through only where the stencil is still 0. The attribute pop at the end removes both.
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, 0, 255);
    }
    DrawBackgroundFilters(normalizedTime);
    LightSRCCtrl_cls* lights = services.lights;
    if (lights) {
        // With fewer than two shadow lights all the lighting is done in this one pass. Otherwise
        // the lights are set up for a pass that RenderShadowLights completes, adding each shadow
        // light's picture afterwards.
        if (shadowLightCount < 2) {
            lights->ApplyGLLights(normalizedTime, sample, dataBox);
        } else {
            lights->ApplyGLLightsForPass(normalizedTime, sample, CurrentShadowType(), dataBox);
        }
    }
    particleShadowLight = 0;
    // Drops the depth the background filters wrote, so data and items always appear in front of
    // them. Colour and stencil are kept.
    glClear(GL_DEPTH_BUFFER_BIT);
    SetTargetLineWidth(target);
    DrawDataAndItems(face, shadowLightCount, sample);
    // Line width is global GL state that the data drawing may have changed, so it is set again for
    // the items.
    SetTargetLineWidth(target);
    DrawItemsAndPick(dataBox, pivotDistance, gridScale);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    DrawParticleLabels(tagRenderer, services.filterLists[0], faceSize[0], faceSize[1]);
    DrawManipulator(dataBox);
    glPopAttrib();
    // The target stays bound: the ensemble accumulation closes it.
}

// For each shadow-casting light, draws the scene into the scratch target and then adds that
// picture to the face. It must follow RenderFace for the same face and sample, since it adds to
// what that call left in the target.
void MainGLCanvas_cls::RenderShadowLights(int face, int sample, bool ensembleOn, const LightDataBox* dataBox,
                                          int edge) {
    ProjectionPass* pass = ThePass();
    LightSRCCtrl_cls* lights = services.lights;
    if (!pass || !lights || !shadowScratchTarget) return;
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    FrameBufferObject* faceTarget = pass->faceTargets[face];
    // The lit scene had the first share of the face's sample (RenderFaces).
    const int shares = 1 + ShadowCastingLights(*lights);
    int lightPass = 0;
    for (int i = 0; i < lights->Count() && !CheckLongTaskAbort(); ++i) {
        if (!lights->lights[i]->CastShadow.value) continue;
        // Pre-incremented because share 0 belongs to the lit scene: with two casting lights these
        // passes are shares 1 and 2 of 3. Lights skipped above do not use up a share.
        const DrawProgressPart share(++lightPass, shares);
        shadowScratchTarget->Bind(true, false);
        Pose pose = SamplePose(facePassPose, sample, services.stereo);
        ViewProjection projection = eyeProjection;
        projection.viewportWidth = projection.viewportHeight = pass->maskSize;
        pass->SetupFace(projection, pose, static_cast<unsigned>(face), GetNonPlanarMode());
        projection.Apply(pose, true);
        pose.LoadViewMatrix();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        SetTargetLineWidth(faceTarget);
        DrawDataAndItemsForLight(face, sample, i);
        glPopAttrib();
        SetTargetLineWidth(faceTarget);
        DrawManipulator(dataBox);
        // No new projection is made here: the tags are drawn at the positions last projected.
        tagRenderer.DrawTags(faceSize[0], faceSize[1]);
        FrameBufferObject::Unbind();

        // The light's lit picture added to the face.
        FrameBufferObject* target = ensembleOn ? pass->ensembleTargets[face] : faceTarget;
        target->Bind(false, false);
        glMatrixMode(GL_PROJECTION);
        // Both matrices are saved because the quad needs a flat projection of its own. The matrix
        // mode is named again before each pop, since a pop acts on whichever stack is current.
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        if (gl.BlendFuncSeparate) {
            // Colour is added, weighted by source alpha. Alpha is joined as coverage: 0.5 onto 0.8
            // gives 0.5 * 0.2 + 0.8 = 0.9, so it stays within 1. The fallback blends alpha like
            // colour, and the same values give 0.25 + 0.8 = 1.05.
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
        DrawTextureNameQuad2D(shadowScratchTarget->ColorTexture(), edge, edge, edge, edge, 0, 0, true);
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        FrameBufferObject::Unbind();
    }
    // Reset after the loop, so an abort that ends it early also leaves the flag cleared for later
    // drawing.
    SingleLightPass = false;
}

// Brings the finished faces into the eye's image: a planar view copies face 0 directly, a
// non-planar one goes through CompositeNonPlanar. The exposure's alpha and blendFlag are changed
// for the duration and put back on both ways out after that point.
void MainGLCanvas_cls::CompositeEye(int eye) {
    ProjectionPass* pass = ThePass();
    StereoSettings* stereo = services.stereo;
    ExposureSettings* exposure = services.exposure;
    const TimeLine_cls* line = services.timeLine;
    if (!pass || !stereo || !stereo->eyeImages[eye] || !pass->faceTargets[0]) return;
    // With motion blur each frame gets an equal weight: 4 blurSamples give 0.25, so four such
    // pictures added together weigh 1. The maximum avoids a division by zero.
    const float weight = line && line->TimeUseMotionBlur.value ? 1.0f / static_cast<float>(std::max(1, line->blurSamples))
                                                               : 1.0f;
    if (exposure) {
        exposure->alpha = weight;
        exposure->blendFlag = 1;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    FrameBufferObject* target = stereo->eyeImages[eye];
    target->Make(true, false);
    glDisable(GL_TEXTURE_2D);
    target->Bind(false, false);
    float out[4] = {0, 0, 0, 1};
    if (TheCanvasSettings) TheCanvasSettings->OutColor->GetColor(out, 0.0f);
    glClearColor(out[0], out[1], out[2], out[3]);
    if (IsNonPlanarProjection()) {
        CompositeNonPlanar(target->width, target->height, eye);
        FrameBufferObject::Unbind();
        glPopAttrib();
        if (exposure) {
            exposure->alpha = 1;
            exposure->blendFlag = 0;
        }
        return;
    }
    const FrameBufferObject* source = pass->faceTargets[0];
    GLuint texture = source->ColorTexture();
    // Render type 2 shows the depth picture, but falls back to the colour texture when the face
    // has no depth texture.
    if (TheCanvasSettings && TheCanvasSettings->GLRenderType.value == 2 && source->DepthTexture() != 0) {
        texture = source->DepthTexture();
    }
    // 0.4545 is 1 / 2.2 and applies only when the samples were accumulated with the gamma
    // ensemble; otherwise 1 leaves the values unchanged.
    const float gamma = line && line->TimeUseEnsemble.value && line->TimeUseGammaEnsemble.value ? 0.4545f : 1.0f;
    if (exposure) exposure->Apply(gamma);
    stereo->SetEyeColorMask(eye);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1, 1, 1, 1);
    const int edge = target->width;
    DrawTextureNameQuad2D(texture, edge, edge, edge, edge, 0, 0, true);
    // The mask set for this eye would also limit later clears and draws, so all channels are
    // opened again.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (exposure && exposure->Active()) {
        ReportGLError("END");
        UnbindShaderProgram();
    }
    FrameBufferObject::Unbind();
    glPopAttrib();
    if (exposure) {
        exposure->alpha = 1;
        exposure->blendFlag = 0;
    }
}

// Works in two stages: the faces are warped into the square compositeTarget, where grid and mask
// are applied, and the result is then drawn into the eye's image, flat or over the distortion
// mesh. An early return is covered by CompositeEye, which unbinds the target and pops the
// attributes.
void MainGLCanvas_cls::CompositeNonPlanar(int width, int height, int eye) {
    ProjectionPass* pass = ThePass();
    if (!pass) return;
    ExposureSettings* exposure = services.exposure;
    const TimeLine_cls* line = services.timeLine;
    const NonPlanarMode mode = GetNonPlanarMode();
    const bool round = mode == NONPLANAR_FISHEYE || mode == NONPLANAR_FISHEYE_B;
    const bool grid = round && canvasSettings.FisheyeGrid.value;
    const bool distortion = round && canvasSettings.Distortion.value;
    const float gamma = line && line->TimeUseEnsemble.value && line->TimeUseGammaEnsemble.value ? 0.4545f : 1.0f;
    const bool depthOutput = TheCanvasSettings && TheCanvasSettings->GLRenderType.value == 2;
    glClear(GL_STENCIL_BUFFER_BIT);

    const int h = GetFBOSize(true);
    SizeTarget(compositeTarget, h, ChannelBits(services.preferences));
    const StereoSettings* stereo = services.stereo;
    compositeTarget->Make(true, false);
    glDisable(GL_TEXTURE_2D);
    compositeTarget->Bind(true, false);
    float out[4] = {0, 0, 0, 1};
    if (TheCanvasSettings) TheCanvasSettings->OutColor->GetColor(out, 0.0f);
    glClearColor(out[0], out[1], out[2], out[3]);
    glEnable(GL_TEXTURE_2D);
    switch (mode) {
        case NONPLANAR_FISHEYE:
        case NONPLANAR_FISHEYE_B:
            pass->WarpFisheye(eyeProjection.viewAngle, width, height, stereo, eye, depthOutput,
                              mode == NONPLANAR_FISHEYE_B);
            break;
        case NONPLANAR_PANORAMIC:
            pass->WarpPanoramic(eyeProjection.viewAngle, width, height, stereo, eye, depthOutput);
            break;
        case NONPLANAR_EQUIRECTANGULAR: pass->WarpEquirect(width, height, stereo, eye, depthOutput); break;
        case NONPLANAR_DUAL_FISHEYE: pass->WarpDualFisheye(width, height, stereo, eye, depthOutput); break;
        case NONPLANAR_SPHERICAL_FISHEYE: pass->WarpSphericalFisheye(width, height, stereo, eye, depthOutput); break;
        default: break;
    }
    FrameBufferObject::Unbind();
    if (CheckLongTaskAbort()) return;  // the eye is left empty (RenderEyeToFBO)

    glEnable(GL_BLEND);
    if (grid) {
        BuildFisheyeGridTexture();
        compositeTarget->Bind(false, false);
        glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
        if (gl.BlendColor) gl.BlendColor(0.5f, 0.25f, 0.25f, 1);
        // The result is texel * constant + picture * (1 - texel). A black texel leaves the picture
        // alone; a white one replaces it with the constant, 0.5 red and 0.25 green and blue.
        glBlendFunc(GL_CONSTANT_COLOR, GL_ONE_MINUS_SRC_COLOR);
        DrawTextureQuad2D(FisheyeGridTexture, h, h, h, h, 0, 0, true);
        if (gl.BlendColor) gl.BlendColor(1, 1, 1, 1);
        FrameBufferObject::Unbind();
    }
    if (distortion) {
        compositeTarget->Bind(false, false);
        // Multiplies the picture by the mask: 0.8 under a mask value of 0.5 becomes 0.4, and black
        // mask areas blank it.
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        DrawTextureQuad2D(DefaultMaskTexture, h, h, h, h, 0, 0, true);
        FrameBufferObject::Unbind();
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    if (exposure) exposure->Apply(gamma);
    glColor4f(1, 1, 1, 1);
    const DistortionMesh* mesh = TheCanvasSettings ? TheCanvasSettings->distortionMesh.get() : nullptr;
    if (distortion) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, compositeTarget->ColorTexture());
        BeginDistortionMeshPass(width, height);
        // Without a loaded mesh nothing is drawn in this branch. The extent tests also guard the
        // divisions below.
        if (mesh && mesh->loaded && mesh->xExtent > 0 && mesh->zExtent > 0) {
            // Scales the mesh to 10 units deep and 10 times the aspect ratio wide. At 1920 x 1080
            // with an xExtent of 20, sx is 1.7778 * 10 / 20 = 0.889. Heights use sx too.
            const double sx = static_cast<double>(width) / height * 10 / mesh->xExtent, sz = 10 / mesh->zExtent;
            glBegin(GL_QUADS);
            for (std::size_t i = 0; i < mesh->vertexIndices.size(); ++i) {
                // Indices in the mesh count from 1, hence the subtraction. Positions and texture
                // coordinates have separate index lists that are walked together, so
                // textureIndices must be at least as long as vertexIndices; every four entries
                // form one quad.
                const int v = mesh->vertexIndices[i] - 1, t = mesh->textureIndices[i] - 1;
                glTexCoord2f(mesh->u[t], mesh->v[t]);
                glVertex3d(mesh->x[v] * sx, mesh->y[v] * sx, -mesh->z[v] * sz);
            }
            glEnd();
        }
    } else {
        if (stereo) stereo->SetEyeColorMask(eye);
        // Centres a square as high as the image: at 1920 x 1080 it is 1080 wide and starts at x =
        // 420.
        DrawTextureNameQuad2D(compositeTarget->ColorTexture(), width, height, height, height, (width - height) / 2, 0,
                              true);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (exposure && exposure->Active()) {
        ReportGLError("END");
        UnbindShaderProgram();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

// Draws the scene once, as sample 0 with no separate shadow passes and no targets in between. The
// camera steps repeat those of RenderFaces in the same order, so a change to the eye offset or
// fisheye turns belongs in both.
void MainGLCanvas_cls::RenderDirect(int eyeMode) {
    double pivotDistance = 0, gridScale = 1e-4;
    PivotDistanceAndGridScale(renderPose, pivotDistance, gridScale);
    const LightDataBox* dataBox = ValidDataBox(services.filterLists[2]);
    Pose pose = renderPose;
    if (StereoSettings* stereo = services.stereo) {
        stereo->EvaluateParameters(normalizedTime);
        stereo->OffsetEye(pose, eyeMode);
    }
    const auto* camera = dynamic_cast<const CameraPath_cls*>(GetCameraObject());
    const NonPlanarMode mode = GetNonPlanarMode();
    if (canvasSettings.DisplayMode.value == VIEW_CAM && mode != NONPLANAR_NONE && camera) {
        pose.orientation.YawPitchRoll(0, camera->FishEyeOffset.value, 0);
    }
    if (mode == NONPLANAR_FISHEYE_B) pose.orientation.YawPitchRoll(0, -35.2643, 0);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ClearFaceBackground();
    // Only the viewport size is replaced; the other fields of directProjection keep what was last
    // stored in them.
    directProjection.viewportWidth = width;
    directProjection.viewportHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    directProjection.Apply(pose, false);
    pose.LoadViewMatrix();
    SaveFaceMatrices();
    // Round points cut their circle in window pixels: the programs need this viewport too.
    if (TheShaderCtrl) {
        const double* p = TheManipulatorState.projection;
        TheShaderCtrl->SetViewportUniforms(TheManipulatorState.viewport, static_cast<float>(1 / p[14]),
                                           static_cast<float>(-p[10] / (p[11] * p[14])));
    }

    DrawBackgroundFilters(normalizedTime);
    if (services.lights) services.lights->ApplyGLLights(normalizedTime, 0, dataBox);
    SetTargetLineWidth(nullptr);
    DrawDataAndItems(0, 0, 0);
    SetTargetLineWidth(nullptr);
    DrawItemsAndPick(dataBox, pivotDistance, gridScale);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    // All tags are projected again with the matrices of this pass, since positions from another
    // camera would put the labels in the wrong place.
    tagRenderer.ProjectTags();
    tagRenderer.DrawTags(previewWidth, previewHeight);
    DrawManipulator(dataBox);
    glPopAttrib();
}
