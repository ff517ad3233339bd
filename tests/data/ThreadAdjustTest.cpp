/*
 * Checks the arithmetic applied to particle arrays after a read: AdjustParticles for translation,
 * scaling, value1, logarithm and jitter, and ReduceFloatBits and ReduceBits for clearing low float
 * bits. The work is done in place, and a null array pointer means that the array is absent.
 * Expected values come from hand-computed tables or from a second Random15 run in step with the
 * code under test, so the order of random draws and the split into workers are part of what is
 * fixed here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Random15.h"
#include "data/BitReduction.h"
#include "data/SnapData.h"
#include "data/ThreadAdjust.h"

namespace {

// One particle with every array the adjustment touches.
struct Particle {
    float position[3] = {1, 1, 1};
    float velocity[3] = {1, 2, 3};
    float c2[3] = {1, 1, 1};
    float c3[3] = {2, 2, 2};
    float radius = 0.5f;
    float radiusRate = 1.0f;
    float value1 = 100.0f;
    float value1Rate = 2.0f;

    // The view points into this object, so it is valid only while the particle lives and stays
    // where it is.
    SnapDataView View() {
        SnapDataView view;
        view.Positions = position;
        view.Velocities = velocity;
        view.HermiteC2 = c2;
        view.HermiteC3 = c3;
        view.Radius = &radius;
        view.RadiusRate = &radiusRate;
        view.Value1 = &value1;
        view.Value1Rate = &value1Rate;
        return view;
    }
};

// Derives the on-flags from the numbers: translation is on when an axis isn't 0, scaling when one
// of the four factors isn't 1, and the value1 factor when it isn't 0. A factor of 1 therefore
// switches value1 scaling on, with no effect on the result.
LoaderAdjustSettings Settings(float tx, float ty, float tz, float sx, float sy, float sz, float sr,
                              float value1Factor, bool logarithm) {
    LoaderAdjustSettings s;
    const float translate[3] = {tx, ty, tz};
    const float scale[4] = {sx, sy, sz, sr};
    for (int k = 0; k < 3; ++k) {
        s.translate[k] = translate[k];
        s.translateOn = s.translateOn || translate[k] != 0.0f;
    }
    for (int k = 0; k < 4; ++k) {
        s.scale[k] = scale[k];
        s.scaleOn = s.scaleOn || scale[k] != 1.0f;
    }
    s.value1Factor = value1Factor;
    s.value1FactorOn = value1Factor != 0.0f;
    s.logarithmOn = logarithm;
    return s;
}

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

TEST(ThreadAdjust, TranslateScaleValue1AndLogarithmTable) {
    struct Case {
        const char* name;
        LoaderAdjustSettings settings;
        float value1In;
        float position[3];
        float velocity[3];
        float radius;
        float radiusRate;
        float value1;
        float value1Rate;
    };
    // First row: x is (1 + 1) x 2 = 4 and y is (1 + 0) x 2 = 2, so translation comes before
    // scaling, and velocities are scaled but not moved. In the row "log10 after the factor", 100 x
    // 10 = 1000 gives 3, while the rate takes the factor alone, 2 x 10 = 20. Values of 0 and below
    // give 0 in place of a logarithm.
    const Case cases[] = {
        {"translate then scale", Settings(1, 0, 0, 2, 2, 2, 1, 1, false), 100,
         {4, 2, 2}, {2, 4, 6}, 0.5f, 1, 100, 2},
        {"overall factor scales radii only", Settings(0, 0, 0, 1, 1, 1, 3, 1, false), 100,
         {1, 1, 1}, {1, 2, 3}, 1.5f, 3, 100, 2},
        {"value1 factor 0 leaves value1", Settings(0, 0, 0, 1, 1, 1, 1, 0, false), 100,
         {1, 1, 1}, {1, 2, 3}, 0.5f, 1, 100, 2},
        {"value1 factor 10", Settings(0, 0, 0, 1, 1, 1, 1, 10, false), 100,
         {1, 1, 1}, {1, 2, 3}, 0.5f, 1, 1000, 20},
        {"log10 of 100", Settings(0, 0, 0, 1, 1, 1, 1, 0, true), 100,
         {1, 1, 1}, {1, 2, 3}, 0.5f, 1, 2, 2},
        {"log10 after the factor", Settings(0, 0, 0, 1, 1, 1, 1, 10, true), 100,
         {1, 1, 1}, {1, 2, 3}, 0.5f, 1, 3, 20},
        {"log10 of 0", Settings(0, 0, 0, 1, 1, 1, 1, 0, true), 0,
         {1, 1, 1}, {1, 2, 3}, 0.5f, 1, 0, 2},
        {"log10 of -5", Settings(0, 0, 0, 1, 1, 1, 1, 0, true), -5,
         {1, 1, 1}, {1, 2, 3}, 0.5f, 1, 0, 2},
    };
    for (const Case& c : cases) {
        Particle p;
        p.value1 = c.value1In;
        EXPECT_EQ(AdjustParticles(p.View(), 1, c.settings), 1) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(p.position[k], c.position[k]) << c.name << " position " << k;
            EXPECT_FLOAT_EQ(p.velocity[k], c.velocity[k]) << c.name << " velocity " << k;
        }
        EXPECT_FLOAT_EQ(p.radius, c.radius) << c.name;
        EXPECT_FLOAT_EQ(p.radiusRate, c.radiusRate) << c.name;
        EXPECT_FLOAT_EQ(p.value1, c.value1) << c.name;
        EXPECT_FLOAT_EQ(p.value1Rate, c.value1Rate) << c.name;
    }
}

TEST(ThreadAdjust, HermiteCoefficientsScalePerAxisAndMissingArraysAreSkipped) {
    Particle p;
    AdjustParticles(p.View(), 1, Settings(0, 0, 0, 2, 3, 4, 1, 1, false));
    EXPECT_FLOAT_EQ(p.c2[0], 2);
    EXPECT_FLOAT_EQ(p.c2[1], 3);
    EXPECT_FLOAT_EQ(p.c3[2], 8);

    // Positions alone (an external position file): no other array is needed.
    float positions[6] = {1, 2, 3, 4, 5, 6};
    SnapDataView only;
    only.Positions = positions;
    // Radius factor 5, value1 factor 10 and the logarithm are on with no arrays to act on.
    // Positions still go from 1 to (1 + 1) x 2 = 4 and from 6 to (6 + 1) x 2 = 14.
    LoaderAdjustSettings s = Settings(1, 1, 1, 2, 2, 2, 5, 10, true);
    AdjustParticles(only, 2, s);
    EXPECT_FLOAT_EQ(positions[0], 4);
    EXPECT_FLOAT_EQ(positions[5], 14);

    EXPECT_EQ(AdjustParticles(only, 0, s), 0);
}

TEST(ThreadAdjust, JitterWithoutRadiiIsAtMostHalfTheAmplitudeAndRepeatable) {
    const std::int64_t count = 500;
    std::vector<float> first(count * 3, 0.0f), second(count * 3, 0.0f);
    LoaderAdjustSettings s;
    s.jitter = 2.0f;
    SnapDataView view;
    view.Positions = first.data();
    AdjustParticles(view, count, s);
    view.Positions = second.data();
    AdjustParticles(view, count, s);
    EXPECT_EQ(first, second);

    bool moved = false;
    for (float v : first) {
        EXPECT_LE(std::fabs(v), 1.0f);
        moved = moved || v != 0.0f;
    }
    EXPECT_TRUE(moved);

    // The 15-bit generator from seed 0, coordinate by coordinate.
    Random15 random(0);
    for (int k = 0; k < 6; ++k) {
        const float u = static_cast<float>(random.Next()) / 32767.0f - 0.5f;
        EXPECT_FLOAT_EQ(first[k], 2.0f * u) << k;
    }
}

TEST(ThreadAdjust, JitterWithRadiiUsesTheScaledRadius) {
    float position[3] = {0, 0, 0};
    float radius = 1.0f;
    SnapDataView view;
    view.Positions = position;
    view.Radius = &radius;
    LoaderAdjustSettings s;
    s.jitter = 0.5f;
    s.scaleOn = true;
    s.scale[3] = 4.0f;  // radius 4 after scaling
    // With the random factor at most 0.5 in size, the offset is at most 4 x 0.5 x 0.5 = 1. Taken
    // from the radius before scaling, it would be a quarter of that.
    AdjustParticles(view, 1, s);

    Random15 random(0);
    for (int k = 0; k < 3; ++k) {
        const float u = static_cast<float>(random.Next()) / 32767.0f - 0.5f;
        EXPECT_FLOAT_EQ(position[k], 4.0f * u * 0.5f) << k;
    }
}

TEST(ThreadAdjust, EachWorkerStartsItsJitterFromSeedZero) {
    // 20001 particles are split over two workers at 10000 and 10001.
    const std::int64_t count = 20001;
    std::vector<float> positions(count * 3, 0.0f);
    SnapDataView view;
    view.Positions = positions.data();
    LoaderAdjustSettings s;
    s.jitter = 1.0f;
    s.translateOn = true;
    s.translate[2] = 10.0f;
    EXPECT_EQ(AdjustParticles(view, count, s), 2);

    // Particle 10000 is the first of the second worker, so it gets the same draws as particle 0
    // and ends at the same position.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(positions[10000 * 3 + k], positions[k]) << k;
    }
    // Particle 9999 still belongs to the first worker and has other draws than particle 0, so the
    // repeat begins at the split and not before it.
    EXPECT_NE(positions[9999 * 3], positions[0]);
    // Every particle of both ranges was translated.
    EXPECT_NEAR(positions[2], 10.0f, 0.5f);
    EXPECT_NEAR(positions[(count - 1) * 3 + 2], 10.0f, 0.5f);
}

TEST(BitReduction, MaskPerSetting) {
    struct Case {
        std::int32_t bits;
        std::uint32_t mask;
    };
    // A setting is rounded up to a whole group of four bits: 5 clears 8 and 9 clears 12. From 17
    // on the limit of 20 holds, 0 clears nothing, and -3 acts like 1 to 4.
    const Case cases[] = {
        {0, 0xFFFFFFFFu},  {-3, 0xFFFFFFF0u}, {1, 0xFFFFFFF0u},  {4, 0xFFFFFFF0u},
        {5, 0xFFFFFF00u},  {6, 0xFFFFFF00u},  {8, 0xFFFFFF00u},  {9, 0xFFFFF000u},
        {12, 0xFFFFF000u}, {13, 0xFFFF0000u}, {16, 0xFFFF0000u}, {17, 0xFFF00000u},
        {100, 0xFFF00000u},
    };
    for (const Case& c : cases) EXPECT_EQ(BitReductionMask(c.bits), c.mask) << c.bits;

    float value = 1.0000001f;
    ASSERT_NE(value, 1.0f);
    // 1.0000001f is 0x3F800001; clearing the low 8 bits leaves 0x3F800000, which is 1.
    ReduceFloatBits(&value, 1, BitReductionMask(8));
    EXPECT_EQ(value, 1.0f);

    float many = 3.14159265f;
    // Clearing 20 bits keeps the sign, the exponent and three fraction bits: 0x40490FDB becomes
    // 0x40400000, which is 3.
    ReduceFloatBits(&many, 1, BitReductionMask(17));
    EXPECT_EQ(Bits(many) & 0xFFFFFu, 0u);
    EXPECT_EQ(Bits(many) >> 20, Bits(3.14159265f) >> 20);
}

TEST(BitReduction, SnapshotArraysFollowTheirSettings) {
    SnapData_cls snap;
    snap.Kind = SNAP_INTERPOLATION_LINEAR;
    ASSERT_TRUE(snap.Allocate(2));
    // Needs set bits in its low byte, or the reduction would leave it unchanged and prove nothing:
    // 0x3F9E0651 becomes 0x3F9E0600.
    const float odd = 1.2345678f;
    for (int i = 0; i < 6; ++i) {
        snap.Positions[i] = odd;
        snap.Velocities[i] = odd;
    }
    for (int i = 0; i < 2; ++i) {
        snap.Radius[i] = odd;
        snap.Value1[i] = odd;
    }

    BitReductionSettings settings;  // the loader's defaults: 8, velocities 0, 8, 8
    ReduceBits(snap, settings);
    EXPECT_EQ(snap.Positions[0], odd) << "switched off";

    settings.enabled = true;
    settings.value1 = 0;
    ReduceBits(snap, settings);
    const float reduced = [&] {
        float v = odd;
        ReduceFloatBits(&v, 1, 0xFFFFFF00u);
        return v;
    }();
    EXPECT_EQ(snap.Positions[5], reduced);
    EXPECT_EQ(snap.Radius[1], reduced);
    EXPECT_EQ(snap.Velocities[5], odd) << "a setting of 0 leaves velocities";
    EXPECT_EQ(snap.Value1[1], odd) << "a setting of 0 leaves value1";

    // Positions from the external file: the snapshot has no position array.
    SnapData_cls external;
    external.ExternalPositions = 1;
    ASSERT_TRUE(external.Allocate(3));
    ASSERT_EQ(external.Positions, nullptr);
    external.Radius[0] = odd;
    // ReduceBits has to pass over the null position array and still reach the radii.
    ReduceBits(external, settings);
    EXPECT_EQ(external.Radius[0], reduced);
}
