/*
 * Checks the camera pose and its orientation frame: normalising, the heading counter and angles,
 * the orbit, dolly, pan and aiming motions, copying, and the 4 by 4 matrix functions. A typical
 * test writes direction and up, has the frame completed by Normalize or by the motion itself, and
 * compares vectors within a tolerance that is 0 where the result must be exact. Matrices are
 * column-major, with the translation in elements 12 to 14.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "viewmodel/Pose.h"

namespace {

void Set3(double v[3], double x, double y, double z) {
    v[0] = x, v[1] = y, v[2] = z;
}

// A tolerance of 0 demands equal values but does not tell -0 from 0; a NaN fails at any tolerance.
void ExpectVec(const double v[3], double x, double y, double z, double tolerance, const char* what) {
    EXPECT_NEAR(v[0], x, tolerance) << what;
    EXPECT_NEAR(v[1], y, tolerance) << what;
    EXPECT_NEAR(v[2], z, tolerance) << what;
}

// Every digit, so that a difference in the last bit shows.
std::string Exact(const double v[3]) {
    // A double printed with %.17g takes at most 24 characters, so three of them, two spaces and
    // the final null need 75.
    char text[96];
    std::snprintf(text, sizeof text, "%.17g %.17g %.17g", v[0], v[1], v[2]);
    return text;
}

double Distance(const Pose& p) {
    const double d[3] = {p.position[0] - p.target[0], p.position[1] - p.target[1], p.position[2] - p.target[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Direction along the heading, horizontal, with +z up.
Orientation HeadingFrame(double degrees) {
    Orientation o;
    const double radians = degrees * kPosePi / 180;
    Set3(o.direction, std::cos(radians), std::sin(radians), 0);
    Set3(o.up, 0, 0, 1);
    o.Normalize();
    return o;
}

// The default view is vertical, where a heading has no direction of its own, so this fixes what is
// reported there: heading and roll 0, neither of them NaN. Looking down counts as positive pitch.
TEST(Pose, DefaultLooksDownZWithZeroHeadingAndRoll) {
    const Pose pose;
    EXPECT_NEAR(pose.orientation.heading, 0, 1e-3);
    EXPECT_NEAR(pose.orientation.pitch, 90, 1e-3);
    EXPECT_NEAR(pose.orientation.roll, 0, 1e-9);
    EXPECT_FALSE(std::isnan(pose.orientation.roll));
    EXPECT_EQ(pose.orientation.headingTurns, 0);
    ExpectVec(pose.scale, 1, 1, 1, 0, "scale");
}

// Without a usable plane between direction and up there is no third axis to derive. The whole
// frame is then replaced, even a direction that was valid by itself: (0, 2, 0) becomes (0, 0, -1).
TEST(Pose, DegenerateNormalizeGivesTheDefaultFrame) {
    struct Case {
        const char* what;
        double direction[3];
        double up[3];
    } cases[] = {
        {"up along direction", {0, 2, 0}, {0, 5, 0}},
        {"up against direction", {1, 0, 0}, {-3, 0, 0}},
        {"zero direction", {0, 0, 0}, {0, 0, 1}},
        {"not a number", {NAN, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Orientation o;
        Set3(o.direction, c.direction[0], c.direction[1], c.direction[2]);
        Set3(o.up, c.up[0], c.up[1], c.up[2]);
        o.Normalize();
        ExpectVec(o.direction, 0, 0, -1, 0, c.what);
        ExpectVec(o.up, 0, 1, 0, 0, c.what);
        ExpectVec(o.third, 1, 0, 0, 0, c.what);
    }
}

TEST(Pose, NormalizeMakesAnOrthonormalRightHandedFrame) {
    Orientation o;
    Set3(o.direction, 3, 0, 4);
    Set3(o.up, 1, 1, 0);
    o.Normalize();
    // The direction is only scaled, (3, 0, 4) having length 5; it is up that bends until the two
    // are perpendicular.
    ExpectVec(o.direction, 0.6, 0, 0.8, 1e-12, "direction");
    EXPECT_NEAR(o.direction[0] * o.up[0] + o.direction[1] * o.up[1] + o.direction[2] * o.up[2], 0, 1e-12);
    EXPECT_NEAR(std::hypot(o.up[0], o.up[1], o.up[2]), 1, 1e-12);
    // right = direction x up
    ExpectVec(o.third, o.direction[1] * o.up[2] - o.direction[2] * o.up[1],
              o.direction[2] * o.up[0] - o.direction[0] * o.up[2],
              o.direction[0] * o.up[1] - o.direction[1] * o.up[0], 1e-12, "right");
}

// The heading counter, stepping in small steps through the listed headings.
TEST(Pose, HeadingTurnsCountAsTheRuleSays) {
    // The reported heading is the one within 0 to 360 plus 360 per counted turn. Going up through
    // 180 counts down, so 190 is reported as 190 - 360 = -170; going up through 0 counts up, so 10
    // is reported as 370.
    struct Case {
        double from, to;
        int turns;
    } cases[] = {
        {170, 190, -1},
        {190, 170, +1},
        {350, 370, +1},  // through 0 to 10
        {10, -10, -1},   // back through 0 to 350
        {100, 160, 0},
    };
    for (const Case& c : cases) {
        Orientation o = HeadingFrame(c.from);
        o.UpdateAngles(true);
        // The first update sets the heading to step from; a turn it may have counted must not
        // enter the result.
        o.headingTurns = 0;
        const double step = c.to > c.from ? 2.5 : -2.5;
        // Each span is a multiple of 2.5, so the loop arrives at its end: 170 to 190 takes 8
        // steps. The tolerance absorbs rounding in h.
        for (double h = c.from; std::fabs(h - c.to) > 1e-9; h += step) {
            Orientation next = HeadingFrame(h + step);
            // Only the direction is taken over. Assigning the whole frame would also replace the
            // counter and the previous heading that the next update builds on.
            o.direction[0] = next.direction[0], o.direction[1] = next.direction[1], o.direction[2] = next.direction[2];
            o.UpdateAngles(true);
        }
        EXPECT_EQ(o.headingTurns, c.turns) << c.from << " -> " << c.to;
        // Adding 360 before fmod keeps the wanted heading positive: -10 becomes 350, and 370
        // becomes 730 and then 10.
        EXPECT_NEAR(o.heading - o.headingTurns * 360.0, std::fmod(c.to + 360, 360), 1e-3) << c.from << " -> " << c.to;
    }
}

// The comparisons are strict: leaving or reaching exactly 180 is no crossing.
TEST(Pose, HeadingOfExactly180ChangesNoCounter) {
    for (const double heading : {170.0, 190.0}) {
        Orientation o = HeadingFrame(heading);
        // Written by hand, because a heading recomputed from a sine and cosine may miss exactly
        // 180 by a rounding step.
        o.previousHeading = 180;
        o.UpdateAngles(true);
        EXPECT_EQ(o.headingTurns, 0) << heading;
    }
}

TEST(Pose, YawPitchRollRebuildsFromTheAngles) {
    for (const double h : {0.0, 30.0, 135.0, 300.0}) {
        // Pitch stays well away from 90 either way, where heading and roll turn about the same
        // axis and could not be told apart.
        for (const double p : {-40.0, 0.0, 25.0}) {
            for (const double r : {-60.0, 0.0, 45.0}) {
                Orientation o;
                Set3(o.direction, 1, 0, 0);
                Set3(o.up, 0, 0, 1);
                o.Normalize();
                o.YawPitchRoll(h, p, r);
                o.UpdateAngles(false);
                EXPECT_NEAR(o.pitch, p, 1e-6) << h << " " << p << " " << r;
                // Heading and roll are compared as angles on a circle: a heading of 300 that comes
                // back as -60 differs by -360, whose remainder is 0. Pitch has no such second form
                // and is compared directly.
                EXPECT_NEAR(std::remainder(o.heading - h, 360.0), 0, 1e-3) << h << " " << p << " " << r;
                EXPECT_NEAR(std::remainder(o.roll - r, 360.0), 0, 1e-6) << h << " " << p << " " << r;
            }
        }
    }
}

TEST(Pose, OrbitClampsTheTurnAndKeepsTheDistance) {
    Pose small, large;
    for (Pose* p : {&small, &large}) {
        Set3(p->position, 0, 0, 10);
        p->orientation.Normalize();
    }
    // 0.2 is the limit itself, so this pose is the reference for the two that go beyond it.
    small.Orbit(0, 0, 0.2f, 0);
    large.Orbit(0, 0, 0.9f, 0);
    EXPECT_NEAR(Distance(large), 10, 1e-5);
    // A larger motion than 0.2 turns as far as 0.2 does, apart from the edge weighting of
    // the pointer's position (only y weights a horizontal motion, and y is 0 here).
    ExpectVec(large.position, small.position[0], small.position[1], small.position[2], 1e-9, "clamped");
    // Makes sure the camera moved at all; poses that had stayed put would pass the comparisons
    // too.
    EXPECT_GT(std::fabs(small.position[0]), 1.0);

    Pose scaled;
    Set3(scaled.position, 0, 0, 10);
    // The motion scale counts before the limit does: 0.05 x 10 = 0.5 is cut to 0.2. Limiting first
    // would let 0.05 through and turn further than the reference.
    scaled.motionScale = 10;
    scaled.Orbit(0, 0, 0.05f, 0);
    ExpectVec(scaled.position, small.position[0], small.position[1], small.position[2], 1e-9, "motion scale");
}

TEST(Pose, DollyScalesTheDistanceAndGuardsDegenerateCases) {
    struct Case {
        float a, b;
        double distance;
    } cases[] = {{0, 0.1f, 11}, {0, -0.1f, 9}, {0.5f, 0, 9}, {0, -1.0f, 10}, {0, -2.0f, 10}};
    for (const Case& c : cases) {
        Pose pose;
        Set3(pose.target, 1, 2, 3);
        Set3(pose.position, 1, 2, 13);
        pose.Dolly(c.a, c.b);
        EXPECT_NEAR(Distance(pose), c.distance, 1e-5) << c.a << " " << c.b;
        // The camera travels along the line to its target, which runs along z here, so x and y
        // must not change.
        EXPECT_NEAR(pose.position[0], 1, 1e-12);
        EXPECT_NEAR(pose.position[1], 2, 1e-12);
    }
    // Camera and target coincide, so there is no line to move along; normalising a zero vector
    // would spread NaN into the frame.
    Pose atTarget;
    atTarget.Dolly(0, 0.1f);
    ExpectVec(atTarget.position, 0, 0, 0, 0, "at its target");
    EXPECT_FALSE(std::isnan(atTarget.orientation.direction[2]));
}

TEST(Pose, PanMovesByTheScreenAxesAndFactors) {
    Pose pose;
    Set3(pose.position, 0, 0, 5);
    pose.aspect = 2;
    pose.motionScale = 0.5;
    Set3(pose.axisFactors, 1, 3, 1);
    pose.Pan(1, 1);  // right (1,0,0), up (0,1,0)
    // The camera moves against the mouse: x by 0.5 x aspect 2 x factor 1 = 1, y by 0.5 x factor 3
    // = 1.5. The aspect widens only the horizontal step.
    ExpectVec(pose.position, -0.5 * 2, -0.5 * 3, 5, 1e-12, "pan");
    // Pan leaves the target behind, so a caller that wants a pivot to travel along has to move it
    // by the same step.
    ExpectVec(pose.target, 0, 0, 0, 0, "target stays");
}

TEST(Pose, LookAtAimsAndIgnoresItsOwnPosition) {
    Pose pose;
    Set3(pose.position, 1, 1, 1);
    // A point at the camera's own position gives no direction to aim in, so the frame must stay as
    // it is.
    const double same[3] = {1, 1, 1};
    pose.LookAt(same);
    ExpectVec(pose.orientation.direction, 0, 0, -1, 0, "unchanged");
    // The offset from (1, 1, 1) is (3, 4, 0), of length 5: hence the direction (0.6, 0.8, 0) and
    // the depth 5.
    const double point[3] = {4, 5, 1};
    pose.LookAt(point);
    ExpectVec(pose.target, 4, 5, 1, 0, "target");
    ExpectVec(pose.orientation.direction, 0.6, 0.8, 0, 1e-12, "aimed");
    EXPECT_NEAR(pose.DepthOfTarget(), 5, 1e-12);
}

// A view aims its free camera at the pivot on every paint. A frame that already looks there
// keeps its axes bit for bit (normalising it again may move up by a rounding step, and a
// project's pose would then change with each paint); a slanted up is still straightened.
TEST(Pose, LookingAgainAtThePointItLooksAtKeepsTheAxes) {
    struct Case {
        const char* what;
        double position[3];
        double point[3];
        double up[3];
    } cases[] = {
        {"a view's first pose", {-7.84, -5.6, 3.92}, {0, 0, 0}, {0, 0, 1}},
        {"above a pivot off the origin", {3.3, -1.7, 12.1}, {0.25, 0.5, -0.75}, {0, 0, 1}},
        {"a tilted up", {-0.31, 9.7, 2.2}, {1e3, -4e2, 17}, {0.2, -0.3, 0.9}},
        {"far away", {1.1e4, 3.7e3, -2.9e4}, {0, 0, 0}, {0, 1, 0}},
    };
    // Counts up components that a second Normalize changes. At 0 the exact comparisons would also
    // pass if LookAt simply normalised each time, and the test would prove nothing.
    int movedByNormalize = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pose pose;
        Set3(pose.position, c.position[0], c.position[1], c.position[2]);
        Orientation& o = pose.orientation;
        for (int i = 0; i < 3; ++i) o.direction[i] = c.point[i] - c.position[i];
        Set3(o.up, c.up[0], c.up[1], c.up[2]);
        o.Normalize();
        const Orientation aimed = o;
        Orientation again = aimed;
        again.Normalize();
        for (int i = 0; i < 3; ++i) movedByNormalize += again.up[i] != aimed.up[i];

        // Nonsense on purpose: the third axis has to be derived again by LookAt even when
        // direction and up are kept.
        Set3(o.third, 9, 9, 9);
        // Repeated so that a drift adding up from paint to paint would show.
        for (int paint = 0; paint < 3; ++paint) pose.LookAt(c.point);
        EXPECT_EQ(Exact(o.direction), Exact(aimed.direction));
        EXPECT_EQ(Exact(o.up), Exact(aimed.up));
        EXPECT_EQ(Exact(pose.target), Exact(c.point));
        ExpectVec(o.third, aimed.third[0], aimed.third[1], aimed.third[2], 1e-15, "third axis");
    }
    // The table holds frames a second normalising would change.
    EXPECT_GT(movedByNormalize, 0);

    // Looking there with an up that leans towards the point: up is made orthogonal.
    Pose slanted;
    // The direction already points at the target, so only up is at fault: 0.8 of its length lies
    // along the direction. Removing that leaves (0, 0.6, 0), which is scaled to (0, 1, 0).
    Set3(slanted.orientation.direction, 0, 0, -1);
    Set3(slanted.orientation.up, 0, 0.6, -0.8);
    const double below[3] = {0, 0, -5};
    slanted.LookAt(below);
    ExpectVec(slanted.orientation.direction, 0, 0, -1, 0, "direction");
    ExpectVec(slanted.orientation.up, 0, 1, 0, 1e-15, "up");
    ExpectVec(slanted.orientation.third, 1, 0, 0, 1e-15, "third axis");
}

// The copy constructor carries position, auxiliary and orientation, counter included, but puts
// target, motion scale, axis factors and aspect back to their defaults. A pose passed by value
// therefore arrives without its target, while an assigned one keeps it.
TEST(Pose, CopyResetsTargetAndFactorsAssignmentDoesNot) {
    Pose source;
    Set3(source.position, 1, 2, 3);
    Set3(source.auxiliary, 4, 5, 6);
    Set3(source.target, 7, 8, 9);
    source.motionScale = 3;
    Set3(source.axisFactors, 2, 2, 2);
    source.aspect = 1.5;
    source.orientation.headingTurns = 2;
    const Pose copy(source);
    ExpectVec(copy.position, 1, 2, 3, 0, "position");
    ExpectVec(copy.auxiliary, 4, 5, 6, 0, "auxiliary");
    ExpectVec(copy.target, 0, 0, 0, 0, "target");
    ExpectVec(copy.axisFactors, 1, 1, 1, 0, "factors");
    EXPECT_EQ(copy.motionScale, 1);
    EXPECT_EQ(copy.aspect, 1);
    EXPECT_EQ(copy.orientation.headingTurns, 2);

    Pose assigned;
    assigned = source;
    ExpectVec(assigned.target, 7, 8, 9, 0, "assigned target");

    double block[9];
    source.ToBlock(block);
    // The block brings back the auxiliary vector but not the target, and the orientation has to be
    // handed over separately.
    const Pose fromBlock(block, source.orientation);
    ExpectVec(fromBlock.scale, 1, 1, 1, 0, "block scale");
    ExpectVec(fromBlock.auxiliary, 4, 5, 6, 0, "block auxiliary");
    ExpectVec(fromBlock.target, 0, 0, 0, 0, "block target");
}

TEST(Pose, MatrixOfAnAlignedFrameIsTheIdentityRotation) {
    Pose pose;
    Set3(pose.orientation.direction, 1, 0, 0);
    Set3(pose.orientation.up, 0, 0, 1);
    Set3(pose.position, 2, 3, 4);
    double m[16];
    // No Normalize comes first: ToMatrix derives the third axis itself and stores it in the pose.
    pose.ToMatrix(m);
    const double expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;
    // This is up x direction, the opposite of the direction x up that Normalize stores: for this
    // frame Normalize would give (0, -1, 0). What the third axis means depends on which of the two
    // ran last.
    ExpectVec(pose.orientation.third, 0, 1, 0, 0, "local y stored");
}

TEST(Pose, InverseTimesPoseIsTheIdentity) {
    Pose pose;
    Set3(pose.position, -3, 7, 2.5);
    Set3(pose.orientation.direction, 1, 2, -0.5);
    Set3(pose.orientation.up, 0.3, -0.1, 1);
    pose.orientation.Normalize();
    double m[16], n[16];
    pose.ToMatrix(m);
    pose.ToInverseMatrix(n);
    float mf[16], nf[16];
    pose.ToInverseMatrixF(nf);
    for (int i = 0; i < 16; ++i) mf[i] = static_cast<float>(m[i]);
    // The product replaces the second argument, so mf must be filled from m before the call.
    MultMatrix4f(nf, mf);  // mf = inverse x pose
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            // Row r of n times column c of m: with columns stored one after another, the element
            // in row r and column k is at 4 * k + r.
            for (int k = 0; k < 4; ++k) sum += n[4 * k + r] * m[4 * c + k];
            EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-6) << r << "," << c;
            EXPECT_NEAR(mf[4 * c + r], r == c ? 1 : 0, 1e-5) << r << "," << c;
        }
    }
    // The general inverse agrees with the pose's own.
    double general[16];
    // The source comes first and the output second.
    InvertMatrix4d(m, general);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(general[i], n[i], 1e-5) << i;
}

TEST(Pose, SingularMatrixLeavesTheOutputAndSaysSo) {
    // The second column is twice the first, so the determinant is 0.
    const double singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0};
    double out[16];
    // A marker value shows that a failed inversion writes nothing. A caller that has not filled
    // its output beforehand is left with indeterminate values.
    for (int i = 0; i < 16; ++i) out[i] = 42;
    testing::internal::CaptureStdout();
    InvertMatrix4d(singular, out);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Can't calculate inverse matrix\n");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], 42);
}

TEST(Pose, MultMatrixIsColumnMajorProduct) {
    // a translates by (1,2,3), b scales by 2: a x b applies b first.
    const float a[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    float b[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    MultMatrix4f(a, b);
    // The translation stays (1, 2, 3); the other order, b x a, would scale it to (2, 4, 6).
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], expected[i]) << i;
    EXPECT_EQ(a[12], 1);
}

TEST(Pose, RemoveAxisComponentReportsWhatIsLeft) {
    const double axis[3] = {0, 0, 1};
    // The part along the axis is 5, and taking it away leaves (1, 0, 0).
    double v[3] = {1, 0, 5};
    EXPECT_TRUE(RemoveAxisComponent(axis, v));
    ExpectVec(v, 1, 0, 0, 0, "projected");
    double parallel[3] = {0, 0, -2};
    EXPECT_FALSE(RemoveAxisComponent(axis, parallel));
    // A remainder of 1e-13 counts as nothing left, as it is too short to give a dependable
    // direction; the result must be checked before v is normalised.
    double tiny[3] = {1e-13, 0, 3};
    EXPECT_FALSE(RemoveAxisComponent(axis, tiny));
}

}  // namespace
