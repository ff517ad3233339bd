/*
 * Checks a rotation by two angles and the closed tube that is turned with it. The rotation is
 * compared with points worked out by hand. The tube is first built unturned along x, where the
 * normal given by each face's winding is compared with the direction away from the tube's middle,
 * once for each winding. A last tube, built with an angle, ties the two together: its far end must
 * land where the rotation sends the x axis.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "render/ShadowCylinder.h"

namespace {

using Vec3 = std::array<double, 3>;

TEST(ShadowCylinder, RotationByTwoAngles) {
    struct Case {
        float a1, a2;
        Vec3 in, out;
    };
    const float half = static_cast<float>(M_PI / 2);
    const Case cases[] = {
        {0, 0, {1, 2, 3}, {1, 2, 3}},
        {half, 0, {1, 0, 0}, {0, -1, 0}},   // -a1 about z
        {0, half, {1, 0, 0}, {0, 0, -1}},   // a2 about y
        {0, half, {0, 0, 1}, {1, 0, 0}},
        {half, half, {0, 0, 1}, {0, -1, 0}},  // first about y, then about z
    };
    for (const Case& c : cases) {
        float p[3] = {float(c.in[0]), float(c.in[1]), float(c.in[2])};
        // The point is rotated in place, so it is loaded afresh for each case.
        RotatePointByTwoAngles(c.a1, c.a2, p);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.out[k], 1e-6) << c.a1 << " " << c.a2 << " axis " << k;
    }
}

Vec3 Vertex(const ShadowCylinderGeometry& tube, std::uint32_t i) {
    return {tube.vertices[3 * i], tube.vertices[3 * i + 1], tube.vertices[3 * i + 2]};
}

// The outward side of a face by its winding: +1 facing away from the tube's inside.
double Facing(const ShadowCylinderGeometry& tube, std::uint32_t a, std::uint32_t b, std::uint32_t c, double length) {
    const Vec3 p = Vertex(tube, a), q = Vertex(tube, b), r = Vertex(tube, c);
    const Vec3 u{q[0] - p[0], q[1] - p[1], q[2] - p[2]}, v{r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    // The cross product of two edges points to the side from which the corners run
    // counter-clockwise.
    const Vec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // The middle of the axis lies inside the closed tube. Seen from there, a corner is on the
    // outer side of its face, so the sign of the dot product tells which way the face looks.
    const Vec3 middle{(0.1 + length) / 2, 0, 0};
    const Vec3 away{p[0] - middle[0], p[1] - middle[1], p[2] - middle[2]};
    return n[0] * away[0] + n[1] * away[1] + n[2] * away[2];
}

TEST(ShadowCylinder, TubeFacesOutwardUnlessReversed) {
    for (const bool reversed : {false, true}) {
        const ShadowCylinderGeometry tube = MakeShadowCylinder(reversed, 0, 0, 20);
        // Sixteen points on each rim make vertices 0 to 31, and two more are the end centres, the
        // far one being 33.
        ASSERT_EQ(tube.vertices.size(), 3u * 34);
        ASSERT_EQ(tube.quads.size(), 4u * 16);
        ASSERT_EQ(tube.firstFan.size(), 18u);
        ASSERT_EQ(tube.secondFan.size(), 18u);
        for (std::uint32_t i = 0; i < 32; ++i) {
            const Vec3 v = Vertex(tube, i);
            EXPECT_NEAR(std::hypot(v[1], v[2]), 0.98, 1e-6);
            EXPECT_TRUE(std::abs(v[0] - 0.1) < 1e-6 || std::abs(v[0] - 20) < 1e-6);
        }
        // Reversing the winding flips every normal, so one comparison serves both. Being strict,
        // it also rejects faces without area.
        const double sign = reversed ? -1 : 1;
        for (std::size_t q = 0; q < tube.quads.size(); q += 4) {
            EXPECT_GT(sign * Facing(tube, tube.quads[q], tube.quads[q + 1], tube.quads[q + 2], 20), 0) << q;
        }
        for (const auto* fan : {&tube.firstFan, &tube.secondFan}) {
            for (std::size_t k = 1; k + 1 < fan->size(); ++k) {
                EXPECT_GT(sign * Facing(tube, (*fan)[0], (*fan)[k], (*fan)[k + 1], 20), 0) << k;
            }
        }
    }
    // Turned as a whole: the axis runs along the turned x axis.
    const ShadowCylinderGeometry turned = MakeShadowCylinder(false, static_cast<float>(M_PI / 2), 0, 20);
    // An a1 of a quarter turn sends (1, 0, 0) to (0, -1, 0), so the end at 20 arrives at y = -20.
    const Vec3 farCentre = Vertex(turned, 33);
    EXPECT_NEAR(farCentre[0], 0, 1e-5);
    EXPECT_NEAR(farCentre[1], -20, 1e-5);
}

}  // namespace
