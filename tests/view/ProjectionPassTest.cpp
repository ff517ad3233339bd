// The non-planar projection pass and the stereo composites under Xvfb. The view's scene is a
// cube of six coloured faces around the eye (drawn through the particle pass hook), so each
// warp can be read back by where the colours land; the face masks, the FisheyeB viewports,
// the ensemble average and the list rebuilds are read from GL directly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/view/RenderPassFixture.h"
#include "view/GLDrawUtil.h"
#include "view/GLTexture.h"
#include "view/ProjectionPass.h"

namespace {

// Tests work at two levels. Whole-frame tests choose a projection, call Render() and compare
// window pixels, or eye image 0 where the fitting into the window would get in the way. Step tests
// make the shared context current, hand small filled targets to a ProjectionPass or to the stereo
// settings, call one step and read the result while its framebuffer is still bound. The view, the
// stereo settings and the canvas settings are shared between tests, so the fixtures set what they
// need and TearDown puts back what would leak into the next test.
const PixelRgb kFront{255, 128, 0}, kBack{0, 255, 0}, kLeft{0, 0, 255}, kRight{255, 255, 0}, kTop{255, 0, 255},
    kBottom{0, 255, 255};
// The OutColor curve 0.8, 0.1, 0.1 as 8-bit values: 0.8 * 255 = 204 and 0.1 * 255 = 25.5, which
// the comparisons' tolerance of 2 covers whichever way it is rounded.
const PixelRgb kOutColour{204, 26, 26};

// The unlit cube of edge 2 around the view's render pose, faces by the pose's own axes.
void DrawColouredCube(const ParticlePassCall& call) {
    const Pose& pose = call.view->renderPose;
    const double* p = pose.position;
    // Index 0 is sideways, 1 is up, 2 is forward; the axis numbers in the face table below refer
    // to this order, with the sign choosing the side.
    const double* axes[3] = {pose.orientation.third, pose.orientation.up, pose.orientation.direction};
    struct Face {
        int axis;
        double sign;
        PixelRgb colour;
    } faces[6] = {{2, 1, kFront}, {2, -1, kBack}, {0, -1, kLeft}, {0, 1, kRight}, {1, 1, kTop}, {1, -1, kBottom}};
    // With lighting, texturing and blending off, the face colours reach the target unchanged.
    // Culling must be off because opposite faces use the same corner order and so wind in opposite
    // directions as seen from the eye.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    for (const Face& f : faces) {
        glColor4ub(f.colour.r, f.colour.g, f.colour.b, 255);
        const double* n = axes[f.axis];
        // The two axes that span the face. For the front face (axis 2) these are axes 0 and 1, so
        // its corner {1, 1} lies at eye + forward + sideways + up. Each face is 1 away and reaches
        // 1 to either side, so it covers 90 degrees of view.
        const double* a = axes[(f.axis + 1) % 3];
        const double* b = axes[(f.axis + 2) % 3];
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            glVertex3d(p[0] + f.sign * n[0] + c[0] * a[0] + c[1] * b[0], p[1] + f.sign * n[1] + c[0] * a[1] + c[1] * b[1],
                       p[2] + f.sign * n[2] + c[0] * a[2] + c[1] * b[2]);
        }
    }
    glEnd();
}

