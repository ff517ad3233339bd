#pragma once
// The shadow tube of particle rendering and the two-angle turn it is placed with.
#include <array>
#include <cstdint>
#include <vector>

// Turns p by a2 about the y axis, then by -a1 about the z axis (radians), in place.
void RotatePointByTwoAngles(float a1, float a2, float p[3]);

// The tube of radius 0.98 along +x from x = 0.1 to x = length with 16 sides, turned by
// RotatePointByTwoAngles(a1, a2): a pair of vertices (near, far) per side angle, then the
// near and far centres; reversed stores each pair and the centres far first, which turns
// every face inside out.
struct ShadowCylinderGeometry {
    static constexpr int kSides = 16;

    std::vector<float> vertices;          // 3 floats a vertex, 2 x 16 + 2 vertices
    std::vector<std::uint32_t> quads;     // 4 indices a side quad
    std::vector<std::uint32_t> firstFan;  // triangle fan of the end stored first in each pair
    std::vector<std::uint32_t> secondFan;
};
ShadowCylinderGeometry MakeShadowCylinder(bool reversed, float a1, float a2, float length);
