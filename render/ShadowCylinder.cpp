/*
 * Builds closed tubes along +x and turns them with RotatePointByTwoAngles. MakeShadowCylinder
 * returns quads and two cap fans with centre vertices, while MakeShadowCylinderTemplate returns
 * strips without centres, its side count taken from ShadowCylinderSides. BuildShadowCylinderArrays
 * stores such a template in the shared ShadowCylinderArrays, replacing the previous one.
 */
#include "render/ShadowCylinder.h"

#include <cmath>

void RotatePointByTwoAngles(float a1, float a2, float p[3]) {
    const float c1 = std::cos(a1), s1 = std::sin(a1);
    const float c2 = std::cos(a2), s2 = std::sin(a2);
    // Copied first because p is overwritten while all three are still needed. With a1 = 0 and a2 =
    // pi/2, (1, 0, 0) becomes (0, 0, -1).
    const float x = p[0], y = p[1], z = p[2];
    p[0] = c1 * c2 * x + s1 * y + c1 * s2 * z;
    p[1] = c1 * y - s1 * c2 * x - s1 * s2 * z;
    p[2] = c2 * z - s2 * x;
}

ShadowCylinderGeometry MakeShadowCylinder(bool reversed, float a1, float a2, float length) {
    constexpr float kNear = 0.1f;
    constexpr float kRadius = 0.98f;
    constexpr int kSides = ShadowCylinderGeometry::kSides;
    ShadowCylinderGeometry tube;
    auto add = [&](float x, float y, float z) {
        float p[3] = {x, y, z};
        RotatePointByTwoAngles(a1, a2, p);
        tube.vertices.insert(tube.vertices.end(), {p[0], p[1], p[2]});
    };
    const float first = reversed ? length : kNear;
    const float second = reversed ? kNear : length;
    for (int n = kSides - 1; n >= 0; --n) {
        // The step is pi/8, so 16 sides make a full turn.
        const float t = n * 0.3926991f;
        const float y = kRadius * std::cos(t), z = kRadius * std::sin(t);
        add(first, y, z);
        add(second, y, z);
    }
    add(first, 0, 0);
    add(second, 0, 0);

    const std::uint32_t firstCentre = 2 * kSides, secondCentre = 2 * kSides + 1;
    tube.firstFan.push_back(firstCentre);
    tube.secondFan.push_back(secondCentre);
    for (int i = 0; i <= kSides; ++i) {
        const std::uint32_t pair = 2 * static_cast<std::uint32_t>(i % kSides);
        // The second cap runs round the other way so that both caps face outwards together: the
        // first fan goes 32, 0, 2, 4 and the second 33, 1, 31, 29.
        const std::uint32_t backwards = 2 * static_cast<std::uint32_t>((kSides - i) % kSides);
        tube.firstFan.push_back(pair);
        tube.secondFan.push_back(backwards + 1);
        // The extra pass only repeats the first rim vertex to close the fans; the 16th quad, {30,
        // 31, 1, 0}, has already closed the side.
        if (i == kSides) break;
        const std::uint32_t next = 2 * static_cast<std::uint32_t>((i + 1) % kSides);
        tube.quads.insert(tube.quads.end(), {pair, pair + 1, next + 1, next});
    }
    return tube;
}

ShadowCylinderTemplate ShadowCylinderArrays;

int ShadowCylinderSides(unsigned quality) {
    switch (quality) {
    case 1: return 16;
    case 2: return 24;
    default: return 8;
    }
}

ShadowCylinderTemplate MakeShadowCylinderTemplate(float azimuth, float elevation, unsigned quality, float length,
                                                  float sx, float sy, float sz) {
    const int n = ShadowCylinderSides(quality);
    ShadowCylinderTemplate shape;
    shape.vertices.reserve(static_cast<std::size_t>(6 * n));
    float nearCentre[3] = {0.03f, 0.0f, 0.0f};
    float farCentre[3] = {length, 0.0f, 0.0f};
    RotatePointByTwoAngles(azimuth, elevation, nearCentre);
    RotatePointByTwoAngles(azimuth, elevation, farCentre);
    const float scale[3] = {sx, sy, sz};
    for (int k = 0; k < n; ++k) {
        const double theta = k * 2.0 * M_PI / n;
        float offset[3] = {0.0f, static_cast<float>(0.98 * std::cos(theta)), static_cast<float>(-0.98 * std::sin(theta))};
        RotatePointByTwoAngles(azimuth, elevation, offset);
        // The scale comes after the turn, so it acts along the fixed axes, not the tube's own, and
        // leaves the centres and thus the length alone.
        for (int c = 0; c < 3; ++c) shape.vertices.push_back(nearCentre[c] + scale[c] * offset[c]);
        for (int c = 0; c < 3; ++c) shape.vertices.push_back(farCentre[c] + scale[c] * offset[c]);
    }
    std::vector<int>& i = shape.indices;
    i.reserve(static_cast<std::size_t>(4 * n + 8));
    i.push_back(-1);
    for (int v = 0; v < 2 * n; ++v) i.push_back(v);
    // Repeating the first pair closes the side strip.
    i.insert(i.end(), {0, 1, -1, -1});
    // The caps zig-zag over the even (near) and the odd (far) vertices.
    i.push_back(0);
    // Needs an even n. For n = 8 the near cap is 0, 2, 14, 4, 12, 6, 10, 8 and the far cap 9, 7,
    // 11, 5, 13, 3, 15, 1.
    for (int k = 1; k < n / 2; ++k) i.insert(i.end(), {2 * k, 2 * n - 2 * k});
    i.insert(i.end(), {n, -1, -1});
    for (int k = 0; k < n / 2; ++k) i.insert(i.end(), {n + 1 + 2 * k, n - 1 - 2 * k});
    i.push_back(-1);
    return shape;
}

void BuildShadowCylinderArrays(float azimuth, float elevation, unsigned quality, float length, float sx, float sy,
                               float sz) {
    ShadowCylinderArrays = MakeShadowCylinderTemplate(azimuth, elevation, quality, length, sx, sy, sz);
}