// Reads the stencil of the framebuffer bound at the call and stores each value in the red channel
// of a Picture, so that At(x, y).r gives the stencil value. The other channels stay 0 from the
// resize.
Picture ReadStencil(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    std::vector<unsigned char> stencil(static_cast<std::size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    p.rgba.resize(stencil.size() * 4);
    for (std::size_t i = 0; i < stencil.size(); ++i) p.rgba[4 * i] = stencil[i];
    return p;
}

// An 8-bit target filled with one colour, or two: `lower` below the middle row, `upper` above.
FrameBufferObject* FilledTarget(int width, int height, PixelRgb lower, PixelRgb upper, int alpha = 255) {
    // The target is allocated here and owned by the caller, who deletes it or hands it to a pass
    // or to the eye images.
    auto* target = new FrameBufferObject(width, height);
    target->channelBits = 8;
    target->Make(true, false);
    target->Bind(true, false);
    glEnable(GL_SCISSOR_TEST);
    for (int half = 0; half < 2; ++half) {
        const PixelRgb c = half == 0 ? lower : upper;
        // glClear honours the scissor box, so each round fills one half. The box height is rounded
        // up to leave no gap at an odd height: with 5 rows the first clear covers rows 0 to 2 and
        // the second rows 2 to 4, the shared row ending in the upper colour.
        glScissor(0, half * height / 2, width, height - height / 2);
        glClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, alpha / 255.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    FrameBufferObject::Unbind();
    return target;
}

// Sets up the cube scene and known background colours on top of the base fixture, and undoes the
// hook, the stereo choice and the window size afterwards, since one frame serves the whole suite.
class ProjectionPassTest : public RenderPassTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because it writes its own BGColor and other settings, which
        // the lines below replace.
        RenderPassTest::SetUp();
        view->canvasSettings.ShowData.value = true;
        view->canvasSettings.FisheyeGrid.value = false;
        view->canvasSettings.Distortion.value = false;
        DrawParticlePass = DrawColouredCube;
        SetCurve(*TheCanvasSettings->BGColor, 0, 0, 0);
        SetCurve(*TheCanvasSettings->OutColor, 0.8f, 0.1f, 0.1f);
        TheCanvasSettings->FBOBufferFishEye.value = 0;
        stereo->StereoGramFlip.value = false;
    }
    void TearDown() override {
        // The hook is a global that outlives the test, so it must not keep pointing at the cube.
        DrawParticlePass = nullptr;
        stereo->StereogramType.value = STEREO_MONOGRAM;
        stereo->StereogramEye.value = STEREO_NO_PARALLAX;
        stereo->StereoGramFlip.value = false;
        SetWindowSize(440, 340);
    }

    // The view's client area made width x height (the frame also holds the view's bar).
    void SetWindowSize(int width, int height) {
        // The difference between the two sizes is what the bar takes, and it is added to the
        // wanted size. If the frame's client area is 40 taller than the view, a view of 480 x 240
        // needs a client area of 480 x 280.
        const wxSize outer = frame->GetClientSize(), inner = view->GetClientSize();
        frame->SetClientSize(width + outer.x - inner.x, height + outer.y - inner.y);
        frame->Layout();
        // A resize may reach the view only through later events, so this waits until the view
        // reports the new size before a test renders.
        widgettest::PumpUntil([&] { return view->GetClientSize() == wxSize(width, height); });
        widgettest::PumpEvents();
    }

    // The picture of eye image 0 (the composite before it is fitted into the window).
    Picture EyeImage() { return ReadTarget(*stereo->eyeImages[0]); }

    // This is the shared pass, not a private one, so a test that changes its fields has to put
    // them back.
    ProjectionPass& Pass() { return *SharedProjectionPass(); }
};

TEST_F(ProjectionPassTest, EquirectangularInATwoToOneWindowPutsEachFaceWhereItsDirectionLies) {
    // At 2:1 the window has the shape of the whole map, 360 degrees across and 180 degrees high,
    // so a column stands for a heading and a row for an elevation.
    SetWindowSize(480, 240);
    view->SetViewDirection(VIEW_FREE, PROJECTION_EQUIRECTANGULAR);
    const Picture p = Render();
    ASSERT_EQ(p.width, 2 * p.height);
    EXPECT_TRUE(Near(p.At(p.width / 2, p.height / 2), kFront, 2));
    for (int x = 0; x < p.width; x += 7) {
        // Rows count from the bottom, so height - 2 is close to the zenith and row 1 close to the
        // nadir, where a single face fills the full width.
        EXPECT_TRUE(Near(p.At(x, p.height - 2), kTop, 2)) << x;
        EXPECT_TRUE(Near(p.At(x, 1), kBottom, 2)) << x;
    }
    // Both side edges are the back face, and no column crossing the seam smears it: every
    // pixel of the middle row is one of the four side colours.
    for (int y = p.height / 4; y < 3 * p.height / 4; ++y) {
        // A quarter to three quarters of the height is -45 to 45 degrees of elevation, which is
        // how far the back face reaches at its own middle, the heading both side edges show.
        EXPECT_TRUE(Near(p.At(0, y), kBack, 2)) << y;
        EXPECT_TRUE(Near(p.At(p.width - 1, y), kBack, 2)) << y;
    }
    // Along the equator each side face fills its quarter of the turn, the back one split
    // over both edges (a strip across the seam would cover these columns).
    const int y = p.height / 2;
    const PixelRgb order[5] = {kBack, kLeft, kFront, kRight, kBack};
    for (int x = 0; x < p.width; ++x) {
        bool nearEdge = false;
        // Side faces meet at odd eighths of the width: columns 60, 180, 300 and 420 of 480. The
        // test in eighths skips columns within 2 pixels of such an edge, where colours may mix.
        for (int b : {1, 3, 5, 7}) nearEdge = nearEdge || std::abs(8 * x - b * p.width) <= 16;
        // The index turns eighths into faces: of 480 columns, x = 30 gives (0 + 1) / 2 = 0, back;
        // x = 100 gives (1 + 1) / 2 = 1, left; x = 240 gives (4 + 1) / 2 = 2, front; x = 470 gives
        // (7 + 1) / 2 = 4, back again.
        if (!nearEdge) EXPECT_TRUE(Near(p.At(x, y), order[(8 * x / p.width + 1) / 2], 2)) << x;
    }
    EXPECT_TRUE(Near(p.At(p.width / 4, y), kLeft, 2));
    EXPECT_TRUE(Near(p.At(3 * p.width / 4, y), kRight, 2));
}

