// The displayed frame: plain copy at a snapshot's time, step, linear and Hermite
// evaluation, downsizing, types, external positions, update, release and bounds.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "core/Platform.h"
#include "core/ThreadCount.h"
#include "data/ExternalPositionFile.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "data/SnapSlot.h"
#include "data/ThreadInterpolator.h"
#include "render/GLAttribute.h"
#include "tests/data/FrameAttributesFixture.h"

namespace {

using frametest::Attributes;

// A snapshot of n particles with random positions, velocities, radius and value1.
std::unique_ptr<SnapData_cls> RandomSnap(std::int32_t kind, std::int64_t n, unsigned seed) {
    // The same kind, count and seed give the same data. Ids equal the index, so two snapshots of
    // equal size pair fully by id until a test changes one.
    auto snap = std::make_unique<SnapData_cls>();
    snap->Kind = kind;
    // Interpolate passes this on as the job's mode, so it has to agree with the kind's arrays: the
    // Hermite mode needs the coefficient arrays.
    snap->InterpolateType = kind == SNAP_INTERPOLATION_HERMITE ? SNAP_INTERPOLATE_HERMITE : SNAP_INTERPOLATE_LINEAR;
    EXPECT_TRUE(snap->Allocate(n));
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    for (std::int64_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            snap->Positions[3 * i + k] = u(random);
            // Step snapshots have no velocities. As the draws come from one generator, the same
            // seed then gives different positions from the second particle on.
            if (snap->Velocities) snap->Velocities[3 * i + k] = u(random) * 0.1f;
        }
        snap->Radius[i] = 1.0f + 0.01f * static_cast<float>(i % 7);
        snap->Value1[i] = u(random);
        snap->Ids[i] = static_cast<std::int32_t>(i);
        snap->Types[i] = static_cast<std::uint8_t>(i % 4);
    }
    return snap;
}

// Runs the interpolator directly on the caller, so the result is ready on return. The motion terms
// go through viewA into A's own arrays, which is why the tests build their frames from A. Both
// snapshots need a View, so they must be allocated with at least one particle.
void Interpolate(SnapData_cls& a, SnapData_cls& b, float dt) {
    InterpolationJob job;
    job.mode = a.InterpolateType;
    job.pairing = PAIRING_BY_ID_WINDOWS;
    job.countA = a.Count;
    job.countB = b.Count;
    job.dt = dt;
    job.viewA = *a.View;
    job.viewB = *b.View;
    ThreadInterpolator_cls(nullptr, job).Run();
}

// Build hands out a raw pointer that has to go back through Release, which also clears
// CurrentSnapFrame, so a plain delete would not do.
struct FrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};
using FramePtr = std::unique_ptr<SnapFrame_cls, FrameDeleter>;

// x is the time since the source snapshot, in the unit of Interpolate's dt. The frame points at
// some of the source's arrays, such as Ids and Velocities, so the tests declare it after the
// source and it is released first.
FramePtr Build(SnapData_cls& source, Attributes& attributes, float x, std::int32_t downSizing = 1,
               FrameSettings settings = {}) {
    return FramePtr(SnapFrame_cls::Build(&source, attributes.pointers, x, downSizing, 0.25, 7, true, settings));
}

TEST(SnapFrame, SnapshotTimeCopiesBitForBit) {
    Attributes attributes;
    auto a = RandomSnap(SNAP_INTERPOLATION_HERMITE, 1000, 1);
    a->Positions[5] = -0.0f;  // a bit pattern arithmetic could lose
    FramePtr frame = Build(*a, attributes, 0.0f);
    ASSERT_EQ(frame->Count, 1000);
    // memcmp is needed for the sign of zero: -0.0f == 0.0f is true, and adding a zero motion term
    // to -0.0f would give +0.0f unnoticed.
    EXPECT_EQ(std::memcmp(frame->Positions, a->Positions.get(), sizeof(float) * 3000), 0);
    EXPECT_EQ(std::memcmp(frame->Radius, a->Radius.get(), sizeof(float) * 1000), 0);
    EXPECT_EQ(std::memcmp(frame->Value1, a->Value1.get(), sizeof(float) * 1000), 0);
    // Ids and velocities are shared with the snapshot by address, while the positions above are a
    // copy in the frame's own buffer.
    EXPECT_EQ(frame->Ids, a->Ids.get());
    EXPECT_EQ(frame->Velocities, a->Velocities.get());
    // Build also publishes the frame as the current one, which ComputeFrameBounds later relies on.
    EXPECT_EQ(CurrentSnapFrame.load(), frame.get());
}

