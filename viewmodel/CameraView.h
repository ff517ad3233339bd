#pragma once
// The camera a view renders with, as handed to the POV-Ray scene writer, and the record of
// poses a view passes to the particle preparation.
#include <cstdint>

#include "viewmodel/Pose.h"

class CameraView {
public:
    // Every field of the pose (target and factors included), the nine-value pivot block
    // (position, auxiliary vector, scale), the view angle and the projection flags.
    CameraView(const Pose& pose, const double pivotBlock[9], float viewAngle, bool fisheye, bool orthographic,
               bool equirectangular, bool sphericalFisheye);
    // Unlike a copy of a bare Pose, this keeps the pose's target and factors.
    CameraView(const CameraView& other);
    CameraView& operator=(const CameraView& other) = default;

    Pose pose;
    double pivotBlock[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    float viewAngle = 0;
    bool fisheye = false;           // Fisheye or FisheyeB
    bool equirectangular = false;
    bool sphericalFisheye = false;
    bool orthographic = false;
};

struct ViewCameraRecord {
    std::uint8_t valid = 0;
    Pose renderPose;
    Pose dataRenderPose;      // the render pose in data space
    Pose nextDataRenderPose;  // the next render pose in data space
};
