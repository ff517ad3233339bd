// The output steps of a view's frame: the overlays of the picture, the save of a still
// image, a clipboard copy or a sequence frame, the navigator and manipulator buttons, and
// the status text.
#include <GL/gl.h>
#include <GL/glut.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>

#include "core/CommandPost.h"
#include "core/LongTaskAbort.h"
#include "core/MainMenuId.h"
#include "core/Preference.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterBase.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "data/SnapFrame.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "view/FrameBufferObject.h"
#include "view/FrameReadBack.h"
#include "view/GLDrawUtil.h"
#include "view/GLInfo.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"
#include "view/ImgSequenceGUI.h"
#include "view/MainGLCanvas.h"
#include "view/ManipulatorState.h"
#include "view/OverlayDrawer.h"
#include "view/ProjectionPass.h"
#include "view/StereoSettings.h"
#include "viewmodel/OverlaySettings.h"
#include "view/ViewStatusText.h"
#include "widgets/MessageBox.h"
#include "widgets/UiFonts.h"

// Puts what lies over a finished scene on the window, and saves the picture when a save is asked
// for. PaintDirectly runs the steps in a fixed order: DrawOverlays fills outputOverlay, SaveFrame
// hands it to a sequence image, and only then do Draw2DOverlay and DrawStatusText add buttons and
// text, so these are not yet drawn when the image is read. The steps share saveImageRequest,
// outputOverlay and statusMessage. With quad buffering the drawing steps run once per back buffer,
// and their bool argument limits once-a-frame work to the first run.
void MainGLCanvas_cls::DrawOverlays(bool intoOutputTarget) {
    // Each type's legend shows the curve that colours it.
    std::array<ColorCurve_cls*, 4> curves{};
    for (int type = 0; type < 4 && services.renderAttribute; ++type) {
        if (GLAttribute_cls* attribute = services.renderAttribute(type)) curves[type] = &attribute->Curve(CURVE_COLOR);
    }
    FilterCtrl* world = services.filterLists[2];
    FilterBase_cls* overlayFilter = world ? world->FindValid(FILTER_ROLE_OVERLAY) : nullptr;
    FilterDrawing* overlayDrawing = overlayFilter ? overlayFilter->Drawing() : nullptr;
    const bool halfHeight = IsEquirectangular();
    const auto drawOverlayFilter = [&](int pictureWidth, int pictureHeight, bool outputBuffer, int squareOffset) {
        if (!overlayDrawing) return;
        FilterDrawContext context;
        context.viewWidth = pictureWidth;
        context.viewHeight = pictureHeight;
        context.outputBuffer = outputBuffer;
        context.squareOffset = squareOffset;
        context.halfHeight = halfHeight;
        overlayDrawing->Draw(FilterDrawPass::Overlay, context);
    };
    // The output target is filled once a frame, before SaveFrame gets it. A running sequence sets
    // the output size; otherwise the size already in eyeProjection holds.
    if (saveImageRequest && intoOutputTarget) {
        if (CurrentImgSequence) {
            eyeProjection.outputWidth = CurrentImgSequence->outputWidth;
            eyeProjection.outputHeight = CurrentImgSequence->outputHeight;
        }
        const int outputWidth = eyeProjection.outputWidth, outputHeight = eyeProjection.outputHeight;
        const OverlaySettings* overlay = TimeOverlayDrawer().settings;
        // Position 4 counts as no time label, so it alone does not cause an overlay target to be
        // made.
        const bool timeLabel = overlay && overlay->OverLayTimePos.value != 4;
        bool legend = false;
        for (int type = 0; overlay && type < 4; ++type) legend = legend || overlay->OverLayShowLegend.values[type];
        // With nothing to lay over the picture, the target is deleted and the pointer nulled, so
        // SaveFrame receives no overlay rather than one left from an earlier frame.
        if (!timeLabel && !legend && !overlayFilter) {
            if (outputOverlay) FrameBufferObject::Delete(outputOverlay);
            outputOverlay = nullptr;
        } else {
            if (!outputOverlay) outputOverlay = new FrameBufferObject(outputWidth, outputHeight);
            // The object is kept from frame to frame while the output size can change, so the size
            // is set again before Make.
            outputOverlay->width = outputWidth;
            outputOverlay->height = outputHeight;
            outputOverlay->channelBits = 8;
            outputOverlay->Make(true, false);
            glDisable(GL_TEXTURE_2D);
            outputOverlay->Bind(true, false);
            // A tile carries its part of the overlays of the picture the tiles make up.
            int pictureWidth = outputWidth, pictureHeight = outputHeight;
            if (eyeProjection.tiled && eyeProjection.tilesPerSide >= 1) {
                const int n = eyeProjection.tilesPerSide;
                pictureWidth *= n;
                pictureHeight *= n;
                // Tiles count along a row first. With 2 tiles per side of 800x600, tile 3 is
                // column 1, row 1: the picture is 1600x1200 and the origin moves to (-800, -600),
                // which brings that quarter into the target.
                const int column = eyeProjection.tileIndex % n, row = eyeProjection.tileIndex / n;
                SetOrtho2DOrigin(-column * outputWidth, -row * outputHeight);
            }
            drawOverlayFilter(pictureWidth, pictureHeight, true, 0);
            DrawTimeOverlay(dataTime, pictureWidth, pictureHeight);
            DrawLegendOverlays(curves, pictureWidth, pictureHeight);
            // The origin outlasts this block. Left shifted, it would displace the window's own
            // overlays drawn below.
            SetOrtho2DOrigin(0, 0);
            FrameBufferObject::Unbind();
        }
    }
    if (overlayFilter && !saveImageRequest) {
        // For the round projections the offset is half of what the width exceeds the height by:
        // 1000x600 gives 200, and a window taller than wide gives a negative value.
        const bool round = IsFisheyeProjection() || IsSphericalFisheye();
        drawOverlayFilter(width, height, false, round ? (width - height) / 2 : 0);
    }
    // On the window at the desktop's scale; the output target above is the picture's own
    // pixels, the same on every desktop.
    DrawTimeOverlay(dataTime, width, height, pixelScale);
    DrawLegendOverlays(curves, width, height, pixelScale);
}