TEST(SnapFrame, LinearAndHermiteReachTheNextSnapshot) {
    const float T = 2.0f;
    for (std::int32_t kind : {SNAP_INTERPOLATION_LINEAR, SNAP_INTERPOLATION_HERMITE}) {
        Attributes attributes;
        auto a = RandomSnap(kind, 300, 2);
        auto b = RandomSnap(kind, 300, 3);
        a->Ids[299] = 100000;  // missing from B: stays at A's position
        // dt and the frame's x are both T, so a paired particle should arrive exactly at B, apart
        // from rounding; hence the tolerances below.
        Interpolate(*a, *b, T);
        FramePtr frame = Build(*a, attributes, T);
        for (std::int64_t i = 0; i < 299; ++i) {
            for (int k = 0; k < 3; ++k) {
                ASSERT_NEAR(frame->Positions[3 * i + k], b->Positions[3 * i + k], 2e-4) << kind << " " << i;
            }
            ASSERT_NEAR(frame->Radius[i], b->Radius[i], 1e-5);
            ASSERT_NEAR(frame->Value1[i], b->Value1[i], 1e-4);
        }
        // Particle 299 has no partner, so its motion terms must add nothing; exact equality is
        // expected, not just nearness.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(frame->Positions[3 * 299 + k], a->Positions[3 * 299 + k]) << kind;
    }
}

TEST(SnapFrame, HermiteHalfwayFollowsTheCubic) {
    Attributes attributes;
    auto a = RandomSnap(SNAP_INTERPOLATION_HERMITE, 50, 4);
    auto b = RandomSnap(SNAP_INTERPOLATION_HERMITE, 50, 5);
    const float T = 1.5f, x = T / 2;
    Interpolate(*a, *b, T);
    FramePtr frame = Build(*a, attributes, x);
    for (std::int64_t k = 0; k < 150; ++k) {
        const double p0 = a->Positions[k], p1 = b->Positions[k], v0 = a->Velocities[k], v1 = b->Velocities[k];
        // The cubic through both positions and velocities. With p0 = 0, p1 = 1, no velocities and
        // T = 1.5, c2 is 1.3333 and c3 is -0.5926, so x = 0.75 gives 0.75 - 0.25 = 0.5, the
        // middle. At x = T the terms add up to p1.
        const double c2 = 3 * (p1 - p0) / (T * T) - (2 * v0 + v1) / T;
        const double c3 = 2 * (p0 - p1) / (T * T * T) + (v0 + v1) / (T * T);
        const double expected = p0 + v0 * x + c2 * x * x + c3 * x * x * x;
        ASSERT_NEAR(frame->Positions[k], expected, 1e-4) << k;
    }
}

TEST(SnapFrame, DownsizingEvaluatesEveryFourthWithLinearTerms) {
    Attributes attributes;
    auto a = RandomSnap(SNAP_INTERPOLATION_HERMITE, 20, 6);
    auto b = RandomSnap(SNAP_INTERPOLATION_HERMITE, 20, 7);
    Interpolate(*a, *b, 1.0f);
    FramePtr frame = Build(*a, attributes, 0.5f, 4);
    for (std::int64_t i = 0; i < 20; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Particles 0, 4, 8, 12 and 16 are evaluated and the others stay zero. The evaluated
            // ones use position and velocity only, although the snapshot has Hermite coefficients.
            const float expected = i % 4 == 0 ? a->Positions[3 * i + k] + 0.5f * a->Velocities[3 * i + k] : 0.0f;
            EXPECT_FLOAT_EQ(frame->Positions[3 * i + k], expected) << i;
        }
    }
    // The preference that computes everything regardless of downsizing.
    FrameSettings all;
    all.downsizeType = 1;
    FramePtr full = Build(*a, attributes, 0.5f, 4, all);
    // Index 3 is the x of particle 1, which downsizing by 4 would have skipped and left at zero.
    EXPECT_NE(full->Positions[3], 0.0f);
}

