// The DataBox frame: the pivot, the six turn orders and the camera carried into the frame.
#include <gtest/gtest.h>

#include <array>

#include "filters/FilterDataBox.h"
#include "params/ParamGroup.h"
#include "scene/SceneObjLiveDrag.h"
#include "tests/filters/FilterTestSupport.h"
#include "viewmodel/Pose.h"

namespace {

using Point = std::array<double, 3>;

// Where the frame puts a data point, as the GL matrix does: position + axes (scale p).
Point Image(const Pose& frame, const Point& p) {
    // The pose stores two axes, and the third is their cross product, up x direction. With up
    // along z and direction along x this gives y, so the frame stays right-handed.
    const Orientation& o = frame.orientation;
    const double side[3] = {o.up[1] * o.direction[2] - o.up[2] * o.direction[1],
                            o.up[2] * o.direction[0] - o.up[0] * o.direction[2],
                            o.up[0] * o.direction[1] - o.up[1] * o.direction[0]};
    Point q{};
    for (int i = 0; i < 3; ++i) {
        // Scale 0 goes with direction, 1 with side and 2 with up, so the data axes x, y and z map
        // to them in that order.
        q[i] = frame.position[i] + o.direction[i] * frame.scale[0] * p[0] + side[i] * frame.scale[1] * p[1] +
               o.up[i] * frame.scale[2] * p[2];
    }
    return q;
}

// Compares component by component, so that a failure names the axis. The default tolerance suits
// exact arithmetic; the turned cases pass a wider one where needed.
void ExpectNear(const Point& a, const Point& b, double tolerance = 1e-9) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

// Fixture with one DataBox in list 2. box points at the filter's data and not at the filter, so it
// must not be used after the list is emptied.
class DataBoxTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        RecordEditHistory = false;
        box = static_cast<FilterDataBox_cls&>(Add(FILTER_DATABOX)).BoxData();
        // The scale is set to 1 so that the frame begins as the identity and a test can state its
        // points directly.
        Set(*box->scaleGroup, {1, 1, 1});
    }
    static void Set(ParamGroup_cls& group, const std::vector<double>& values) { group.SetKeyFrame(values, 0.0, -1); }
    // worldPose is the result of Evaluate, so the frame is evaluated before it is read; otherwise
    // a group changed just before would not show.
    Point At(const Point& p) {
        box->Evaluate(0.0);
        return Image(box->worldPose, p);
    }

    FilterDataBoxData_cls* box = nullptr;
};

TEST_F(DataBoxTest, ItemsAnchorGroupAndNumbers) {
    EXPECT_EQ(box->DataBoxInfluence.value, 1u);
    EXPECT_EQ(box->RotateOrder.value, 0u);
    EXPECT_EQ(box->anchorGroup->name, "Filter Anchor");
    // The anchor comes as a fourth group after the ones a filter already has, which is what lets
    // it be saved and read with them.
    ASSERT_EQ(box->rootGroup->childGroups.size(), 4u);
    EXPECT_EQ(box->rootGroup->childGroups[3], box->anchorGroup.get());
    // The anchor is saved and read back with the filter's groups.
    Set(*box->anchorGroup, {1.5, -2, 3});
    box->RotateOrder.value = 4;
    const std::string text = ProjectText();
    EXPECT_NE(text.find("DataBoxInfluence=1"), std::string::npos);
    EXPECT_NE(text.find("RotateOrder=4"), std::string::npos);
    // This ends the life of the object behind box, so from here on the test uses the filter that
    // was read back.
    lists[2]->DeleteAll();
    ReadProject(text);
    ASSERT_EQ(lists[2]->Count(), 1);
    auto* read = static_cast<FilterDataBox_cls*>(lists[2]->At(0))->BoxData();
    EXPECT_EQ(read->RotateOrder.value, 4u);
    EXPECT_EQ(read->anchorGroup->GetValues(0.0), (std::vector<double>{1.5, -2, 3}));
    // Group text that the reader could not place would be kept here, so an empty string means that
    // the anchor was recognised.
    EXPECT_TRUE(read->keptGroupLines.empty()) << read->keptGroupLines;
    // Byte-identical from the first read on (a new filter's root expression loses a space).
    const std::string again = ProjectText();
    lists[2]->DeleteAll();
    ReadProject(again);
    EXPECT_EQ(ProjectText(), again);
}

TEST_F(DataBoxTest, CopyTakesTheAnchorOfTheSourceOrTheGivenGroup) {
    FilterDataBoxData_cls copy;
    Set(*box->anchorGroup, {4, 5, 6});
    copy.CopyFrom(*box);
    EXPECT_EQ(copy.anchorGroup->GetValues(0.0), (std::vector<double>{4, 5, 6}));
    ParamGroup_cls given("Filter Anchor", 3, {"x", "y", "z"}, 2054, false);
    given.SetKeyFrame({7, 8, 9}, 0.0, -1);
    // The last argument replaces the source's anchor: the copy gets 7, 8, 9 although the source
    // still has 4, 5, 6.
    copy.CopyFrom(*box, nullptr, nullptr, nullptr, &given);
    EXPECT_EQ(copy.anchorGroup->GetValues(0.0), (std::vector<double>{7, 8, 9}));
}