// A sequence keeps saveImageRequest set so that the following frames are saved too; a still or a
// clipboard copy clears it and is done once. The result is false only when a sequence has to stop,
// and the caller then skips the second eye. A cancelled or failed still returns true.
bool MainGLCanvas_cls::SaveFrame(int eye, FrameBufferObject* overlay, int tag) {
    glReadBuffer(GL_BACK);
    if (imageSequenceRunning && CurrentImgSequence) return SaveSequenceImage(eye, overlay, tag);
    saveImageRequest = false;
    if (copyToClipboardRequest) {
        CopyViewToClipboard(width, height);
    } else {
        ImageSaveSettings& settings = TheImageSaveSettings();
        if (settings.AskImagePath(lastImagePath ? *lastImagePath : std::string("None"))) {
            // Tested before the path is remembered, so an unwritable choice does not replace the
            // last path. A path whose save fails later is remembered all the same.
            if (!CanWriteImage(settings.lastStillPath)) {
                ShowInfoBox(this, UnwritableImageText(settings.lastStillPath), "Error");
            } else {
                if (lastImagePath) *lastImagePath = settings.lastStillPath;
                if (!settings.SaveViewToFile(width, height, settings.lastStillPath))
                    ShowInfoBox(this, _("Image Saving Failed."), "Error");
            }
        }
    }
    copyToClipboardRequest = false;
    return true;
}

