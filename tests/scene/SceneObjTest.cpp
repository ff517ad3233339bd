/*
 * Checks scene objects numerically: how translate, rotate and scale tracks combine with a parent
 * chain into a world pose, and how points are mapped into and out of that frame. Most tests list
 * objects through the fixture's Add, give their tracks constant values with SetValues, evaluate at
 * a time and compare worldPose or a mapped point. Turn recomputes rotations independently in
 * double precision, and ToWorld applies an evaluated pose to a point, so the two can be compared.
 * Parents are found by name among the listed objects, so an object must be added before a child's
 * evaluation can follow it. The last tests check that keying and copying settings can be undone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "params/ParamGroup.h"
#include "tests/scene/SceneObjTestSupport.h"

namespace {

using scenetest::SceneTest;
using scenetest::SetValues;

// The world image of a local point: frame, then scale, as MultGLMatrix draws it.
std::array<double, 3> ToWorld(Pose& pose, double x, double y, double z) {
    // The matrix is read column by column: m[0..2], m[4..6] and m[8..10] are the images of the
    // local axes, and m[12..14] is the position. Scale is not taken from it, so the point is
    // scaled separately beforehand.
    double m[16];
    pose.ToMatrix(m);
    const double p[3] = {x * pose.scale[0], y * pose.scale[1], z * pose.scale[2]};
    std::array<double, 3> out{};
    for (int r = 0; r < 3; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    return out;
}

// The tolerance is absolute and applies to each component; a tolerance of 0 demands exact
// equality.
void ExpectNear(const std::array<double, 3>& v, double x, double y, double z, double tolerance, const std::string& what) {
    EXPECT_NEAR(v[0], x, tolerance) << what;
    EXPECT_NEAR(v[1], y, tolerance) << what;
    EXPECT_NEAR(v[2], z, tolerance) << what;
}

// Rx, Ry, Rz applied to a point, right-handed, in double precision.
std::array<double, 3> Turn(int axis, double degrees, std::array<double, 3> p) {
    // The two coordinates that change follow the axis cyclically: axis 0 turns y towards z, axis 1
    // turns z towards x, axis 2 turns x towards y. With axis 2 and 90 degrees, (1, 0, 0) becomes
    // (0, 1, 0).
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    // Both old coordinates are saved first, because the second formula needs p[i] after it has
    // been overwritten.
    const double pi = p[i], pj = p[j];
    p[i] = pi * c - pj * s;
    p[j] = pi * s + pj * c;
    return p;
}

TEST_F(SceneTest, ConstructionBuildsNamedGroupsAndItems) {
    SceneObj_cls listed("Thing", true);
    EXPECT_EQ(listed.Name(), "Thing");
    EXPECT_EQ(listed.rotationGroup->tracks[1].name, "Thing Rotation y");
    EXPECT_EQ(listed.rootGroup->owner, &listed);
    EXPECT_EQ(listed.rootGroup->childGroups,
              (std::vector<ParamGroup_cls*>{listed.translateGroup.get(), listed.rotationGroup.get(),
                                            listed.scaleGroup.get()}));
    EXPECT_EQ(listed.translateGroup->tracks[0].refreshFlags, 67590u);
    EXPECT_FALSE(listed.translateGroup->tracks[0].TimeDependent());
    EXPECT_EQ(listed.config.ItemsText(), "ParentObjectName=NONE\nUseParentScale=1\n");
    EXPECT_EQ(listed.rotationGroup->tracks[0].Period(), 0);

    // With false as the second argument the child groups are not attached to the root, so they are
    // also missing from its text.
    SceneObj_cls hidden("Hidden", false);
    EXPECT_TRUE(hidden.rootGroup->childGroups.empty());
    EXPECT_EQ(hidden.rootGroup->listed, 0);
    EXPECT_EQ(hidden.rootGroup->ToText().find("Hidden Translate"), std::string::npos);

    // Only the name differs from the first object, yet the x and z rotations now have a period of
    // 360, while y keeps 0.
    SceneObj_cls camera("Camera", true);
    EXPECT_EQ(camera.rotationGroup->tracks[0].Period(), 360);
    EXPECT_EQ(camera.rotationGroup->tracks[1].Period(), 0);
    EXPECT_EQ(camera.rotationGroup->tracks[2].Period(), 360);
}

TEST_F(SceneTest, UnkeyedObjectEvaluatesToZeroEverything) {
    // Built directly rather than through Add, which would key the scale to 1. Without keys every
    // scale component evaluates to 0, so an object needs scale keys to have any size.
    SceneObj_cls object("Bare", true);
    ASSERT_TRUE(object.EvaluateWorldTransform(0.5, 0, {}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(object.worldPose.position[i], 0);
        EXPECT_EQ(object.worldPose.scale[i], 0);
    }
    EXPECT_NEAR(object.worldPose.orientation.direction[0], 1, 1e-12);
}

TEST_F(SceneTest, RotationsTurnAboutXThenYThenZ) {
    struct Case {
        double rx, ry, rz;
    } cases[] = {{90, 0, 0}, {0, 0, 90}, {10, 20, 30}, {-35, 60, 200}};
    for (const Case& c : cases) {
        // Add returns a reference to an object held by unique_ptr, so it stays valid when the list
        // grows, but not past the pop_back below.
        SceneObj_cls& object = Add("Turned");
        SetValues(*object.rotationGroup, c.rx, c.ry, c.rz);
        ASSERT_TRUE(object.EvaluateWorldTransform(0, 0, {}));
        // The three unit vectors check each axis of the frame; the fourth point mixes all
        // components with different signs.
        for (const auto& p : {std::array<double, 3>{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, -2, 1.5}}) {
            // The innermost call runs first, so x is applied before y and y before z. For {10, 20,
            // 30} any other nesting gives different points.
            const auto expected = Turn(2, c.rz, Turn(1, c.ry, Turn(0, c.rx, p)));
            const auto world = ToWorld(object.worldPose, p[0], p[1], p[2]);
            ExpectNear(world, expected[0], expected[1], expected[2], 1e-4,
                       std::to_string(c.rx) + "," + std::to_string(c.ry) + "," + std::to_string(c.rz));
        }
        // Removes the object so that the next case does not list a second one under the same name.
        objects.pop_back();
    }
    // The named cases of the rule, exactly as stated.
    SceneObj_cls& x90 = Add("X90");
    SetValues(*x90.rotationGroup, 90, 0, 0);
    x90.EvaluateWorldTransform(0, 0, {});
    // The tolerance leaves room for the shortened pi of the rotation code: with 3.14159, 90
    // degrees is off by about 1.3e-6 radians.
    ExpectNear(ToWorld(x90.worldPose, 0, 1, 0), 0, 0, 1, 1e-5, "local y to world z");
    SceneObj_cls& z90 = Add("Z90");
    SetValues(*z90.rotationGroup, 0, 0, 90);
    z90.EvaluateWorldTransform(0, 0, {});
    ExpectNear(ToWorld(z90.worldPose, 1, 0, 0), 0, 1, 0, 1e-5, "local x to world y");
}

TEST_F(SceneTest, ChildFollowsParentPositionAndScaleNotItsTurn) {
    SceneObj_cls& parent = Add("Parent");
    SetValues(*parent.translateGroup, 5, 0, 0);
    SetValues(*parent.scaleGroup, 2, 2, 2);
    SetValues(*parent.rotationGroup, 0, 0, 90);
    SceneObj_cls& child = Add("Child", "Parent");
    SetValues(*child.translateGroup, 1, 0, 0);

    ASSERT_TRUE(child.EvaluateWorldTransform(0, 0, {}));
    // The child's offset of 1 is multiplied by the parent's scale of 2 and added to its position:
    // 5 + 1 * 2 = 7. Were the parent's 90 degree turn applied too, the child would sit at (5, 2,
    // 0).
    EXPECT_NEAR(child.worldPose.position[0], 7, 1e-12);
    EXPECT_NEAR(child.worldPose.position[1], 0, 1e-12);
    EXPECT_NEAR(child.worldPose.orientation.direction[0], 1, 1e-12) << "not turned";
    EXPECT_EQ(child.worldPose.scale[0], 2);

    child.UseParentScale.value = false;
    child.EvaluateWorldTransform(0, 0, {});
    EXPECT_NEAR(child.worldPose.position[0], 7, 1e-12) << "the position is scaled regardless";
    // Switching UseParentScale off changes only the child's own size, from 1 * 2 back to 1.
    EXPECT_EQ(child.worldPose.scale[0], 1);

    // EvaluateTransform fills localPose from the object's own tracks, so the parent's 5 and its
    // scale do not appear.
    ASSERT_TRUE(child.EvaluateTransform(0, 0, {}));
    EXPECT_EQ(child.localPose.position[0], 1);
}

TEST_F(SceneTest, ParentLoopsEndTheChainAndAreFlagged) {
    // A names B before B exists. That works because Add stores only the name, and the parent is
    // looked up when it is needed.
    SceneObj_cls& a = Add("A", "B");
    SceneObj_cls& b = Add("B", "A");
    SetValues(*a.translateGroup, 1, 0, 0);
    SetValues(*b.translateGroup, 0, 10, 0);
    // Evaluated first, A follows B; B, met again, evaluates without a parent.
    ASSERT_TRUE(a.EvaluateWorldTransform(0, 0, {}));
    EXPECT_EQ(a.worldPose.position[0], 1);
    EXPECT_EQ(a.worldPose.position[1], 10);
    // B's pose holds its own translation only; A's x of 1 was not added on the way round the loop.
    EXPECT_EQ(b.worldPose.position[0], 0);
    // The list holds the objects already on the chain. An object that finds itself there returns
    // false, which is what ends the recursion.
    EXPECT_FALSE(a.EvaluateWorldTransform(0, 0, {&a}));

    SceneObj_cls::CheckParentLoop(&a, false, nullptr);
    SceneObj_cls::CheckParentLoop(&b, false, nullptr);
    EXPECT_TRUE(a.parentLoop);
    EXPECT_TRUE(b.parentLoop);

    SceneObj_cls& self = Add("Self", "Self");
    SetValues(*self.translateGroup, 3, 0, 0);
    ASSERT_TRUE(self.EvaluateWorldTransform(0, 0, {}));
    // The object's own translation counts once: 3, not 6.
    EXPECT_EQ(self.worldPose.position[0], 3);
    SceneObj_cls::CheckParentLoop(&self, false, nullptr);
    EXPECT_TRUE(self.parentLoop);

    // D hangs below the loop of E and F: the walk ends without flagging D.
    SceneObj_cls& d = Add("D", "E");
    SceneObj_cls& e = Add("E", "F");
    Add("F", "E");
    // Set beforehand so that the check must actively clear a stale flag, not merely leave it
    // alone.
    d.parentLoop = true;
    SceneObj_cls::CheckParentLoop(&d, false, nullptr);
    SceneObj_cls::CheckParentLoop(&e, false, nullptr);
    EXPECT_FALSE(d.parentLoop);
    EXPECT_TRUE(e.parentLoop);

    // A parent that names nobody, or "NONE", is no parent.
    a.ParentObjectName.valueText = "Nobody";
    SceneObj_cls::CheckParentLoop(&a, false, nullptr);
    // The flag was true from the earlier check, so renaming the parent takes effect once
    // CheckParentLoop runs again.
    EXPECT_FALSE(a.parentLoop);
    EXPECT_EQ(FindSceneObject("NONE"), nullptr);
    EXPECT_EQ(FindSceneObject(""), nullptr);
    EXPECT_EQ(FindSceneObject("B"), &b);
}

TEST_F(SceneTest, DirectionFromTranslationOrRotation) {
    SceneObj_cls& light = Add("Light");
    // With targetMode 1 the direction is the normalised translation: (3, 0, 4) has length 5 and
    // gives (0.6, 0, 0.8). A zero translation cannot be normalised and yields exactly (0, 0, -1).
    light.targetMode.value = 1;
    auto d = light.GetDirection(0);
    ExpectNear(d, 0, 0, -1, 0, "no translation");
    SetValues(*light.translateGroup, 3, 0, 4);
    ExpectNear(light.GetDirection(0), 0.6, 0, 0.8, 1e-12, "along the translation");

    light.targetMode.value = 0;
    ExpectNear(light.GetDirection(0), -1, 0, 0, 1e-5, "rotation 0 looks along -x");
    SetValues(*light.rotationGroup, 0, 30, 90);
    // At heading 90 the x part vanishes, y is -cos 30 = -0.866 and z is sin 30 = 0.5.
    ExpectNear(light.GetDirection(0), 0, -std::cos(M_PI / 6), 0.5, 1e-5, "heading 90, elevation 30");
}

TEST_F(SceneTest, PointMappings) {
    SceneObj_cls& object = Add("Mapped");
    SetValues(*object.rotationGroup, 0, 0, 90);
    float p[3] = {0, 1, 0};
    // RotatePoint goes from world to local. The object's turn carries local x to world y, so world
    // (0, 1, 0) comes back as (1, 0, 0).
    object.RotatePoint(p, 0, 0);
    EXPECT_NEAR(p[0], 1, 1e-6);
    EXPECT_NEAR(p[1], 0, 1e-5);  // pi is 3.14159

    // Every order undoes the forward rotations of that order.
    SetValues(*object.rotationGroup, 25, -40, 130);
    // Each row lists the axes in the order they are turned forwards, indexed by the order
    // argument. Order 4, for instance, turns about z, then x, then y, and RotatePoint must undo y
    // first.
    const int forward[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    const double angles[3] = {25, -40, 130};
    for (int order = 0; order < 6; ++order) {
        std::array<double, 3> world{0.5, -1.25, 2};
        for (const int axis : forward[order]) world = Turn(axis, angles[axis], world);
        float q[3] = {static_cast<float>(world[0]), static_cast<float>(world[1]), static_cast<float>(world[2])};
        object.RotatePoint(q, 0, order);
        EXPECT_NEAR(q[0], 0.5, 1e-4) << order;
        EXPECT_NEAR(q[1], -1.25, 1e-4) << order;
        EXPECT_NEAR(q[2], 2, 1e-4) << order;
    }
    float untouched[3] = {1, 2, 3};
    // Orders run from 0 to 5; 6 is outside them and leaves the point as it was.
    object.RotatePoint(untouched, 0, 6);
    EXPECT_EQ(untouched[2], 3);

    float r[3] = {0.5f, -1.25f, 2};
    // RotateToWorld uses the x, y, z order, so RotatePoint with order 0 takes it back.
    object.RotateToWorld(r, 0);
    object.RotatePoint(r, 0, 0);
    EXPECT_NEAR(r[0], 0.5, 1e-5);
    EXPECT_NEAR(r[1], -1.25, 1e-5);
    EXPECT_NEAR(r[2], 2, 1e-5);

    // Translate, then scale, then turn about the pivot.
    SetValues(*object.rotationGroup, 0, 0, 90);
    SetValues(*object.translateGroup, 1, 0, 0);
    SetValues(*object.scaleGroup, 2, 2, 2);
    ParamGroup_cls pivot("Pivot", 3, {"x", "y", "z"}, 0, false);
    SetValues(pivot, 2, 0, 0);
    float s[3] = {0, 1, 0};
    // (0, 1, 0) is translated to (1, 1, 0) and scaled to (2, 2, 0). Relative to the pivot that is
    // (0, 2, 0), which turns to (-2, 0, 0); adding the pivot back gives the origin.
    object.LocalToWorld(s, 0, &pivot);  // (2, 2, 0) turned about (2, 0, 0)
    EXPECT_NEAR(s[0], 0, 1e-5);
    EXPECT_NEAR(s[1], 0, 1e-5);
    EXPECT_NEAR(s[2], 0, 1e-5);

    // A flat object leaves the coordinate along its flat axis undivided.
    SetValues(*object.rotationGroup, 0, 0, 0);
    SetValues(*object.scaleGroup, 2, 0, 4);
    float w[3] = {5, 3, 9};
    // The translation of 1 is still set and is subtracted before dividing: x is (5 - 1) / 2 = 2
    // and z is 9 / 4 = 2.25. The y scale is 0, so y stays 3.
    object.WorldToLocal(w, 0, nullptr, 0);
    EXPECT_FLOAT_EQ(w[0], 2);
    EXPECT_FLOAT_EQ(w[1], 3);
    EXPECT_FLOAT_EQ(w[2], 2.25f);
    EXPECT_FALSE(std::isnan(w[1]));
}

TEST_F(SceneTest, KeyEditedValuesKeysTheChildGroups) {
    SceneObj_cls& object = Add("Keyed");
    // Only the edited value changes here; the track has no keys yet, so it still evaluates to 0
    // until KeyEditedValues runs.
    object.translateGroup->tracks[0].currentValue = 4;
    object.KeyEditedValues();
    EXPECT_EQ(object.translateGroup->tracks[0].ValueAt(0), 4);
    while (CanUndoCommand()) UndoCommand();
    EXPECT_EQ(object.translateGroup->tracks[0].ValueAt(0), 0);
}

TEST_F(SceneTest, CopySettingsFromIsUndoable) {
    SceneObj_cls& target = Add("Target");
    SceneObj_cls& source = Add("Source", "Target");
    source.kind = 2;
    source.targetMode.value = 1;
    source.UseParentScale.value = false;
    SetValues(*source.translateGroup, 1, 2, 3);
    SetValues(*source.rotationGroup, 0, 0, 45);
    // SetValues and the assignments above write the fields directly and record no command, so this
    // mark separates the copy from everything before it.
    const std::size_t before = EditHistoryCount();

    target.CopySettingsFrom(source);
    EXPECT_EQ(target.kind, 2);
    EXPECT_EQ(target.ParentObjectName.valueText, "Target");
    EXPECT_EQ(target.targetMode.value, 1u);
    EXPECT_TRUE(target.UseParentScale.value) << "not copied";
    EXPECT_EQ(target.translateGroup->GetValues(0)[2], 3);
    EXPECT_EQ(target.rotationGroup->GetValues(0)[2], 45);

    while (EditHistoryPosition() > before) UndoCommand();
    EXPECT_EQ(target.kind, -1);
    EXPECT_EQ(target.ParentObjectName.valueText, "NONE");
    EXPECT_EQ(target.targetMode.value, 0u);
    EXPECT_EQ(target.translateGroup->GetValues(0)[2], 0);
    EXPECT_EQ(target.rotationGroup->GetValues(0)[2], 0);
}

}  // namespace
