#include "viewmodel/ViewProjection.h"

#include <cmath>

double ViewProjection::EffectiveAngle(bool convertAngle) const {
    const double outputAspect = static_cast<double>(outputWidth) / outputHeight;
    if (!convertAngle || !(outputAspect > 1.0)) return viewAngle;
    return 2.0 * std::atan(std::tan(viewAngle * kPosePi / 360.0) * outputAspect) * 180.0 / kPosePi;
}

ProjectionBounds ViewProjection::Bounds(const Pose& pose, bool convertAngle) const {
    ProjectionBounds b;
    if (!perspective) {
        const double v[3] = {pose.position[0] - pose.target[0], pose.position[1] - pose.target[1],
                             pose.position[2] - pose.target[2]};
        const double half = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) * 0.5);
        const double aspect = static_cast<double>(viewportWidth) / viewportHeight;
        b.kind = ProjectionBounds::Ortho;
        if (fitWidth) {
            b.left = -half, b.right = half, b.bottom = -half / aspect, b.top = half / aspect;
        } else {
            b.left = -half * aspect, b.right = half * aspect, b.bottom = -half, b.top = half;
        }
        // Symmetric about the camera.
        b.zNear = -farClip;
        b.zFar = farClip;
        return b;
    }

    const double angle = EffectiveAngle(convertAngle);
    b.zNear = nearClip;
    b.zFar = farClip;
    // A grid of no tiles has no tile to draw (and no column to compute): the whole frustum.
    if (!tiled || tilesPerSide < 1) {
        b.kind = ProjectionBounds::Perspective;
        b.fovy = angle;
        b.aspect = static_cast<double>(viewportWidth) / viewportHeight;
        return b;
    }
    const int n = tilesPerSide;
    const int column = tileIndex % n;
    const int row = tileIndex / n;
    const double half = std::tan(angle * kPosePi / 180.0 * 0.5) * nearClip;
    const float c = static_cast<float>((static_cast<float>(column) + 0.5) * 2 / n - 1);
    const float r = static_cast<float>((static_cast<float>(row) + 0.5) * 2 / n - 1);
    const double cx = c * half;
    const double cy = r * half / (static_cast<double>(outputWidth) / outputHeight);
    const double h = half / n;
    b.kind = ProjectionBounds::Frustum;
    b.left = cx - h;
    b.right = cx + h;
    b.bottom = cy - h;
    b.top = cy + h;
    return b;
}