bool MainGLCanvas_cls::SaveSequenceImage(int eye, FrameBufferObject* overlay, int tag) {
    ImgSequence_cls* sequence = CurrentImgSequence;
    TimeLine_cls* line = services.timeLine;
    const int32_t number = line ? SequenceFrameNumber(*line) : 0;
    StereoSettings* stereo = services.stereo;
    // Both eyes side by side in one file: the overlay goes into each half.
    const bool sideBySide = stereo && stereo->StereogramType.value != STEREO_MONOGRAM &&
                            stereo->StereogramEye.value == STEREO_SIDE_BY_SIDE &&
                            stereo->SterogramDualOutput.value == 0;
    bool saved = false;
    // Without stereo settings, or with an eye other than 0 or 1, there is no target: saved stays
    // false and the sequence ends through the failure branch below.
    FrameBufferObject* eyeTarget = stereo && eye >= 0 && eye < 2 ? stereo->eyeImages[eye] : nullptr;
    if (eyeTarget) {
        // The last face pass's projection (stored for labels and picking).
        const double* projection = TheManipulatorState.projection;
        // The matrix is column-major, so 10 and 14 are the scale and offset that turn eye-space z
        // into clip z. Element 15 is 1 for an orthographic matrix and 0 for a perspective one.
        sequence->depthTermA = static_cast<float>(projection[14]);
        sequence->depthTermB = static_cast<float>(projection[10]);
        sequence->depthOrthographic = projection[15] == 1.0;
        const int renderType = TheCanvasSettings ? TheCanvasSettings->GLRenderType.value : 0;
        // Depth output reads the face's depth texture: the eye target has none.
        FrameBufferObject* source = eyeTarget;
        if (renderType == 2 && SharedProjectionPass()) {
            source = SharedProjectionPass()->faceTargets[0];
        }
        saved = SaveSequenceFrame(source, overlay, renderType, width, height, number, tag, sideBySide,
                                  renderType == 2);
    }
    // Looked at after the save, so the image at hand is still written before the output stops.
    // Both flags are cleared so that one request posts one stop.
    if (sequence->stopRequest || sequence->snapshot) {
        sequence->stopRequest = false;
        sequence->snapshot = false;
        if (mainFrame) commandpost::Post(ID_STOP_OUTPUT);
    }
    const Preference_cls* prefs = services.preferences;
    const bool useFbo = !prefs || prefs->useFbo.value != 0;
    // Missing preferences count as FBO use. A saved image without FBO still ends the sequence,
    // with a status message that DrawStatusText can show in this same frame.
    if (saved && useFbo) return true;
    if (saved) {
        statusMessage += "Direct Display Mode does not support sequential image saving.\n";
    } else {
        ShowInfoBox(this, _("Image Saving Failed."), "Error");
    }
    // Both flags must fall together, or the next paint would try to save again and report the same
    // failure.
    saveImageRequest = false;
    imageSequenceRunning = false;
    commandpost::Post(ID_STOP_OUTPUT);
    if (ImgSequenceGUI_cls* dialog = sequence->Dialog()) dialog->ResetRenderButton();
    return false;
}

