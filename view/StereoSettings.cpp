/*
 * Holds the stereo camera settings, saves and loads them, places the two eyes and combines their
 * images in the window. The eye distance is an animated track, so its current value is valid for
 * the time last evaluated; OffsetEye and EyeDistance read it without evaluating. When painting,
 * StereoComposite chooses the layout from the camera setting and the output type and draws from
 * the shared eyeImages, where a null entry is skipped. MergeEyesForSaving instead joins the pair
 * inside eye image 0. The GL parts need a current context.
 */
#include "view/StereoSettings.h"

#include <GL/gl.h>

#include <cmath>
#include <istream>

#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "view/FrameBufferObject.h"
#include "view/GLDrawUtil.h"
#include "viewmodel/Pose.h"

namespace {

constexpr std::uint64_t kStereoTrackRefresh = 22;

}  // namespace

// The third argument is each item's default text. With the 0.5 degree angle and the 0.1 eye
// distance keyed below, FocusDistance gives 0.05 / tan(0.5 degrees), about 5.73.
StereoSettings::StereoSettings() : Group("", true) {
    Group.Add(StereogramType, "StereogramType=", "0");
    Group.Add(StereogramEye, "StereogramEye=", "0");
    Group.Add(StereoGramToeInAngle, "StereoGramToeInAngle=", "0.5");
    Group.Add(SterogramDualOutput, "SterogramDualOutput=", "1");
    Group.Add(StereoGramFlip, "StereoGramFlip=", "0");
    parameters = std::make_unique<ParamGroup_cls>("Stereogram", 1, std::vector<std::string>{"DistanceOfEye"},
                                                  kStereoTrackRefresh, true);
    // At time 0, whatever the time line shows while the settings are made.
    parameters->SetKeyFrame({0.1}, 0);
}

StereoSettings::~StereoSettings() = default;

// The parameter group must come last, because ReadText stops as soon as it has read it; an item
// written after it would be left to the next reader.
void StereoSettings::WriteText(std::string& text) const {
    text += "--StereoGram\n";
    text += Group.ItemsText();
    text += parameters->ToText();
}

// Returns false without touching the stream when the line is not this block's heading. Once the
// heading matches it returns true, even if the file ends early, and items not found keep the
// values they had.
bool StereoSettings::ReadText(std::istream& in, const std::string& line) {
    if (line != "--StereoGram") return false;
    std::string next;
    for (;;) {
        // Taken before each line so that a line belonging to another block can be given back. On a
        // stream that cannot tell its position this is -1, and an unknown line is then dropped and
        // reading goes on.
        const std::istream::pos_type start = in.tellg();
        if (!std::getline(in, next)) break;
        if (!next.empty() && next.back() == '\r') next.pop_back();
        if (LineHoldsKey(next, "ParamGroup=")) {
            parameters->FromText(in, next);
            break;
        }
        if (Group.ReadLine(next)) continue;
        // A block written before the group existed ends at its last item: the line is the
        // next owner's, so it goes back to the stream.
        if (start != std::istream::pos_type(-1)) {
            // Reading a last line that has no line break sets the end-of-file state, which is
            // cleared before seeking back.
            in.clear();
            in.seekg(start);
            break;
        }
    }
    return true;
}

double StereoSettings::EyeDistance() const { return parameters->tracks[0].currentValue; }

void StereoSettings::EvaluateParameters(double normalizedTime) { parameters->EvaluateTracks(normalizedTime, -1, false); }

// The distance at which the two inward-turned view axes cross: half the eye distance over the
// tangent of the angle. At 0 the axes are parallel and never meet, so a large fixed number stands
// in and the track is not evaluated. Otherwise the call moves the track's current value to the
// given time, which later EyeDistance calls see.
double StereoSettings::FocusDistance(double normalizedTime) {
    const double angle = StereoGramToeInAngle.value;
    if (angle == 0) return 99999;
    EvaluateParameters(normalizedTime);
    return EyeDistance() * 0.5 / std::tan(angle * kPosePi / 180);
}

double StereoSettings::UpdateEyeDistance() { return UpdateEyeDistanceAt(CurrentNormalizedTime.load()); }

double StereoSettings::UpdateEyeDistanceAt(double normalizedTime) {
    // Not redundant with the evaluation inside FocusDistance, which returns early for a zero
    // angle; without this line the eye distance would then stay at its previous time.
    EvaluateParameters(normalizedTime);
    focusDistance = FocusDistance(normalizedTime);
    return focusDistance;
}