// Frames large enough to be zeroed and copied in several workers' shares, the last share
// taking the remainder: the copy at a snapshot's time is whole, and a downsized frame's
// skipped particles are zero in every array. Under the program's heap rules a whole frame
// built and released first leaves its values in the memory the downsized one's arrays are cut
// from, so a share left unzeroed shows.
TEST(SnapFrame, FramesOfSeveralWorkersCopyWholeAndZeroTheSkippedParticles) {
    // Has to come before the frames are built, as it decides what happens to the memory they free.
    platform::KeepFreedMemoryInProcess();
    constexpr std::int64_t n = 100003;
    // These two are preconditions, not results: with one worker or an even split the test would
    // not reach the shares it is meant for. 100003 is prime, so any split among 2 or more workers,
    // up to one less than the count, leaves a remainder.
    ASSERT_GT(WorkersForItems(n), 1);
    ASSERT_NE(n % WorkersForItems(n), 0);
    Attributes attributes;
    auto a = RandomSnap(SNAP_INTERPOLATION_LINEAR, n, 12);
    {
        // The inner scope releases this frame before the thinned one is built, so that its memory
        // can be used again.
        FramePtr whole = Build(*a, attributes, 0.0f);
        EXPECT_EQ(std::memcmp(whole->Positions, a->Positions.get(), sizeof(float) * 3 * n), 0);
        EXPECT_EQ(std::memcmp(whole->Radius, a->Radius.get(), sizeof(float) * n), 0);
        EXPECT_EQ(std::memcmp(whole->Value1, a->Value1.get(), sizeof(float) * n), 0);
    }
    FramePtr thinned = Build(*a, attributes, 0.5f, 3);
    // Sums in place of a check for each value: of the 100003 particles 33335 are chosen and 66668
    // skipped, and a broken share would flood the output.
    std::int64_t wrongChosen = 0, nonZeroSkipped = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        if (i % 3 == 0) {
            for (int k = 0; k < 3; ++k) {
                wrongChosen += thinned->Positions[3 * i + k] != a->Positions[3 * i + k] + 0.5f * a->Velocities[3 * i + k];
            }
            // The radius equals A's even at x = 0.5 because Interpolate was not run, so the rates
            // are still the zeros Allocate gave them.
            wrongChosen += thinned->Radius[i] != a->Radius[i];
            continue;
        }
        for (int k = 0; k < 3; ++k) nonZeroSkipped += thinned->Positions[3 * i + k] != 0.0f;
        nonZeroSkipped += thinned->Radius[i] != 0.0f;
        nonZeroSkipped += thinned->Value1[i] != 0.0f;
        for (int k = 0; k < 4; ++k) nonZeroSkipped += thinned->Colors[4 * i + k] != 0;
    }
    EXPECT_EQ(wrongChosen, 0);
    EXPECT_EQ(nonZeroSkipped, 0);
}

TEST(SnapFrame, StepSnapshotCopiesAtEveryTime) {
    Attributes attributes;
    auto a = RandomSnap(SNAP_INTERPOLATION_STEP, 10, 8);
    FramePtr frame = Build(*a, attributes, 0.7f);
    // A step snapshot ignores x: at 0.7 the positions are the same bits as at 0.
    EXPECT_EQ(std::memcmp(frame->Positions, a->Positions.get(), sizeof(float) * 30), 0);
    EXPECT_EQ(frame->Velocities, nullptr);
}