TEST_F(ProjectionPassTest, FisheyeShowsTheFrontAtTheCentreTheSidesTowardTheRimsAndOutColourOutside) {
    view->depthSettings.GLPersAngle.value = 180;
    view->SetViewDirection(VIEW_FREE, PROJECTION_FISHEYE);
    Render();
    const Picture e = EyeImage();
    // The width serves for both axes because the eye image is taken as square. For an edge of 512
    // the centre is 256 and nine tenths of the radius is 230, so the right-hand sample is at
    // column 486.
    const int c = e.width / 2, r = e.width / 2;
    EXPECT_TRUE(Near(e.At(c, c), kFront, 2));
    EXPECT_TRUE(Near(e.At(c + r * 9 / 10, c), kRight, 2));
    EXPECT_TRUE(Near(e.At(c - r * 9 / 10, c), kLeft, 2));
    EXPECT_TRUE(Near(e.At(c, c + r * 9 / 10), kTop, 2));
    EXPECT_TRUE(Near(e.At(c, c - r * 9 / 10), kBottom, 2));
    // These points lie just inside the square's corners, farther from the centre than the circle's
    // radius, so no view direction maps to them.
    for (const auto& corner : {std::pair{2, 2}, std::pair{e.width - 3, 2}, std::pair{2, e.width - 3}}) {
        EXPECT_TRUE(Near(e.At(corner.first, corner.second), kOutColour, 2)) << corner.first << "," << corner.second;
    }
}

// The grid is drawn the first time a fisheye view shows it.
TEST_F(ProjectionPassTest, FisheyeGridTextureHasNineRingsAndTwentyFourSpokes) {
    view->canvasSettings.FisheyeGrid.value = true;
    view->SetViewDirection(VIEW_FREE, PROJECTION_FISHEYE);
    Render();
    view->canvasSettings.FisheyeGrid.value = false;
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    ASSERT_NE(FisheyeGridTexture.Name(), 0u);
    glBindTexture(GL_TEXTURE_2D, FisheyeGridTexture.Name());
    // glGetTexImage takes no buffer size and writes the whole level, so this buffer has to match
    // the 1024 x 1024 texture. The centre 512 used below rests on the same size.
    std::vector<unsigned char> alpha(1024 * 1024);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Tells whether the texel nearest to a point is on a line, meaning more than half opaque.
    // Points off the texture count as not on a line, so the walks may run past the edge.
    auto at = [&alpha](double x, double y) {
        const int i = static_cast<int>(std::lround(x)), j = static_cast<int>(std::lround(y));
        return i >= 0 && j >= 0 && i < 1024 && j < 1024 && alpha[static_cast<std::size_t>(j * 1024 + i)] > 127;
    };
    // Along a ray between two spokes: one crossing per ring.
    int rings = 0;
    bool inside = false;
    // 24 spokes stand 15 degrees apart, so with one at angle 0 the ray at 7.5 degrees runs midway
    // between two of them.
    const double between = 7.5 * 3.14159265 / 180.0;
    // The walk starts 20 texels out, clear of the centre where the spokes crowd together, and ends
    // beyond the texture's edge. Steps of a quarter texel cannot jump over a line.
    for (double r = 20; r < 520; r += 0.25) {
        const bool on = at(512 + r * std::cos(between), 512 + r * std::sin(between));
        // Only the step from off to on counts, so a ring several samples thick is still one.
        if (on && !inside) ++rings;
        inside = on;
    }
    EXPECT_EQ(rings, 9);
    // Around a circle between the two outer rings: one crossing per spoke.
    int spokes = 0;
    inside = at(512 + 480, 512);
    const bool startInside = inside;
    // 7200 steps on a radius of 480 are about 0.42 texels apart. The last step returns to angle 0,
    // so a spoke the walk started on, which gave no off-to-on step at first, is counted when the
    // walk comes back to it.
    for (int step = 1; step <= 7200; ++step) {
        const double a = step * 2 * 3.14159265 / 7200;
        const bool on = at(512 + 480 * std::cos(a), 512 + 480 * std::sin(a));
        if (on && !inside) ++spokes;
        inside = on;
    }
    if (startInside && !inside) ++spokes;
    EXPECT_EQ(spokes, 24);
}

