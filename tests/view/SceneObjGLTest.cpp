// Scene objects drawn in a real GL context: their matrices, path points (GL feedback) and
// gizmos.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "scene/SceneObj.h"
#include "tests/scene/SceneObjTestSupport.h"
#include "tests/support/GLTestHarness.h"
#include "tests/support/PostRecorder.h"

namespace {

using scenetest::SetValues;

// The edit history is cleared on both sides of a test, so edits made here reach neither the next
// test nor this one from an earlier test.
class SceneObjGLTest : public tv3test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ResetEditHistory();
    }
    void TearDown() override {
        ResetEditHistory();
        GLTest::TearDown();
    }
    tv3test::PostRecorder posts;  // nothing reaches a frame
};

TEST_F(SceneObjGLTest, MatrixAndInverseCancel) {
    SceneObj_cls object("Placed", true);
    SetValues(*object.translateGroup, 1, -2, 0.5);
    SetValues(*object.rotationGroup, 10, 20, 30);
    SetValues(*object.scaleGroup, 2, 0.5, 4);
    // The matrices are built from worldPose, so the evaluation has to come first.
    ASSERT_TRUE(object.EvaluateWorldTransform(0, 0, {}));
    // Copied now because MultGLMatrix writes the opposite direction into the same field, and the
    // check further down needs both.
    const double right[3] = {object.worldPose.orientation.third[0], object.worldPose.orientation.third[1],
                             object.worldPose.orientation.third[2]};

    glMatrixMode(GL_MODELVIEW);
    object.MultGLMatrix();
    // GL stores matrices by column: entries 0 to 2 are the local x axis, and 12 to 14 are the
    // translation.
    const auto m = Matrix(GL_MODELVIEW_MATRIX);
    // Local x is scaled, then turned onto the direction, then moved.
    for (int i = 0; i < 3; ++i) {
        // GL keeps its matrices in single precision.
        EXPECT_NEAR(m[i], 2 * object.worldPose.orientation.direction[i], 1e-6);
        EXPECT_NEAR(m[12 + i], object.worldPose.position[i], 1e-6);
    }
    // The matrix builder stored up x direction, the opposite of the evaluated right axis.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(object.worldPose.orientation.third[i], -right[i], 1e-12);

    object.MultGLInverseMatrix();
    const auto identity = Matrix(GL_MODELVIEW_MATRIX);
    // In a 4 x 4 array the diagonal entries are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(identity[i], i % 5 == 0 ? 1 : 0, 1e-6) << i;
}

TEST_F(SceneObjGLTest, PathDrawsOnePointPerStepAndKeepsTheValues) {
    SceneObj_cls object("Moving", true);
    Parameter_cls& x = object.translateGroup->tracks[0];
    x.timeDepend.value = true;
    x.keys.resize(2);
    x.keys[0].position = 0, x.keys[0].value = -0.5;
    x.keys[1].position = 1, x.keys[1].value = 0.5;
    x.keys[1].type = x.keys[0].type;
    x.UpdateAutoSlopes();
    // Drawing the path evaluates the object at other times. This value, which matches neither key,
    // must still be there afterwards.
    x.currentValue = 0.25;  // a value edited but not keyed

    TimeLine_cls timeLine;
    timeLine.TimeMaxFrame.value = 9;
    timeLine.TimeWorkAreaMin.value = 0;
    timeLine.TimeWorkAreaMax.value = 9;
    struct Case {
        int subFrames, interval;
        std::size_t points;
    } cases[] = {{1, 1, 10}, {4, 1, 40}, {1, 2, 5}, {1, 0, 10}};  // interval 0 counts as 1
    // Ten frames (0 to 9) times the subframes, divided by the interval: 4 subframes give 40
    // points, and interval 2 keeps frames 0, 2, 4, 6 and 8.
    for (const Case& c : cases) {
        timeLine.TimeAnimInterp.value = c.subFrames;
        timeLine.TimeAnimStep.value = c.interval;
        timeLine.TimeWorkAreaSubMax.value = c.subFrames;
        const auto drawn = CaptureFeedback([&] { object.DrawPath(timeLine); });
        EXPECT_EQ(drawn.size(), c.points) << c.subFrames << " " << c.interval;
        for (const auto& primitive : drawn) EXPECT_EQ(primitive.token, static_cast<GLenum>(GL_POINT_TOKEN));
        // With no projection set, x = -0.5 lands at (-0.5 + 1) / 2 = 0.25 of the width.
        if (!drawn.empty()) EXPECT_NEAR(drawn.front().vertices[0][0], kWidth * 0.25, 1.0);  // x = -0.5
        EXPECT_EQ(x.currentValue, 0.25);
    }

    // Closing the eye of the root group hides the path altogether.
    object.rootGroup->eye = 0;
    EXPECT_TRUE(CaptureFeedback([&] { object.DrawPath(timeLine); }).empty());
}

TEST_F(SceneObjGLTest, GizmoShapes) {
    SceneObj_cls object("Gizmo", true);
    SetValues(*object.scaleGroup, 0.5, 0.5, 0.5);
    ASSERT_TRUE(object.EvaluateWorldTransform(0, 0, {}));
    struct Case {
        int shape;
        std::size_t lines;
    } cases[] = {{0, 4 + 4 + 4}, {1, 4}, {2, 12 * 36 + 5 * 72}, {3, 11 + 36 + 1 + 36}, {4, 0}, {-1, 0}};
    // The counts are written as sums of the parts, so shape 2 stands for 432 + 360 = 792 lines.
    // The shapes 4 and -1 draw nothing and must not fail.
    for (const Case& c : cases) {
        const auto drawn = CaptureFeedback([&] { object.DrawGizmo(c.shape, 1.0f); });
        EXPECT_EQ(drawn.size(), c.lines) << c.shape;
        // A depth of 1 shows that each matrix pushed while drawing was popped again.
        EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1) << c.shape;
    }
    // The cube's corner at (0.5, 0.5, 0.5), scaled by 0.5 and by the factor 2, lands at
    // (0.5, 0.5) in normalised coordinates: window (600, 450).
    const auto cube = CaptureFeedback([&] { object.DrawGizmo(0, 2.0f); });
    bool found = false;
    for (const auto& line : cube) {
        // The corner is searched for among all the line ends, so the test does not depend on the
        // order in which the edges are drawn.
        for (const auto& v : line.vertices) found |= std::fabs(v[0] - 600) < 0.5f && std::fabs(v[1] - 450) < 0.5f;
    }
    EXPECT_TRUE(found);
}

}  // namespace
