// One frame of a view: the redraw request, the paint handler's skip rules, the frame
// itself, its time values and the poses published to scripts.
#include <wx/dcclient.h>

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "core/LongTaskAbort.h"
#include "core/MainMenuId.h"
#include "core/Preference.h"
#include "core/StatusBarText.h"
#include "filters/FilterCtrl.h"
#include "data/DataSequence.h"
#include "params/PlaybackClock.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "scripting/LuaObjectInfo.h"
#include "scripting/LuaTable.h"
#include "view/FrameBufferObject.h"
#include "view/GLInfo.h"
#include "view/GLCanvasCtrl.h"
#include "view/ImgSequence.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderCtrl.h"
#include "view/StereoSettings.h"
#include "widgets/CommandEvents.h"

namespace {


bool QuadBufferOutput(const StereoSettings* stereo) { return stereo && stereo->quadBufferAvailable; }

// An output step into each back buffer the window shows: with quad buffering the left
// one, then the right one, which stays the draw buffer; otherwise the current one.
template <class Draw>
void IntoEachBackBuffer(bool quad, Draw draw) {
    if (quad) {
        SelectFrameDrawBuffer(GL_BACK_LEFT);
        draw(true);
        SelectFrameDrawBuffer(GL_BACK_RIGHT);
    }
    draw(!quad);
}

}  // namespace

void (*SelectFrameDrawBuffer)(unsigned int buffer) = [](unsigned int buffer) { glDrawBuffer(buffer); };

void MainGLCanvas_cls::Redraw(bool force) {
    RedrawOnce(force);
    if (viewNumber != 0) return;
    for (MainGLCanvas_cls* other : otherViews) {
        if (other && other->viewNumber == 4 && other->IsShownOnScreen() &&
            other->canvasSettings.DisplayMode.value == VIEW_COPY_OF_VIEW_0) {
            other->RedrawOnce(force);
        }
    }
}

void MainGLCanvas_cls::RedrawOnce(bool force) {
    TimeLine_cls* line = services.timeLine;
    if (!force && line && line->frameClock && viewNumber >= 0 && viewNumber < 5) {
        const std::int64_t now = line->frameClock->NowMs();
        // A last paint later than now was timed by another time line's clock.
        const std::int64_t last = ViewLastPaintMs[viewNumber];
        if (now >= last && now - last < line->framePeriodMs) return;
        ViewLastPaintMs[viewNumber] = now;
    }
    ++PendingRedrawCount;
    const bool forceRefresh = services.preferences && services.preferences->forceRefresh.value == 1;
    Refresh(false);
    // Before the first swap the frame is painted at once. GTK refuses a paint DC outside a
    // paint event, so it is the toolkit's repaint, run now.
    if (!FirstSwapDone && !QuadBufferOutput(services.stereo) && !forceRefresh) Update();
}

void MainGLCanvas_cls::Refresh(bool eraseBackground, const wxRect* rect) {
    repaintAsked = true;
    handAbortsAtRepaintAsk = HandAbortCount.load();
    GLCanvasBase_cls::Refresh(eraseBackground, rect);
}