TEST_F(ProjectionPassTest, DualFisheyeHasTheBackInTheRightCircleAndSphericalOnTheRim) {
    view->SetViewDirection(VIEW_FREE, PROJECTION_DUAL_FISHEYE);
    Render();
    Picture e = EyeImage();
    const int c = e.width / 2;
    // The two circles sit side by side, so their centres are a quarter of the width either side of
    // the middle.
    EXPECT_TRUE(Near(e.At(c + e.width / 4, c), kBack, 2));
    EXPECT_TRUE(Near(e.At(c - e.width / 4, c), kFront, 2));

    view->SetViewDirection(VIEW_FREE, PROJECTION_SPHERICAL_FISHEYE);
    Render();
    e = EyeImage();
    EXPECT_TRUE(Near(e.At(c, c), kFront, 2));
    // The centre c is carried over from the dual fisheye image, which relies on both projections
    // using the same eye image size. Finding the back face all round the rim shows that the one
    // circle spans the whole sphere.
    const int rim = e.width / 2 - 3;
    for (const auto& d : {std::pair{rim, 0}, std::pair{-rim, 0}, std::pair{0, rim}, std::pair{0, -rim}}) {
        EXPECT_TRUE(Near(e.At(c + d.first, c + d.second), kBack, 2)) << d.first << "," << d.second;
    }
}

TEST_F(ProjectionPassTest, PanoramicBandOfAngle180SpansAFifthOfTheHeight) {
    view->depthSettings.GLPersAngle.value = 180;
    view->SetViewDirection(VIEW_FREE, PROJECTION_PANORAMIC);
    Render();
    const Picture e = EyeImage();
    // For an image 512 high the half band is about 50 rows, so the band should run from about row
    // 206 to row 306, or 0.196 of the height.
    const double centre = e.height / 2.0, half = 0.098 * e.height;
    // Both start beyond the opposite ends, so an image with no band at all fails the two
    // expectations instead of passing by chance.
    int low = e.height, high = -1;
    for (int y = 0; y < e.height; ++y) {
        if (!Near(e.At(e.width / 2, y), kOutColour, 2)) low = std::min(low, y), high = std::max(high, y);
    }
    EXPECT_NEAR(low, centre - half, 2);
    EXPECT_NEAR(high, centre + half, 2);
    EXPECT_TRUE(Near(e.At(e.width / 2, e.height / 2), kFront, 2));
}

TEST_F(ProjectionPassTest, FaceMasksMarkTheTriangleNoWarpReads) {
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    const int s = 64;
    FrameBufferObject target(s, s);
    target.channelBits = 8;
    target.Make(true, false);
    ProjectionPass& pass = Pass();
    // The pass is the shared one, so its mask size is changed to fit the small target and put back
    // after the loop.
    const int savedMask = pass.maskSize;
    pass.maskSize = s;
    // Inside points: lower right (below the rising diagonal), upper left, upper right, lower left.
    const int lr[2] = {s - 6, 5}, ul[2] = {5, s - 6}, ur[2] = {s - 6, s - 20}, ll[2] = {5, 20};
    // One call and what it should leave. `result` is the expected return value, which can be true
    // with nothing marked; `marked` points must hold stencil 1 and `clear` points 0, while points
    // in neither list are not checked.
    struct Case {
        int mode, face;
        bool result;
        std::vector<const int*> marked, clear;
    } cases[] = {
        {NONPLANAR_FISHEYE, 0, false, {}, {lr, ul, ur, ll}},
        {NONPLANAR_FISHEYE, 1, false, {}, {lr, ul, ur, ll}},
        {NONPLANAR_FISHEYE, 2, true, {lr}, {ul}},
        {NONPLANAR_FISHEYE, 3, true, {ul}, {lr}},
        {NONPLANAR_FISHEYE_B, 0, true, {ul}, {lr}},
        {NONPLANAR_FISHEYE_B, 1, true, {ur}, {ll}},
        {NONPLANAR_FISHEYE_B, 2, true, {lr}, {ul}},
        {NONPLANAR_NONE, 0, true, {}, {lr, ul, ur, ll}},
        {NONPLANAR_PANORAMIC, 2, true, {}, {lr, ul, ur, ll}},
        {NONPLANAR_EQUIRECTANGULAR, 3, true, {}, {lr, ul, ur, ll}},
        {NONPLANAR_DUAL_FISHEYE, 2, true, {}, {lr, ul, ur, ll}},
        {NONPLANAR_SPHERICAL_FISHEYE, 3, true, {}, {lr, ul, ur, ll}},
    };
    for (const Case& c : cases) {
        // One target serves all cases, so a case that marks nothing also shows that earlier marks
        // are gone: NONPLANAR_NONE follows FisheyeB face 2, which marked the lower right.
        target.Bind(true, false);
        EXPECT_EQ(pass.MarkFaceStencil(c.face, c.mode), c.result) << c.mode << "/" << c.face;
        // The stencil is read before Unbind, because ReadStencil takes whatever framebuffer is
        // bound.
        const Picture stencil = ReadStencil(s, s);
        FrameBufferObject::Unbind();
        for (const int* p : c.marked) EXPECT_EQ(stencil.At(p[0], p[1]).r, 1) << c.mode << "/" << c.face;
        for (const int* p : c.clear) EXPECT_EQ(stencil.At(p[0], p[1]).r, 0) << c.mode << "/" << c.face;
    }
    pass.maskSize = savedMask;
}

