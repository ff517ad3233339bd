#pragma once
// The Grid filter's GL helpers: the lines of one range in the current transform, with the
// coordinate labels added to the label list when one is given (filters/GridLines.h). The
// caller sets line width, colour, blending and transform and restores them.
#include "filters/GridLines.h"

class Pose;

// The grid in the plane z = 0 (x = 0, y = 0); its labels carry d as their z (x, y).
void DrawGridPlaneXY(double a, double b, int n, double d, GridLabelList* labels);
void DrawGridPlaneYZ(double a, double b, int n, double d, GridLabelList* labels);
void DrawGridPlaneXZ(double a, double b, int n, double d, GridLabelList* labels);
// The faces of the cube [a, b]^3 behind the content as seen along the camera's direction
// (in world axes), each translated to its place; shared corners are labelled once.
void DrawGridBoxFaces(double a, double b, int n, const Pose& camera, GridLabelList* labels);
// Circles of the non-negative levels about the origin in the plane z = 0, each the shared
// unit circle scaled; each labelled with its radius at (r, 0, 0).
void DrawPolarGridRings(double a, double b, int n, GridLabelList* labels);
