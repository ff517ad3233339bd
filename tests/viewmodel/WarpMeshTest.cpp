/*
 * Checks the meshes that bend cube face pictures into fisheye, spherical fisheye, equirectangular
 * and panoramic pictures. Each mesh is a set of triangle strips with flat arrays of positions and
 * texture coordinates, two numbers per vertex. The tests build a mesh by list number, look up a
 * vertex by its texture coordinates or walk the strips, and compare the position with the angle it
 * stands for. Positions are centred on 0, and the rim of a fisheye picture lies at radius 0.5.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "viewmodel/WarpMesh.h"

namespace {

double Radius(const WarpPoint& p) { return std::hypot(p.x, p.y); }

// Position of the first vertex with texture coordinates (s, t).
bool FindVertex(const WarpMesh& mesh, double s, double t, WarpPoint& out) {
    // The first match wins, and out is left untouched when there is none, so callers assert the
    // result before using the point.
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        if (std::abs(mesh.texCoords[2 * i] - s) < 1e-6 && std::abs(mesh.texCoords[2 * i + 1] - t) < 1e-6) {
            out = {mesh.positions[2 * i], mesh.positions[2 * i + 1]};
            return true;
        }
    }
    return false;
}

// Widens low and high in place. The caller must start them inverted, low above and high below any
// position, and can then pass several meshes in turn to get their common range.
void XRange(const WarpMesh& mesh, double& low, double& high) {
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        low = std::min<double>(low, mesh.positions[2 * i]);
        high = std::max<double>(high, mesh.positions[2 * i]);
    }
}

// The angle is measured from +z, and the direction need not have unit length. For example (1, 0,
// 1) is 45 degrees off the axis, and 45 / 90 gives 0.5. Directions beyond the field of view are
// not clamped: straight back at 180 degrees gives 1.
TEST(WarpMesh, FisheyeRadiusIsTheAngleFromTheAxisOverTheFieldOfView) {
    struct Case {
        WarpDirection direction;
        double angle, radius;
    } cases[] = {
        {{0, 0, 1}, 180, 0},        {{1, 0, 0}, 180, 0.5},   {{0, -3, 0}, 180, 0.5}, {{1, 1, 0}, 180, 0.5},
        {{0, 0, -1}, 360, 0.5},     {{1, 0, 0}, 360, 0.25},  {{1, 0, 1}, 90, 0.5},   {{0, 0, -1}, 180, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Radius(FisheyeProject(c.direction, c.angle)), c.radius, 1e-6)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z << " A=" << c.angle;
    }
    // The azimuth of the direction is kept: +x right, +y up.
    const WarpPoint up = FisheyeProject({0, 1, 0}, 180);
    EXPECT_NEAR(up.x, 0, 1e-9);
    EXPECT_NEAR(up.y, 0.5, 1e-6);
}

TEST(WarpMesh, StripsHoldTwoVerticesPerPointAndTheFacesMeetOnTheAxis) {
    const WarpMesh face0 = FisheyeWarpMesh(0, 180), face1 = FisheyeWarpMesh(1, 180);
    EXPECT_EQ(face0.StripCount(), 320);
    EXPECT_EQ(face0.StripEnd(0) - face0.stripStarts[0], 2 * 323);  // points -2 to 320
    EXPECT_EQ(face1.StripEnd(5) - face1.stripStarts[5], 2 * 323);  // points 0 to 322
    // A list number outside the range gives an empty mesh instead of an error.
    EXPECT_EQ(FisheyeWarpMesh(7, 180).VertexCount(), 0);
    // u = 1 of face 0 and u = 0 of face 1, half way up, are the forward direction.
    WarpPoint p{};
    ASSERT_TRUE(FindVertex(face0, FaceTexel(1), FaceTexel(0.5), p));
    EXPECT_LT(Radius(p), 0.001);
    ASSERT_TRUE(FindVertex(face1, FaceTexel(0), FaceTexel(0.5), p));
    EXPECT_LT(Radius(p), 1e-6);
    // The 90-degree square sits in the middle of the 94-degree face.
    EXPECT_NEAR(FaceTexel(0.5), 0.5, 1e-12);
    // The two constants are 45 and 47 degrees in radians, half of each face's angle. The ratio is
    // about 0.9325, so the square runs from about 0.034 to 0.966 across the texture.
    EXPECT_NEAR(FaceTexel(1) - FaceTexel(0), std::tan(0.7853975) / std::tan(0.8203040555555555), 1e-6);
}

TEST(WarpMesh, FisheyeBFacesShareTheirCornerOnTheAxis) {
    // The corner of the three faces: (s, t) = (1, 0), (0, 0) and (0, 1) of lists 4, 5, 6.
    const struct {
        int list;
        double s, t;
    } corners[] = {{4, 1, 0}, {5, 0, 0}, {6, 0, 1}};
    for (const auto& c : corners) {
        // These three lists use the plain texture corners 0 and 1, not FaceTexel.
        const WarpMesh mesh = FisheyeWarpMesh(c.list, 180);
        WarpPoint p{};
        ASSERT_TRUE(FindVertex(mesh, c.s, c.t, p)) << c.list;
        EXPECT_LT(Radius(p), 1e-5) << c.list;
    }
}

TEST(WarpMesh, SphericalBackFansHaveNoDegenerateVertexOnTheAxis) {
    for (int list : {4, 5}) {
        const WarpMesh mesh = SphericalFisheyeWarpMesh(list);
        ASSERT_EQ(mesh.StripCount(), 240);
        // Ring 0: each border point's pair is (ring 1/240, back point); the back point lies on
        // the rim at its partner's azimuth, never at one shared rim point.
        int distinct = 0;
        double lastAngle = std::numeric_limits<double>::quiet_NaN();
        // Vertices come in pairs, the ring point first and its back point second, so the loop
        // steps by 2.
        for (int i = mesh.stripStarts[0]; i < mesh.StripEnd(0); i += 2) {
            const WarpPoint partner{mesh.positions[2 * i], mesh.positions[2 * i + 1]};
            const WarpPoint back{mesh.positions[2 * i + 2], mesh.positions[2 * i + 3]};
            EXPECT_NEAR(Radius(back), 0.5, 1e-6);
            const double angle = std::atan2(back.y, back.x);
            EXPECT_NEAR(angle, std::atan2(partner.y, partner.x), 1e-6) << "list " << list << " vertex " << i;
            // The first comparison is with NaN and is false, so the negated test counts the first
            // point too.
            if (!(std::abs(angle - lastAngle) < 1e-9)) ++distinct;
            lastAngle = angle;
        }
        EXPECT_GT(distinct, 200) << list;
    }
}

TEST(WarpMesh, EquirectangularFacesCoverTheSphereWithoutASeamStrip) {
    WarpPoint p{};
    ASSERT_TRUE(FindVertex(EquirectWarpMesh(0), 0.5, 0.5, p));
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    // Inverted start values for XRange, which gathers the range over all six faces.
    double low = 1, high = -1;
    for (int list = 0; list < 6; ++list) {
        const WarpMesh mesh = EquirectWarpMesh(list);
        XRange(mesh, low, high);
        // No quad of a strip stretches across the picture.
        for (int strip = 0; strip < mesh.StripCount(); ++strip) {
            for (int i = mesh.stripStarts[strip]; i + 2 < mesh.StripEnd(strip); ++i) {
                // Vertices i and i + 2 are neighbours on the same edge of the strip. The picture
                // is 1 wide, so a quad joining its left and right borders would show a step near
                // 1.
                ASSERT_LT(std::abs(mesh.positions[2 * i] - mesh.positions[2 * i + 4]), 0.02)
                    << "list " << list << " strip " << strip << " vertex " << i;
            }
        }
        for (int i = 0; i < mesh.VertexCount(); ++i) {
            // The limit is just above 0.252, the height of the pole checked below.
            ASSERT_LE(std::abs(mesh.positions[2 * i + 1]), 0.2521) << list;
        }
    }
    EXPECT_NEAR(low, -0.5, 1e-5);
    EXPECT_NEAR(high, 0.5, 1e-5);
    // The pole of the top face.
    ASSERT_TRUE(FindVertex(EquirectWarpMesh(5), 0.5, 0.5, p));
    EXPECT_NEAR(p.y, 0.252, 1e-6);
}

// Both sizes shrink as the angle grows: the half width is 90 / angle, so going from 90 to 180
// degrees halves it, and the band's half height is halved as well.
TEST(WarpMesh, PanoramicGridSpansTheFullTurnOverTwiceTheAngle) {
    const struct {
        double angle, halfWidth, band;
    } cases[] = {{90, 1, 0.196}, {180, 0.5, 0.098}};
    for (const auto& c : cases) {
        double low = 1e9, high = -1e9;
        for (int face = 0; face < 4; ++face) XRange(PanoramicWarpMesh(face, c.angle), low, high);
        EXPECT_NEAR(low, -c.halfWidth, 1e-4) << c.angle;
        EXPECT_NEAR(high, c.halfWidth, 1e-4) << c.angle;
        EXPECT_NEAR(PanoramicBandHalfHeight(c.angle), c.band, 1e-9);
    }
    // The panorama uses only the four faces 0 to 3; the next number gives an empty mesh.
    EXPECT_EQ(PanoramicWarpMesh(4, 90).VertexCount(), 0);
}

}  // namespace