void MainGLCanvas_cls::OnPaint(wxPaintEvent& event) {
    // A paint DC in every case (the toolkit's rule), gone before GL draws: under GTK 3 a
    // paint DC alive during the swap has the toolkit's own buffer copied over the frame.
    { wxPaintDC validate(this); }
    const bool startup = services.startupInProgress && services.startupInProgress->load();
    const bool loadLock = GbGLLockForLoadingData.load() != 0;
    if (loadLock) {
        std::fputs("LockLoading\n", stdout);
        std::fflush(stdout);
    }
    const bool filtersMissing = services.filterListsReady && !services.filterListsReady();
    // A snapshot's interpolation is waited for by joining its thread, so no paint can come
    // in between.
    if (filtersMissing || !IsShownOnScreen() || PaintInProgress || loadLock || startup || FrameBusy) {
        event.Skip();
        return;
    }
    // The main window's own repaint may paint the view within it (a list closing over the
    // view uncovers it): the status bar would then show no progress until the whole draw
    // ended. The view's own repaint, asked for here, draws the frame instead (once).
    if (!paintPostponed && services.statusBarRepaints && !services.statusBarRepaints()) {
        paintPostponed = true;
        // Asked for when the repaint it stands for was.
        GLCanvasBase_cls::Refresh(false);
        event.Skip();
        return;
    }
    paintPostponed = false;
    PaintStopWatch().Start();
    if (AbortRequested.load()) inertiaRotation = false;
    BeginLongTaskAbortChecks();
    if (std::exchange(repaintAsked, false)) CutRepaintAskedBeforeHandAbort(handAbortsAtRepaintAsk);
    if (const TimeLine_cls* line = services.timeLine) {
        NoteShownFrame(line->currentFrame, line->currentSubFrame, line->blurSample);
    }
    FrameBlendType = services.preferences ? services.preferences->blendType.value : 0;
    FrameUseFBO = services.preferences ? services.preferences->useFbo.value : 0;

    for (const int list : {2, 1, 0}) {
        if (services.filterLists[list]) services.filterLists[list]->CompileScripts();
    }
    PaintDirectly();
    for (const int list : {0, 1, 2}) {
        if (services.filterLists[list]) services.filterLists[list]->CloseScripts();
    }
    if (exportDataRequest && services.exportDataFrame) services.exportDataFrame(*this);
    // An abort ends this pass, and this view's inertia with it. Left set, it would stop any
    // script that runs past a count check before some view paints again (a reader thread's
    // data script, an expression), which nobody asked to abort.
    if (AbortRequested.exchange(false)) inertiaRotation = false;

    PendingRedrawCount = 0;
    PaintInProgress = false;
    IdleRepeatRequested = false;
    RenderProgress.percent = -1;
    RenderProgress.phase = 0;
    if (services.updateStatusBar) services.updateStatusBar();
    if (TextureEditorRefreshPending && mainFrame) {
        SendMenuEvent(mainFrame, ID_REFRESH_TEXTURE_EDITOR);
        TextureEditorRefreshPending = false;
    }
    event.Skip();
}

