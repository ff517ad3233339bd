// The draw-order records: which particles a downsizing or an id choice selects, the depth
// keys of both key kinds under a data-box scale, the preparers' shares, the sort (always a
// permutation, always ascending, parallel only above 100,000 records) and the shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/Random15.h"
#include "render/SortKeys.h"

namespace {

std::vector<std::int32_t> Indices(const SortKey* keys, std::int32_t count) {
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i < count; ++i) indices.push_back(keys[i].index);
    return indices;
}

// Particles with values that follow from their index, so an expected key can be worked out again
// in the test. The cycles of 7, 13 and 4 keep y, z and class out of step with each other.
struct Particles {
    explicit Particles(std::int32_t n) : positions(3 * static_cast<std::size_t>(n)), classes(n) {
        for (std::int32_t i = 0; i < n; ++i) {
            positions[3 * i] = 0.5f * static_cast<float>(i);
            positions[3 * i + 1] = 1.0f - 0.25f * static_cast<float>(i % 7);
            positions[3 * i + 2] = -2.0f + 0.125f * static_cast<float>(i % 13);
            classes[i] = static_cast<std::uint8_t>(i % 4);
        }
    }
    // The input points into this object's arrays, so the particles must outlive it.
    SortKeyInput Input(std::uint32_t order, std::int32_t k) const {
        SortKeyInput input;
        input.count = static_cast<std::int32_t>(classes.size());
        input.downSizing = k;
        input.positions = positions.data();
        input.classes = classes.data();
        input.sortOrder = order;
        return input;
    }
    std::vector<float> positions;
    std::vector<std::uint8_t> classes;
};

TEST(SortKeys, DownsizingThreeOverTenParticles) {
    const Particles particles(10);
    for (std::uint32_t order : {SORT_NONE, SORT_BY_TYPE, SORT_RANDOM, SORT_DESCENDING, SORT_ASCENDING}) {
        SCOPED_TRACE(order);
        const SortKeyInput input = particles.Input(order, 3);
        // The capacity is the count divided by k, plus a spare record: 10 / 3 + 1 = 4. That is
        // also just enough for the four particles 0, 3, 6 and 9 of the orders without depth.
        std::unique_ptr<SortKey[]> keys = AllocateSortKeys(SortKeyCapacity(10, 3, false));
        const std::int32_t written = (order == SORT_NONE || order == SORT_RANDOM) ? MakeSortIndexList(keys.get(), input)
                                                                                  : PrepareSortKeys(keys.get(), input);
        // The depth orders write exactly 10 / 3 = 3 records, so particle 9 is left out. The other
        // orders take each multiple of 3 below 10.
        if (order == SORT_DESCENDING || order == SORT_ASCENDING) {
            EXPECT_EQ(Indices(keys.get(), written), (std::vector<std::int32_t>{0, 3, 6}));
            // The end marker sits at count div k, inside the spare record.
            EXPECT_EQ(keys[3].index, 0);
            EXPECT_EQ(keys[3].key, kSortEndMarkerKey);
        } else {
            EXPECT_EQ(Indices(keys.get(), written), (std::vector<std::int32_t>{0, 3, 6, 9}));
        }
        if (order == SORT_BY_TYPE) {
            // The class itself is the key here, so particle 9 gets 9 % 4 = 1.
            for (std::int32_t j = 0; j < written; ++j) EXPECT_EQ(keys[j].key, static_cast<float>(keys[j].index % 4));
        }
    }
}

