// Pairing of particles between two snapshots: by index, by identifier with search windows
// (and the fast index that must give the same answer as the plain window search), and by
// the merge of two sorted id lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "data/ThreadInterpolator.h"

namespace {

// The plain search as the pairing rule states it, kept here as the reference for the
// indexed lookup: same index first, then windows of half-width 10, 100 (depth >= 2 ends),
// 1000, 10000 (depth 1 ends), then all of B from index 0.
std::int64_t ReferencePartner(const std::vector<std::int64_t>& b, std::int64_t h, std::int64_t id,
                              std::uint32_t depth) {
    const std::int64_t m = static_cast<std::int64_t>(b.size());
    if (h < m && b[static_cast<std::size_t>(h)] == id) return h;
    const std::int64_t widths[4] = {10, 100, 1000, 10000};
    const int windows = depth >= 2 ? 2 : 4;
    for (int w = 0; w < windows; ++w) {
        for (std::int64_t l = std::max<std::int64_t>(0, h - widths[w]); l < std::min(m, h + widths[w]); ++l) {
            if (b[static_cast<std::size_t>(l)] == id) return l;
        }
    }
    if (depth != 0) return -1;
    for (std::int64_t l = 0; l < m; ++l) {
        if (b[static_cast<std::size_t>(l)] == id) return l;
    }
    return -1;
}

// Two snapshots A and B with the given ids; B's value1 is its index + 1 and A's is 0, so the
// value1 rate (dt 1) names the partner and an unmatched particle gets rate 0.
struct PairFixture {
    std::vector<float> posA, velA, posB, velB, value1A, rateA, value1B;
    std::vector<std::int64_t> idsA, idsB;
    std::vector<std::int32_t> ids32A, ids32B;

    PairFixture(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) : idsA(a), idsB(b) {
        posA.assign(3 * a.size(), 0.0f);
        velA.assign(3 * a.size(), 0.0f);
        posB.assign(3 * b.size(), 0.0f);
        velB.assign(3 * b.size(), 0.0f);
        value1A.assign(a.size(), 0.0f);
        rateA.assign(a.size(), 0.0f);
        for (std::size_t j = 0; j < b.size(); ++j) value1B.push_back(static_cast<float>(j + 1));
        for (auto id : a) ids32A.push_back(static_cast<std::int32_t>(id));
        for (auto id : b) ids32B.push_back(static_cast<std::int32_t>(id));
    }

    InterpolationJob Job(std::uint32_t pairing, std::uint32_t depth, bool longIds) {
        InterpolationJob job;
        job.mode = SNAP_INTERPOLATE_LINEAR;
        job.pairing = pairing;
        job.searchDepth = depth;
        job.countA = static_cast<std::int64_t>(idsA.size());
        job.countB = static_cast<std::int64_t>(idsB.size());
        job.viewA.Positions = posA.data();
        job.viewA.Velocities = velA.data();
        job.viewB.Positions = posB.data();
        job.viewB.Velocities = velB.data();
        job.viewA.Value1 = value1A.data();
        job.viewA.Value1Rate = rateA.data();
        job.viewB.Value1 = value1B.data();
        if (longIds) {
            job.viewA.LongIds = idsA.data();
            job.viewB.LongIds = idsB.data();
        } else {
            job.viewA.Ids = ids32A.data();
            job.viewB.Ids = ids32B.data();
        }
        return job;
    }

