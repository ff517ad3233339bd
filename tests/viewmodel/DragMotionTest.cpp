#include <gtest/gtest.h>

#include <cmath>

#include "viewmodel/DragMotion.h"
#include "viewmodel/Pose.h"

namespace {

// A camera 10 units from the origin on -y, looking at it with +z up.
Pose CameraOnMinusY() {
    Pose pose;
    pose.position[0] = 0, pose.position[1] = -10, pose.position[2] = 0;
    pose.target[0] = pose.target[1] = pose.target[2] = 0;
    pose.orientation.direction[0] = 0, pose.orientation.direction[1] = 1, pose.orientation.direction[2] = 0;
    pose.orientation.up[0] = 0, pose.orientation.up[1] = 0, pose.orientation.up[2] = 1;
    pose.orientation.Normalize();
    return pose;
}

double DistanceToItsTarget(const Pose& p) {
    return std::sqrt(std::pow(p.position[0] - p.target[0], 2) + std::pow(p.position[1] - p.target[1], 2) +
                     std::pow(p.position[2] - p.target[2], 2));
}

TEST(DragMotion, PanMovesThePivotByTheCamerasOwnStepAndKeepsItsOtherValues) {
    Pose pose = CameraOnMinusY();
    double pivot[9] = {1, 2, 3, 7, 8, 9, 4, 5, 6};
    float points[6] = {0.1f, 0.2f, 0.3f, 0.1f, 0, 0};  // dx 0.2, dy -0.1
    DragMotion drag;
    drag.points = points;
    drag.aspect = 2;
    const double before[3] = {pose.position[0], pose.position[1], pose.position[2]};

    ASSERT_TRUE(drag.Pan(pose, pivot));
    // Half the distance to the target per unit: right (+x) 0.2 x 2 x 5, up (+z) -0.1 x 5, the
    // camera moving against the mouse.
    EXPECT_NEAR(drag.motionScale, 5, 1e-9);
    EXPECT_NEAR(pose.position[0] - before[0], -2, 1e-6);
    EXPECT_NEAR(pose.position[2] - before[2], 0.5, 1e-6);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pivot[i] - (i + 1), pose.position[i] - before[i], 1e-6) << i;
    const double kept[6] = {7, 8, 9, 4, 5, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pivot[3 + i], kept[i]);
}

TEST(DragMotion, InvertedRotationTurnsTheOtherWayAndLeavesThePointsNegatedForLaterGestures) {
    float points[6] = {0, 0, 0.1f, 0.05f, 0, 0};
    Pose plain = CameraOnMinusY(), inverted = CameraOnMinusY();
    DragMotion drag;
    drag.points = points;
    ASSERT_TRUE(drag.Rotate(plain));

    float again[6] = {0, 0, 0.1f, 0.05f, 0, 0};
    drag.points = again;
    drag.invertGyration = true;
    ASSERT_TRUE(drag.Rotate(inverted));
    EXPECT_FLOAT_EQ(again[2], -0.1f);
    EXPECT_FLOAT_EQ(again[3], -0.05f);
    // Mirror images about the starting position, both at the old distance.
    EXPECT_NEAR(plain.position[0], -inverted.position[0], 1e-6);
    EXPECT_NEAR(plain.position[2], -inverted.position[2], 1e-6);
    EXPECT_NE(plain.position[0], 0);
    EXPECT_NEAR(DistanceToItsTarget(plain), 10, 1e-5);
    EXPECT_NEAR(DistanceToItsTarget(inverted), 10, 1e-5);
}

}  // namespace