// Two passes apply to the types from LINE BY LINE through QUAD BUFFERING, so the test relies on
// the order of those constants. No Parallax, LEFT and RIGHT need one view, as does Monogram with
// whatever type is still stored.
int StereoSettings::EyePassCount() const {
    const unsigned type = StereogramEye.value;
    return StereogramType.value != STEREO_MONOGRAM && type >= STEREO_LINE_BY_LINE && type <= STEREO_QUAD_BUFFERING ? 2
                                                                                                                 : 1;
}

// Code 0 leaves the pose alone, 1 moves it by minus half the eye distance along the third axis,
// and other codes by plus half: a distance of 0.1 gives -0.05 and +0.05. The track must already be
// evaluated for the frame's time.
void StereoSettings::OffsetEye(Pose& pose, int eyeCode) const {
    if (StereogramType.value == STEREO_MONOGRAM || eyeCode == 0) return;
    const double side = eyeCode == 1 ? -0.5 : 0.5;
    const double d = EyeDistance();
    // The shift uses the axis of the unturned pose, so it has to come before the turn below;
    // otherwise each eye would move along its own rotated axis.
    for (int i = 0; i < 3; ++i) pose.position[i] += side * d * pose.orientation.third[i];
    const double turn = StereogramType.value == STEREO_TOE_IN ? StereoGramToeInAngle.value : 0.0;
    pose.orientation.YawPitchRoll(eyeCode == 1 ? -turn : turn, 0, 0);
}

// Sets the mask and does not put it back, so the caller reopens the channels after drawing. Flip
// swaps the eyes: with RED-CYAN, eye 0 normally writes red, and flipped it writes green and blue.
// Types other than the two colour pairs leave the mask as it is, while white is set in each case.
void StereoSettings::SetEyeColorMask(int eye) const {
    glColor4f(1, 1, 1, 1);
    if (StereogramType.value == STEREO_MONOGRAM) return;
    if (StereoGramFlip.value) eye = 1 - eye;
    if (StereogramEye.value == STEREO_RED_CYAN) {
        if (eye == 0) glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        if (eye == 1) glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    } else if (StereogramEye.value == STEREO_YELLOW_BLUE) {
        if (eye == 0) glColorMask(GL_TRUE, GL_TRUE, GL_FALSE, GL_TRUE);
        if (eye == 1) glColorMask(GL_FALSE, GL_FALSE, GL_TRUE, GL_TRUE);
    }
}

namespace {

// An eye image not made yet draws nothing.
void DrawImageFitted(const FrameBufferObject* image, int width, int height, int fit, bool opaque) {
    if (image) DrawTextureNameFitted(image->ColorTexture(), width, height, fit, opaque);
}

void DrawImageQuad(const FrameBufferObject* image, int width, int height, int quadWidth, int quadHeight, int x, int y,
                   bool opaque) {
    if (image) DrawTextureNameQuad2D(image->ColorTexture(), width, height, quadWidth, quadHeight, x, y, opaque);
}

}  // namespace

// Leaves GL_BACK_RIGHT as the draw buffer, so code that draws afterwards must choose its buffer
// itself if it needs another.
void StereoSettings::DrawQuadBuffered(int width, int height, int fit) const {
    const int flip = StereoGramFlip.value ? 1 : 0;
    glDrawBuffer(GL_BACK_LEFT);
    DrawImageFitted(eyeImages[leftEyeIndex[flip]], width, height, fit, true);
    glDrawBuffer(GL_BACK_RIGHT);
    DrawImageFitted(eyeImages[rightEyeIndex[flip]], width, height, fit, true);
}

