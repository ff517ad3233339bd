#pragma once
// The lines and labels of one range of a Grid filter, shared by its GL helpers
// (filters/gui/GridLinesGL.cpp) and its POV-Ray tubes: the levels of a range, the two line
// families of a square grid in one coordinate plane, the far faces of a cube as seen along
// a view direction, the radii of concentric rings, and the coordinate labels at the corners.
//
// A range is a first level a, a last level b and n divisions; its step is (b - a) / n with
// the span taken as 1 when a equals b and n taken as 1 when it is below 1. Levels run from
// a up to b with a tolerance of 1e-6, so rounding never loses the line at b.
#include <string>
#include <vector>

// The coordinate plane of a square grid, named by the two axes it spans.
enum GridPlane : int { GRID_PLANE_XY = 0, GRID_PLANE_YZ = 1, GRID_PLANE_XZ = 2 };

// One label of a Grid filter: its text and its place in the grid's own coordinates.
struct GridLabel {
    std::string text;
    float position[3] = {0, 0, 0};
};
using GridLabelList = std::vector<GridLabel>;

// True when an entry with exactly this text is in the list.
bool LabelListContains(const GridLabelList& labels, const std::string& text);

// More divisions than this in one range are drawn and written as this many: a text range
// with a step of 1e-9 must not ask for billions of lines.
constexpr int kMaxGridDivisions = 100000;

// The divisions of a range of this extent and step: the integer part of extent / step +
// 1e-5. A quotient below 1 or not finite (a step of 0, a NaN) gives 1, a larger one than
// kMaxGridDivisions gives kMaxGridDivisions.
int GridDivisions(double extent, double step);

// The step between the levels of a range (see above).
double GridStep(double a, double b, int n);
// The levels a, a + step, ... while at most b + 1e-6, at most n + 1 of them; none when a
// or b is not finite.
std::vector<double> GridLevels(double a, double b, int n);

// One line of a grid, in floats as drawn and written.
struct GridSegment {
    float from[3] = {0, 0, 0};
    float to[3] = {0, 0, 0};
};

// The two line families of the square grid over [a, b] in the plane, at h on the third
// axis, in the order the POV-Ray tubes are written:
//   XY (z = h): (a, v, h)-(b, v, h) for each level v, then (w, a, h)-(w, b, h);
//   XZ (y = h): (v, h, a)-(v, h, b), then (a, h, w)-(b, h, w);
//   YZ (x = h): (h, v, a)-(h, v, b), then (h, a, w)-(h, b, w).
std::vector<GridSegment> GridPlaneSegments(GridPlane plane, double a, double b, int n, double h);

// The corner labels of the plane's grid at offset d on its third axis: for v = a then b and
// within each u = a then b, the text "(%g, %g, %g)" of (u, v, d) (XY), (d, u, v) (YZ) or
// (u, d, v) (XZ), each value rounded to float first, added unless the list holds the text.
void AddGridCornerLabels(GridPlane plane, double a, double b, double d, GridLabelList& labels);

// One face of the cube [a, b]^3: the plane and its offset on the third axis.
struct GridFace {
    GridPlane plane = GRID_PLANE_XY;
    double offset = 0;
};
// The faces of the cube behind the content as seen along the direction, in the order z, x,
// y: a component at most 0 gives the face at a, one at least 0 the face at b (both at 0).
// The offsets are rounded to float, as the GL translations take them.
std::vector<GridFace> GridBoxFaces(double a, double b, const double direction[3]);

// The ring radii of the range: its levels that are not negative.
std::vector<double> PolarRingRadii(double a, double b, int n);
// A ring's label: the text "%g" of the radius at (r, 0, 0).
GridLabel RingLabel(double radius);
