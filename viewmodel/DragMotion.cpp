#include "viewmodel/DragMotion.h"

#include <cmath>

#include "viewmodel/Pose.h"

bool DragMotion::Rotate(Pose& pose) {
    if (!points) return false;
    if (invertGyration) {
        for (int i = 0; i < 4; ++i) points[i] = -points[i];
    }
    pose.motionScale = motionScale;
    pose.Orbit(points[0], points[1], points[2], points[3]);
    return true;
}

bool DragMotion::Pan(Pose& pose, double pivotBlock[9]) {
    if (!points) return false;
    // The pivot moves as the pose would with axis factors 1: a pose at the pivot with the
    // camera's axes.
    Pose pivot(pivotBlock, pose.orientation);
    motionScale = motionScale * 0.5 * pose.DepthOfTarget();
    pose.motionScale = motionScale;
    pose.aspect = aspect;
    const float dx = points[2] - points[0];
    const float dy = points[3] - points[1];
    pose.Pan(dx, dy);
    pivot.motionScale = motionScale;
    pivot.aspect = aspect;
    pivot.Pan(dx, dy);
    for (int i = 0; i < 3; ++i) pivotBlock[i] = pivot.position[i];
    return true;
}