// In this mode k selects by id and not by position: a particle is taken when its id divides by 3.
// From the short ids that is 0, -3, -6, 9 and 3, at places 1, 2, 4, 5 and 7.
TEST(SortKeys, IdChoiceTakesIdZeroAndNegativeMultiples) {
    const Particles particles(8);
    const std::vector<std::int32_t> ids = {7, 0, -3, 4, -6, 9, -7, 3};
    // 6000000000 does not fit in 32 bits. Cut down it would be 1705032704, which 3 does not
    // divide, so place 5 is found only if the full id is used.
    const std::vector<std::int64_t> longIds = {0, 1, 2, -9, 5, 6000000000, -4, 8};
    for (std::uint32_t order : {SORT_NONE, SORT_DESCENDING, SORT_ASCENDING, SORT_BY_TYPE}) {
        SCOPED_TRACE(order);
        SortKeyInput input = particles.Input(order, 3);
        input.idMode = 1;
        input.ids = ids.data();
        std::unique_ptr<SortKey[]> keys = AllocateSortKeys(8);
        std::int32_t written = order == SORT_NONE ? MakeSortIndexList(keys.get(), input) : PrepareSortKeys(keys.get(), input);
        EXPECT_EQ(Indices(keys.get(), written), (std::vector<std::int32_t>{1, 2, 4, 5, 7}));
        // 64-bit ids win when present.
        input.longIds = longIds.data();
        written = order == SORT_NONE ? MakeSortIndexList(keys.get(), input) : PrepareSortKeys(keys.get(), input);
        EXPECT_EQ(Indices(keys.get(), written), (std::vector<std::int32_t>{0, 3, 5}));
    }
}

TEST(SortKeys, KeysOfBothModesUnderADataBoxScale) {
    const Particles particles(5);
    const float eye[3] = {1.0f, -2.0f, 0.5f};
    const float direction[3] = {0.6f, 0.0f, 0.8f};
    const float scale[3] = {2.0f, 1.0f, 1.0f};
    for (int idMode : {0, 1}) {
        for (std::int32_t keyMode : {0, 1}) {
            for (std::uint32_t order : {SORT_DESCENDING, SORT_ASCENDING}) {
                SCOPED_TRACE(std::to_string(idMode) + " " + std::to_string(keyMode) + " " + std::to_string(order));
                // With k = 1 every id is a multiple, so both ways of choosing give the same five
                // records and can share one expectation.
                SortKeyInput input = particles.Input(order, 1);
                std::vector<std::int32_t> ids = {0, 1, 2, 3, 4};
                if (idMode == 1) {
                    input.idMode = 1;
                    input.ids = ids.data();
                }
                input.keyMode = keyMode;
                std::copy(eye, eye + 3, input.eye);
                std::copy(direction, direction + 3, input.direction);
                std::copy(scale, scale + 3, input.scale);
                std::unique_ptr<SortKey[]> keys = AllocateSortKeys(6);
                ASSERT_EQ(PrepareSortKeys(keys.get(), input), 5);
                // Descending order is made by negating the key, which lets one ascending sort
                // serve both directions.
                const double sign = order == SORT_DESCENDING ? -1.0 : 1.0;
                for (int i = 0; i < 5; ++i) {
                    const float* p = &particles.positions[3 * i];
                    double expected = 0.0;
                    for (int a = 0; a < 3; ++a) {
                        // Mode 0 is the squared distance from the eye, scaled after the
                        // subtraction; mode 1 is the position along the view direction, with no
                        // eye in it. Particle 0 at (0, 1, -2) gives 4 + 9 + 6.25 = 19.25 in the
                        // first and -2 x 0.8 = -1.6 in the second.
                        if (keyMode == 0) {
                            const double d = (static_cast<double>(p[a]) - eye[a]) * scale[a];
                            expected += d * d;
                        } else {
                            expected += static_cast<double>(p[a]) * direction[a] * scale[a];
                        }
                    }
                    // The expectation is computed in double and the key is a float, so the
                    // tolerance grows with the value.
                    EXPECT_NEAR(keys[i].key, sign * expected, 1e-5 * (1.0 + std::fabs(expected))) << i;
                    EXPECT_EQ(keys[i].weight, kFullSortWeight);
                }
            }
        }
    }
}