TEST(SnapFrame, TypesByClassification) {
    Attributes attributes;
    auto a = RandomSnap(SNAP_INTERPOLATION_LINEAR, 10, 9);
    FrameSettings zero;
    zero.classify = 0;
    FramePtr frame = Build(*a, attributes, 0.0f, 1, zero);
    // With classify at 0 all ten particles count as type 0, whatever the snapshot's own types say.
    EXPECT_EQ(frame->TypeCounts, (std::array<std::int32_t, 4>{10, 0, 0, 0}));
    FramePtr own = Build(*a, attributes, 0.0f);
    EXPECT_EQ(own->Types, a->Types.get());
    // RandomSnap gives the types i % 4, so ten particles run 0 1 2 3 0 1 2 3 0 1, which makes 3,
    // 3, 2 and 2.
    EXPECT_EQ(own->TypeCounts, (std::array<std::int32_t, 4>{3, 3, 2, 2}));
}

TEST(SnapFrame, EmptySourceHasNoArraysAndReleaseSaysSo) {
    Attributes attributes;
    SnapData_cls empty;
    empty.Allocate(0);
    // Held as a raw pointer because the test itself calls Release, with the output captured; a
    // FramePtr would release it a second time.
    SnapFrame_cls* frame = SnapFrame_cls::Build(&empty, attributes.pointers, 0.0f, 1, 0.0, 0, true, {});
    EXPECT_EQ(frame->Count, 0);
    EXPECT_EQ(frame->Positions, nullptr);
    EXPECT_EQ(frame->Colors, nullptr);
    const FrameBounds bounds = ComputeFrameBounds();
    // A current frame without particles gives a default box reaching from -10 to 10 instead of
    // inverted or infinite limits.
    EXPECT_EQ(bounds.xmin, -10.0f);
    EXPECT_EQ(bounds.zmax, 10.0f);
    testing::internal::CaptureStdout();
    SnapFrame_cls::Release(frame);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Release Snap failed\n");
    // Despite the message, the frame is no longer the current one afterwards.
    EXPECT_EQ(CurrentSnapFrame.load(), nullptr);
}

TEST(SnapFrame, BoundsOfTheCurrentFrame) {
    Attributes attributes;
    auto a = RandomSnap(SNAP_INTERPOLATION_STEP, 3, 10);
    // The particles are (0,1,2), (3,4,5) and (6,7,8), so x runs from 0 to 6 and z from 2 to 8.
    for (int k = 0; k < 9; ++k) a->Positions[k] = static_cast<float>(k);
    FramePtr frame = Build(*a, attributes, 0.0f);
    const FrameBounds bounds = ComputeFrameBounds();
    EXPECT_EQ(bounds.xmin, 0.0f);
    EXPECT_EQ(bounds.xmax, 6.0f);
    EXPECT_EQ(bounds.zmin, 2.0f);
    EXPECT_EQ(bounds.zmax, 8.0f);
}

TEST(SnapFrame, UpdateTakesTheNewSnapshotAndRefusesAnotherCount) {
    Attributes attributes;
    SnapSlot_cls slotA, slotB;
    slotA.Time = 3.0;
    slotB.Time = 4.0;
    auto a = RandomSnap(SNAP_INTERPOLATION_LINEAR, 8, 11);
    auto b = RandomSnap(SNAP_INTERPOLATION_LINEAR, 8, 12);
    a->Slot = &slotA;
    b->Slot = &slotB;
    FramePtr frame = Build(*a, attributes, 0.5f);
    // The time is the slot's time plus x: 3.0 + 0.5 here, and 4.0 + 0.0 after the update.
    EXPECT_DOUBLE_EQ(frame->Time, 3.5);
    float* positions = frame->Positions;
    const std::uint64_t stamp = frame->TimeStamp;
    ASSERT_TRUE(frame->Update(b.get(), attributes.pointers, 0.0f, 1, 0.5, 8, true, {}));
    // Update writes into the buffer the frame already has, so pointers to it stay valid, and the
    // larger TimeStamp is what tells of new contents.
    EXPECT_EQ(frame->Positions, positions);
    EXPECT_GT(frame->TimeStamp, stamp);
    EXPECT_DOUBLE_EQ(frame->Time, 4.0);
    EXPECT_EQ(frame->Ids, b->Ids.get());
    EXPECT_EQ(frame->Velocities, b->Velocities.get());
    EXPECT_EQ(std::memcmp(frame->Positions, b->Positions.get(), sizeof(float) * 24), 0);

    auto c = RandomSnap(SNAP_INTERPOLATION_LINEAR, 9, 13);
    // Nine particles do not fit a frame built for eight. The refusal must come before anything is
    // changed, so Source still names b.
    EXPECT_FALSE(frame->Update(c.get(), attributes.pointers, 0.0f, 1, 0.5, 8, true, {}));
    EXPECT_EQ(frame->Source, b.get());
}