    // The partner of every A particle after an interpolation (-1 unmatched).
    std::vector<std::int64_t> Partners(std::uint32_t pairing, std::uint32_t depth, bool longIds = true) {
        std::fill(rateA.begin(), rateA.end(), -7.0f);
        ThreadInterpolator_cls interpolator(nullptr, Job(pairing, depth, longIds));
        interpolator.Run();
        std::vector<std::int64_t> partners;
        for (float rate : rateA) partners.push_back(static_cast<std::int64_t>(rate) - 1);
        return partners;
    }
};

std::vector<std::int64_t> Iota(std::int64_t n, std::int64_t first = 0) {
    std::vector<std::int64_t> v(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = first + i;
    return v;
}

TEST(Pairing, ByIndexPairsSameIndexAndLeavesExtraParticlesStill) {
    PairFixture f(Iota(5, 100), Iota(3, 900));  // ids disagree: index pairing ignores them
    EXPECT_EQ(f.Partners(PAIRING_BY_INDEX, 0), (std::vector<std::int64_t>{0, 1, 2, -1, -1}));
}

TEST(Pairing, ByIdentifierCases) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> a, b;
        std::uint32_t depth;
        std::vector<std::int64_t> expected;
    };
    const Case cases[] = {
        {"same order", {1, 2, 3}, {1, 2, 3}, 0, {0, 1, 2}},
        {"missing id stands still", {1, 2, 3}, {1, 3}, 0, {0, -1, 1}},
        {"swapped neighbours", {1, 2, 3, 4}, {2, 1, 4, 3}, 2, {1, 0, 3, 2}},
        // B holds id 7 at 0 and 2; A's particle 1 (id 7) finds the lowest index of the
        // narrowest window: 0.
        {"duplicate lowest index", {5, 7, 9}, {7, 5, 7}, 2, {1, 0, -1}},
        // Same index wins when it carries the id.
        {"duplicate same index", {5, 7, 9}, {7, 7, 9}, 2, {-1, 1, 2}},
    };
    for (const Case& c : cases) {
        PairFixture f(c.a, c.b);
        EXPECT_EQ(f.Partners(PAIRING_BY_ID_WINDOWS, c.depth), c.expected) << c.name;
        EXPECT_EQ(f.Partners(PAIRING_BY_ID_WINDOWS, c.depth, false), c.expected) << c.name << " (32-bit ids)";
    }
}

TEST(Pairing, DuplicateInNarrowerWindowBeatsLowerIndexFarAway) {
    // id 42 at B index 0 (window 100 from hint 50) and at 45 (window 10): 45 wins.
    std::vector<std::int64_t> a = Iota(60, 1000), b = Iota(60, 5000);
    a[50] = 42;
    b[0] = 42;
    b[45] = 42;
    PairFixture f(a, b);
    EXPECT_EQ(f.Partners(PAIRING_BY_ID_WINDOWS, 2)[50], 45);
}

TEST(Pairing, IdFiveThousandAwayFoundByDepth) {
    std::vector<std::int64_t> a = Iota(6000, 0), b = Iota(6000, 100000);
    a[10] = 7;
    b[5010] = 7;
    PairFixture f(a, b);
    struct Case {
        std::uint32_t depth;
        std::int64_t expected;
    };
    for (const Case c : {Case{0, 5010}, Case{1, 5010}, Case{2, -1}}) {
        EXPECT_EQ(f.Partners(PAIRING_BY_ID_WINDOWS, c.depth)[10], c.expected) << "depth " << c.depth;
        const ThreadInterporateCommon_cls lookup(nullptr, f.idsB.data(), 6000);
        EXPECT_EQ(lookup.FindId64(10, 7, c.depth), c.expected) << "depth " << c.depth;
    }
    // Beyond 10000 places only the whole scan finds it.
    std::vector<std::int64_t> a2 = Iota(20000, 0), b2 = Iota(20000, 100000);
    a2[5] = 3;
    b2[15000] = 3;
    PairFixture g(a2, b2);
    EXPECT_EQ(g.Partners(PAIRING_BY_ID_WINDOWS, 0)[5], 15000);
    EXPECT_EQ(g.Partners(PAIRING_BY_ID_WINDOWS, 1)[5], -1);
}

