#pragma once
// What one mouse drag hands to the pose operations: the normalised points of the event,
// the view's aspect and direction, and the motion scale. The trackball orbit and the pan
// that moves a pivot with the camera.
#include <cstdint>

class Pose;

struct DragMotion {
    // Orbit with the points of this event (negated in place first when invertGyration is
    // set, as later gestures of the same event see them). True.
    bool Rotate(Pose& pose);
    // Pans the pose and moves the pivot block's position by the same vector; the block's
    // other six values stay. The step grows with the pose's distance to its target. True.
    bool Pan(Pose& pose, double pivotBlock[9]);

    double motionScale = 1.0;
    double aspect = 1.0;  // view width / height
    // Previous x, y, current x, y, press x, y in normalised device coordinates; shared by
    // every gesture of one event.
    float* points = nullptr;
    std::int32_t edgePress = 0;
    float currentX = 0, currentY = 0;
    std::int32_t viewDirection = 0;
    bool invertGyration = false;  // GUI_GYRATION_INVERT= when the drag was filled
};
