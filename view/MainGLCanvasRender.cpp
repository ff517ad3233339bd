// The scene pass of one frame: every time-dependent object brought to the frame's time,
// the projection, the particles, the eye passes and their composite into the window.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/MainMenuId.h"
#include "core/Preference.h"
#include "core/StatusBarText.h"
#include "data/SnapFrame.h"
#include "filters/FilterCtrl.h"
#include "params/CurrentTime.h"
#include "params/KeyTiming.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/ExposureSettings.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/ShadowSettings.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "view/FrameBufferObject.h"
#include "view/GLDrawUtil.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "view/ImgSequence.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderCtrl.h"
#include "view/StereoSettings.h"
#include "widgets/CommandEvents.h"

namespace {


// In degrees. The width of a flat perspective picture grows with the tangent of half the angle: 90
// degrees gives 1, 120 gives about 1.73, and towards 180 it has no bound. RenderScene applies the
// limit only when the geometry is PROJECTION_PERSPECTIVE.
constexpr double kPerspectiveAngleLimit = 120;

// The status bar's share of a frame that its particle frame's build takes; the eye passes
// share the rest.
constexpr float kFrameBuildShare = 0.05f;

}  // namespace

// Gives one edge length, which RenderScene uses for both the width and the height of an eye image.
// The fisheye edge needs both the caller's consent through nonPlanarRule and a non-planar
// projection in this view; otherwise the plain edge applies.
int MainGLCanvas_cls::GetFBOSize(bool nonPlanarRule) const {
    const CanvasSettings* settings = TheCanvasSettings;
    if (!settings) return CanvasSettings::kBufferEdges[3];
    // Values past the fisheye table fall back to the plain one.
    if (nonPlanarRule && IsNonPlanarProjection() && settings->FBOBufferFishEye.value < 3) {
        return settings->FishEyeBufferEdge();
    }
    return settings->EyeBufferEdge();
}

// Clears whichever draw buffer is selected, so the caller must select it first; RenderScene calls
// this twice for a quad-buffered window. The clear alpha is 1 whatever alpha the colour curve
// yields, and without canvas settings the background is black.
void MainGLCanvas_cls::ClearBackground() {
    float colour[4] = {0, 0, 0, 1};
    if (TheCanvasSettings) TheCanvasSettings->OutColor->GetColor(colour, 0.0f);
    glClearColor(colour[0], colour[1], colour[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!TheCanvasSettings || TheCanvasSettings->GLRenderType.value != 1) return;
    // The checkerboard under a transparent picture: over the window, or for a round picture
    // over the centred square it fills.
    glDepthMask(GL_FALSE);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_CULL_FACE);
    DrawCheckerboard(width, height, IsFisheyeProjection() ? 1 : 2);
    glPopAttrib();
    // The push above saved the depth mask when it was already off, so the pop restores it as off.
    // Without this line later depth writes, and depth clears too, would have no effect.
    glDepthMask(GL_TRUE);
}

// RenderScene calls this at one of two points, chosen by updateOrderType. The early call passes
// the cameraRecord left by the previous frame; the late one passes the record just filled for this
// frame.
void MainGLCanvas_cls::PrepareParticles() {
    if (!canvasSettings.ShowData.value || !services.prepareParticles) return;
    const TimeLine_cls* line = services.timeLine;
    // The build, or the wait for the next-frame worker, comes before the first point: the
    // status bar shows the frame begun meanwhile.
    const DrawProgressPart build(0.0f, kFrameBuildShare);
    SetDrawProgress(0, 1);
    services.prepareParticles(dataFrame, dataPosition, normalizedTime, line ? line->currentFrame : 0, cameraRecord);
    SetDrawProgress(1, 1);
}

