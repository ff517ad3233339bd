// Interpolation coefficients of paired particles: linear velocities and rates, Hermite
// coefficients, the periodic cell, unmatched and beyond-the-end particles, completion.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "data/PeriodicBoundary.h"
#include "data/SnapData.h"
#include "data/ThreadInterpolator.h"

namespace {

// Builds a snapshot of n particles, each with radius 1, value 0 and an id equal to its index.
// Pairing by index and by id therefore agree until a test changes an id, and the rates come out as
// 0 until a test changes a radius or a value. Any kind other than Hermite interpolates linearly
// here.
std::unique_ptr<SnapData_cls> MakeSnap(std::int32_t kind, std::int64_t n) {
    auto snap = std::make_unique<SnapData_cls>();
    snap->Kind = kind;
    snap->InterpolateType = kind == SNAP_INTERPOLATION_HERMITE ? SNAP_INTERPOLATE_HERMITE : SNAP_INTERPOLATE_LINEAR;
    snap->HasLongId = 0;
    EXPECT_TRUE(snap->Allocate(n));
    for (std::int64_t i = 0; i < n; ++i) {
        snap->Ids[i] = static_cast<std::int32_t>(i);
        snap->Radius[i] = 1.0f;
        snap->Value1[i] = 0.0f;
    }
    return snap;
}

// Describes the interval from a to b. The mode is taken from a alone, and the periodic part keeps
// its defaults for the caller to set. Results are written through viewA into the arrays of a, so
// both snapshots must outlive the run.
InterpolationJob JobOf(SnapData_cls& a, SnapData_cls& b, float dt, std::uint32_t pairing = PAIRING_BY_INDEX) {
    InterpolationJob job;
    job.mode = a.InterpolateType;
    job.pairing = pairing;
    job.countA = a.Count;
    job.countB = b.Count;
    job.dt = dt;
    job.viewA = *a.View;
    job.viewB = *b.View;
    return job;
}

// Positions are packed as three floats per particle, so particle i starts at 3 * i; velocities and
// Hermite coefficients use the same layout.
void SetPos(SnapData_cls& s, std::int64_t i, float x, float y, float z) {
    s.Positions[3 * i] = x;
    s.Positions[3 * i + 1] = y;
    s.Positions[3 * i + 2] = z;
}

// Each coefficient is (B - A) / dt with dt = 2: x gives (3 - 1) / 2 = 1, z gives (-1 - 3) / 2 =
// -2, the radius (2 - 1) / 2 = 0.5 and the value (-4 - 0) / 2 = -2. Run works on the calling
// thread, so the results can be read as soon as it returns.
TEST(Interpolation, LinearVelocityAndRates) {
    auto a = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
    auto b = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
    SetPos(*a, 0, 1, 2, 3);
    SetPos(*b, 0, 3, 2, -1);
    b->Radius[0] = 2.0f;
    b->Value1[0] = -4.0f;
    ThreadInterpolator_cls(nullptr, JobOf(*a, *b, 2.0f)).Run();
    EXPECT_FLOAT_EQ(a->Velocities[0], 1.0f);
    EXPECT_FLOAT_EQ(a->Velocities[1], 0.0f);
    EXPECT_FLOAT_EQ(a->Velocities[2], -2.0f);
    EXPECT_FLOAT_EQ(a->RadiusRate[0], 0.5f);
    EXPECT_FLOAT_EQ(a->Value1Rate[0], -2.0f);
}

TEST(Interpolation, PeriodicCellCrossing) {
    // L = 10 in x and y; x goes 9.9 -> 0.1 while z moves by 1.
    struct Case {
        std::uint32_t mode, effect;
        float expectedVx;
    };
    const float T = 2.0f;
    // The raw x step is 0.1 - 9.9 = -9.8. Guessing the velocity takes the short way through the
    // wall, -9.8 + 10 = 0.2, the zero effect stops the axis, and without a periodic mode the raw
    // step counts.
    for (const Case c : {Case{PERIODIC_XY, PERIODIC_EFFECT_GUESS_VELOCITY, 0.2f / T},
                         Case{PERIODIC_XY, PERIODIC_EFFECT_ZERO_VELOCITY, 0.0f},
                         Case{PERIODIC_NONE, PERIODIC_EFFECT_GUESS_VELOCITY, -9.8f / T}}) {
        auto a = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
        auto b = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
        SetPos(*a, 0, 9.9f, 5, 0);
        SetPos(*b, 0, 0.1f, 5, 1);
        InterpolationJob job = JobOf(*a, *b, T);
        job.periodic.mode = c.mode;
        job.periodic.effect = c.effect;
        job.periodic.length = {10.0f, 10.0f, 10.0f};
        ThreadInterpolator_cls(nullptr, job).Run();
        // The wrapped step is a small difference of larger floats and loses digits, so x is
        // compared with a tolerance.
        EXPECT_NEAR(a->Velocities[0], c.expectedVx, 1e-5) << c.mode << "/" << c.effect;
        EXPECT_FLOAT_EQ(a->Velocities[2], 1.0f / T) << "z is not periodic in x-y mode";
    }
}

TEST(Interpolation, PeriodicLengthsFromTheCell) {
    PeriodicBoundary_cls boundary;
    boundary.InitConfig();
    boundary.PeriodicType.value = PERIODIC_XYZ;
    boundary.PeriodicEffect.value = PERIODIC_EFFECT_ZERO_VELOCITY;
    // The cell length joins the base vector with the size along its axis: 5 * 2 = 10.
    boundary.PeriodicBaseVector[0].values[0] = 5.0f;
    boundary.PeriodicSize.values[0] = 2.0f;
    const InterpolationPeriodic periodic = InterpolationPeriodic::From(&boundary);
    EXPECT_EQ(periodic.mode, PERIODIC_XYZ);
    EXPECT_EQ(periodic.effect, PERIODIC_EFFECT_ZERO_VELOCITY);
    EXPECT_FLOAT_EQ(periodic.length[0], 10.0f);
}

TEST(Interpolation, HermiteMeetsNextPositionAndSlope) {
    auto a = MakeSnap(SNAP_INTERPOLATION_HERMITE, 1);
    auto b = MakeSnap(SNAP_INTERPOLATION_HERMITE, 1);
    SetPos(*a, 0, 1, -2, 0.5f);
    SetPos(*b, 0, 4, 1, 0.5f);
    // On z the two positions are equal and the velocities opposite, so there the curve comes from
    // the velocities alone.
    const float v0[3] = {0.5f, -1.0f, 2.0f}, v1[3] = {1.5f, 0.0f, -2.0f};
    for (int k = 0; k < 3; ++k) {
        a->Velocities[k] = v0[k];
        b->Velocities[k] = v1[k];
    }
    const float T = 1.5f;
    ThreadInterpolator_cls(nullptr, JobOf(*a, *b, T)).Run();
    for (int k = 0; k < 3; ++k) {
        const float p = a->Positions[k] + v0[k] * T + a->HermiteC2[k] * T * T + a->HermiteC3[k] * T * T * T;
        // The slope is the derivative of the cubic above, so a pair of coefficients that meets the
        // position but not the velocity still fails.
        const float slope = v0[k] + 2 * a->HermiteC2[k] * T + 3 * a->HermiteC3[k] * T * T;
        EXPECT_NEAR(p, b->Positions[k], 1e-4) << k;
        EXPECT_NEAR(slope, v1[k], 1e-4) << k;
    }
}

TEST(Interpolation, HermiteSpecialCases) {
    // Equal positions and velocities: no higher terms.
    auto a = MakeSnap(SNAP_INTERPOLATION_HERMITE, 1);
    auto b = MakeSnap(SNAP_INTERPOLATION_HERMITE, 1);
    SetPos(*a, 0, 1, 1, 1);
    SetPos(*b, 0, 1, 1, 1);
    ThreadInterpolator_cls(nullptr, JobOf(*a, *b, 1.0f)).Run();
    EXPECT_EQ(a->HermiteC2[0], 0.0f);
    EXPECT_EQ(a->HermiteC3[0], 0.0f);

    // A snapshot with itself: C2 = -3 V0 / T, C3 = 2 V0 / T^2, back at its place at T.
    auto s = MakeSnap(SNAP_INTERPOLATION_HERMITE, 1);
    SetPos(*s, 0, 0, 0, 0);
    s->Velocities[0] = 2.0f;
    const float T = 2.0f;
    // The same arrays serve as A and B. With V0 = 2 and T = 2 the coefficients are -3 and 1: the
    // position at T is 4 - 12 + 8 = 0 and the slope 2 - 12 + 12 = 2, so the particle returns with
    // its starting velocity.
    ThreadInterpolator_cls(nullptr, JobOf(*s, *s, T)).Run();
    EXPECT_FLOAT_EQ(s->HermiteC2[0], -3.0f * 2.0f / T);
    EXPECT_FLOAT_EQ(s->HermiteC3[0], 2.0f * 2.0f / (T * T));

    // Periodic with effect 1: the crossing axis keeps still, velocity included.
    auto c = MakeSnap(SNAP_INTERPOLATION_HERMITE, 1);
    auto d = MakeSnap(SNAP_INTERPOLATION_HERMITE, 1);
    SetPos(*c, 0, 9.9f, 0, 0);
    SetPos(*d, 0, 0.1f, 0, 0);
    // A velocity other than 0 shows that the run overwrites it; otherwise the linear term would
    // still carry the particle along the stopped axis.
    c->Velocities[0] = 0.3f;
    InterpolationJob job = JobOf(*c, *d, 1.0f);
    job.periodic = {PERIODIC_XY, PERIODIC_EFFECT_ZERO_VELOCITY, {10.0f, 10.0f, 10.0f}};
    ThreadInterpolator_cls(nullptr, job).Run();
    EXPECT_EQ(c->Velocities[0], 0.0f);
    EXPECT_EQ(c->HermiteC2[0], 0.0f);
    EXPECT_EQ(c->HermiteC3[0], 0.0f);
}

TEST(Interpolation, LinearSelfInterpolationStandsStill) {
    auto s = MakeSnap(SNAP_INTERPOLATION_LINEAR, 2);
    SetPos(*s, 0, 1, 2, 3);
    // A leftover velocity must be replaced by (1 - 1) / 1 = 0, not kept because both ends are the
    // same snapshot.
    s->Velocities[0] = 9.0f;
    ThreadInterpolator_cls(nullptr, JobOf(*s, *s, 1.0f)).Run();
    EXPECT_EQ(s->Velocities[0], 0.0f);
}

TEST(Interpolation, UnmatchedAndBeyondParticles) {
    // By identifier: the missing id stands still, also in Hermite.
    auto a = MakeSnap(SNAP_INTERPOLATION_HERMITE, 2);
    auto b = MakeSnap(SNAP_INTERPOLATION_HERMITE, 1);
    // B holds just id 0, so id 77 finds no partner. Index 3 below is the x component of particle
    // 1, and the values put there must be cleared by the run.
    a->Ids[1] = 77;
    a->Velocities[3] = 5.0f;
    a->HermiteC2[3] = 1.0f;
    a->RadiusRate[1] = 3.0f;
    ThreadInterpolator_cls(nullptr, JobOf(*a, *b, 1.0f, PAIRING_BY_ID_WINDOWS)).Run();
    EXPECT_EQ(a->Velocities[3], 0.0f);
    EXPECT_EQ(a->HermiteC2[3], 0.0f);
    EXPECT_EQ(a->RadiusRate[1], 0.0f);

    // By index beyond B's count: linear stops, Hermite keeps its file velocity.
    auto lin = MakeSnap(SNAP_INTERPOLATION_LINEAR, 2);
    auto linB = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
    lin->Velocities[3] = 5.0f;
    ThreadInterpolator_cls(nullptr, JobOf(*lin, *linB, 1.0f)).Run();
    EXPECT_EQ(lin->Velocities[3], 0.0f);

    auto her = MakeSnap(SNAP_INTERPOLATION_HERMITE, 2);
    auto herB = MakeSnap(SNAP_INTERPOLATION_HERMITE, 1);
    // The velocity of a Hermite snapshot is input data and stays, while the old C3 is a result of
    // interpolation and has to go.
    her->Velocities[3] = 5.0f;
    her->HermiteC3[3] = 1.0f;
    ThreadInterpolator_cls(nullptr, JobOf(*her, *herB, 1.0f)).Run();
    EXPECT_EQ(her->Velocities[3], 5.0f);
    EXPECT_EQ(her->HermiteC3[3], 0.0f);
}

TEST(Interpolation, PartnerWithoutRadiusGivesNoRate) {
    auto a = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
    // Built by hand because MakeSnap writes radii and values, which this partner does not have.
    // The flags are set before Allocate.
    auto b = std::make_unique<SnapData_cls>();
    b->Kind = SNAP_INTERPOLATION_LINEAR;
    b->HasRadius = 0;
    b->HasValue1 = 0;
    ASSERT_TRUE(b->Allocate(1));
    // The rates start at 4 to show that they are reset, not just skipped. Taking the missing
    // radius as 0 would give (0 - 1) / 1 = -1 instead.
    a->RadiusRate[0] = 4.0f;
    a->Value1Rate[0] = 4.0f;
    ThreadInterpolator_cls(nullptr, JobOf(*a, *b, 1.0f)).Run();
    EXPECT_EQ(a->RadiusRate[0], 0.0f);
    EXPECT_EQ(a->Value1Rate[0], 0.0f);
}

TEST(Interpolation, NoInterpolateMarksDoneOnly) {
    auto a = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
    auto b = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
    SetPos(*b, 0, 5, 5, 5);
    a->Velocities[0] = 7.0f;
    InterpolationJob job = JobOf(*a, *b, 1.0f);
    // Replaces the linear mode that JobOf took from a. Linear interpolation would turn the
    // velocity of 7 into 5.
    job.mode = SNAP_INTERPOLATE_NONE;
    std::atomic<std::uint8_t> done{0};
    int finished = 0;
    ThreadInterpolator_cls interpolator(&done, job, [&] { ++finished; });
    ASSERT_TRUE(interpolator.Start());
    // The callback changes a plain int on the worker thread, so the join must come before finished
    // is read.
    interpolator.Join();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(a->Velocities[0], 7.0f);
}

TEST(Interpolation, ZeroTimeStepCountsAsOne) {
    auto a = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
    auto b = MakeSnap(SNAP_INTERPOLATION_LINEAR, 1);
    SetPos(*b, 0, 3, 0, 0);
    // A time step of 0 is replaced by 1 and does not divide by zero: (3 - 0) / 1 = 3.
    ThreadInterpolator_cls(nullptr, JobOf(*a, *b, 0.0f)).Run();
    EXPECT_FLOAT_EQ(a->Velocities[0], 3.0f);
}

}  // namespace