TEST_F(ProjectionPassTest, FisheyeBAt2048GetsItsOffCentreViewports) {
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    ProjectionPass pass;
    pass.faceSize = 2048;
    // A third of 2048 is 682 in whole numbers, and 4 * 682 = 2728. The viewport is thus four units
    // wide with about three on the target: an offset of 0 shows the first three units, and -682
    // drops the first one and shows the rest.
    const GLint expected[3][4] = {{0, -682, 2728, 2728}, {-682, -682, 2728, 2728}, {-682, 0, 2728, 2728}};
    for (unsigned face = 0; face < 3; ++face) {
        ViewProjection projection;
        Pose pose;
        pass.SetupFace(projection, pose, face, NONPLANAR_FISHEYE_B);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(viewport[i], expected[face][i]) << face << " " << i;
        // The angle is 2 * atan(2), whose half-width of 2 matches the four-unit viewport. The
        // exact value is nearer 126.86990, so this tolerance pins the constant rounded to four
        // decimals.
        EXPECT_NEAR(projection.viewAngle, 126.8698, 1e-9);
        // The output width stays the face size, not the enlarged viewport's 2728.
        EXPECT_EQ(projection.outputWidth, 2048);
    }
    // Face 2 of a Fisheye view looks pitched by 90 degrees from the camera after its yaw.
    Pose pose, turned;
    OrientCubeFace(turned, 2);
    const double* d = turned.orientation.direction;
    const double* up = pose.orientation.up;
    // The face's direction is compared with the up axis of an untouched pose. The absolute value
    // accepts either sign, so this proves the 90 degree pitch but not whether it goes up or down.
    EXPECT_NEAR(std::abs(d[0] * up[0] + d[1] * up[1] + d[2] * up[2]), 1, 1e-6);
    // SetupFace leaves its own viewport in the shared context, so the view's is set again.
    glViewport(0, 0, view->width, view->height);
}

TEST_F(ProjectionPassTest, FourEnsembleSamplesAverageAndSampleZeroClearsFirst) {
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    ProjectionPass pass;
    pass.faceSize = 32;
    pass.faceTargets[0] = FilledTarget(32, 32, {255, 255, 255}, {255, 255, 255});  // cleared by sample 0
    // Each channel is 200 in two of the four samples, so the average is (200 + 200) / 4 = 100.
    // White left over from the first fill would push the result well above that.
    const PixelRgb samples[4] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 200}};
    for (int k = 0; k < 4; ++k) {
        pass.ensembleTargets[0] = FilledTarget(32, 32, samples[k], samples[k]);
        pass.ensembleTargets[0]->Bind(false, false);  // the face pass leaves its sample bound
        pass.AccumulateEnsembleSample(0, true, false, k, 4);
        FrameBufferObject::Delete(pass.ensembleTargets[0]);
        // The sample was deleted by the test, so the pass must not keep its pointer when its
        // objects are released below.
        pass.ensembleTargets[0] = nullptr;
    }
    const Picture p = ReadTarget(*pass.faceTargets[0]);
    // The tolerance of 3 leaves room for the rounding that each of the four additions can cause in
    // an 8-bit target.
    EXPECT_TRUE(Near(p.At(16, 16), {100, 100, 100}, 3)) << p.At(16, 16).r << " " << p.At(16, 16).g << " "
                                                        << p.At(16, 16).b;
    pass.ReleaseGLObjects();
}