void MainGLCanvas_cls::PaintDirectly() {
    if (!SharedGLContext) SharedGLContext = new wxGLContext(this);
    SharedGLCanvas = this;
    SharedGLContext->SetCurrent(*this);

    const wxSize size = DevicePixelSize();
    clientWidth = width = size.x;
    clientHeight = height = size.y;
    pixelScale = PixelScale();
    if (!CheckGLSupport()) {
        ReportGLError("PAINT DIRECTLY END");
        return;
    }
    PaintInProgress = true;
    previewWidth = width;
    previewHeight = height;

    TimeLine_cls* line = services.timeLine;
    const IdleDataAccess* data = services.data;
    if (canvasSettings.ShowData.value && line && data && data->isSnapReady && data->prepareSnap) {
        const double time = line->GetDataTime(line->currentFrame, line->currentSubFrame, -1);
        const int index = static_cast<int>(time);
        const double fraction = time - index;
        const bool blur = line->TimeUseMotionBlur.value;
        // A view's first frame sets up its GL objects while the snapshot is read, not after.
        if (!glReady && !data->isSnapReady(index, fraction, blur)) {
            data->prepareSnap(index, fraction, blur, false);
            InitGL();
        }
        int requests = 0;
        for (int i = 0; i < 10; ++i) {
            if (data->isSnapReady(index, fraction, blur)) break;
            if (GbGLLockForLoadingData.load()) {
                std::fputs("GbGLLockForLoadingData == TRUE\n", stdout);
                std::fflush(stdout);
            }
            data->prepareSnap(index, fraction, blur, true);
            ++requests;
        }
        if (requests == 1 && services.prefetchAhead) services.prefetchAhead(line->playDirection);
    }
    // The particle drawer waits for its next-frame worker before it reads the frame.

    UpdateTimeValues();
    if (line) {
        line->GetNextPlayPosition(nextFrame, nextSubFrame);
        int nextSample = 0;
        if (line->TimeUseMotionBlur.value) {
            nextSample = line->blurSample + line->playDirection;
            if (nextSample < 0) nextSample = line->blurSamples - 1;
            if (nextSample >= line->blurSamples) nextSample = 0;
        }
        nextDataFrame = line->GetDataFrame(nextFrame, nextSubFrame);
        nextNormalizedTime = line->GetNormalizedTime(nextFrame, nextSubFrame, nextSample);
    }
    lightCount = services.lights ? services.lights->Count() : 0;
    EvaluateCameraObjects();
    if (TheLuaTables) ReloadLuaTables(*TheLuaTables, false);
    PublishScriptObjects();

    // Each position of the animation is written once, however often it is painted.
    exportPovRequest = povExportRunning && !OutputPositionDrawn();
    if (RenderScene()) {
        ++paintCounter;
        const bool lastSample = !line || !line->TimeUseMotionBlur.value || !line->blurSampling ||
                                (line->playDirection >= 0 ? line->blurSample == line->blurSamples - 1
                                                          : line->blurSample == 0);
        StereoSettings* stereo = services.stereo;
        const bool quad = QuadBufferOutput(stereo);
        IntoEachBackBuffer(quad, [this](bool first) { DrawOverlays(first); });
        if (saveImageRequest && lastSample) {
            const bool mono = !stereo || stereo->StereogramType.value == 0;
            // Separate eye files belong to image sequences: a still (or a copy) is the one
            // picture the window shows, asked for once.
            const bool sequence = imageSequenceRunning && CurrentImgSequence;
            const bool separate = sequence && !mono && stereo->StereogramEye.value >= 3 &&
                                  (canvasSettings.DisplayMode.value == 0 || canvasSettings.DisplayMode.value >= 8) &&
                                  stereo->SterogramDualOutput.value != 0;
            if (separate) {
                if (SaveFrame(0, outputOverlay, 1)) SaveFrame(1, outputOverlay, 2);
            } else {
                if (stereo) stereo->MergeEyesForSaving();
                SaveFrame(0, outputOverlay, mono ? 0 : static_cast<int>(stereo->StereogramEye.value));
            }
        }
        if (exportPovRequest && lastSample && services.exportPovFrame) services.exportPovFrame(*this);
        IntoEachBackBuffer(quad, [this](bool) { Draw2DOverlay(); });
        IntoEachBackBuffer(quad, [this](bool first) { DrawStatusText(first); });
        shownStatusMessage = statusMessage;
        statusMessage.clear();
        if (lastSample) {
            // A frame computed for the exporter keeps the eye targets as they were.
            if (!exportDataRequest) {
                SwapBuffers();
                FirstSwapDone = true;
                if (services.stereo) services.stereo->ClearEyeTargets();
            }
        }
        if (line) {
            drawnFrame = line->currentFrame;
            drawnSubFrame = line->currentSubFrame;
            drawnBlurOffset = blurOffset;
            outputFrame = drawnFrame;
            outputSubFrame = drawnSubFrame;
            outputSample = line->blurSampling ? line->blurSample : 0;
        }
    }
    exportPovRequest = false;
    if (MainView == this && mainFrame) {
        SendMenuEvent(mainFrame, ID_REFRESH_CAMERA_DIALOG);
        SendMenuEvent(mainFrame, ID_REFRESH_LIGHT_EDITOR);
    }
    if (redrawOnceMoreRequest && !(line && line->playing)) {
        redrawOnceMoreRequest = false;
        if (redrawStopWatch.Time() < 1000 && mainFrame) SendMenuEvent(mainFrame, ID_REDRAW_VIEWS);
    }
    ReportGLError("PAINT DIRECTLY END");
}

bool MainGLCanvas_cls::OutputPositionDrawn() const {
    const TimeLine_cls* line = services.timeLine;
    if (!line) return false;
    const int sample = line->blurSampling ? line->blurSample : 0;
    return outputFrame == line->currentFrame && outputSubFrame == line->currentSubFrame && outputSample == sample;
}

bool MainGLCanvas_cls::OutputWaits() const {
    // A view off screen is not painted: holding playback for it would never end.
    if (!(imageSequenceRunning || povExportRunning || exportDataRequest) || !services.timeLine ||
        !IsShownOnScreen()) {
        return false;
    }
    return !OutputPositionDrawn();
}