TEST(Pairing, IndexedLookupMatchesPlainSearch) {
    std::mt19937 random(12345);
    struct Shape {
        const char* name;
        std::int64_t n;
        std::int64_t idRange;  // ids drawn from [0, idRange): small ranges give duplicates
        double missing;        // share of B's ids replaced by ids absent from A
        bool wide = false;     // ids spread over the 64-bit range (no dense table)
    };
    const Shape shapes[] = {
        {"shuffled", 3000, 0, 0.0},
        {"shuffled with missing ids", 3000, 0, 0.2},
        {"duplicated ids", 3000, 400, 0.0},
        {"long shuffle", 12000, 0, 0.02},
        {"wide 64-bit duplicated ids", 3000, 300, 0.0, true},
        {"wide 64-bit shuffled ids", 3000, 0, 0.1, true},
    };
    for (const Shape& shape : shapes) {
        std::vector<std::int64_t> a = Iota(shape.n), b = Iota(shape.n);
        if (shape.idRange > 0) {
            for (auto& id : a) id = static_cast<std::int64_t>(random() % shape.idRange);
            for (auto& id : b) id = static_cast<std::int64_t>(random() % shape.idRange);
        } else {
            // Mostly local moves and some far ones.
            for (std::int64_t i = 0; i < shape.n; ++i) {
                const std::int64_t far = static_cast<std::int64_t>(random() % 32) == 0 ? 20000 : 40;
                const std::int64_t j = std::min<std::int64_t>(shape.n - 1, i + static_cast<std::int64_t>(random() % far));
                std::swap(b[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(j)]);
            }
            for (auto& id : b) {
                if (std::uniform_real_distribution<double>(0, 1)(random) < shape.missing) id += 10 * shape.n;
            }
        }
        if (shape.wide) {
            for (auto* ids : {&a, &b}) {
                for (auto& id : *ids) id = id * 3000000000007LL - 4000000000000000000LL;
            }
        }
        const ThreadInterporateCommon_cls lookup(nullptr, b.data(), shape.n);
        for (std::uint32_t depth : {0u, 1u, 2u}) {
            int mismatches = 0;
            for (std::int64_t h = 0; h < shape.n; ++h) {
                const std::int64_t id = a[static_cast<std::size_t>(h)];
                const std::int64_t expected = ReferencePartner(b, h, id, depth);
                std::int64_t got = h < shape.n && b[static_cast<std::size_t>(h)] == id ? h : lookup.FindIndexed(h, id, depth, true);
                if (got != expected) ++mismatches;
                if (depth == 2 && h % 7 == 0) {
                    EXPECT_EQ(got, b[static_cast<std::size_t>(h)] == id ? h : lookup.FindId64(h, id, depth));
                }
            }
            EXPECT_EQ(mismatches, 0) << shape.name << " depth " << depth;
        }
    }
}

TEST(Pairing, ShuffledIdsPairedAcrossSeveralWorkers) {
    // Three workers share one id index; every particle finds the one B particle with its id.
    const std::int64_t n = 300001;
    std::vector<std::int64_t> a = Iota(n), b = Iota(n);
    std::shuffle(b.begin(), b.end(), std::mt19937(7));
    PairFixture f(a, b);
    const auto partners = f.Partners(PAIRING_BY_ID_WINDOWS, 0, false);
    std::int64_t wrong = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t j = partners[static_cast<std::size_t>(i)];
        if (j < 0 || b[static_cast<std::size_t>(j)] != a[static_cast<std::size_t>(i)]) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Pairing, SortedMergeCases) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> a, b;
        std::vector<std::int64_t> expected;
    };
    const Case cases[] = {
        {"equal lists", {1, 2, 3}, {1, 2, 3}, {0, 1, 2}},
        {"gaps in B", {1, 2, 3, 4, 5}, {1, 3, 5}, {0, -1, 1, -1, 2}},
        {"extra in B", {2, 4}, {1, 2, 3, 4, 5}, {1, 3}},
        {"A beyond B's end", {1, 8, 9}, {1, 2}, {0, -1, -1}},
        {"empty B", {1, 2}, {}, {-1, -1}},
    };
    for (const Case& c : cases) {
        PairFixture f(c.a, c.b);
        EXPECT_EQ(f.Partners(PAIRING_BY_ID_SORTED, 0), c.expected) << c.name;
        EXPECT_EQ(f.Partners(PAIRING_BY_ID_SORTED_B, 0, false), c.expected) << c.name;
    }
}

TEST(Pairing, SortedMergeRestartsInEveryBlock) {
    // More than 100000 particles: two blocks, each merging from B's start.
    const std::int64_t n = 150001;
    std::vector<std::int64_t> a = Iota(n), b;
    for (std::int64_t i = 0; i < n; i += 2) b.push_back(i);
    PairFixture f(a, b);
    const auto partners = f.Partners(PAIRING_BY_ID_SORTED, 0);
    for (std::int64_t i : {std::int64_t{0}, std::int64_t{1}, std::int64_t{75000}, std::int64_t{75001}, n - 1}) {
        EXPECT_EQ(partners[static_cast<std::size_t>(i)], i % 2 == 0 ? i / 2 : -1) << i;
    }
}

TEST(Pairing, WorkerCountTable) {
    struct Case {
        std::int64_t n;
        std::int32_t workers;
    };
    for (const Case c : {Case{0, 1}, Case{100000, 1}, Case{100001, 2}, Case{300000, 2}, Case{1000000, 3},
                         Case{3000000, 4}, Case{10000000, 5}, Case{10000001, 6}}) {
        EXPECT_EQ(ThreadInterpolator_cls::WorkerCount(c.n), c.workers) << c.n;
    }
}

}  // namespace