TEST_F(ProjectionPassTest, FisheyeListsRebuildOnceForAChangedAngleAndNotForAFractionalOne) {
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    ProjectionPass pass;
    FrameBufferObject* target = FilledTarget(64, 64, {0, 0, 0}, {0, 0, 0});
    const auto warp = [&](double angle) {
        target->Bind(false, false);
        pass.WarpFisheye(angle, 64, 64, stereo, 0, false, false);
        FrameBufferObject::Unbind();
    };
    warp(94.5);
    EXPECT_EQ(pass.fisheyeListBuilds, 1);
    // The angle is fractional on purpose: if the pass remembered it as a whole number, 94 would
    // differ from 94.5 on each call and the lists would be rebuilt for every warp.
    warp(94.5);
    warp(94.5);
    EXPECT_EQ(pass.fisheyeListBuilds, 1);
    warp(120);
    EXPECT_EQ(pass.fisheyeListBuilds, 2);
    // OpenGL uses 0 for no display list, so a nonzero name shows a list was made, and the 0 after
    // the release shows it was forgotten.
    EXPECT_NE(pass.fisheyeLists[6], 0u);
    pass.ReleaseGLObjects();
    EXPECT_EQ(pass.fisheyeLists[0], 0u);
    FrameBufferObject::Delete(target);
}

TEST_F(ProjectionPassTest, DepthOutputWarpsTheFacesDepthTextures) {
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    ProjectionPass pass;
    for (int i = 0; i < 6; ++i) {
        auto* face = new FrameBufferObject(32, 32);
        face->channelBits = 8;
        face->Make(true, true);
        face->Bind(false, false);
        glClearColor(1, 0, 0, 1);
        // The depth is chosen to be told apart from the red colour: 0.25 * 255 is about 64, so a
        // depth warp gives grey 64 where a colour warp gives 255, 0, 0.
        glClearDepth(0.25);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The clear depth is context state, so the usual 1 is restored before anything else clears
        // a depth buffer with it.
        glClearDepth(1);
        FrameBufferObject::Unbind();
        pass.faceTargets[i] = face;
    }
    FrameBufferObject* target = FilledTarget(64, 32, {0, 0, 0}, {0, 0, 0});
    // The same faces are warped twice, first from their colour and then from their depth, so only
    // the last argument can account for the difference.
    for (const bool depth : {false, true}) {
        target->Bind(false, false);
        pass.WarpEquirect(64, 32, stereo, 0, depth);
        const Picture p = ReadBound(64, 32);
        FrameBufferObject::Unbind();
        const PixelRgb c = p.At(32, 16);
        EXPECT_TRUE(depth ? Near(c, {64, 64, 64}, 3) : Near(c, {255, 0, 0}, 2)) << depth << ": " << c.r << " " << c.g
                                                                                 << " " << c.b;
    }
    FrameBufferObject::Delete(target);
    pass.ReleaseGLObjects();
}

// --- stereo ---

class StereoCompositeTest : public ProjectionPassTest {
protected:
    // Keeps the program's own eye images aside and sets an edge of 64, the size of the targets the
    // tests put in their place.
    void SetUp() override {
        ProjectionPassTest::SetUp();
        ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
        saved[0] = stereo->eyeImages[0];
        saved[1] = stereo->eyeImages[1];
        savedEdge = stereo->eyeImageEdge;
        stereo->eyeImageEdge = 64;
        stereo->roundImage = 0;
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            // Only images the test put in are deleted; the saved ones still belong to the stereo
            // settings and go back in.
            if (stereo->eyeImages[i] != saved[i]) FrameBufferObject::Delete(stereo->eyeImages[i]);
            stereo->eyeImages[i] = saved[i];
        }
        stereo->eyeImageEdge = savedEdge;
        ProjectionPassTest::TearDown();
    }
    // Replaces the pointers without freeing what was there, so a test that sets a second pair
    // deletes the first pair itself.
    void SetEyes(FrameBufferObject* left, FrameBufferObject* right) {
        stereo->eyeImages[0] = left;
        stereo->eyeImages[1] = right;
    }
    // The composite into an 8-bit window stand-in of width x height.
    Picture Composite(int width, int height, std::string* message = nullptr) {
        FrameBufferObject window(width, height);
        window.channelBits = 8;
        window.Make(true, false);
        window.Bind(true, false);
        // If the composite did not set its own colour, this tint would halve green and blue: 200,
        // 150, 250 would come out as about 200, 75, 125.
        glColor4f(1, 0.5f, 0.5f, 1);  // as the status text of the last paint leaves it
        std::string status;
        StereoCompositeView v;
        v.width = width;
        v.height = height;
        StereoComposite(*stereo, false, v, false, status);
        const Picture p = ReadBound(width, height);
        FrameBufferObject::Unbind();
        if (message) *message = status;
        return p;
    }
    FrameBufferObject* saved[2] = {};
    int savedEdge = 0;
};