// Only appends messages: no setting is changed and nothing is drawn. The tests are independent, so
// one frame can report several unsupported features, each on its own line.
void MainGLCanvas_cls::CheckDirectDisplay() {
    const std::string prefix = "Direct Display Mode does not support ";
    if (!FBOSupported) {
        statusMessage += "FBO is not supported. Plase upgrade your OpenGL environment. You can not use most advanced "
                         "openGL functions on remote desktop.\n";
    }
    const StereoSettings* stereo = services.stereo;
    if (stereo && stereo->EyePassCount() == 2) statusMessage += prefix + "stereogram.\n";
    if (IsFisheyeProjection() || IsPanoramic() || IsEquirectangular() || IsSphericalFisheye()) {
        statusMessage += prefix + "fisheye or panorama.\n";
    }
    if (services.exposure && !services.exposure->IsNeutral()) statusMessage += prefix + "exposure.\n";
    if (CurrentShadowType() != 0) statusMessage += prefix + "shadow volume.\n";
    const TimeLine_cls* line = services.timeLine;
    if (line && line->TimeUseEnsemble.value) statusMessage += prefix + "ensemble averaging\n";
    if (TheCanvasSettings && TheCanvasSettings->GLRenderType.value == 2) statusMessage += prefix + "depth buffer output\n";
}