// 1, 2 and 4 preparers: every bound rounded down to a multiple of k, so the shares meet
// without a gap or a record written twice.
TEST(SortKeys, PreparerSharesCoverEveryRecordOnce) {
    // The counts lie on both sides of 100,000 and 1,000,000, and 1000003 leaves a remainder for
    // both 3 and 7.
    for (std::int32_t count : {99999, 100000, 999999, 1000000, 1000003}) {
        for (std::int32_t k : {1, 3, 7}) {
            SCOPED_TRACE(std::to_string(count) + " / " + std::to_string(k));
            const Particles particles(count);
            const SortKeyInput input = particles.Input(SORT_ASCENDING, k);
            std::unique_ptr<SortKey[]> keys(new SortKey[SortKeyCapacity(count, k, false)]);
            // No real record has index -1 or weight 0, so a gap between two shares remains
            // visible.
            for (std::int32_t j = 0; j < SortKeyCapacity(count, k, false); ++j) keys[j] = SortKey{-1, -1.0f, 0};
            const std::int32_t written = PrepareSortKeys(keys.get(), input);
            ASSERT_EQ(written, count / k);
            std::int32_t wrong = 0;
            for (std::int32_t j = 0; j < written; ++j) {
                // Wrong records are counted and reported once, which keeps a failure readable with
                // a million of them.
                if (keys[j].index != j * k || keys[j].weight != kFullSortWeight) ++wrong;
            }
            EXPECT_EQ(wrong, 0);
            // The end marker comes directly behind the last record, in the spare one that the
            // capacity adds.
            EXPECT_EQ(keys[written].key, kSortEndMarkerKey);
        }
    }
}

TEST(SortKeys, DownsizingBelowOneCountsAsOne) {
    const Particles particles(10);
    // With k raised to 1 the capacity is 10 / 1 + 1 = 11.
    EXPECT_EQ(SortKeyCapacity(10, 0, false), 11);
    EXPECT_EQ(SortKeyCapacity(10, -4, false), 11);
    for (std::int32_t k : {0, -4}) {
        std::unique_ptr<SortKey[]> keys = AllocateSortKeys(11);
        EXPECT_EQ(PrepareSortKeys(keys.get(), particles.Input(SORT_DESCENDING, k)), 10);
        EXPECT_EQ(MakeSortIndexList(keys.get(), particles.Input(SORT_NONE, k)), 10);
        std::vector<std::int32_t> ids(10);
        for (int i = 0; i < 10; ++i) ids[i] = i;
        // The id way needs the same lower bound, because a remainder by 0 is undefined.
        SortKeyInput byId = particles.Input(SORT_NONE, k);
        byId.idMode = 1;
        byId.ids = ids.data();
        EXPECT_EQ(MakeSortIndexList(keys.get(), byId), 10);
    }
}

enum class KeyPattern { AllEqual, TwoValues, ManyTies, Special };

// The index holds the starting position and the weight its low 12 bits, so a record that was split
// or doubled can be recognised after sorting. The fixed seed repeats the same keys on each run.
std::vector<SortKey> MakeRecords(std::int32_t n, KeyPattern pattern, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<SortKey> records(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        float key = 0.0f;
        switch (pattern) {
        case KeyPattern::AllEqual: key = 1.5f; break;
        case KeyPattern::TwoValues: key = (random() & 1) ? -3.0f : 2.0f; break;
        // Gives 50 different keys from -12.5 to 12 in steps of 0.5. The cast to int comes before
        // the subtraction, which would otherwise wrap around in unsigned arithmetic.
        case KeyPattern::ManyTies: key = static_cast<float>(static_cast<int>(random() % 50) - 25) * 0.5f; break;
        case KeyPattern::Special: {
            // Covers both zeros, both infinities and 1e-40, which is below the smallest normal
            // float. NaN is kept out, since the order check by comparison could not judge it; it
            // has a test of its own.
            const float values[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), 1e-40f, -1e30f, 3.25f};
            key = values[random() % 7];
            break;
        }
        }
        records[static_cast<std::size_t>(i)] = SortKey{i, key, static_cast<std::uint16_t>(i & 0xfff)};
    }
    return records;
}