TEST_F(StereoCompositeTest, AnaglyphTakesEachChannelFromItsEyeAndFlipSwapsThem) {
    // The eyes differ in every channel, so each result names its source. Red-cyan takes red 200
    // from the left and 150, 250 from the right; flipped, it takes red 30 from the right and 100,
    // 50 from the left. Yellow-blue takes 200, 100 from the left and blue 250 from the right.
    SetEyes(FilledTarget(64, 64, {200, 100, 50}, {200, 100, 50}), FilledTarget(64, 64, {30, 150, 250}, {30, 150, 250}));
    stereo->StereogramType.value = STEREO_OFF_AXIS;
    stereo->StereogramEye.value = STEREO_RED_CYAN;
    EXPECT_TRUE(Near(Composite(100, 50).At(50, 25), {200, 150, 250}, 2));
    stereo->StereoGramFlip.value = true;
    EXPECT_TRUE(Near(Composite(100, 50).At(50, 25), {30, 100, 50}, 2));
    stereo->StereoGramFlip.value = false;
    stereo->StereogramEye.value = STEREO_YELLOW_BLUE;
    EXPECT_TRUE(Near(Composite(100, 50).At(50, 25), {200, 100, 250}, 2));
    // Monogram: eye image 0 as it is.
    stereo->StereogramType.value = STEREO_MONOGRAM;
    // The red-cyan choice stays set here to show that the monogram type overrides it.
    stereo->StereogramEye.value = STEREO_RED_CYAN;
    EXPECT_TRUE(Near(Composite(100, 50).At(50, 25), {200, 100, 50}, 2));
}

TEST_F(StereoCompositeTest, LineByLineAlternatesRowsFromRowOneWhenFlipped) {
    SetEyes(FilledTarget(64, 64, {200, 0, 0}, {200, 0, 0}), FilledTarget(64, 64, {0, 0, 200}, {0, 0, 200}));
    stereo->StereogramType.value = STEREO_OFF_AXIS;
    stereo->StereogramEye.value = STEREO_LINE_BY_LINE;
    std::string message;
    for (const bool flip : {false, true}) {
        stereo->StereoGramFlip.value = flip;
        const Picture p = Composite(60, 40, &message);
        for (int y = 0; y < 40; ++y) {
            // Unflipped, even rows show the right eye: row 0 gives true != false. Flipped, row 0
            // gives true != true and shows the left eye, while row 1 gives false != true and shows
            // the right.
            const bool right = (y % 2 == 0) != flip;
            EXPECT_TRUE(Near(p.At(30, y), right ? PixelRgb{0, 0, 200} : PixelRgb{200, 0, 0}, 2)) << flip << " " << y;
        }
    }
    EXPECT_EQ(message, "");
}

TEST_F(StereoCompositeTest, SideBySideFillingTheWidthDrawsEachEyeHalfWideAtMinus250) {
    // Each eye image: lower half dark, upper half light, so the rows show the offset.
    SetEyes(FilledTarget(64, 64, {100, 0, 0}, {250, 0, 0}), FilledTarget(64, 64, {0, 100, 0}, {0, 250, 0}));
    stereo->StereogramType.value = STEREO_OFF_AXIS;
    stereo->StereogramEye.value = STEREO_SIDE_BY_SIDE;
    // Each eye gets 500 of the 1000 columns. Window row 240 is (240 + 250) / 1000 = 0.49 of the
    // image height, just in the dark half, and row 260 is 0.51, just in the light half. The
    // samples near two corners check that the quads reach the window's edges.
    const Picture p = Composite(1000, 500);
    // The 1000-high quad at y -250 puts the image's middle row at window row 250.
    EXPECT_TRUE(Near(p.At(250, 240), {100, 0, 0}, 2));
    EXPECT_TRUE(Near(p.At(250, 260), {250, 0, 0}, 2));
    EXPECT_TRUE(Near(p.At(750, 240), {0, 100, 0}, 2));
    EXPECT_TRUE(Near(p.At(750, 260), {0, 250, 0}, 2));
    EXPECT_TRUE(Near(p.At(10, 10), {100, 0, 0}, 2));
    EXPECT_TRUE(Near(p.At(990, 490), {0, 250, 0}, 2));
}

