/*
 * Keeps the periodic cell as configuration items and derives from them what other code needs: axis
 * periods, an orthogonality test and the edges to draw. InitConfig ties the items to their text
 * keys, and the geometry methods read the item values afresh on each call, so an edited or
 * calibrated cell takes effect at the next call.
 */
#include "data/PeriodicBoundary.h"

const char* PeriodicModeLabel(unsigned mode) {
    switch (mode) {
        case PERIODIC_NONE: return "No Periodic Condition";
        case PERIODIC_XY: return "Periodic in x-y plane";
        case PERIODIC_XYZ: return "Periodic in xyz space";
        default: return "";
    }
}

const char* PeriodicEffectLabel(unsigned effect) {
    switch (effect) {
        case PERIODIC_EFFECT_GUESS_VELOCITY: return "Guess velocity";
        case PERIODIC_EFFECT_ZERO_VELOCITY: return "Force velocity to be 0";
        default: return "";
    }
}

void PeriodicBoundary_cls::InitConfig() {
    Group.Clear();
    Group.applyDefaults = true;
    Group.Add(PeriodicType, "PeriodicType=", "0");
    Group.Add(PeriodicSize, "PeriodicSize=", "1 1 1");
    Group.Add(PeriodicEffect, "PeriodicEffect=", "0");
    // With these defaults the cell is a cube of edge 10, and AxisPeriods gives 10, 10, 10.
    Group.Add(PeriodicBaseVector[0], "PeriodicBaseVector0=", "10 0 0");
    Group.Add(PeriodicBaseVector[1], "PeriodicBaseVector1=", "0 10 0");
    Group.Add(PeriodicBaseVector[2], "PeriodicBaseVector2=", "0 0 10");
}

bool PeriodicBoundary_cls::IsOrthogonal() const {
    const float* a = PeriodicBaseVector[0].values;
    const float* b = PeriodicBaseVector[1].values;
    const float* c = PeriodicBaseVector[2].values;
    // The comparison is exact: an off-axis component of 0.000001 already makes the cell
    // non-orthogonal.
    return a[1] == 0.0f && a[2] == 0.0f && b[0] == 0.0f && b[2] == 0.0f && c[0] == 0.0f &&
           c[1] == 0.0f;
}

std::array<float, 3> PeriodicBoundary_cls::AxisPeriods() const {
    // Reads the diagonal alone, so the off-axis parts of a slanted cell do not count. A.x 10 with
    // size 2 gives a period of 20.
    return {PeriodicBaseVector[0].values[0] * PeriodicSize.values[0],
            PeriodicBaseVector[1].values[1] * PeriodicSize.values[1],
            PeriodicBaseVector[2].values[2] * PeriodicSize.values[2]};
}

std::array<PeriodicBoxEdge, 12> PeriodicBoundary_cls::BoxEdges() const {
    using Point = std::array<float, 3>;
    const float s = PeriodicSize.values[0];
    Point a{}, b{}, c{};
    for (int k = 0; k < 3; ++k) {
        a[k] = s * PeriodicBaseVector[0].values[k];
        b[k] = s * PeriodicBaseVector[1].values[k];
        c[k] = s * PeriodicBaseVector[2].values[k];
    }
    const auto sum = [](const Point& p, const Point& q) {
        return Point{p[0] + q[0], p[1] + q[1], p[2] + q[2]};
    };
    const Point o{};
    // Corners are vector sums, so a slanted cell comes out as a parallelepiped.
    const Point ab = sum(a, b), ac = sum(a, c), bc = sum(b, c), abc = sum(ab, c);
    return {{{o, a}, {a, ab}, {ab, b}, {b, o},
             {c, ac}, {ac, abc}, {abc, bc}, {bc, c},
             {o, c}, {a, ac}, {ab, abc}, {b, bc}}};
}

bool PeriodicBoundary_cls::CalibrateFromData(const FrameBounds* bounds) {
    if (!bounds) return false;
    float* a = PeriodicBaseVector[0].values;
    float* b = PeriodicBaseVector[1].values;
    float* c = PeriodicBaseVector[2].values;
    // Only the extent is kept: bounds from -5 to 5 give an edge of 10. The off-axis zeros replace
    // any slant, so IsOrthogonal holds afterwards.
    a[0] = bounds->xmax - bounds->xmin;
    a[1] = 0.0f;
    a[2] = 0.0f;
    b[0] = 0.0f;
    b[1] = bounds->ymax - bounds->ymin;
    b[2] = 0.0f;
    c[0] = 0.0f;
    c[1] = 0.0f;
    c[2] = bounds->zmax - bounds->zmin;
    return true;
}