// Each eye gets half the window's width, and except when stretched its quad is twice as high as it
// is wide. The integer halves lose the last column of an odd width.
void StereoSettings::DrawSideBySide(int width, int height, int fit) const {
    const int half = width / 2;
    const int flip = StereoGramFlip.value ? 1 : 0;
    const FrameBufferObject* left = eyeImages[leftEyeIndex[flip]];
    const FrameBufferObject* right = eyeImages[rightEyeIndex[flip]];
    if (fit == 2) {
        // Stretched halves: the eyes as rendered, not swapped.
        DrawImageQuad(eyeImages[0], width, height, half, height, 0, 0, false);
        DrawImageQuad(eyeImages[1], width, height, half, height, half, 0, false);
    } else if (fit == 1) {
        // The whole quad is fitted into its half. At 1000 by 600 the height limits it: quads of
        // 300 by 600 start at x 100 and 600. At 400 by 1000 the width does: 200 by 400 at y 300.
        if (height / 2 < half) {
            const int quadWidth = height / 2, x = (half - height / 2) / 2;
            DrawImageQuad(left, width, height, quadWidth, height, x, 0, true);
            DrawImageQuad(right, width, height, quadWidth, height, x + half, 0, true);
        } else {
            const int y = (height - 2 * half) / 2;
            DrawImageQuad(left, width, height, half, 2 * half, 0, y, true);
            DrawImageQuad(right, width, height, half, 2 * half, half, y, true);
        }
    } else {
        // The quad is as high as the window is wide and centred vertically. At 1000 by 600 y is
        // -200, so 200 rows are cut off at the top and at the bottom; in a window higher than wide
        // y is positive and bands stay free.
        const int y = -(width - height) / 2;
        DrawImageQuad(left, width, height, half, width, 0, y, true);
        DrawImageQuad(right, width, height, half, width, half, y, true);
    }
}