bool MainGLCanvas_cls::CheckGLSupport() {
    if (FBOSupported || !services.preferences || services.preferences->useFbo.value == 0) return true;
    // Drawn with GL, not the paint DC: under GTK 3 a DC's drawing stays over the GL
    // window's later frames.
    const GLInfo& info = TheGLInfo();
    const std::string lines[3] = {
        "Your OpenGL version is " + std::string(wxString::Format("OpenGL ver. %d.%d", info.glMajor, info.glMinor)),
        "FBO is NOT supported. Plase upgrade your OpenGL environment.",
        "You can not use most advanced openGL functions on remote desktop."};
    glViewport(0, 0, width, height);
    glClearColor(212 / 255.0f, 212 / 255.0f, 212 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0, 0, 0);
    const int charWidth = 8 * pixelScale;  // GLUT_BITMAP_8_BY_13
    for (int i = 0; i < 3; ++i) {
        // A raster position left of the window would drop the whole line.
        const int x = std::max(2, (width - charWidth * static_cast<int>(lines[i].size())) / 2);
        const int y = height / 2 + (24 * (1 - i) - 6) * pixelScale;
        DrawBitmapText(width, height, GLUT_BITMAP_8_BY_13, lines[i], x, y, 0, pixelScale);
    }
    glPopAttrib();
    glClearColor(0, 0, 0, 1);
    SwapBuffers();
    return false;
}

void MainGLCanvas_cls::UpdateTimeValues() {
    TimeLine_cls* line = services.timeLine;
    if (!line) return;
    frame = line->currentFrame;
    subFrame = line->currentSubFrame;
    // The clamped counts: a project holding 0 sub-frames must not divide by zero.
    const float samples = static_cast<float>(std::max(1, line->blurSamples));
    blurOffset = static_cast<float>(line->blurSample) * line->blurSpan / samples;
    const int length = line->SceneLength();
    const double subFrames = line->SubFrames();
    if (length == 0) {
        normalizedTime = 0;
    } else {
        normalizedTime = (frame + subFrame / subFrames) / length;
        if (line->TimeUseMotionBlur.value) normalizedTime += blurOffset / subFrames / length;
        normalizedTime = std::min(normalizedTime, 1.0);
    }
    dataFrame = line->GetDataFrame(-1, -1);
    const int index = line->GetDataFrame(frame, subFrame);
    const double fraction = line->GetDataTime(frame, subFrame, -1) - index;
    dataPosition = index + fraction;
    snapshotStep = 0;
    dataTime = 0;
    if (services.snapshotTime) {
        const double here = services.snapshotTime(dataFrame);
        const double after = services.snapshotTime(dataFrame + 1);
        snapshotStep = (after - here) * fraction;
        dataTime = here + snapshotStep;
    }
}

void MainGLCanvas_cls::PublishScriptObjects() {
    CameraPath_cls* camera = services.cameraPath;
    AnchorPath_cls* anchor = services.anchorPath;
    ClearObjectInfo();
    SetObjectInfo("camera", renderPose);
    if (camera) SetObjectInfo("camerapath", camera->worldPose);
    SetObjectInfo("anchor", PublishedAnchorPose);
    if (anchor) SetObjectInfo("anchorpath", anchor->worldPose);

    ClearNextObjectInfo();
    SetNextObjectInfo("camera", nextRenderPose);
    if (camera) SetNextObjectInfo("camerapath", nextCameraObjectPose);
    if (anchor) SetNextObjectInfo("anchorpath", nextAnchorObjectPose);
    SetNextObjectInfo("anchor", PublishedAnchorPose);

    if (services.sceneObjects) {
        const std::vector<SceneObj_cls*> objects = services.sceneObjects();
        for (std::size_t i = 2; i < objects.size(); ++i) {
            if (!objects[i]) continue;
            SetObjectInfo(objects[i]->Name(), objects[i]->worldPose);
            SetNextObjectInfo(objects[i]->Name(), objects[i]->worldPose);
        }
    }
    // The drawers read the attribute locations from the shader manager itself. The sampler
    // uniforms once a frame, with the views' context current (not for a scene writer).
    if (TheShaderCtrl && PaintInProgress && TheShaderCtrl->inUse) {
        const Preference_cls* prefs = services.preferences;
        TheShaderCtrl->SetSamplerUniforms(prefs ? static_cast<int>(prefs->useTextureAlpha.value) : 0);
        TheShaderCtrl->fogModeCache = -1;
    }
}
