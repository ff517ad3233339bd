// Evaluation of parameter tracks: interpolation types, snapping, angle wrap, slopes and
// the key look-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/params/ParamTestSupport.h"

using paramtest::KeySpec;
using paramtest::MakeTrack;

namespace {

// One row of the value table. A period of 0 means plain numbers; the unsnapped rows go through
// ValueAt, which takes the time exactly as given.
struct EvalCase {
    const char* what;
    std::vector<KeySpec> keys;
    int period;
    bool snapped;  // Evaluate with snap width 0.01, else ValueAt
    double time;
    double expected;
};

const std::vector<KeySpec> kStepThenOne = {{0.2, 0, KEY_STEP}, {0.6, 1}};
const std::vector<KeySpec> kLinear3 = {{0.2, 10}, {0.6, 20}, {1.0, 40}};
const std::vector<KeySpec> kWrap = {{0.0, 350}, {1.0, 10}};
// Both automatic slopes are (1 - 0) / 1 = 1, the slope of the straight line, so the cubic
// collapses to it and 0.25 gives 0.25.
const std::vector<KeySpec> kAuto01 = {{0.0, 0, KEY_HERMITE_AUTO}, {1.0, 1, KEY_HERMITE_AUTO}};
// The ease is left at 0 and scales the tangents to nothing, which leaves 3t^2 - 2t^3: at 0.25 that
// is 0.1875 - 0.03125 = 0.15625.
const std::vector<KeySpec> kSemiFlat = {{0.0, 0, KEY_HERMITE_SEMIAUTO}, {1.0, 1, KEY_HERMITE_SEMIAUTO}};
// Both values are 0, so the curve comes from the tangents alone: at the middle 0.125 * 2 + 0.125 *
// 2 = 0.5.
const std::vector<KeySpec> kManual = {{0.0, 0, KEY_HERMITE, 2.0}, {1.0, 0, KEY_HERMITE, -2.0}};

TEST(ParameterEval, CasesTable) {
    const EvalCase cases[] = {
        {"STEP takes over half a sub-frame early", kStepThenOne, 0, true, 0.596, 1},
        {"STEP before the half sub-frame", kStepThenOne, 0, true, 0.594, 0},
        {"ValueAt does not snap", kStepThenOne, 0, false, 0.596, 0},
        {"LINEAR before the first key", kLinear3, 0, true, 0.1, 10},
        {"LINEAR inside", kLinear3, 0, true, 0.4, 15},
        {"LINEAR next segment extrapolated backwards", kLinear3, 0, true, 0.597, 19.85},
        {"LINEAR near the last key gives the last value", kLinear3, 0, true, 0.996, 40},
        {"LINEAR after the last key", kLinear3, 0, false, 1.0, 40},
        {"wrap 350 -> 10 goes through 0", kWrap, 360, false, 0.5, 360},
        {"wrap 350 -> 10 quarter way", kWrap, 360, false, 0.25, 355},
        {"no wrap without a period", kWrap, 0, false, 0.5, 180},
        {"a negative period means none", kWrap, -360, false, 0.5, 180},
        {"AUTO with centred slopes is a line", kAuto01, 0, false, 0.25, 0.25},
        {"SEMIAUTO with ease 0 has flat tangents", kSemiFlat, 0, false, 0.25, 0.15625},
        {"HERMITE keeps its own slopes", kManual, 0, false, 0.5, 0.5},
        {"an unknown type evaluates like LINEAR", {{0, 0, 7}, {1, 10}}, 0, false, 0.3, 3},
    };
    for (const EvalCase& c : cases) {
        Parameter_cls track = MakeTrack(c.keys, c.period);
        // Half the snap width, 0.005, decides which segment applies, but the value is still
        // computed at the given time. At 0.596 the key at 0.6 is already in charge. At 0.597 the
        // segment after 0.6, with slope 20 / 0.4 = 50, is followed backwards: 20 - 0.003 * 50 =
        // 19.85.
        const double got = c.snapped ? track.Evaluate(c.time, 0.01) : track.ValueAt(c.time);
        EXPECT_NEAR(got, c.expected, 1e-9) << c.what;
        if (c.snapped) EXPECT_EQ(track.currentValue, got) << c.what << ": Evaluate caches its result";
    }
}

TEST(ParameterEval, SlopeTable) {
    struct SlopeCase {
        const char* what;
        std::vector<KeySpec> keys;
        double x;
        double expected;
    };
    const SlopeCase cases[] = {
        {"LINEAR segment: the forward difference", kLinear3, 0.4, 25},
        {"before the first key", kLinear3, 0.1, 0},
        {"after the last key", kLinear3, 1.0, 0},
        {"STEP segment", kStepThenOne, 0.4, 0},
        {"flat SEMIAUTO cubic at its middle", kSemiFlat, 0.5, 1.5},
        {"manual HERMITE at its start", kManual, 0.0 + 1e-12, 2.0},
    };
    for (const SlopeCase& c : cases) {
        Parameter_cls track = MakeTrack(c.keys);
        // The flat cubic has the derivative 6t - 6t^2, which is 1.5 at 0.5. The manual case starts
        // a hair after 0 so that it is inside the segment, since the slope before the first key
        // counts as 0.
        EXPECT_NEAR(track.SlopeAt(c.x), c.expected, 1e-6) << c.what;
    }
}

TEST(ParameterEval, SlopeMatchesDifferenceQuotientOfValue) {
    Parameter_cls track = MakeTrack({{0.1, 3, KEY_HERMITE_AUTO},
                                     {0.4, -2, KEY_HERMITE_SEMIAUTO, 0, 0.7},
                                     {0.7, 5, KEY_HERMITE, 4.0},
                                     {0.9, 1, KEY_HERMITE_AUTO}});
    const double h = 1e-6;
    // The samples stay between the first and last key and at least 0.02 away from each key, so
    // both points of the quotient lie in one segment. This ties SlopeAt to ValueAt: a change to
    // one cubic without the other fails here.
    for (double x = 0.12; x < 0.88; x += 0.05) {
        const double numeric = (track.ValueAt(x + h) - track.ValueAt(x - h)) / (2 * h);
        EXPECT_NEAR(track.SlopeAt(x), numeric, 1e-4) << "x = " << x;
    }
}

TEST(ParameterEval, AutomaticSlopeRules) {
    // LINEAR: forward difference (0 for the last key); AUTO and SEMIAUTO: centred,
    // one-sided at the ends; HERMITE and STEP keep theirs.
    const std::vector<KeySpec> mixed = {{0.0, 0, KEY_HERMITE_AUTO},
                                        {0.25, 2, KEY_LINEAR},
                                        {0.5, 3, KEY_HERMITE, 1.5},
                                        {0.75, 1, KEY_STEP, 9.0},
                                        {1.0, 4, KEY_HERMITE_AUTO}};
    const std::vector<KeySpec> semi = {{0.0, 0}, {0.5, 1, KEY_HERMITE_SEMIAUTO, 0, 0.2}, {1.0, 5}};
    struct SlopeRule {
        const char* what;
        std::vector<KeySpec> keys;
        int period;
        int index;
        double expected;
    };
    // The ends of the mixed track give 2 / 0.25 = 8 and 3 / 0.25 = 12. The SEMIAUTO slope stays at
    // 5 / 1 = 5 because the ease is stored apart and not multiplied in. In the wrapped row 10 is
    // read as 370, so 20 / 0.5 = 40.
    const SlopeRule rules[] = {
        {"AUTO first key: one-sided forward", mixed, 0, 0, 8},
        {"LINEAR key: forward difference", mixed, 0, 1, 4},
        {"HERMITE keeps its slope", mixed, 0, 2, 1.5},
        {"STEP keeps its slope", mixed, 0, 3, 9.0},
        {"AUTO last key: backward difference", mixed, 0, 4, 12},
        {"LINEAR last key: 0", {{0.0, 0}, {1.0, 5}}, 0, 1, 0},
        {"SEMIAUTO: centred difference, ease apart", semi, 0, 1, 5},
        {"wrapped: the short way round", {{0.0, 350, KEY_HERMITE_AUTO}, {0.5, 10, KEY_HERMITE_AUTO}}, 360, 0, 40},
        {"one key: left alone", {{0.5, 3, KEY_HERMITE_AUTO, 7}}, 0, 0, 7},
        {"two keys at one position: 0, not infinite", {{0.5, 0, KEY_HERMITE_AUTO}, {0.5, 1}, {1, 2}}, 0, 0, 0},
    };
    for (const SlopeRule& rule : rules) {
        // The slopes under test are set while the track is built, which is why it can be const.
        const Parameter_cls track = MakeTrack(rule.keys, rule.period);
        EXPECT_DOUBLE_EQ(track.keys[rule.index].slope, rule.expected) << rule.what;
    }
}

TEST(ParameterEval, UnwrapNearTable) {
    struct UnwrapCase {
        double a, b, period, expected;
    };
    // The second number is moved by whole periods to the one nearest the first: 10 becomes 370
    // next to 350. A distance of exactly half a period changes side, so 180 seen from 0 gives -180
    // and the reverse. For 1e9 the remainder is 280, hence -80. A period of 0 or less leaves the
    // number alone.
    const UnwrapCase cases[] = {
        {350, 10, 360, 370}, {10, 350, 360, -10}, {0, 180, 360, -180}, {0, -180, 360, 180},
        {100, 100, 360, 100}, {0, 1e9, 360, -80},  {5, 7, 0, 7},         {5, 7, -360, 7},
    };
    for (const UnwrapCase& c : cases)
        EXPECT_DOUBLE_EQ(UnwrapNear(c.a, c.b, c.period), c.expected) << c.a << " " << c.b << " " << c.period;
    // Values far beyond the precision of the period end at once instead of looping.
    EXPECT_TRUE(std::isfinite(UnwrapNear(0, 1e300, 1)));
    // NaN fails each comparison, so it must come out as NaN without holding up the calculation.
    EXPECT_TRUE(std::isnan(UnwrapNear(0, std::numeric_limits<double>::quiet_NaN(), 360)));
}

TEST(ParameterEval, SpecialTracks) {
    Parameter_cls fresh("Obj x", "x", 0, true);
    EXPECT_EQ(fresh.Evaluate(0.5, 0.01), 0);
    EXPECT_EQ(fresh.ValueAt(0.7), 0);

    Parameter_cls still = MakeTrack(kLinear3);
    still.timeDepend.value = false;
    // A track that is not time-dependent gives its first key's value at any time, and its slope is
    // 0.
    EXPECT_EQ(still.Evaluate(0.9, 0.01), 10);
    EXPECT_EQ(still.ValueAt(0.5), 10);
    EXPECT_EQ(still.SlopeAt(0.5), 0);

    Parameter_cls empty = MakeTrack({});
    empty.currentValue = 7;
    EXPECT_EQ(empty.Evaluate(0.5, 0.01), 0);
    // Evaluating a track without keys also replaces the old currentValue of 7, so no stale value
    // is left to draw or to key.
    EXPECT_EQ(empty.currentValue, 0);
    EXPECT_EQ(empty.ValueAt(0.5), 0);
    EXPECT_EQ(empty.SlopeAt(0.5), 0);

    // Only the fraction of the time counts with the wrap flag.
    Parameter_cls linear = MakeTrack(kLinear3);
    EXPECT_NEAR(linear.Evaluate(1.4, 0.01, true), 15, 1e-9);
    // -1 stands for the current time.
    CurrentNormalizedTime = 0.4;
    EXPECT_NEAR(linear.Evaluate(-1, -1), 15, 1e-9);
    // These tests have no fixture to reset the global time, so it is put back by hand.
    CurrentNormalizedTime = 0.0;
}

// The keys are pushed directly, out of order, so that SortKeys does the work. Equal positions must
// keep their order, otherwise repeated sorting could change which key rules a segment.
TEST(ParameterEval, SortKeepsTheOrderOfEqualPositions) {
    Parameter_cls track = MakeTrack({});
    for (double value : {1.0, 2.0, 3.0}) {
        ParamKey key;
        key.position = 0.5;
        key.value = value;
        track.keys.push_back(key);
    }
    ParamKey early;
    early.position = 0.1;
    early.value = 9;
    track.keys.push_back(early);
    track.SortKeys();
    ASSERT_EQ(track.keys.size(), 4u);
    EXPECT_EQ(track.keys[0].value, 9);
    EXPECT_EQ(track.keys[1].value, 1);
    EXPECT_EQ(track.keys[2].value, 2);
    EXPECT_EQ(track.keys[3].value, 3);
}

TEST(ParameterEval, LookUps) {
    Parameter_cls track = MakeTrack({{0.2, 1}, {0.5, 2}, {0.8, 3}});
    // A width of 0.01 reaches 0.005 to either side, so 0.504 finds the key at 0.5 and 0.506 does
    // not. With the last argument true a miss falls back to the segment's key, and to the first
    // key for times before it.
    EXPECT_EQ(track.KeyIndexAt(0.504, 0.01, false), 1);
    EXPECT_EQ(track.KeyIndexAt(0.506, 0.01, false), -1);
    EXPECT_EQ(track.KeyIndexAt(0.6, 0.01, true), 1);   // the key whose segment holds the time
    EXPECT_EQ(track.KeyIndexAt(0.1, 0.01, true), 0);
    EXPECT_EQ(track.KeyIndexAt(0.95, 0.01, true), 2);
    EXPECT_EQ(track.FindKeyNear(0.79, 0.04), 2);
    EXPECT_EQ(track.FindKeyNear(0.79, -1), -1);  // -1 is no default here
    EXPECT_TRUE(track.HasKeyNear(0.205, 0.01));
    EXPECT_FALSE(track.HasKeyNear(0.3, 0.01));
    EXPECT_EQ(track.NextKeyPosition(0.5, 0.01), 0.8);
    // Past the last key the search ends at 1, and before the first one at 0, so the caller gets a
    // usable time and no error value.
    EXPECT_EQ(track.NextKeyPosition(0.8, 0.01), 1.0);
    EXPECT_EQ(track.PrevKeyPosition(0.5, 0.01), 0.2);
    EXPECT_EQ(track.PrevKeyPosition(0.2, 0.01), 0.0);
    track.keys[0].selected = 1;
    track.keys[2].selected = 1;
    EXPECT_EQ(track.CountSelectedKeys(), 2);

    track.timeDepend.value = false;
    // Without time dependence the track counts as having a key at every time, even at 0.3 where
    // none is near.
    EXPECT_TRUE(track.HasKeyNear(0.3, 0.01));
}

TEST(ParameterEval, CopiesKeepTheirOwnItems) {
    Parameter_cls track = MakeTrack(kWrap, 360);
    track.changeCount = 4;
    track.pickedKey = 1;
    Parameter_cls copy(track);
    // A copy starts with no changes counted and no key picked, while its animation and settings
    // are taken over.
    EXPECT_EQ(copy.changeCount, 0);
    EXPECT_EQ(copy.pickedKey, -1);
    EXPECT_EQ(copy.wrapPeriod.value, 360);
    // The copy's group names the copy's items, not the original's.
    ASSERT_EQ(copy.items.items.size(), 2u);
    // The group holds pointers to its track's own fields. Pointers copied as they are would let
    // text read into the copy change the original, or dangle once that is gone.
    EXPECT_EQ(copy.items.items[0], &copy.timeDepend);
    EXPECT_EQ(copy.items.items[1], &copy.wrapPeriod);
    EXPECT_TRUE(copy.items.ReadLine("periodic=90"));
    EXPECT_EQ(copy.wrapPeriod.value, 90);
    EXPECT_EQ(track.wrapPeriod.value, 360);

    Parameter_cls other = MakeTrack({{0, 1}}, 0, "Other y", "y");
    other.componentIndex = 3;
    other = track;
    // Assignment differs from copying: it takes changeCount along but keeps the target's
    // componentIndex, and the target's group must still point at the target's own fields.
    EXPECT_EQ(other.changeCount, 4);
    EXPECT_EQ(other.componentIndex, 3);
    EXPECT_EQ(other.name, "Obj x");
    EXPECT_EQ(other.items.items[1], &other.wrapPeriod);
}

}  // namespace