TEST(SnapFrame, ExternalPositionsReplaceTheSnapshots) {
    Attributes attributes;
    auto a = std::make_unique<SnapData_cls>();
    a->Kind = SNAP_INTERPOLATION_LINEAR;
    // Has to be set before Allocate, which then makes no position array; the frame can take
    // positions only from the file object.
    a->ExternalPositions = 1;
    ASSERT_TRUE(a->Allocate(4));
    ASSERT_EQ(a->Positions, nullptr);
    ExternalPositionFile_cls external;
    ASSERT_TRUE(external.Allocate(4));
    for (int k = 0; k < 12; ++k) external.positions[static_cast<std::size_t>(k)] = 100.0f + k;
    FrameSettings settings;
    settings.external = &external;
    // Both the plain copy at 0 and the evaluation at 0.5 must give the file's values, with no
    // motion added.
    for (float x : {0.0f, 0.5f}) {
        FramePtr frame = Build(*a, attributes, x, 1, settings);
        for (int k = 0; k < 12; ++k) EXPECT_EQ(frame->Positions[k], 100.0f + k) << x;
    }
}

}  // namespace

namespace {

TEST(SnapFrame, HooksRunInBuildOrder) {
    Attributes attributes;
    auto a = RandomSnap(SNAP_INTERPOLATION_LINEAR, 6, 14);
    std::string order;
    // Each hook appends its name to `order`, so the string records both the sequence and that each
    // ran once.
    SnapFrameHooks hooks;
    hooks.classify = [&](SnapFrame_cls& frame, std::uint8_t* types) {
        order += "classify ";
        for (std::int32_t i = 0; i < frame.Count; ++i) types[i] = 3;
    };
    hooks.subIndex = [&](SnapFrame_cls&, const FrameAttributes&) { order += "subindex "; };
    hooks.modify = [&](SnapFrame_cls& frame) {
        // Colors[3] is the alpha of particle 0; a value other than zero is taken as the sign that
        // colours were written before this hook.
        order += frame.Colors[3] != 0 ? "modify-after-colours " : "modify-before-colours ";
    };
    hooks.markBoxes = [&](SnapFrame_cls&) { order += "boxes"; };
    SnapFrameHooks previous = SetSnapFrameHooks(hooks);
    FrameSettings settings;
    // Selects the classification that calls the classify hook, in place of the snapshot's own
    // types.
    settings.classify = 2;
    FramePtr frame = Build(*a, attributes, 0.0f, 1, settings);
    // The hooks outlast the frame and capture `order` by reference, so the previous ones go back
    // before this test's locals are destroyed and before other tests build frames.
    SetSnapFrameHooks(previous);
    EXPECT_EQ(order, "classify subindex modify-after-colours boxes");
    EXPECT_EQ(frame->TypeCounts, (std::array<std::int32_t, 4>{0, 0, 0, 6}));
    // The hook writes to types of the frame's own, so the snapshot's array keeps its values.
    EXPECT_NE(frame->Types, a->Types.get());
}

}  // namespace