TEST(SortKeys, SortIsAscendingPermutationAndParallelOnlyAboveTheLimit) {
    // One scratch serves every size in turn, so what a smaller or larger sort left in it must not
    // matter.
    SortScratch scratch;
    for (std::int32_t n : {1, 2, 99999, 100000, 100001, 1000000}) {
        for (KeyPattern pattern : {KeyPattern::AllEqual, KeyPattern::TwoValues, KeyPattern::ManyTies, KeyPattern::Special}) {
            SCOPED_TRACE(std::to_string(n) + " pattern " + std::to_string(static_cast<int>(pattern)));
            std::vector<SortKey> records = MakeRecords(n, pattern, static_cast<unsigned>(n));
            const bool parallel = SortKeysForDraw(records.data(), n, &scratch);
            // The limit itself still sorts sequentially: 100000 is not parallel, 100001 is.
            EXPECT_EQ(parallel, n > 100000);
            std::vector<bool> seen(static_cast<std::size_t>(n), false);
            std::int32_t outOfOrder = 0, repeated = 0, torn = 0;
            for (std::int32_t i = 0; i < n; ++i) {
                const SortKey& r = records[static_cast<std::size_t>(i)];
                // The range is tested before the index is used on the list. When all n indices are
                // in range and none repeats, the result is a permutation.
                if (r.index < 0 || r.index >= n || seen[static_cast<std::size_t>(r.index)]) {
                    ++repeated;
                    continue;
                }
                seen[static_cast<std::size_t>(r.index)] = true;
                if (r.weight != (r.index & 0xfff)) ++torn;  // records move whole
                // By comparison -0 equals +0, so this does not fix the order of the two zeros; the
                // bitwise test further down does.
                if (i > 0 && records[static_cast<std::size_t>(i - 1)].key > r.key) ++outOfOrder;
            }
            EXPECT_EQ(repeated, 0);
            EXPECT_EQ(torn, 0);
            EXPECT_EQ(outOfOrder, 0);
        }
    }
}

TEST(SortKeys, EqualKeysKeepTheirOrderAndNaNGoesLast) {
    std::vector<SortKey> records = {{0, 2.0f, 1}, {1, std::nanf(""), 1}, {2, 2.0f, 1}, {3, -1.0f, 1}, {4, 2.0f, 1}};
    SortKeysSequential(records.data(), 5);
    EXPECT_EQ(Indices(records.data(), 5), (std::vector<std::int32_t>{3, 0, 2, 4, 1}));
    // Above the parallel limit and with only two keys, so nearly every neighbour is a tie. Index
    // equals starting position, so rising indices within a key mean the order was kept.
    std::vector<SortKey> many = MakeRecords(300000, KeyPattern::TwoValues, 5);
    SortKeysParallel(many.data(), 300000);
    for (std::size_t i = 1; i < many.size(); ++i) {
        if (many[i - 1].key == many[i].key) ASSERT_LT(many[i - 1].index, many[i].index) << i;
    }
}

// Builds the expected result with the library's stable sort, by an unsigned number made from the
// key's bits. Negative keys have all bits inverted, so larger magnitudes come first; the others
// get the top bit set, which puts them above. Thus -0 becomes 0x7fffffff and +0 becomes
// 0x80000000, next to each other and in a fixed order.
std::vector<SortKey> StableByKeyBits(std::vector<SortKey> records) {
    auto bits = [](float key) {
        std::uint32_t b;
        std::memcpy(&b, &key, sizeof b);
        return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
    };
    std::stable_sort(records.begin(), records.end(),
                     [&](const SortKey& a, const SortKey& b) { return bits(a.key) < bits(b.key); });
    return records;
}

// Keys are compared as bytes, because == would take -0 and +0 for the same. The second list must
// be at least as long as the first.
std::int32_t DifferentRecords(const std::vector<SortKey>& a, const std::vector<SortKey>& b) {
    std::int32_t different = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        different += a[i].index != b[i].index || a[i].weight != b[i].weight ||
                     std::memcmp(&a[i].key, &b[i].key, sizeof(float)) != 0;
    }
    return different;
}

