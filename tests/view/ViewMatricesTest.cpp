// Poses and projections loaded into a real GL context, read back with glGetDoublev.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "tests/support/GLTestHarness.h"
#include "viewmodel/DistortionMesh.h"
#include "viewmodel/Pose.h"
#include "viewmodel/ViewProjection.h"

namespace {

using Mat = std::array<double, 16>;

class ViewMatricesTest : public tv3test::GLTest {
protected:
    // The projection matrix that Apply loads.
    Mat Projection(const ViewProjection& projection, const Pose& pose, bool convert) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        projection.Apply(pose, convert);
        return Matrix(GL_PROJECTION_MATRIX);
    }
    Mat Perspective(double fovy, double aspect, double zNear, double zFar) {
        glMatrixMode(GL_PROJECTION);
        // gluPerspective multiplies onto the current matrix, so without the identity the result
        // would contain whatever was loaded before.
        glLoadIdentity();
        gluPerspective(fovy, aspect, zNear, zFar);
        return Matrix(GL_PROJECTION_MATRIX);
    }
};

// Frustum bounds at the near plane from a glFrustum matrix.
struct Bounds {
    double left, right, bottom, top;
};
Bounds FrustumBounds(const Mat& m, double zNear) {
    // glFrustum stores 2 * near / width in element 0 and (right + left) / width in element 8, and
    // the same for the height in 5 and 9. With near 0.5, m[0] = 5.495 and m[8] = -1, the width is
    // 0.182 and the centre -0.091, so the bounds run from -0.182 to 0.
    const double width = 2 * zNear / m[0], height = 2 * zNear / m[5];
    const double cx = m[8] * width / 2, cy = m[9] * height / 2;
    return {cx - width / 2, cx + width / 2, cy - height / 2, cy + height / 2};
}

// Element 5 of a symmetric perspective matrix is the cotangent of half the vertical angle, so this
// undoes it.
double VerticalAngle(const Mat& m) { return 2 * std::atan(1 / m[5]) * 180 / M_PI; }

TEST_F(ViewMatricesTest, WideOutputWidensTheVerticalAngle) {
    ViewProjection projection;
    projection.viewAngle = 35;
    projection.viewportWidth = projection.viewportHeight = 1080;  // square eye buffer
    projection.outputWidth = 1920;
    projection.outputHeight = 1080;
    const Mat wide = Projection(projection, Pose(), true);
    // The tangent of half the angle is scaled by the output's aspect: tan(17.5 degrees) * 1920 /
    // 1080 = 0.5605, whose arc tangent doubled is about 58.5 degrees.
    EXPECT_NEAR(VerticalAngle(wide), 58.5, 0.05);
    const double angle = projection.EffectiveAngle(true);
    // The aspect is that of the square viewport, not of the wide output. The clip planes are the
    // projection's defaults.
    const Mat expected = Perspective(angle, 1.0, 0.03, 5000);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(wide[i], expected[i]) << i;

    // Without the conversion the angle stays as set, and an output taller than wide leaves it
    // alone even with the conversion.
    EXPECT_NEAR(VerticalAngle(Projection(projection, Pose(), false)), 35, 1e-6);
    projection.outputWidth = 1080;
    projection.outputHeight = 1920;
    EXPECT_NEAR(VerticalAngle(Projection(projection, Pose(), true)), 35, 1e-6);
}

TEST_F(ViewMatricesTest, TilesCoverTheFrustumFromBottomLeft) {
    ViewProjection projection;
    projection.viewAngle = 40;
    projection.nearClip = 0.5;
    projection.viewportWidth = projection.viewportHeight = 512;
    projection.outputWidth = projection.outputHeight = 512;
    const double half = Perspective(40, 1, 0.5, 5000)[5];  // cot(angle / 2)
    // With an angle of 40 degrees the cotangent is 2.747, so the untiled frustum reaches 0.5 /
    // 2.747 = 0.182 to each side of the axis.
    const double extent = 0.5 / half;                         // half the frustum at near
    projection.tiled = true;
    projection.tilesPerSide = 2;
    // Tiles are numbered along a row from the left, and the rows from the bottom. Index 1 is
    // therefore the lower right tile and index 2 the upper left.
    const Bounds expected[4] = {{-extent, 0, -extent, 0}, {0, extent, -extent, 0},
                                {-extent, 0, 0, extent},  {0, extent, 0, extent}};
    for (int tile = 0; tile < 4; ++tile) {
        projection.tileIndex = tile;
        const Bounds b = FrustumBounds(Projection(projection, Pose(), false), 0.5);
        EXPECT_NEAR(b.left, expected[tile].left, 1e-5) << tile;
        EXPECT_NEAR(b.right, expected[tile].right, 1e-5) << tile;
        EXPECT_NEAR(b.bottom, expected[tile].bottom, 1e-5) << tile;
        EXPECT_NEAR(b.top, expected[tile].top, 1e-5) << tile;
    }
}