void StereoSettings::DrawAnaglyph(int width, int height, int fit) const {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    for (int eye = 0; eye < 2; ++eye) {
        // The masks of the two eyes share no colour channel, so the second image cannot overwrite
        // the first one's colours. Flip is handled in here, which is why the images are taken in
        // plain order.
        SetEyeColorMask(eye);
        DrawImageFitted(eyeImages[eye], width, height, fit, true);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glPopAttrib();
}

// The result replaces the contents of eye image 0, and eye image 1 is only read. With either image
// not made yet nothing happens. The images are taken as square: the edge is eyeImageEdge, or the
// first image's width when that is not set.
void StereoSettings::MergeEyesForSaving() {
    if (!eyeImages[0] || !eyeImages[1]) return;
    const int edge = eyeImageEdge > 0 ? eyeImageEdge : eyeImages[0]->width;
    if (StereogramEye.value != STEREO_SIDE_BY_SIDE) {
        // Bound without clearing, unlike in ClearEyeTargets, because eye image 1 is added to what
        // this image already holds.
        eyeImages[0]->Bind(false, false);
        glColor4f(1, 1, 1, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_DEPTH_TEST);
        DrawTextureNameQuad2D(eyeImages[1]->ColorTexture(), edge, edge, edge, edge, 0, 0, true);
        FrameBufferObject::Unbind();
        return;
    }
    // Eye image 0 is both a source and the target: copy it aside first.
    auto* copy = new FrameBufferObject(edge, edge);
    copy->channelBits = eyeImages[0]->channelBits;
    copy->Make(true, false);
    glDisable(GL_TEXTURE_2D);
    copy->Bind(true, false);
    DrawTextureNameQuad2D(eyeImages[0]->ColorTexture(), edge, edge, edge, edge, 0, 0, false);
    FrameBufferObject::Unbind();
    eyeImages[0]->Bind(true, false);
    // Each eye is squeezed to half its width: with an edge of 1024, eye 0 fills columns 0 to 511
    // and eye 1 columns 512 to 1023. The copy can be deleted only after this draw has read it.
    DrawTextureNameQuad2D(copy->ColorTexture(), edge, edge, edge / 2, edge, 0, 0, false);
    DrawTextureNameQuad2D(eyeImages[1]->ColorTexture(), edge, edge, edge / 2, edge, edge / 2, 0, false);
    FrameBufferObject::Unbind();
    FrameBufferObject::Delete(copy);
}

// Binding with true as the first argument does the clearing, so nothing is drawn between Bind and
// Unbind.
void StereoSettings::ClearEyeTargets() {
    for (FrameBufferObject* image : eyeImages) {
        if (!image) continue;
        image->Bind(true, false);
        FrameBufferObject::Unbind();
    }
}

void StereoSettings::ReleaseGLObjects() {
    // Iterates by reference so that the stored pointers themselves become null; the drawing code
    // then skips them instead of using deleted images.
    for (FrameBufferObject*& image : eyeImages) {
        FrameBufferObject::Delete(image);
        image = nullptr;
    }
    FrameBufferObject::Delete(stillImage);
    stillImage = nullptr;
}

namespace {

// Eye image 1 over every other row of the window (rows from 1 when flipped), eye image 0
// between them.
void DrawLineByLine(const StereoSettings& stereo, const StereoCompositeView& view, int fit) {
    const int w = view.width, h = view.height;
    DrawImageFitted(stereo.eyeImages[0], w, h, fit, true);
    BeginOrtho2D(w, h);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(255);
    glStencilFunc(GL_ALWAYS, 1, 255);
    // Replace in all three cases, so a marked row gets its 1 whatever the depth test says. Colour
    // and depth writes are off below, leaving the stencil as the one thing the lines change.
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glLineWidth(1);
    glBegin(GL_LINES);
    // Through the pixel centres, so each line covers exactly its row.
    for (int y = stereo.StereoGramFlip.value ? 1 : 0; y < h; y += 2) {
        glVertex2f(0, y + 0.5f);
        glVertex2f(static_cast<float>(w), y + 0.5f);
    }
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    EndOrtho2D();
    // From here drawing reaches the marked rows alone, and the keep operations set above stop it
    // from changing the marks.
    glStencilFunc(GL_EQUAL, 1, 255);
    // Drawn under the row stencil, so the pattern goes behind eye image 1 without touching the
    // rows that show eye image 0.
    if (view.checkerboard) DrawCheckerboard(w, h, view.fisheye ? 1 : 2);
    DrawImageFitted(stereo.eyeImages[1], w, h, fit, true);
    glDisable(GL_STENCIL_TEST);
}

// Drawn into the left and then the right back buffer, which stays the draw buffer; without
// quad buffers once into the current one.
template <typename Draw>
void EachBackBuffer(bool quad, const Draw& draw) {
    if (quad) {
        glDrawBuffer(GL_BACK_LEFT);
        draw();
        glDrawBuffer(GL_BACK_RIGHT);
    }
    draw();
}

}  // namespace

// Draws one paint's final image. Messages are appended to the status text, so the caller empties
// it between paints or they pile up. A context with stereo buffers needs both back buffers filled,
// so the layouts made for a single buffer are drawn twice there.
void StereoComposite(StereoSettings& stereo, bool stretch, const StereoCompositeView& view, bool showStill,
                     std::string& statusMessage) {
    GLboolean stereoBuffers = GL_FALSE;
    glGetBooleanv(GL_STEREO, &stereoBuffers);
    stereo.quadBufferAvailable = stereoBuffers == GL_TRUE;
    const bool quad = stereo.quadBufferAvailable;
    const int w = view.width, h = view.height;
    // The drawings that keep state keep the blending; the colour the last paint's overlays
    // left would tint the eyes.
    glColor4f(1, 1, 1, 1);
    int fit = stereo.roundImage == 1 ? 1 : 0;
    if (showStill && stereo.stillImage) {
        DrawTextureNameFitted(stereo.stillImage->ColorTexture(), w, h, fit, false);
        return;
    }
    // Applied after the still image has been handled, so a still is never stretched; for the live
    // images stretching overrides the round-image fit.
    if (stretch) fit = 2;
    if (stereo.StereogramType.value != STEREO_MONOGRAM) {
        switch (stereo.StereogramEye.value) {
            case STEREO_LINE_BY_LINE:
                if (quad) {
                    statusMessage += "Scanline in Quad buffering mode is not supported.\n";
                    stereo.DrawQuadBuffered(w, h, fit);
                } else {
                    DrawLineByLine(stereo, view, fit);
                }
                return;
            case STEREO_QUAD_BUFFERING:
                if (quad) {
                    stereo.DrawQuadBuffered(w, h, fit);
                } else {
                    DrawImageFitted(stereo.eyeImages[0], w, h, fit, false);
                    statusMessage += "Quad buffering is not supported.\n";
                }
                return;
            case STEREO_SIDE_BY_SIDE:
                EachBackBuffer(quad, [&] { stereo.DrawSideBySide(w, h, fit); });
                return;
            case STEREO_RED_CYAN:
            case STEREO_YELLOW_BLUE:
                EachBackBuffer(quad, [&] { stereo.DrawAnaglyph(w, h, fit); });
                return;
            default: break;
        }
    }
    // Reached by Monogram and by the types with a single view, which use eye image 0; with stereo
    // buffers both eyes receive the same picture.
    EachBackBuffer(quad, [&] { DrawImageFitted(stereo.eyeImages[0], w, h, fit, false); });
}
