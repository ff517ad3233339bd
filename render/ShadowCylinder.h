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

// The template every particle's shadow volume is made from on the GPU: N sides (8, 16 or
// 24 by quality), vertex 2k on the near rim and 2k + 1 on the far rim of side k (radius
// 0.98, from x = 0.03 to x = length, the rim offsets scaled by sx, sy, sz, all turned by
// RotatePointByTwoAngles), and index strips separated by -1: the side strip, the near cap
// and the far cap, 4N + 8 indices.
struct ShadowCylinderTemplate {
    std::vector<float> vertices;  // 3 floats a vertex, 2N vertices
    std::vector<int> indices;
};
// Sides by "ShadowQuality=": 0 8, 1 16, 2 24, anything else 8.
int ShadowCylinderSides(unsigned quality);
ShadowCylinderTemplate MakeShadowCylinderTemplate(float azimuth, float elevation, unsigned quality, float length,
                                                  float sx, float sy, float sz);

// The process-wide template the shadow pass draws with (empty until built).
extern ShadowCylinderTemplate ShadowCylinderArrays;
void BuildShadowCylinderArrays(float azimuth, float elevation, unsigned quality, float length, float sx, float sy,
                               float sz);