// Works in a fixed order: shared time values, GL state and textures, camera, clip depths, filters,
// lights, data box, camera record, then the eye passes and the composite. Later steps read what
// earlier ones leave in members, so moving one can feed it values of the previous frame. Direct
// mode and an export request both leave early, and every path returns true.
bool MainGLCanvas_cls::RenderScene() {
    TimeLine_cls* line = services.timeLine;
    LightSRCCtrl_cls* lights = services.lights;
    StereoSettings* stereo = services.stereo;
    const Preference_cls* prefs = services.preferences;
    // These shared values are set before any evaluation or drawing, so code that reads them during
    // this pass finds the frame's own time.
    CurrentNormalizedTime = normalizedTime;
    CurrentTime = dataTime;
    DrawPassTimeValues.frame = frame;
    DrawPassTimeValues.normalizedTime = normalizedTime;
    DrawPassTimeValues.dataTime = dataTime;
    tagRenderer.Clear();
    glGetError();

    InitGL();
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    // The entry point is null where the driver lacks it. With clamping on, a colour value of 1.5
    // would be cut to 1 before it could reach a floating-point buffer.
    if (gl.ClampColor) {
        gl.ClampColor(GL_CLAMP_READ_COLOR, GL_FALSE);
        gl.ClampColor(GL_CLAMP_VERTEX_COLOR, GL_FALSE);
        gl.ClampColor(GL_CLAMP_FRAGMENT_COLOR, GL_FALSE);
    }
    const bool shadersOn = prefs && prefs->useShader.value == 1;
    if (TheShaderCtrl) TheShaderCtrl->inUse = shadersOn;
    if (services.exposure) services.exposure->shaderOn = shadersOn;

    bool textureReloaded = false;
    for (int type = 0; type < 4; ++type) {
        GLAttribute_cls* attribute = services.renderAttribute ? services.renderAttribute(type) : nullptr;
        if (!attribute || !services.updateTexture) continue;
        // The call stands to the left of the || on purpose of order: with textureReloaded first, a
        // reload in slot 0 would short-circuit the update of slot 1 and of all later attributes.
        for (int slot = 0; slot < 2; ++slot) textureReloaded = services.updateTexture(*attribute, slot) || textureReloaded;
    }
    if (textureReloaded && mainFrame) SendMenuEvent(mainFrame, ID_REFRESH_TEXTURE_EDITOR);

    glViewport(0, 0, width, height);
    if (stereo && stereo->quadBufferAvailable) {
        // Both back buffers; the right one stays the draw buffer.
        SelectFrameDrawBuffer(GL_BACK_LEFT);
        ClearBackground();
        SelectFrameDrawBuffer(GL_BACK_RIGHT);
    }
    ClearBackground();
    const bool particlesFirst = !prefs || prefs->updateOrderType.value == 0;
    if (particlesFirst) PrepareParticles();

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Takes the pose that view 0 holds at this moment, before the projection and the view camera
    // are worked out from it. If no view 0 is in the list, this view keeps its own pose.
    if (canvasSettings.DisplayMode.value == VIEW_COPY_OF_VIEW_0) {
        for (MainGLCanvas_cls* other : otherViews) {
            if (other && other->viewNumber == 0) {
                renderPose = other->renderPose;
                freeCamera = other->freeCamera;
            }
        }
    }

    eyeProjection.perspective = EffectiveProjection() != PROJECTION_ORTHOGRAPHIC;
    eyeProjection.tiled = false;
    eyeProjection.outputWidth = width;
    eyeProjection.outputHeight = height;
    // A saved image in tiles: this frame is one tile of the sequence's output.
    const ImgSequence_cls* sequence = CurrentImgSequence;
    if (saveImageRequest && sequence && sequence->tiling && sequence->tilesPerSide >= 1 &&
        !IsNonPlanarProjection()) {
        // n is at least 1 here, so the clamp below has a valid range. With n = 3 the tiles run
        // from 0 to 8: an index of 12 becomes 8 and -1 becomes 0.
        const int n = sequence->tilesPerSide;
        eyeProjection.tiled = true;
        eyeProjection.tilesPerSide = n;
        // An index beyond the grid (typed in the dialog) takes the last tile.
        eyeProjection.tileIndex = std::clamp(sequence->tileIndex, 0, n * n - 1);
        eyeProjection.tiledWidth = sequence->outputWidth;
        eyeProjection.tiledHeight = sequence->outputHeight;
    }
    glMatrixMode(GL_PROJECTION);
    // The clip depths and the view angle are assigned further down, so this call still works with
    // the values eyeProjection held before.
    eyeProjection.Apply(renderPose, true);
    glMatrixMode(GL_MODELVIEW);

    EvaluateCameraObjects();
    UpdateViewCamera();

    // Null when the view has no camera object or one of another type. A VIEW_CAM view then takes
    // its clip depths and angle from depthSettings like any other view.
    auto* camera = dynamic_cast<CameraPath_cls*>(GetCameraObject());
    if (canvasSettings.DisplayMode.value == VIEW_CAM && camera) {
        eyeProjection.nearClip = camera->clipMin;
        eyeProjection.farClip = camera->clipMax;
    } else {
        float nearClip = 0, farClip = 0;
        EvalDepthExpression(depthSettings, nearClip, farClip, static_cast<float>(dataTime), normalizedTime);
        eyeProjection.nearClip = nearClip;
        eyeProjection.farClip = farClip;
    }

    for (const int list : {0, 2, 1}) {
        if (services.filterLists[list]) services.filterLists[list]->EvaluateAll(normalizedTime);
    }
    if (lights) {
        for (int i = 0; i < lights->Count(); ++i) lights->lights[i]->EvaluateWorldTransform(normalizedTime, 0, {});
    }
    // The same target is set again only when the time has changed, so a redraw at an unchanged
    // time leaves the manipulator as it is.
    if (normalizedTime != lastManipulatorTime) {
        if (TheManipulatorState.target) SetManipulatorTarget(TheManipulatorState.target);
        lastManipulatorTime = normalizedTime;
    }

    // The particles are drawn in data space: the camera as they see it. The current time's
    // frame is evaluated last, so the data box holds it while the scene is drawn.
    dataRenderPose = renderPose;
    // Without a data box these copies stand, and data space is the same as world space for both
    // times.
    nextDataRenderPose = nextRenderPose;
    FilterCtrl* world = services.filterLists[2];
    const LightDataBox* dataBox = world ? world->FindValidDataBox() : nullptr;
    if (DataBoxFrame* box = dataBox ? dataBox->frame : nullptr) {
        // The box holds the state of one time only, so each TransformCamera must directly follow
        // the Evaluate for its own time.
        box->Evaluate(nextNormalizedTime);
        box->TransformCamera(nextDataRenderPose, nextNormalizedTime);
        box->Evaluate(normalizedTime);
        box->TransformCamera(dataRenderPose, normalizedTime);
    }
    if (world) world->RunAnalytics(DisplayedFrame);
    if (DisplayedFrame && DisplayedFrame->Source && services.filterLists[1]) {
        const SnapData_cls& source = *DisplayedFrame->Source;
        // The displayed time relative to the source's time at 0: a frame shown at 12.5 from a
        // source whose time there is 10 gives 2.5.
        const double offset = DisplayedFrame->Time - SnapFrame_cls::TimeOf(&source, 0.0f);
        services.filterLists[1]->PrepareFrame(source, normalizedTime, static_cast<float>(offset));
    }

    if (FBOSupported) navigator.DrawGizmo(renderPose);
    for (int type = 0; type < 4; ++type) {
        GLAttribute_cls* attribute = services.renderAttribute ? services.renderAttribute(type) : nullptr;
        if (attribute && services.bakePseudoTextures) {
            services.bakePseudoTextures(*attribute, Pose(renderPose), lights, normalizedTime, dataBox);
        }
    }
    if (TheShaderCtrl) TheShaderCtrl->currentProgram = 0;

    drawnFrame = frame;
    drawnSubFrame = subFrame;
    drawnBlurOffset = blurOffset;
    // Asked again now that the camera objects have been evaluated for this time, so the eye passes
    // get the current answer.
    eyeProjection.perspective = EffectiveProjection() != PROJECTION_ORTHOGRAPHIC;

    double angle = depthSettings.GLPersAngle.value;
    bool limited = canvasSettings.GLGeometry.value == PROJECTION_PERSPECTIVE;
    if (canvasSettings.DisplayMode.value == VIEW_CAM && camera) {
        angle = camera->viewAngle;
        limited = camera->CameraGeometry.value == PROJECTION_PERSPECTIVE;
    }
    // An angle of 150 is drawn as 120, while 119 passes unchanged. In a camera view the camera's
    // own angle and geometry decide, not the canvas settings.
    if (limited && angle >= kPerspectiveAngleLimit) {
        angle = kPerspectiveAngleLimit;
        statusMessage += "View angle is limited to 120 deg in perspective view.\n";
    }
    eyeProjection.viewAngle = angle;

    // The old record must be copied before the next lines overwrite it. The new one is marked 0 in
    // valid although its poses are filled, and this function does not raise the mark again.
    previousCameraRecord = cameraRecord;
    cameraRecord.valid = 0;
    cameraRecord.renderPose = renderPose;
    cameraRecord.dataRenderPose = dataRenderPose;
    cameraRecord.nextDataRenderPose = nextDataRenderPose;

    if (!particlesFirst) PrepareParticles();
    const bool fboMode = !prefs || prefs->useFbo.value != 0;
    FBOModeActive = fboMode;
    FinishFirstTargetsHeap();
    // Leaves before the eye targets are touched, so a pending still request waits for a later
    // frame.
    if (exportDataRequest) return true;  // computed for the exporter, nothing drawn

    if (stereo) {
        // Blur samples run backwards when the time line does: with 8 samples, sample 0 comes first
        // forwards and sample 7 first backwards. Clearing only at the first one keeps what the
        // earlier samples left in the eye targets. Without a time line every frame counts as a
        // first sample.
        const bool firstSample = !line || (line->playDirection >= 0 ? line->blurSample == 0
                                                                   : line->blurSample == line->blurSamples - 1);
        if (firstSample) stereo->ClearEyeTargets();
    }
    EyeCount = stereo ? stereo->EyePassCount() : 1;
    // A useFbo of 1, or no preferences at all, gives 16 bits per channel; another non-zero value
    // gives 8. Zero selects direct drawing.
    const int channelBits = prefs && prefs->useFbo.value != 1 ? 8 : 16;
    RenderProgress.eyeCount = EyeCount;
    const DrawProgressPart eyePasses(kFrameBuildShare, 1.0f);
    for (int e = 0; e < EyeCount; ++e) {
        // Direct Display Mode draws one eye.
        const DrawProgressPart eyeShare(e, fboMode ? EyeCount : 1);
        CurrentEye = e;
        RenderProgress.eye = e;
        const int edge = GetFBOSize(true);
        if (stereo) {
            stereo->eyeImageEdge = edge;
            // Created at first use and then kept in the stereo settings across frames; the size
            // and channel depth are written anew each time, so a changed setting reaches an
            // existing image.
            if (!stereo->eyeImages[e]) stereo->eyeImages[e] = new FrameBufferObject(edge, edge);
            stereo->eyeImages[e]->width = stereo->eyeImages[e]->height = edge;
            stereo->eyeImages[e]->channelBits = channelBits;
        }
        if (fboMode) {
            RenderEyeToFBO(e);
            if (TheCanvasSettings && TheCanvasSettings->GLRenderType.value == 2 && line && line->TimeUseEnsemble.value) {
                statusMessage += "Ensemble averaging for depth buffer output is not supported\n";
            }
        } else {
            directProjection = eyeProjection;
            int eyeMode = 0;
            if (stereo && stereo->StereogramType.value != STEREO_MONOGRAM) {
                const unsigned type = stereo->StereogramEye.value;
                // 2 stands for the right eye, 0 for no parallax and 1 for any other choice. A
                // monogram, or a view without stereo settings, stays at 0.
                eyeMode = type == STEREO_RIGHT ? 2 : type == STEREO_NO_PARALLAX ? 0 : 1;
            }
            RenderDirect(eyeMode);
            CheckDirectDisplay();
            break;
        }
    }
    if (!fboMode) return true;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // For a transparent picture the composite is blended over the checkerboard that
    // ClearBackground drew: at alpha 0.25 a pixel shows a quarter picture and three quarters
    // checkerboard.
    if (TheCanvasSettings && TheCanvasSettings->GLRenderType.value == 1) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (stereo) {
        const int mode = canvasSettings.DisplayMode.value;
        const bool round = (mode == VIEW_FREE || mode == VIEW_COPY_OF_VIEW_0 || mode == VIEW_CAM) &&
                           (IsFisheyeProjection() || IsSphericalFisheye());
        stereo->roundImage = round ? 1 : 0;
        StereoCompositeView view;
        view.width = width;
        view.height = height;
        view.checkerboard = TheCanvasSettings && TheCanvasSettings->GLRenderType.value == 1;
        view.fisheye = IsFisheyeProjection();
        StereoComposite(*stereo, canvasSettings.Distortion.value, view, showStillRequest, statusMessage);
    }
    // The request lasts for one frame, and is cleared only after the composite has read it.
    showStillRequest = false;
    glPopAttrib();

    // Runs after the composite, so a still shown in this same frame is the earlier one. Without an
    // image for eye 0 the request stays set.
    if (takeStillRequest && stereo && stereo->eyeImages[0]) {
        FrameBufferObject* eye = stereo->eyeImages[0];
        // A reference to the pointer itself, so deleting and replacing the image below also
        // updates the one the stereo settings hold.
        FrameBufferObject*& still = stereo->stillImage;
        if (still && (still->width != eye->width || still->height != eye->height ||
                      still->channelBits != eye->channelBits)) {
            FrameBufferObject::Delete(still);
            still = nullptr;
        }
        if (!still) {
            still = new FrameBufferObject(eye->width, eye->height);
            still->channelBits = eye->channelBits;
        }
        still->Make(eye->HasAlpha(), false);
        glDisable(GL_TEXTURE_2D);
        still->Bind(false, false);
        if (gl.BindFramebuffer && gl.BlitFramebuffer) {
            // Only the read binding moves to the eye image; the still bound just before remains
            // the target. Both rectangles have the same size, so the blit copies pixel for pixel
            // without scaling.
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, eye->Framebuffer());
            gl.BlitFramebuffer(0, 0, eye->width, eye->height, 0, 0, eye->width, eye->height, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        }
        FrameBufferObject::Unbind();
        takeStillRequest = false;
    }
    return true;
}
