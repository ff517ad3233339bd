#pragma once
// The periodic cell of the data: whether and in which directions the simulation was
// periodic, what the interpolation does with a particle that crossed the boundary, the
// three edge vectors of the cell (one corner at the origin) and a size factor per axis.
// The items are written as bare lines of the configuration and project files, never as a
// block. The dialog lives in data/gui; DrawBox, the one GL member, is defined there too
// (PeriodicBoundaryGL.cpp), so this class stays free of windows and GL.
#include <array>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"

// "PeriodicType=".
enum PeriodicMode : unsigned {
    PERIODIC_NONE = 0,  // "No Periodic Condition"
    PERIODIC_XY = 1,    // "Periodic in x-y plane"
    PERIODIC_XYZ = 2,   // "Periodic in xyz space"
};

// "PeriodicEffect=": a particle that crossed the boundary between two snapshots.
enum PeriodicEffectKind : unsigned {
    PERIODIC_EFFECT_GUESS_VELOCITY = 0,  // "Guess velocity"
    PERIODIC_EFFECT_ZERO_VELOCITY = 1,   // "Force velocity to be 0"
};

// Display labels; "" for a value outside the lists.
const char* PeriodicModeLabel(unsigned mode);
const char* PeriodicEffectLabel(unsigned effect);

// Minimum and maximum of x, y and z of a displayed frame.
struct FrameBounds {
    float xmin = 0.0f, xmax = 0.0f;
    float ymin = 0.0f, ymax = 0.0f;
    float zmin = 0.0f, zmax = 0.0f;
};

// One edge of the drawn cell.
struct PeriodicBoxEdge {
    std::array<float, 3> from{};
    std::array<float, 3> to{};
};

class PeriodicBoundary_cls {
public:
    // GUI-only: DrawBox draws with GL (data/gui/PeriodicBoundaryGL.cpp).

    PeriodicBoundary_cls() = default;
    // The group points at this object's items.
    PeriodicBoundary_cls(const PeriodicBoundary_cls&) = delete;
    PeriodicBoundary_cls& operator=(const PeriodicBoundary_cls&) = delete;

    // Registers the items with their defaults; called once after construction.
    void InitConfig();

    // True when the edges have no off-axis components (A.y, A.z, B.x, B.z, C.x, C.y all
    // exactly 0); the diagonal is not consulted. Filters then use axis-aligned workers.
    bool IsOrthogonal() const;

    // The periods the interpolation unwraps with: A.x * size.x, B.y * size.y, C.z * size.z.
    std::array<float, 3> AxisPeriods() const;

    // The twelve edges of the drawn cell in drawing order: the loop 0, a, a+b, b; the loop
    // c, a+c, a+b+c, b+c; then 0-c, a-(a+c), (a+b)-(a+b+c), b-(b+c). The drawn cell scales
    // all three edge vectors by the x size factor alone.
    std::array<PeriodicBoxEdge, 12> BoxEdges() const;
    // Draws BoxEdges as GL lines in the current colour and matrices (the filters' handle).
    void DrawBox() const;

    // Fits the edges to the bounds of the displayed frame: A = (xmax - xmin, 0, 0),
    // B = (0, ymax - ymin, 0), C = (0, 0, zmax - zmin). The size factors stay and the cell
    // keeps its corner at the origin. Without a displayed frame (null) nothing changes.
    // True when the edges were set.
    bool CalibrateFromData(const FrameBounds* bounds);

    // The six items as bare lines, and one line offered to them.
    std::string ToText() const { return Group.ItemsText(); }
    bool ReadLine(const std::string& line) { return Group.ReadLine(line); }

    ConfItemGroup Group;
    ConfItemUINT_cls PeriodicType;
    ConfItemFLOATARRAY_cls PeriodicSize;
    ConfItemUINT_cls PeriodicEffect;
    ConfItemFLOATARRAY_cls PeriodicBaseVector[3];
};
