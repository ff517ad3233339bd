/*
 * Fills a camera from its parts, the copy constructor delegating to the first constructor so that
 * both take the pose by assignment.
 */
#include "viewmodel/CameraView.h"

#include <algorithm>

CameraView::CameraView(const Pose& source, const double block[9], float angle, bool isFisheye,
                       bool isOrthographic, bool isEquirectangular, bool isSphericalFisheye)
    : viewAngle(angle),
      fisheye(isFisheye),
      equirectangular(isEquirectangular),
      sphericalFisheye(isSphericalFisheye),
      orthographic(isOrthographic) {
    pose = source;  // assignment: the target and the factors come along
    std::copy(block, block + 9, pivotBlock);
}

// The flags are adjacent bools, with orthographic before equirectangular: a swapped pair would
// compile silently.
CameraView::CameraView(const CameraView& other)
    : CameraView(other.pose, other.pivotBlock, other.viewAngle, other.fisheye, other.orthographic,
                 other.equirectangular, other.sphericalFisheye) {}
