/*
 * Turns a range, a division count and a plane into plain lists of levels, line segments, box
 * faces, ring radii and labels. GridLevels is the base of both the straight lines and the polar
 * rings, and PlanePoint maps in-plane values to x, y, z for segments and corner labels alike. No
 * state is kept between calls; only the corner labels are added to a list the caller passes in.
 */
#include "filters/GridLines.h"

#include <algorithm>
#include <cmath>

#include "core/NumberFormat.h"

namespace {

// Lets the last level count when rounding puts a + n * step slightly above b.
constexpr double kLevelTolerance = 1e-6;

int ClampDivisions(int n) { return std::clamp(n, 1, kMaxGridDivisions); }

// A point of the plane from its two in-plane values (first and second axis of the plane's
// name) and the value on the third axis.
void PlanePoint(GridPlane plane, double first, double second, double third, float out[3]) {
    // The third value lands on the axis the plane's name leaves out: for values 1, 2 and 5, XY
    // gives (1, 2, 5), YZ gives (5, 1, 2) and XZ gives (1, 5, 2).
    double x = first, y = second, z = third;
    if (plane == GRID_PLANE_YZ) x = third, y = first, z = second;
    if (plane == GRID_PLANE_XZ) x = first, y = third, z = second;
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = static_cast<float>(z);
}

}  // namespace

bool LabelListContains(const GridLabelList& labels, const std::string& text) {
    return std::any_of(labels.begin(), labels.end(), [&text](const GridLabel& label) { return label.text == text; });
}

int GridDivisions(double extent, double step) {
    // The small addition makes up for rounding: 0.3 / 0.1 comes out just below 3 and would
    // otherwise be cut to 2. A real remainder is still dropped, so 10 / 4 gives 2.
    const double quotient = extent / step + 0.00001;
    // A step of 0 gives infinity or not-a-number and ends here with 1, as do negative quotients.
    // The upper limit is also tested before the cast, because converting a double too large for
    // int is undefined.
    if (!std::isfinite(quotient) || !(quotient >= 1)) return 1;
    if (quotient >= kMaxGridDivisions) return kMaxGridDivisions;
    return static_cast<int>(quotient);
}

double GridStep(double a, double b, int n) {
    // An empty range counts as 1 wide, so the step is not 0 when a equals b.
    const double span = a == b ? 1.0 : b - a;
    return span / ClampDivisions(n);
}

// For 0, 10 and 5 the levels are 0, 2, 4, 6, 8 and 10. Callers must cope with an empty result: it
// comes from a non-finite bound, and from b lying below a by more than the tolerance, since a
// itself then fails the test.
std::vector<double> GridLevels(double a, double b, int n) {
    std::vector<double> levels;
    if (!std::isfinite(a) || !std::isfinite(b)) return levels;
    const int divisions = ClampDivisions(n);
    const double step = GridStep(a, b, divisions);
    // Each level from a and its index, never by a running sum: far from the origin a sum
    // can stop growing.
    for (int i = 0; i <= divisions; ++i) {
        const double level = a + i * step;
        if (!(level <= b + kLevelTolerance)) break;
        levels.push_back(level);
    }
    return levels;
}

std::vector<GridSegment> GridPlaneSegments(GridPlane plane, double a, double b, int n, double h) {
    std::vector<GridSegment> segments;
    const std::vector<double> levels = GridLevels(a, b, n);
    segments.reserve(2 * levels.size());
    // The first family runs along x in the XY plane, along z in the others.
    const bool firstAlongFirstAxis = plane == GRID_PLANE_XY;
    // The families follow each other whole, with one segment per level in each: six levels give
    // twelve segments, the first six in one direction and the last six in the other.
    for (int family = 0; family < 2; ++family) {
        const bool alongFirst = (family == 0) == firstAlongFirstAxis;
        for (const double level : levels) {
            GridSegment& segment = segments.emplace_back();
            if (alongFirst) {
                PlanePoint(plane, a, level, h, segment.from);
                PlanePoint(plane, b, level, h, segment.to);
            } else {
                PlanePoint(plane, level, a, h, segment.from);
                PlanePoint(plane, level, b, h, segment.to);
            }
        }
    }
    return segments;
}

void AddGridCornerLabels(GridPlane plane, double a, double b, double d, GridLabelList& labels) {
    for (const double v : {a, b}) {
        for (const double u : {a, b}) {
            GridLabel label;
            PlanePoint(plane, u, v, d, label.position);
            label.text = numfmt::Format("(%g, %g, %g)", static_cast<double>(label.position[0]),
                                        static_cast<double>(label.position[1]), static_cast<double>(label.position[2]));
            // Duplicates are found by text alone, so a corner shared with a plane already in the
            // list is labelled once, and a equal to b leaves one label instead of four. Positions
            // that %g prints alike also count as the same.
            if (!LabelListContains(labels, label.text)) labels.push_back(std::move(label));
        }
    }
}

std::vector<GridFace> GridBoxFaces(double a, double b, const double direction[3]) {
    std::vector<GridFace> faces;
    const float low = static_cast<float>(a);
    const float high = static_cast<float>(b);
    // z, x, y: the planes XY, YZ and XZ lie across them.
    const struct {
        int axis;
        GridPlane plane;
    } order[3] = {{2, GRID_PLANE_XY}, {0, GRID_PLANE_YZ}, {1, GRID_PLANE_XZ}};
    for (const auto& face : order) {
        // A component of 0 passes both tests and gives both faces. The direction (1, 0, -1) gives
        // XY at low, YZ at high, and XZ at low and high.
        if (direction[face.axis] <= 0) faces.push_back({face.plane, low});
        if (direction[face.axis] >= 0) faces.push_back({face.plane, high});
    }
    return faces;
}

std::vector<double> PolarRingRadii(double a, double b, int n) {
    std::vector<double> radii = GridLevels(a, b, n);
    // Radius 0 stays: the range -2 to 4 with 3 divisions has the levels -2, 0, 2, 4 and keeps 0, 2
    // and 4.
    radii.erase(std::remove_if(radii.begin(), radii.end(), [](double r) { return r < 0; }), radii.end());
    return radii;
}

GridLabel RingLabel(double radius) {
    GridLabel label;
    label.text = numfmt::Format("%g", radius);
    // Puts the label where the ring crosses the positive x axis; the other two coordinates keep
    // GridLabel's initial values.
    label.position[0] = static_cast<float>(radius);
    return label;
}