// Inputs in or near order (a frame in the order of the frame before, keys already
// ascending, ascending within each worker's share but not across them) take their own
// ways through the sort: each must still give exactly the stable order, -0 before +0.
TEST(SortKeys, InputsInOrNearOrderGiveTheExactStableOrder) {
    enum Input { LastFrameOrder, Ascending, AscendingThirds, Descending, FewValuesNearOrder };
    for (std::int32_t n : {5000, 99999, 400000}) {
        for (Input kind : {LastFrameOrder, Ascending, AscendingThirds, Descending, FewValuesNearOrder}) {
            SCOPED_TRACE(std::to_string(n) + " input " + std::to_string(static_cast<int>(kind)));
            std::mt19937 random(static_cast<unsigned>(n));
            std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
            std::vector<SortKey> records(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i) {
                float key = 0.0f;
                switch (kind) {
                // Nearly sorted: with 5000 records the keys rise by 0.0004 each, and noise of up
                // to 0.01 is worth 25 such steps.
                case LastFrameOrder: key = 2.0f * static_cast<float>(i) / static_cast<float>(n) + 0.01f * unit(random); break;
                case Ascending: key = static_cast<float>(i / 3); break;
                case AscendingThirds: key = static_cast<float>(i % (n / 3)); break;  // the parallel shares
                case Descending: key = -static_cast<float>(i / 2); break;
                // Four levels from -1 to 2, with about one record in eight lifted to the next
                // level.
                case FewValuesNearOrder: key = static_cast<float>(i * 4 / n) - 1.0f + (random() % 8 ? 0.0f : 1.0f); break;
                }
                // Zeros get a random sign, so the sort also has to separate the two kinds while
                // keeping the order within each.
                if (key == 0.0f && (random() & 1)) key = -0.0f;
                // 7919 is a prime that divides none of the three counts, so each index occurs
                // once. The product needs 64 bits: 399999 x 7919 is above three billion.
                const auto index = static_cast<std::int32_t>(std::int64_t{i} * 7919 % n);  // records told apart
                records[static_cast<std::size_t>(i)] = SortKey{index, key, static_cast<std::uint16_t>(i & 0xfff)};
            }
            SortScratch scratch;
            // Sorts a copy, since the expected order has to be made from the untouched records.
            std::vector<SortKey> sorted = records;
            SortKeysForDraw(sorted.data(), n, &scratch);
            EXPECT_EQ(DifferentRecords(sorted, StableByKeyBits(records)), 0);
        }
    }
}

TEST(SortKeys, ShuffleIsAPermutationTheGeneratorRepeats) {
    std::unique_ptr<SortKey[]> a = AllocateSortKeys(1000), b = AllocateSortKeys(1000);
    // Multiples of 3 differ from the positions, so a shuffle that wrote new positions instead of
    // moving the stored indices would fail.
    for (int i = 0; i < 1000; ++i) a[i].index = b[i].index = 3 * i;
    // Two generators in the same starting state, so both shuffles draw the same numbers.
    Random15 first, second;
    ShuffleSortKeys(a.get(), 1000, first);
    ShuffleSortKeys(b.get(), 1000, second);
    std::vector<std::int32_t> shuffled = Indices(a.get(), 1000);
    EXPECT_EQ(shuffled, Indices(b.get(), 1000));
    std::int32_t moved = 0;
    for (int i = 0; i < 1000; ++i) moved += shuffled[i] != 3 * i;
    // A random permutation leaves about one record in place on average, so 900 moved out of 1000
    // is a generous bound.
    EXPECT_GT(moved, 900);
    // Sorted again, the indices must be the original ones, with none lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(shuffled[i], 3 * i);
    // With a single record there is nothing to swap, and it must come through unchanged.
    std::unique_ptr<SortKey[]> one = AllocateSortKeys(1);
    one[0].index = 42;
    ShuffleSortKeys(one.get(), 1, first);
    EXPECT_EQ(one[0].index, 42);
}

}  // namespace
