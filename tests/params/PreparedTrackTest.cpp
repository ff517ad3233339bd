// Tracks prepared for a pass: the same values as the track's own evaluation, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "params/ParamGroup.h"
#include "params/PreparedTrack.h"
#include "tests/params/ParamTestSupport.h"

namespace {

using paramtest::KeySpec;
using paramtest::MakeTrack;

constexpr double kInf = std::numeric_limits<double>::infinity();

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct PreparedCase {
    const char* name;
    std::vector<KeySpec> keys;
    int period = 0;
    bool timeDepend = true;
};

// Every x a colour pass may hand over: the keys themselves and their neighbours, a fine
// sweep with values outside the keys, and the odd ones.
std::vector<double> Probes(const Parameter_cls& track) {
    std::vector<double> xs = {-1.0, 0.0, -0.0, 1.0, 2.5, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const ParamKey& key : track.keys) {
        xs.push_back(key.position);
        xs.push_back(std::nextafter(key.position, -10.0));
        xs.push_back(std::nextafter(key.position, 10.0));
    }
    for (int k = -200; k <= 1200; ++k) xs.push_back(k / 1000.0 + 1e-7 * (k % 7));
    return xs;
}

// A table of curves: every key type, cyclic values, keys at one position, -0 and
// infinities, and key counts on either side of the counting limit.
std::vector<PreparedCase> TableOfCurves() {
    const std::vector<PreparedCase> cases = {
        {"Empty", {}},
        {"OneKey", {{0.4, 7}}},
        {"Linear", {{0.0, 0}, {0.3, 2}, {1.0, -1}}},
        {"HermiteAuto", {{0.1, 3, KEY_HERMITE_AUTO}, {0.35, -2, KEY_HERMITE_AUTO}, {0.6, 5, KEY_HERMITE_AUTO},
                         {0.9, 1, KEY_HERMITE_AUTO}}},
        {"HermiteEdited", {{0.0, 0, KEY_HERMITE, 4}, {0.5, 1, KEY_HERMITE, -3}, {1.0, 0, KEY_HERMITE, 2}}},
        {"SemiAuto", {{0.0, 1, KEY_HERMITE_SEMIAUTO, 0, 0.5}, {0.7, 0, KEY_HERMITE_SEMIAUTO, 0, 2}, {1.0, 3}}},
        {"Steps", {{0.0, 1, KEY_STEP}, {0.25, 2, KEY_STEP}, {0.5, 3, KEY_STEP}, {0.75, 4}}},
        {"Mixed", {{0.0, 1, KEY_STEP}, {0.2, 0.5, KEY_HERMITE_AUTO}, {0.4, 0.9}, {0.6, 0.1, KEY_HERMITE}, {1.0, 1}}},
        {"SamePosition", {{0.0, 0}, {0.5, 1}, {0.5, 2}, {0.5, 3}, {1.0, 4}}},
        {"AllAtOnePosition", {{0.5, 1}, {0.5, 2}}},
        {"Cyclic", {{0.0, 350, KEY_HERMITE_AUTO}, {0.5, 10, KEY_HERMITE_AUTO}, {1.0, 340}}, 360},
        {"CyclicLinear", {{0.0, 350}, {0.5, 10}, {1.0, 340}}, 360},
        {"NotTimeDependent", {{0.0, 1}, {1.0, 2}}, 0, false},
        {"OutsideUnitRange", {{-0.5, 1, KEY_HERMITE_AUTO}, {0.25, 0}, {1.5, 1}}},
        // At the first and last key the key's own value, not the segment's value at 0 or
        // 1 (here -0 against +0); x = -0 on a key at +0 takes the segment's own sums.
        {"NegativeZeroAtTheEnds", {{0.0, -0.0, KEY_HERMITE, 1}, {0.5, 1}, {1.0, -0.0, KEY_STEP}}},
        {"NegativeZeroInside", {{-1.0, 0.5}, {0.0, -0.0}, {1.0, -1, KEY_HERMITE, -2}}},
        {"NegativeZeroStep", {{-1.0, 2, KEY_STEP}, {0.0, -0.0, KEY_STEP}, {1.0, 1}}},
        {"CubicFromNegativeZero", {{-1.0, 1, KEY_HERMITE, 1}, {0.0, -0.0, KEY_HERMITE, 2}, {1.0, -0.0, KEY_HERMITE, 1}}},
        {"SamePositionAtTheEnds", {{0.0, 1}, {0.0, 2, KEY_HERMITE}, {0.5, 3}, {1.0, 4}, {1.0, 5}}},
        {"KeysAtInfinity", {{-kInf, 1}, {0.0, 2, KEY_HERMITE}, {0.5, 3}, {kInf, 4}}},
    };
    std::vector<KeySpec> many, seventeen;
    for (int k = 0; k < 300; ++k) many.push_back({k / 299.0, (k * 37 % 11) / 10.0, k % 5});
    // Seventeen keys are searched by halves, sixteen counted; both with keys sharing the ends.
    for (int k = 0; k < 17; ++k) seventeen.push_back({std::clamp(k - 1, 0, 14) / 14.0, k % 3 - 1.0, k % 5});
    std::vector<PreparedCase> all = cases;
    all.push_back({"ThreeHundredKeys", many});
    all.push_back({"SeventeenKeys", seventeen});
    seventeen.pop_back();
    all.push_back({"SixteenKeys", seventeen});
    return all;
}

// The prepared values against the track's own, bit for bit, on the table of curves.
TEST(PreparedTrack, SameValuesAsTheTrack) {
    for (const PreparedCase& c : TableOfCurves()) {
        SCOPED_TRACE(c.name);
        Parameter_cls track = MakeTrack(c.keys, c.period);
        track.timeDepend.value = c.timeDepend;
        const PreparedTrack prepared(track);
        for (double x : Probes(track)) {
            const double expected = track.ValueAt(x);
            const double got = prepared.ValueAt(x);
            ASSERT_TRUE(SameBits(expected, got)) << "x=" << x << " " << expected << " " << got;
        }
    }
}

// Four tracks read together, as a colour curve's: with keys at the same positions (one
// search serves all four) and at different ones.
TEST(PreparedTrack, FourTracksTogetherAsEvaluateRGBA) {
    const std::vector<KeySpec> shared[] = {
        {{0.0, 0, KEY_HERMITE_AUTO}, {0.4, 1, KEY_HERMITE_AUTO}, {1.0, 0.5}},
        {{0.0, 1, KEY_STEP}, {0.4, 0.2}, {1.0, 0.7, KEY_HERMITE}},
        {{0.0, 0.3}, {0.4, 0.9, KEY_HERMITE_SEMIAUTO, 0, 0.5}, {1.0, 0.1}},
        {{0.0, 1}, {0.4, 0}, {1.0, 1}},
    };
    for (bool samePositions : {true, false}) {
        SCOPED_TRACE(samePositions ? "same positions" : "own positions");
        ParamGroup_cls group("Test ColorCurve", 4, {"R", "G", "B", "A"}, 0, true);
        for (std::size_t t = 0; t < 4; ++t) {
            std::vector<KeySpec> keys = shared[t];
            if (!samePositions) keys[1].position += 0.1 * static_cast<double>(t);
            paramtest::SetKeys(group.tracks[t], keys);
        }
        const PreparedRGBA prepared(group.tracks);
        for (double x : Probes(group.tracks[3])) {
            for (bool wrap : {false, true}) {
                float expected[4], got[4];
                group.EvaluateRGBA(expected, x, wrap);
                prepared.Evaluate(got, x, wrap);
                ASSERT_EQ(std::memcmp(expected, got, sizeof got), 0) << x << " wrap " << wrap;
            }
        }
    }
}

// Reads xs by blocks (EvaluateMany), with and without wrapping, and compares every value's
// four channels with expected(out, x, wrap), bit for bit.
template <typename Expected>
void ExpectBlocksAs(const PreparedRGBA& prepared, const std::vector<double>& xs, Expected expected) {
    for (bool wrap : {false, true}) {
        std::vector<std::array<float, 4>> many(xs.size());
        prepared.EvaluateMany(reinterpret_cast<float(*)[4]>(many.data()), xs.data(), xs.size(), wrap);
        for (std::size_t j = 0; j < xs.size(); ++j) {
            float want[4];
            expected(want, xs[j], wrap);
            ASSERT_EQ(std::memcmp(want, many[j].data(), sizeof want), 0) << xs[j] << " wrap " << wrap;
        }
    }
}

// Four tracks at the same positions read a block at a time (the colour pass's way), on
// the table of curves, each track with other values or key types: the group's own values.
TEST(PreparedTrack, FourTracksSharingPlacesByBlocksOverTheTable) {
    for (const PreparedCase& c : TableOfCurves()) {
        SCOPED_TRACE(c.name);
        ParamGroup_cls group("Test ColorCurve", 4, {"R", "G", "B", "A"}, 0, true);
        for (std::size_t t = 0; t < 4; ++t) {
            std::vector<KeySpec> keys = c.keys;
            for (KeySpec& key : keys) {
                if (t == 1) key.value *= 2.0;
                if (t == 2) key.type = KEY_STEP;
                if (t == 3) key = {key.position, -key.value, KEY_HERMITE_AUTO};
            }
            Parameter_cls& track = group.tracks[t];
            track.wrapPeriod.value = c.period;
            paramtest::SetKeys(track, keys);
            track.timeDepend.value = c.timeDepend;
        }
        const PreparedRGBA prepared(group.tracks);
        const std::vector<double> xs = Probes(group.tracks[0]);
        ExpectBlocksAs(prepared, xs, [&](float out[4], double x, bool wrap) { group.EvaluateRGBA(out, x, wrap); });
    }
}

TEST(PreparedTrack, KeysOutOfOrderOrAtNaNAnswerAsTheTrackDoes) {
    Parameter_cls outOfOrder = MakeTrack({{0.0, 0}, {0.5, 1}, {1.0, 2}});
    std::swap(outOfOrder.keys[0], outOfOrder.keys[2]);  // as a half-finished edit could leave them
    std::vector<KeySpec> twenty;
    for (int k = 0; k < 20; ++k) twenty.push_back({k / 19.0, k % 4 * 0.5, k % 5});
    Parameter_cls atNaN = MakeTrack(twenty);
    atNaN.keys[7].position = std::numeric_limits<double>::quiet_NaN();  // from a damaged file
    for (const Parameter_cls* track : {&outOfOrder, &atNaN}) {
        const PreparedTrack prepared(*track);
        for (double x : Probes(*track)) ASSERT_TRUE(SameBits(track->ValueAt(x), prepared.ValueAt(x))) << x;
    }
}

// A block of values read in one call gives what each read alone gives, for groups of
// four tracks and of fewer, sharing places or not, one of them out of order.
TEST(PreparedTrack, ABlockOfValuesAsEachAlone) {
    const std::vector<KeySpec> keys[] = {
        {{0.0, 0, KEY_HERMITE_AUTO}, {0.4, 1, KEY_STEP}, {1.0, 0.5}},
        {{0.0, -0.0, KEY_HERMITE, 2}, {0.4, 0.2}, {1.0, 0.7}},
        {{0.0, 0.3}, {0.4, 0.9, KEY_HERMITE_SEMIAUTO, 0, 0.5}, {1.0, 0.1}},
        {{0.0, 1}, {0.4, 0}, {1.0, 1}},
    };
    struct Shape {
        const char* name;
        int tracks;
        bool samePositions;
        bool outOfOrder;
    };
    const Shape shapes[] = {{"four sharing places", 4, true, false}, {"four on their own", 4, false, false},
                            {"three", 3, true, false}, {"one out of order", 4, true, true}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ParamGroup_cls group("Test ColorCurve", shape.tracks, {"R", "G", "B", "A"}, 0, true);
        for (std::size_t t = 0; t < static_cast<std::size_t>(shape.tracks); ++t) {
            std::vector<KeySpec> own = keys[t];
            if (!shape.samePositions) own[1].position += 0.1 * static_cast<double>(t);
            paramtest::SetKeys(group.tracks[t], own);
        }
        if (shape.outOfOrder) std::swap(group.tracks[2].keys[0], group.tracks[2].keys[2]);
        const PreparedRGBA prepared(group.tracks);
        const std::vector<double> xs = Probes(group.tracks[0]);  // more than one block of 256
        ExpectBlocksAs(prepared, xs, [&](float out[4], double x, bool wrap) { prepared.Evaluate(out, x, wrap); });
    }
}

}  // namespace