TEST_F(ViewMatricesTest, OrthographicPictureIsAsHighAsTheDistance) {
    ViewProjection projection;
    projection.perspective = false;
    projection.viewportWidth = 800;
    projection.viewportHeight = 400;
    Pose camera;
    camera.position[2] = 10;
    const Mat m = Projection(projection, camera, false);
    // An orthographic matrix holds 2 / height in element 5 and 2 / width in element 0. The camera
    // is 10 from the origin, so the height is 10 and the width 10 * 800 / 400 = 20.
    EXPECT_NEAR(2 / m[5], 10, 1e-5);   // height
    EXPECT_NEAR(2 / m[0], 20, 1e-5);   // width by the viewport's aspect
    EXPECT_NEAR(m[14], 0, 1e-12);      // near -far, far far: symmetric
    // Fitting the width gives the distance to the width instead: 10 wide and 10 * 400 / 800 = 5
    // high.
    projection.fitWidth = true;
    const Mat fit = Projection(projection, camera, false);
    EXPECT_NEAR(2 / fit[0], 10, 1e-5);
    EXPECT_NEAR(2 / fit[5], 5, 1e-5);
}

TEST_F(ViewMatricesTest, ViewMatrixPutsThePoseAtTheOriginLookingDownZ) {
    Pose camera;
    camera.position[0] = 1, camera.position[1] = 2, camera.position[2] = 3;
    // From the camera at (1, 2, 3) the point lies at (3, 4, 0), so its distance is exactly 5 and
    // it must land at -5 on the eye's z axis.
    const double point[3] = {4, 6, 3};
    camera.LookAt(point);
    camera.LoadViewMatrix();
    const Mat m = Matrix(GL_MODELVIEW_MATRIX);
    // The matrix is stored by columns, so the translation is in elements 12 to 14.
    const auto eye = [&](double x, double y, double z) {
        return std::array<double, 3>{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                                     m[2] * x + m[6] * y + m[10] * z + m[14]};
    };
    const auto origin = eye(1, 2, 3);
    const auto ahead = eye(4, 6, 3);
    // GL keeps its matrices in single precision.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(origin[i], 0, 1e-6);
    EXPECT_NEAR(ahead[0], 0, 1e-6);
    EXPECT_NEAR(ahead[1], 0, 1e-6);
    EXPECT_NEAR(ahead[2], -5, 1e-6);
}

TEST_F(ViewMatricesTest, DistortionPassSpansTheOutputAspect) {
    // The call sets the viewport and both matrices, so the test prepares none of them.
    BeginDistortionMeshPass(1920, 1080);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1920);
    EXPECT_EQ(viewport[3], 1080);
    const Mat p = Matrix(GL_PROJECTION_MATRIX), v = Matrix(GL_MODELVIEW_MATRIX);
    // World (x, y, z) to normalised device coordinates.
    const auto ndc = [&](double x, double y, double z) {
        // The point goes through the modelview matrix, then the projection, then the division by
        // w. Both steps take the elements by columns.
        double e[4], c[4];
        for (int r = 0; r < 4; ++r) e[r] = v[r] * x + v[4 + r] * y + v[8 + r] * z + v[12 + r];
        for (int r = 0; r < 4; ++r) c[r] = p[r] * e[0] + p[4 + r] * e[1] + p[8 + r] * e[2] + p[12 + r] * e[3];
        return std::array<double, 3>{c[0] / c[3], c[1] / c[3], c[2] / c[3]};
    };
    // The picture reaches 5 up and down along world z, and 5 * 1920 / 1080 = 8.8889 to the sides
    // along x.
    const auto corner = ndc(8.8889, 0, 5);
    EXPECT_NEAR(corner[0], 1, 1e-4);
    EXPECT_NEAR(corner[1], 1, 1e-6);
    // World y is the depth here: moving it from 0 to 100 leaves the edges where they were, so
    // there is no perspective, and the point still lies inside the clip range.
    const auto other = ndc(-8.8889, 100, -5);
    EXPECT_NEAR(other[0], -1, 1e-4);
    EXPECT_NEAR(other[1], -1, 1e-6);
    EXPECT_LT(std::fabs(other[2]), 1);
}

}  // namespace
