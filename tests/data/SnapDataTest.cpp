/*
 * Checks how a snapshot's particle arrays come and go through SnapData_cls::Allocate,
 * ResizeScriptSnapData and Free. A test sets the kind and flags first, as they take effect only at
 * the next allocation or resize, then compares the arrays present with a twelve-letter mask. The
 * remaining checks cover the contents: zeroed arrays after Allocate, kept values and per-particle
 * defaults after a resize, and unchanged data when a resize is refused. The View handed to the
 * workers has to follow the arrays each time they are replaced.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "data/ParticleArrays.h"
#include "data/SnapData.h"
#include "tests/support/PostRecorder.h"

namespace {

// The arrays a snapshot has, one letter each, in view order; '-' where one is missing.
// P positions, V velocities, 2 and 3 the Hermite coefficients, R radius, r radius rate,
// W value1, w value1 rate, T types, I ids, L long ids, C colours.
std::string ArrayMask(const SnapData_cls& snap) {
    // The order of these lines is the order of the letters in the expected masks, so a new array
    // needs a line here, one in ViewMask and a letter in every literal.
    std::string mask;
    mask += snap.Positions ? 'P' : '-';
    mask += snap.Velocities ? 'V' : '-';
    mask += snap.HermiteC2 ? '2' : '-';
    mask += snap.HermiteC3 ? '3' : '-';
    mask += snap.Radius ? 'R' : '-';
    mask += snap.RadiusRate ? 'r' : '-';
    mask += snap.Value1 ? 'W' : '-';
    mask += snap.Value1Rate ? 'w' : '-';
    mask += snap.Types ? 'T' : '-';
    mask += snap.Ids ? 'I' : '-';
    mask += snap.LongIds ? 'L' : '-';
    mask += snap.Colors ? 'C' : '-';
    return mask;
}

// The same letters from the view the workers are handed.
std::string ViewMask(const SnapDataView& view) {
    // Same order as ArrayMask, because the allocation test compares both results with one expected
    // string.
    std::string mask;
    mask += view.Positions ? 'P' : '-';
    mask += view.Velocities ? 'V' : '-';
    mask += view.HermiteC2 ? '2' : '-';
    mask += view.HermiteC3 ? '3' : '-';
    mask += view.Radius ? 'R' : '-';
    mask += view.RadiusRate ? 'r' : '-';
    mask += view.Value1 ? 'W' : '-';
    mask += view.Value1Rate ? 'w' : '-';
    mask += view.Types ? 'T' : '-';
    mask += view.Ids ? 'I' : '-';
    mask += view.LongIds ? 'L' : '-';
    mask += view.Colors ? 'C' : '-';
    return mask;
}

// Filled by position in braces, so the field order matters: {SNAP_INTERPOLATION_LINEAR, 0, 1, 0,
// 1, 1, 1} means own positions, ids, no long ids, radius, value1 and colours.
struct Flags {
    std::int32_t kind;
    std::uint32_t external;
    std::uint8_t id, longId, radius, value1, color;
};

// Only sets fields; arrays already allocated stay as they are until the next Allocate or
// ResizeScriptSnapData. InterpolateType is not touched and keeps its default.
void Apply(SnapData_cls& snap, const Flags& f) {
    snap.Kind = f.kind;
    snap.ExternalPositions = f.external;
    snap.HasId = f.id;
    snap.HasLongId = f.longId;
    snap.HasRadius = f.radius;
    snap.HasValue1 = f.value1;
    snap.HasColor = f.color;
}

// A fully flagged Hermite snapshot of 3 particles with distinct values in every array.
void FillThree(SnapData_cls& snap) {
    Apply(snap, {SNAP_INTERPOLATION_HERMITE, 0, 1, 1, 1, 1, 1});
    // ASSERT_TRUE returns from the function it stands in, which is why this helper has to return
    // void.
    ASSERT_TRUE(snap.Allocate(3));
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) {
            // The factor tells the arrays apart from particle 1 on: its first components are 10,
            // 20, 30 and 40, so swapped arrays would show. ExpectFirstKept repeats these formulas
            // and must change with them.
            snap.Positions[3 * i + c] = 10.0f * i + c;
            snap.Velocities[3 * i + c] = 20.0f * i + c;
            snap.HermiteC2[3 * i + c] = 30.0f * i + c;
            snap.HermiteC3[3 * i + c] = 40.0f * i + c;
        }
        for (int c = 0; c < 4; ++c) snap.Colors[4 * i + c] = static_cast<std::uint8_t>(10 * i + c);
        snap.Radius[i] = 0.5f + i;
        snap.RadiusRate[i] = 0.25f + i;
        snap.Value1[i] = 7.0f + i;
        snap.Value1Rate[i] = 8.0f + i;
        snap.Types[i] = static_cast<std::uint8_t>(i + 1);
        snap.Ids[i] = 100 + i;
        snap.LongIds[i] = 1000 + i;
    }
}

// Checks the first `kept` particles against the formulas of FillThree, so `kept` may exceed
// neither 3 nor the snapshot's count. Exact comparison works because the small whole and quarter
// values are represented exactly in a float.
void ExpectFirstKept(const SnapData_cls& snap, int kept) {
    for (int i = 0; i < kept; ++i) {
        SCOPED_TRACE(i);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(snap.Positions[3 * i + c], 10.0f * i + c);
            EXPECT_EQ(snap.Velocities[3 * i + c], 20.0f * i + c);
            EXPECT_EQ(snap.HermiteC2[3 * i + c], 30.0f * i + c);
            EXPECT_EQ(snap.HermiteC3[3 * i + c], 40.0f * i + c);
        }
        for (int c = 0; c < 4; ++c) EXPECT_EQ(snap.Colors[4 * i + c], 10 * i + c);
        EXPECT_EQ(snap.Radius[i], 0.5f + i);
        EXPECT_EQ(snap.RadiusRate[i], 0.25f + i);
        EXPECT_EQ(snap.Value1[i], 7.0f + i);
        EXPECT_EQ(snap.Value1Rate[i], 8.0f + i);
        EXPECT_EQ(snap.Types[i], i + 1);
        EXPECT_EQ(snap.Ids[i], 100 + i);
        EXPECT_EQ(snap.LongIds[i], 1000 + i);
    }
}

}  // namespace

TEST(SnapData, NewSnapshotIsUnloadedHermiteWithTheCommonArrays) {
    SnapData_cls snap;
    // -1 stands for not loaded and differs from 0, which is what a snapshot allocated with no
    // particles has.
    EXPECT_EQ(snap.Count, -1);
    EXPECT_FALSE(snap.Allocated);
    EXPECT_EQ(snap.View, nullptr);
    EXPECT_EQ(ArrayMask(snap), "------------");
    EXPECT_EQ(snap.InterpolateType, SNAP_INTERPOLATE_HERMITE);
    EXPECT_EQ(snap.Kind, SNAP_INTERPOLATION_HERMITE);
    EXPECT_EQ(snap.VariableNumber, 0u);
    EXPECT_EQ(snap.HasId, 1);
    EXPECT_EQ(snap.HasRadius, 1);
    EXPECT_EQ(snap.HasValue1, 1);
    EXPECT_EQ(snap.HasColor, 1);
}

// The kind decides the motion arrays: linear drops the two Hermite coefficients, step also drops
// velocities and both rates. External positions drop positions, velocities and coefficients but
// keep the rates. Types appear in every row, as no flag controls them.
TEST(SnapData, AllocationMakesTheArraysOfKindAndFlags) {
    struct Case {
        const char* name;
        Flags flags;
        const char* mask;
    };
    const Case cases[] = {
        {"hermite, all flags", {SNAP_INTERPOLATION_HERMITE, 0, 1, 1, 1, 1, 1}, "PV23RrWwTILC"},
        {"linear, all flags", {SNAP_INTERPOLATION_LINEAR, 0, 1, 1, 1, 1, 1}, "PV--RrWwTILC"},
        {"step, all flags", {SNAP_INTERPOLATION_STEP, 0, 1, 1, 1, 1, 1}, "P---R-W-TILC"},
        {"hermite, external positions", {SNAP_INTERPOLATION_HERMITE, 1, 1, 0, 1, 1, 1}, "----RrWwTI-C"},
        {"linear, external positions", {SNAP_INTERPOLATION_LINEAR, 1, 0, 0, 0, 0, 0}, "--------T---"},
        {"hermite, no optional arrays", {SNAP_INTERPOLATION_HERMITE, 0, 0, 0, 0, 0, 0}, "PV23----T---"},
        {"linear, ids and colours", {SNAP_INTERPOLATION_LINEAR, 0, 1, 0, 0, 0, 1}, "PV------TI-C"},
        {"step, long ids and value1", {SNAP_INTERPOLATION_STEP, 0, 0, 1, 0, 1, 0}, "P-----W-T-L-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapData_cls snap;
        // The flags have to be in place before Allocate, which reads them to choose the arrays.
        Apply(snap, c.flags);
        ASSERT_TRUE(snap.Allocate(4));
        EXPECT_TRUE(snap.Allocated);
        EXPECT_EQ(snap.Count, 4);
        EXPECT_EQ(ArrayMask(snap), c.mask);
        ASSERT_NE(snap.View, nullptr);
        EXPECT_EQ(ViewMask(*snap.View), c.mask);
        // Equal addresses show that the view points at the snapshot's own arrays and not at
        // copies; the first and last letters of the mask stand in for the rest.
        EXPECT_EQ(snap.View->Positions, snap.Positions.get());
        EXPECT_EQ(snap.View->Colors, snap.Colors.get());
    }
}

TEST(SnapData, AllocatedArraysStartZeroWithWhiteOpaqueColours) {
    SnapData_cls snap;
    Apply(snap, {SNAP_INTERPOLATION_HERMITE, 0, 1, 1, 1, 1, 1});
    // Dirty the heap first, so fresh arrays that were not cleared would show.
    ASSERT_TRUE(snap.Allocate(1000));
    // 3000 floats are the three components of 1000 particles.
    std::fill(snap.Positions.get(), snap.Positions.get() + 3000, 5.0f);
    std::fill(snap.Radius.get(), snap.Radius.get() + 1000, 5.0f);
    // The same count again must still give cleared arrays, not the ones just filled with 5.
    ASSERT_TRUE(snap.Allocate(1000));
    for (int i = 0; i < 1000; ++i) {
        for (int c = 0; c < 3; ++c) {
            // ASSERT stops at the first wrong value; EXPECT could print thousands of failures
            // here.
            ASSERT_EQ(snap.Positions[3 * i + c], 0.0f);
            ASSERT_EQ(snap.Velocities[3 * i + c], 0.0f);
            ASSERT_EQ(snap.HermiteC2[3 * i + c], 0.0f);
            ASSERT_EQ(snap.HermiteC3[3 * i + c], 0.0f);
        }
        for (int c = 0; c < 4; ++c) ASSERT_EQ(snap.Colors[4 * i + c], 255);
        // Allocate leaves the radius at 0, while particles added by ResizeScriptSnapData get 1.
        ASSERT_EQ(snap.Radius[i], 0.0f);
        ASSERT_EQ(snap.RadiusRate[i], 0.0f);
        ASSERT_EQ(snap.Value1[i], 0.0f);
        ASSERT_EQ(snap.Value1Rate[i], 0.0f);
        ASSERT_EQ(snap.Types[i], 0);
        ASSERT_EQ(snap.Ids[i], 0);
        ASSERT_EQ(snap.LongIds[i], 0);
    }
}

// The arrays of a large snapshot share one mapping: each has a range of its own (all
// filled to their ends, every one keeps its bytes), one given back alone leaves the others
// as they were, and growing copies the values out of it.
TEST(SnapData, LargeSnapshotArraysShareOneMappingWithoutOverlap) {
    // The 81 bytes are 48 for four float triples, 16 for radius, value1 and their rates, 4 for
    // colours, 4 for ids, 8 for long ids and 1 for the type, about 32 MB in all.
    constexpr std::int64_t n = 400000;  // 81 bytes a particle with every array
    SnapData_cls snap;
    Apply(snap, {SNAP_INTERPOLATION_HERMITE, 0, 1, 1, 1, 1, 1});
    ASSERT_TRUE(snap.Allocate(n));
    int ordinal = 0;
    ForEachParticleArray([&](const auto& array) {
        auto* values = array.In(snap);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values) % 4096, 0u) << array.Name;  // a page range of its own
        // Each array gets its own byte, counted up from 0x10 in visiting order, so a write running
        // into a neighbour changes a byte that expectBytes compares.
        std::memset(values, 0x10 + ordinal++, static_cast<std::size_t>(n * array.ElementBytes()));
    });
    auto expectBytes = [&](const char* when) {
        int k = 0;
        ForEachParticleArray([&](const auto& array) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(array.In(snap));
            // Counted up before the null test, so that a missing array still uses up its number
            // and the arrays after it are compared with their own byte.
            const int expected = 0x10 + k++;
            if (!bytes) return;
            // Wrong bytes are summed so that a damaged array gives one failure with a count, not
            // one for each byte.
            std::int64_t wrong = 0;
            for (std::int64_t b = 0; b < n * array.ElementBytes(); ++b) wrong += bytes[b] != expected;
            EXPECT_EQ(wrong, 0) << when << ": " << array.Name;
        });
    };
    expectBytes("filled");
    snap.Velocities.reset();
    expectBytes("velocities given back");
    ASSERT_TRUE(ResizeScriptSnapData(&snap, n + 5));
    ASSERT_NE(snap.Positions, nullptr);
    // The first and last byte of the old positions: 12 bytes a particle, so the last is at 12 *
    // 400000 - 1 = 4799999. The value 0x10 holds because positions are visited first.
    for (std::int64_t b : {std::int64_t{0}, 12 * n - 1}) {
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(snap.Positions.get())[b], 0x10);
    }
    snap.Free();
    EXPECT_EQ(snap.Positions, nullptr);
}

TEST(SnapData, ZeroCountAndFree) {
    SnapData_cls snap;
    snap.Free();  // never allocated: only the count changes
    EXPECT_EQ(snap.Count, -1);
    EXPECT_FALSE(snap.Allocated);

    ASSERT_TRUE(snap.Allocate(5));
    // Zero is a valid count: the call succeeds, drops the five particles' arrays and leaves Count
    // at 0, where Free would leave -1.
    ASSERT_TRUE(snap.Allocate(0));
    EXPECT_EQ(snap.Count, 0);
    EXPECT_FALSE(snap.Allocated);
    EXPECT_EQ(snap.View, nullptr);
    EXPECT_EQ(ArrayMask(snap), "------------");

    ASSERT_TRUE(snap.Allocate(2));
    snap.Free();
    EXPECT_EQ(snap.Count, -1);
    EXPECT_FALSE(snap.Allocated);
    EXPECT_EQ(snap.View, nullptr);
    EXPECT_EQ(ArrayMask(snap), "------------");
}

TEST(SnapData, NegativeAndImpossibleCountsAreRefused) {
    // Has to exist before the refused calls, since their log lines are counted at the end.
    tv3test::PostRecorder log;
    SnapData_cls snap;
    ASSERT_TRUE(snap.Allocate(3));
    snap.Types[2] = 3;

    // Negative: refused, the snapshot as it was.
    EXPECT_FALSE(snap.Allocate(-5));
    EXPECT_EQ(snap.Count, 3);
    EXPECT_TRUE(snap.Allocated);
    EXPECT_EQ(snap.Types[2], 3);
    EXPECT_FALSE(ResizeScriptSnapData(&snap, -1));
    EXPECT_EQ(snap.Count, 3);
    EXPECT_EQ(snap.Types[2], 3);
    EXPECT_FALSE(ResizeScriptSnapData(nullptr, 4));

    // More than memory can hold: resizing keeps the arrays, allocating leaves it empty.
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max() / 8;
    // huge is about 1.15e18, so the 12 position bytes a particle alone would need about 1.4e19
    // bytes, beyond a signed 64-bit size.
    EXPECT_FALSE(ResizeScriptSnapData(&snap, huge));
    EXPECT_EQ(snap.Count, 3);
    EXPECT_EQ(snap.Types[2], 3);
    EXPECT_FALSE(snap.Allocate(huge));
    // Unlike the refused negative count, this failure costs the old contents: the count is 0, not
    // 3.
    EXPECT_EQ(snap.Count, 0);
    EXPECT_FALSE(snap.Allocated);
    EXPECT_EQ(ArrayMask(snap), "------------");
    // Five calls were refused above, yet the expected total is four lines, so not every refusal
    // adds one.
    EXPECT_EQ(log.LogLines().size(), 4u);
}

TEST(SnapData, GrowingKeepsOldEntriesAndGivesNewParticlesTheirDefaults) {
    SnapData_cls snap;
    FillThree(snap);
    // Kept only to compare addresses; after the resize the view it points to may be gone, so it
    // must not be dereferenced.
    const SnapDataView* before = snap.View.get();
    ASSERT_TRUE(ResizeScriptSnapData(&snap, 5));
    EXPECT_EQ(snap.Count, 5);
    EXPECT_TRUE(snap.Allocated);
    EXPECT_EQ(ArrayMask(snap), "PV23RrWwTILC");
    ASSERT_NE(snap.View, nullptr);
    EXPECT_NE(snap.View.get(), before);
    // The new view must hold the addresses of the new arrays, or the workers would read the old
    // ones.
    EXPECT_EQ(snap.View->Radius, snap.Radius.get());
    EXPECT_EQ(snap.View->LongIds, snap.LongIds.get());
    ExpectFirstKept(snap, 3);
    for (int i = 3; i < 5; ++i) {
        SCOPED_TRACE(i);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(snap.Positions[3 * i + c], 0.0f);
            EXPECT_EQ(snap.Velocities[3 * i + c], 0.0f);
            EXPECT_EQ(snap.HermiteC2[3 * i + c], 0.0f);
            EXPECT_EQ(snap.HermiteC3[3 * i + c], 0.0f);
        }
        for (int c = 0; c < 4; ++c) EXPECT_EQ(snap.Colors[4 * i + c], 255);
        EXPECT_EQ(snap.Radius[i], 1.0f);
        EXPECT_EQ(snap.RadiusRate[i], 0.0f);
        EXPECT_EQ(snap.Value1[i], 0.0f);
        EXPECT_EQ(snap.Value1Rate[i], 0.0f);
        EXPECT_EQ(snap.Types[i], 0);
        // New particles take their index as id: 3 and 4 here, while the kept ones still have 100
        // to 102.
        EXPECT_EQ(snap.Ids[i], i);
        EXPECT_EQ(snap.LongIds[i], i);
    }
}

TEST(SnapData, ShrinkingKeepsTheFirstEntries) {
    SnapData_cls snap;
    FillThree(snap);
    ASSERT_TRUE(ResizeScriptSnapData(&snap, 2));
    EXPECT_EQ(snap.Count, 2);
    ExpectFirstKept(snap, 2);

    ASSERT_TRUE(ResizeScriptSnapData(&snap, 0));
    EXPECT_EQ(snap.Count, 0);
    ASSERT_TRUE(ResizeScriptSnapData(&snap, 1));
    // Going through 0 discards everything, so particle 0 returns with the defaults of a new
    // particle, radius 1 and id 0, and not with the 0.5 and 100 of FillThree.
    EXPECT_EQ(snap.Radius[0], 1.0f);
    EXPECT_EQ(snap.Ids[0], 0);
}

TEST(SnapData, ResizingWithoutArraysAllocates) {
    SnapData_cls snap;
    Apply(snap, {SNAP_INTERPOLATION_LINEAR, 0, 1, 0, 1, 1, 1});
    // With no arrays to keep, the resize chooses them from kind and flags as Allocate does, here
    // without Hermite coefficients or long ids.
    ASSERT_TRUE(ResizeScriptSnapData(&snap, 4));
    EXPECT_TRUE(snap.Allocated);
    EXPECT_EQ(snap.Count, 4);
    EXPECT_EQ(ArrayMask(snap), "PV--RrWwTI-C");
}

TEST(SnapData, EnablingRadiusCreatesRadiusOneAndRateZero) {
    struct Case {
        std::int32_t kind;
        const char* maskAfter;
    };
    const Case cases[] = {
        {SNAP_INTERPOLATION_LINEAR, "PV--RrWwTI-C"},
        {SNAP_INTERPOLATION_HERMITE, "PV23RrWwTI-C"},
        {SNAP_INTERPOLATION_STEP, "P---R-W-TI-C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SnapData_cls snap;
        Apply(snap, {c.kind, 0, 1, 0, 0, 1, 1});
        ASSERT_TRUE(snap.Allocate(3));
        // A marker that shows whether the resize below keeps the arrays that already existed.
        snap.Value1[1] = 4.0f;
        EXPECT_EQ(snap.Radius, nullptr);
        // What the data script's EnableRadius does: set the flag, resize to the same count.
        snap.HasRadius = 1;
        // An unchanged count must not be taken as nothing to do, because the newly set flag still
        // asks for an array.
        ASSERT_TRUE(ResizeScriptSnapData(&snap, snap.Count));
        EXPECT_EQ(ArrayMask(snap), c.maskAfter);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(snap.Radius[i], 1.0f);
            // A step snapshot has no rate array, so only the other two kinds can be read here.
            if (snap.RadiusRate) EXPECT_EQ(snap.RadiusRate[i], 0.0f);
        }
        EXPECT_EQ(snap.Value1[1], 4.0f);
    }
}

TEST(SnapData, ResizingAnExternalPositionSnapshotAddsNoMotionArrays) {
    SnapData_cls snap;
    Apply(snap, {SNAP_INTERPOLATION_LINEAR, 1, 1, 0, 1, 1, 1});
    ASSERT_TRUE(snap.Allocate(2));
    // Growth must respect ExternalPositions as allocation does: a linear snapshot would otherwise
    // gain positions and velocities here.
    ASSERT_TRUE(ResizeScriptSnapData(&snap, 6));
    EXPECT_EQ(ArrayMask(snap), "----RrWwTI-C");
}
