#pragma once
// The projection record of a view, filled before each use (the view each frame, the
// picking pass, the navigator gizmo, the projection pass), and the numbers it loads.
#include "viewmodel/Pose.h"

// What ViewProjection::Apply hands to OpenGL.
struct ProjectionBounds {
    enum Kind { Perspective, Frustum, Ortho };
    Kind kind = Perspective;
    double fovy = 0, aspect = 1;                     // Perspective (gluPerspective)
    double left = 0, right = 0, bottom = 0, top = 0;  // Frustum and Ortho
    double zNear = 0, zFar = 0;
};

struct ViewProjection {
    // GUI-only: Apply loads the GL matrix (view/ViewMatrices.cpp).

    bool tiled = false;        // the frustum is one tile of an n x n grid
    int tileIndex = 0;         // row-major: column = index mod n, row = index / n
    int tilesPerSide = 2;
    // Tiled: the picture the tiles make up, whose shape places them. The output size stays
    // the view's, as for a frame saved whole, so the tiles keep that frame's angle.
    int tiledWidth = 1, tiledHeight = 1;
    bool perspective = true;   // false: orthographic
    bool fitWidth = false;     // orthographic only: the width spans the picture
    double viewAngle = 35;     // vertical, degrees
    double nearClip = 0.03;
    double farClip = 5000;
    int viewportWidth = 1, viewportHeight = 1;  // the render target
    int outputWidth = 1, outputHeight = 1;      // the final picture

    // The vertical angle used: with convertAngle and a wide output, the angle that gives
    // the view angle across the output's width (eye buffers are square).
    double EffectiveAngle(bool convertAngle) const;
    // The projection; the pose is read only in orthographic mode (its distance to its
    // target is the picture's height).
    ProjectionBounds Bounds(const Pose& pose, bool convertAngle) const;
    // Multiplies Bounds into the current OpenGL matrix (the caller selected the projection
    // matrix and loaded identity). Defined with the views (GL).
    void Apply(const Pose& pose, bool convertAngle) const;
};
