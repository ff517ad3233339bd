#pragma once
// The POV-Ray focal-blur settings, whose sample cameras the views' ensemble passes use.
// Still missing (with the POV-Ray option pages): the settings and the sample offsets; until
// then every sample's camera is the pose itself.
#include "viewmodel/Pose.h"

class PovFocalBlur_cls {
public:
    // The camera of focal-blur sample `sample` for a pose aimed at the pivot.
    static Pose OffsetCamera(const Orientation& orientation, const Pose& pose, const double pivotBlock[9], int sample,
                             double eyeDistance) {
        return pose;
    }
};
