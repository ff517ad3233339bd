#include "viewmodel/ViewProjection.h"

#include <cmath>

double ViewProjection::EffectiveAngle(bool convertAngle) const {
    const double outputAspect = static_cast<double>(outputWidth) / outputHeight;
    if (!convertAngle || !(outputAspect > 1.0)) return viewAngle;
    return 2.0 * std::atan(std::tan(viewAngle * kPosePi / 360.0) * outputAspect) * 180.0 / kPosePi;
}

namespace {

// Tile (column, row) of an n x n grid over the picture a square target shows of the
// rectangle b: the picture's longer side spans the whole target, its shorter side the
// centred band. Each tile is a rectangle of 1/n of b's extents (the target stays square),
// centred so that the tiles' shown parts join edge to edge into the untiled picture.
void SetTile(ProjectionBounds& b, int column, int row, int n, double pictureAspect) {
    const double halfWidth = (b.right - b.left) * 0.5, halfHeight = (b.top - b.bottom) * 0.5;
    const double centreX = (b.left + b.right) * 0.5, centreY = (b.bottom + b.top) * 0.5;
    // The shown share of each side: a wide output shows a band of the height, a tall one a
    // band of the width.
    const double shownX = pictureAspect < 1.0 ? pictureAspect : 1.0;
    const double shownY = pictureAspect > 1.0 ? 1.0 / pictureAspect : 1.0;
    const float c = static_cast<float>((static_cast<float>(column) + 0.5) * 2 / n - 1);
    const float r = static_cast<float>((static_cast<float>(row) + 0.5) * 2 / n - 1);
    const double cx = centreX + c * halfWidth * shownX;
    const double cy = centreY + r * halfHeight * shownY;
    b.left = cx - halfWidth / n;
    b.right = cx + halfWidth / n;
    b.bottom = cy - halfHeight / n;
    b.top = cy + halfHeight / n;
}

}  // namespace

ProjectionBounds ViewProjection::Bounds(const Pose& pose, bool convertAngle) const {
    ProjectionBounds b;
    // A grid of no tiles has no tile to draw (and no column to compute): the whole picture.
    const bool tile = tiled && tilesPerSide >= 1;
    const double tiledAspect = static_cast<double>(tiledWidth) / tiledHeight;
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
        if (tile) SetTile(b, tileIndex % tilesPerSide, tileIndex / tilesPerSide, tilesPerSide, tiledAspect);
        return b;
    }

    const double angle = EffectiveAngle(convertAngle);
    b.zNear = nearClip;
    b.zFar = farClip;
    if (!tile) {
        b.kind = ProjectionBounds::Perspective;
        b.fovy = angle;
        b.aspect = static_cast<double>(viewportWidth) / viewportHeight;
        return b;
    }
    // The tiles of the square target's frustum at the near plane.
    const double half = std::tan(angle * kPosePi / 180.0 * 0.5) * nearClip;
    b.kind = ProjectionBounds::Frustum;
    b.left = -half;
    b.right = half;
    b.bottom = -half;
    b.top = half;
    SetTile(b, tileIndex % tilesPerSide, tileIndex / tilesPerSide, tilesPerSide, tiledAspect);
    return b;
}