TEST_F(StereoCompositeTest, QuadBufferingWithoutAStereoVisualShowsEyeZeroAndSaysSo) {
    SetEyes(FilledTarget(64, 64, {200, 0, 0}, {200, 0, 0}), FilledTarget(64, 64, {0, 0, 200}, {0, 0, 200}));
    stereo->StereogramType.value = STEREO_TOE_IN;
    stereo->StereogramEye.value = STEREO_QUAD_BUFFERING;
    std::string message;
    const Picture p = Composite(80, 40, &message);
    // Read after the composite, and dependent on the test display offering no stereo visual; with
    // one, neither the fallback nor its message would be expected.
    EXPECT_FALSE(stereo->quadBufferAvailable);
    EXPECT_EQ(message, "Quad buffering is not supported.\n");
    EXPECT_TRUE(Near(p.At(40, 20), {200, 0, 0}, 2));
}

TEST_F(StereoCompositeTest, MergeForSavingLeavesTheAnaglyphOrTheHalvesInEyeImageZero) {
    stereo->StereogramType.value = STEREO_OFF_AXIS;
    stereo->StereogramEye.value = STEREO_RED_CYAN;
    // The eye images as the masked composites leave them.
    SetEyes(FilledTarget(64, 64, {200, 0, 0}, {200, 0, 0}), FilledTarget(64, 64, {0, 150, 250}, {0, 150, 250}));
    // The two images hold separate channels, so joining them gives 200 from the first and 150, 250
    // from the second.
    stereo->MergeEyesForSaving();
    EXPECT_TRUE(Near(ReadTarget(*stereo->eyeImages[0]).At(32, 32), {200, 150, 250}, 2));

    stereo->StereogramEye.value = STEREO_SIDE_BY_SIDE;
    // The first pair is freed by hand here, since SetEyes would only overwrite the pointers.
    FrameBufferObject::Delete(stereo->eyeImages[0]);
    FrameBufferObject::Delete(stereo->eyeImages[1]);
    SetEyes(FilledTarget(64, 64, {200, 0, 0}, {200, 0, 0}), FilledTarget(64, 64, {0, 0, 200}, {0, 0, 200}));
    stereo->MergeEyesForSaving();
    const Picture merged = ReadTarget(*stereo->eyeImages[0]);
    // Of 64 columns, 10 lies in the left eye's half and 54 in the right eye's half.
    EXPECT_TRUE(Near(merged.At(10, 32), {200, 0, 0}, 2));
    EXPECT_TRUE(Near(merged.At(54, 32), {0, 0, 200}, 2));

    // Without eye image 1 nothing changes.
    FrameBufferObject::Delete(stereo->eyeImages[1]);
    // A null second eye is how the merge learns there is only one image; the blue still at column
    // 54 shows that the earlier merged picture was left alone.
    stereo->eyeImages[1] = nullptr;
    stereo->MergeEyesForSaving();
    EXPECT_TRUE(Near(ReadTarget(*stereo->eyeImages[0]).At(54, 32), {0, 0, 200}, 2));
}

TEST_F(ProjectionPassTest, MonogramWithRedCyanDrawsOnePassWithoutMasks) {
    stereo->StereogramType.value = STEREO_MONOGRAM;
    stereo->StereogramEye.value = STEREO_RED_CYAN;
    const Picture p = Render();
    EXPECT_EQ(EyeCount, 1);
    EXPECT_TRUE(Near(p.At(p.width / 2, p.height / 2), kFront, 2));
    // The perspective angle is 35 degrees and the front face covers 90, so even a corner of the
    // eye image shows the front. Its full colour there proves that no channel was masked out.
    EXPECT_TRUE(Near(EyeImage().At(10, 10), kFront, 2));
    // Off-Axis: two passes, each eye image holding only its own channels of the front face,
    // the window their sum (added to the window's clear colour).
    stereo->StereogramType.value = STEREO_OFF_AXIS;
    // Black adds nothing to the sum of the two eyes, so the window can be compared with the plain
    // front colour.
    SetCurve(*TheCanvasSettings->OutColor, 0, 0, 0);
    const Picture q = Render();
    EXPECT_EQ(EyeCount, 2);
    EXPECT_TRUE(Near(q.At(q.width / 2, q.height / 2), kFront, 2));
    // The front's 255, 128, 0 is split between the eyes: red 255 alone in image 0, green 128 in
    // image 1.
    EXPECT_TRUE(Near(EyeImage().At(10, 10), {kFront.r, 0, 0}, 2));
    EXPECT_TRUE(Near(ReadTarget(*stereo->eyeImages[1]).At(10, 10), {0, kFront.g, kFront.b}, 2));
}

}  // namespace