TEST_F(DataBoxTest, FrameTable) {
    // Defaults: the identity.
    ExpectNear(At({0.3, -2, 5}), {0.3, -2, 5});
    // Scale 2 about the anchor (1, 0, 0).
    Set(*box->scaleGroup, {2, 2, 2});
    Set(*box->anchorGroup, {1, 0, 0});
    // The expected values are plain doublings, 2 * 0.5 = 1 and 2 * 1 = 2, so the scale is measured
    // from the data origin and the anchor point itself moves. It stays in place under a turn, as
    // the next cases show.
    ExpectNear(At({0.5, 0, 0}), {1, 0, 0});
    ExpectNear(At({1, 0, 0}), {2, 0, 0});
    // A quarter turn about z keeps the anchor where it is and moves the origin.
    Set(*box->scaleGroup, {1, 1, 1});
    Set(*box->rotationGroup, {0, 0, 90});
    ExpectNear(At({1, 0, 0}), {1, 0, 0}, 1e-5);
    const Point origin = At({0, 0, 0});
    // The origin lies 1 away from the anchor along x. After a quarter turn it is at x 1 and y 1 or
    // -1, a sum of 2, which is well over 0.5 whichever way the turn goes.
    EXPECT_GT(std::abs(origin[0] - 0) + std::abs(origin[1] - 0), 0.5);
    // Orders 0 and 5 differ with three angles; 6 turns nothing.
    Set(*box->anchorGroup, {0, 0, 0});
    Set(*box->rotationGroup, {30, 40, 50});
    const Point order0 = At({1, 2, 3});
    box->RotateOrder.value = 5;
    const Point order5 = At({1, 2, 3});
    EXPECT_GT(std::abs(order0[0] - order5[0]) + std::abs(order0[1] - order5[1]) + std::abs(order0[2] - order5[2]), 0.1);
    // 6 is past the last order, 5. The angles 30, 40 and 50 are still set, yet the point comes
    // back unchanged.
    box->RotateOrder.value = 6;
    ExpectNear(At({1, 2, 3}), {1, 2, 3});
}

TEST_F(DataBoxTest, CameraTransformUndoesTheFrameForEveryOrder) {
    Set(*box->translateGroup, {3, -1, 2});
    Set(*box->anchorGroup, {0.5, 1, -1.5});
    // Unequal scales together with three angles, an anchor and a shift make the order of the
    // inverse steps matter, so undoing them in the wrong order cannot go unnoticed.
    Set(*box->scaleGroup, {2, 0.5, 3});
    Set(*box->rotationGroup, {20, -35, 110});
    const Point points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.25, 7}};
    for (std::uint32_t order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        box->RotateOrder.value = order;
        for (const Point& p : points) {
            // A round trip: the frame carries the data point p into the world, the camera is
            // placed there, and TransformCamera has to bring it back to p.
            const Point world = At(p);
            Pose camera;
            std::copy(world.begin(), world.end(), camera.position);
            box->TransformCamera(camera, 0.0);
            ExpectNear({camera.position[0], camera.position[1], camera.position[2]}, p, 1e-9);
        }
        // The axes turn back too: the frame's direction becomes the data x axis.
        Pose camera;
        // worldPose is read directly here and not through At, so the frame is evaluated explicitly
        // for the current order.
        box->Evaluate(0.0);
        std::copy(box->worldPose.orientation.direction, box->worldPose.orientation.direction + 3,
                  camera.orientation.direction);
        box->TransformCamera(camera, 0.0);
        // The axis comes back with length 1 although the x scale is 2, so directions are turned
        // but not divided by the scale.
        ExpectNear({camera.orientation.direction[0], camera.orientation.direction[1], camera.orientation.direction[2]},
                   {1, 0, 0}, 1e-9);
    }
}

TEST_F(DataBoxTest, ListFindsTheFirstValidBoxWithItsInfluence) {
    EXPECT_EQ(lists[2]->FindValidDataBox()->object, box);
    // With the first box off, the finder must hand out the second one along with its own anchor
    // and influence, and nothing left over from the first.
    box->FilterValid.value = false;
    auto* second = static_cast<FilterDataBox_cls&>(Add(FILTER_DATABOX)).BoxData();
    second->DataBoxInfluence.value = 2;
    const LightDataBox* found = lists[2]->FindValidDataBox();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->object, second);
    EXPECT_EQ(found->anchor, second->anchorGroup.get());
    EXPECT_EQ(found->influence, 2u);
    second->FilterValid.value = false;
    EXPECT_EQ(lists[2]->FindValidDataBox(), nullptr);
}

bool g_dragging = false;
// The reader is a plain function pointer and can capture nothing, so a global switches the drag
// on. It ignores which object asks, so leaving out unselected boxes is up to the caller.
bool ReadDrag(const SceneObj_cls*, SceneObjLiveDrag& drag) {
    if (!g_dragging) return false;
    drag.translation[0] = 5;
    drag.rotationChange[2] = 90;
    return true;
}

TEST_F(DataBoxTest, FrameFollowsTheGizmoDragOfTheSelectedBox) {
    // The reader is shared by the whole program. The previous one is kept and put back at the end,
    // so that later tests do not see this drag.
    const SceneObjLiveDragReader previous = SetSceneObjLiveDragReader(&ReadDrag);
    g_dragging = true;
    ExpectNear(At({1, 0, 0}), {1, 0, 0});  // not selected: not followed
    box->selected = true;
    const Point dragged = At({1, 0, 0});
    // The quarter turn about z takes (1, 0, 0) to y 1 or -1, and the shift adds 5 to x. The
    // absolute value leaves the sense of the turn open.
    EXPECT_NEAR(dragged[0], 5, 1e-5);
    EXPECT_NEAR(std::abs(dragged[1]), 1, 1e-5);
    g_dragging = false;
    // The box is still selected, but the reader now returns false. The frame is back at once, so
    // the drag was never written into the box's groups.
    ExpectNear(At({1, 0, 0}), {1, 0, 0});
    SetSceneObjLiveDragReader(previous);
}

}  // namespace