void MainGLCanvas_cls::Draw2DOverlay() {
    if (!canvasSettings.ShowNavigator.value) return;
    eyeProjection.viewportWidth = width;
    eyeProjection.viewportHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    // Lighting and blending were switched off before this push, so the matching pop leaves them
    // off for the icons as well.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const int scale = pixelScale;
    if (navigator.image) {
        DrawTextureNameQuad2D(navigator.image->ColorTexture(), width, height, 64 * scale, 64 * scale, 32 * scale, 0,
                              false);
    }
    glPopAttrib();
    if (MainView == this) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit per pixel with the origin at the lower left, so the icons can be placed in
        // window pixels. The matrices loaded here are dropped by the pops at the end.
        glOrtho(0, width, 0, height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (int mode = 0; mode < 3; ++mode) ManipulatorIcons[mode].Draw(width, ManipulatorMode == mode, scale);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void MainGLCanvas_cls::ComposeStatusLine() {
    ViewStatusInputs in;
    in.dataTime = dataTime;
    in.normalizedTime = normalizedTime;
    if (const SnapFrame_cls* displayed = DisplayedFrame) {
        in.hasFrame = true;
        for (int type = 0; type < 4; ++type) in.typeCounts[type] = displayed->TypeCounts[type];
    }
    // The setting, not the frame's: a frame built with every particle serves any downsizing.
    if (const DrawOptionSettings* options = services.drawOptions) in.downSizing = options->DownSizing.value;
    if (services.snapshotParticleCount) in.snapshotCount = services.snapshotParticleCount(dataFrame);
    in.drawnCount = DrawCount;
    in.visibleCopies = copiesDrawn;
    // Read before Start, which sets the watch back to zero. PaintDirectly reads the same watch
    // later to decide on one more redraw.
    in.msSincePreviousPaint = redrawStopWatch.Time();
    redrawStopWatch.Start();
    paintTimes[paintTimeIndex] = static_cast<int32_t>(in.msSincePreviousPaint);
    // The array is used as a ring: after the last slot the index returns to 0 and the oldest time
    // is overwritten.
    paintTimeIndex = (paintTimeIndex + 1) % static_cast<int>(paintTimes.size());
    in.paintTimes = paintTimes;
    // The resolution the fonts were sized from.
    in.dotsPerInch = ScreenPPI;
    statusLine = ViewStatusLine(in);
}

// Only the composing call takes the abort notes and rebuilds statusLine. A second back buffer
// reuses both, so the notes are not added twice and the paint time is not measured again.
void MainGLCanvas_cls::DrawStatusText(bool compose) {
    if (compose) statusMessage += TakeAbortNotes();
    // Hidden text is discarded, not kept for later; ComposeStatusLine is then skipped, and the
    // stopwatch runs on.
    if (!canvasSettings.ShowMessage.value) {
        statusMessage.clear();
        return;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    const float* tag = TheCanvasSettings ? TheCanvasSettings->TagColor->ConstantColor.values : nullptr;
    if (tag) glColor4fv(tag);
    if (compose) ComposeStatusLine();
    // Placed and drawn in the desktop's pixels: at scale 2 every distance and glyph doubles.
    const int scale = pixelScale;
    DrawBitmapText(width, height, GLUT_BITMAP_HELVETICA_12, statusLine, 5 * scale, 10 * scale, 1, scale);

    if (NumericEntryActive && !navigator.entryText.empty()) {
        static const char* const kModes[3] = {"Move:", "Scale:", "Rotate:"};
        static const char* const kAxes[3] = {"x:", "y:", "z:"};
        // An unknown mode falls back to "Move:", and an axis outside 0 to 2 adds nothing. Mode 1
        // with axis 2 and the typed text 1.5 gives "Scale:z:1.5".
        std::string entry = kModes[ManipulatorMode >= 0 && ManipulatorMode < 3 ? ManipulatorMode : 0];
        if (DragAxisLock >= 0 && DragAxisLock < 3) entry += kAxes[DragAxisLock];
        DrawBitmapText(width, height, GLUT_BITMAP_HELVETICA_12, entry + navigator.entryText, 100 * scale, 20 * scale, 0,
                       scale);
    }
    glColor4f(1.0f, 0.5f, 0.5f, 1.0f);
    int y = 10;
    size_t start = 0;
    // For "A\nB\n", A is drawn at y 10 and B at 34; start then equals the size, the rest is empty
    // and the loop ends. An empty line draws nothing but still takes its 24 units.
    while (start <= statusMessage.size()) {
        const size_t end = statusMessage.find('\n', start);
        const std::string line = statusMessage.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) DrawBitmapText(width, height, GLUT_BITMAP_HELVETICA_12, line, 100 * scale, y * scale, 0, scale);
        if (end == std::string::npos) break;
        start = end + 1;
        y += 24;
    }
    glPopAttrib();
}
