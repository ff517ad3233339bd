// The stick engine without a display: the pair search (against a plain all-pairs search),
// bond files (good, damaged and mutated), the validity check, the draw order and weights,
// the shift rule and the tube geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "core/LongTaskAbort.h"
#include "core/ProblemCount.h"
#include "core/StatusBarText.h"
#include "filters/StickList.h"
#include "tests/support/AbortState.h"
#include "tests/support/Mutation.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// A frame of particles at the given places, all of them in the draw list in index order
// unless a list is given.
struct TestFrame {
    std::vector<float> positions;
    std::vector<std::uint8_t> types;
    std::vector<SortKey> drawList;
    std::uint64_t stamp = 1;

    void Add(float x, float y, float z, std::uint8_t type = 0) {
        positions.insert(positions.end(), {x, y, z});
        types.push_back(type);
        drawList.push_back(SortKey{static_cast<std::int32_t>(types.size() - 1), 0.0f, kFullSortWeight});
    }
    StickFrameInput Input() const {
        StickFrameInput input;
        input.positions = positions.data();
        input.types = types.data();
        input.count = static_cast<std::int32_t>(types.size());
        input.stamp = stamp;
        input.drawList = drawList.data();
        input.drawCount = static_cast<std::int32_t>(drawList.size());
        return input;
    }
};

struct Stick {
    std::int32_t a, b;
    std::uint8_t code;
    float value;
    bool operator==(const Stick& o) const {
        return a == o.a && b == o.b && code == o.code && (value == o.value || (value != value && o.value != o.value));
    }
};
std::ostream& operator<<(std::ostream& out, const Stick& s) {
    return out << "{" << s.a << "," << s.b << "," << int(s.code) << "," << s.value << "}";
}

std::vector<Stick> SticksOf(const StickList_cls& list) {
    std::vector<Stick> sticks;
    for (std::int32_t i = 0; i < list.Size(); ++i) sticks.push_back({list.first[i], list.second[i], list.shift[i], list.value[i]});
    return sticks;
}

StickSearchKey Key(std::uint32_t calc, float a, float b, std::uint32_t connection = 0, int typeA = 0, int typeB = 1) {
    StickSearchKey key;
    key.calcType = calc;
    key.distanceA = a;
    key.distanceB = b;
    key.connectionType = connection;
    key.typeA = typeA;
    key.typeB = typeB;
    return key;
}

// The search as plainly written: four workers' two ranges of the triangular loop, every
// later position tested.
std::vector<Stick> LiteralSearch(const StickFrameInput& frame, const StickSearchKey& key) {
    std::vector<Stick> sticks;
    const std::int64_t m = frame.drawCount;
    const float a2 = key.distanceA * key.distanceA, b2 = key.distanceB * key.distanceB;
    const auto usable = [&](std::int32_t p) { return p >= 0 && p < frame.count; };
    for (int k = 0; k < 4; ++k) {
        for (const int part : {k, 7 - k}) {
            for (std::int64_t u = part * m / 8; u < (part + 1) * m / 8; ++u) {
                const std::int32_t p = frame.drawList[u].index;
                if (!usable(p)) continue;
                for (std::int64_t v = u + 1; v < m; ++v) {
                    const std::int32_t q = frame.drawList[v].index;
                    if (!usable(q)) continue;
                    const int tp = frame.types[p], tq = frame.types[q];
                    if (key.connectionType == 1) {
                        if (!((tp == key.typeA && tq == key.typeB) || (tp == key.typeB && tq == key.typeA))) continue;
                    } else if (key.connectionType != 0) {
                        continue;
                    }
                    const float* P = frame.positions + 3 * p;
                    const float* Q = frame.positions + 3 * q;
                    const float dx = P[0] - Q[0], dy = P[1] - Q[1], dz = P[2] - Q[2];
                    const float d2 = dx * dx + dy * dy + dz * dz;
                    float value = 1;
                    bool stick = false;
                    if (key.calcType == 0) {
                        stick = d2 < a2;
                    } else if (key.calcType == 1) {
                        if (key.distanceA == key.distanceB) {
                            stick = false;
                        } else if (d2 < a2) {
                            stick = true;
                        } else if (a2 < d2 && d2 < b2) {
                            stick = true;
                            value = (key.distanceB - std::sqrt(d2)) / (key.distanceB - key.distanceA);
                        }
                    } else if (key.calcType == 2) {
                        stick = a2 < d2 && d2 < b2;
                    }
                    if (stick) sticks.push_back({p, q, 0, value});
                }
            }
        }
    }
    return sticks;
}

TEST(StickSearchTest, DistanceRulesTable) {
    // Two particles at distance d; the sticks each rule makes.
    struct Case {
        const char* what;
        float d;
        StickSearchKey key;
        int sticks;
        float value;
    };
    const Case cases[] = {
        {"step inside", 0.5f, Key(0, 1, 2), 1, 1},
        {"step at A", 1.0f, Key(0, 1, 2), 0, 0},
        {"ramp inside A", 0.5f, Key(1, 1, 2), 1, 1},
        {"ramp at A", 1.0f, Key(1, 1, 2), 0, 0},
        {"ramp between", 1.5f, Key(1, 1, 2), 1, 0.5f},
        {"ramp at B", 2.0f, Key(1, 1, 2), 0, 0},
        {"ramp with A = B", 0.5f, Key(1, 1, 1), 0, 0},
        {"between inside A", 0.5f, Key(2, 1, 2), 0, 0},
        {"between at A", 1.0f, Key(2, 1, 2), 0, 0},
        {"between", 1.5f, Key(2, 1, 2), 1, 1},
        {"unknown rule", 0.5f, Key(3, 1, 2), 0, 0},
        {"unknown connection", 0.5f, Key(0, 1, 2, 2), 0, 0},
        {"negative A joins as its square", 0.5f, Key(0, -1, 2), 1, 1},
        {"NaN bound", 0.5f, Key(0, std::nanf(""), 2), 0, 0},
        {"coincident", 0.0f, Key(0, 1, 2), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFrame frame;
        frame.Add(0, 0, 0);
        frame.Add(c.d, 0, 0);
        StickList_cls list;
        list.Compute(frame.Input(), c.key);
        ASSERT_EQ(list.Size(), c.sticks);
        if (c.sticks) {
            EXPECT_EQ(SticksOf(list)[0], (Stick{0, 1, 0, c.value}));
        }
        EXPECT_EQ(SticksOf(list), LiteralSearch(frame.Input(), c.key));
    }
}

TEST(StickSearchTest, FewerThanTwoVisibleParticlesJoinNothing) {
    TestFrame frame;
    frame.Add(0, 0, 0);
    frame.Add(0.1f, 0, 0);
    frame.drawList.resize(1);  // the second one is hidden
    StickList_cls list;
    list.Compute(frame.Input(), Key(0, 1, 2));
    EXPECT_EQ(list.Size(), 0);
}

TEST(StickSearchTest, TypeConditionJoinsOnlyTheTwoTypes) {
    TestFrame frame;
    for (std::uint8_t t : {0, 1, 2, 1, 0}) frame.Add(0.1f * frame.types.size(), 0, 0, t);
    StickList_cls list;
    // Between 1 and 1: only the two type-1 particles.
    list.Compute(frame.Input(), Key(0, 10, 20, 1, 1, 1));
    EXPECT_EQ(SticksOf(list), (std::vector<Stick>{{1, 3, 0, 1}}));
    // Between 0 and 2, either way round.
    list.Compute(frame.Input(), Key(0, 10, 20, 1, 2, 0));
    EXPECT_EQ(SticksOf(list), (std::vector<Stick>{{0, 2, 0, 1}, {2, 4, 0, 1}}));
}

TEST(StickSearchTest, OrderIsWorkersThenRangesWithTheEarlierDrawPositionFirst) {
    // Eight particles all within reach, listed in reverse: draw position u holds particle 7 - u.
    TestFrame frame;
    for (int i = 0; i < 8; ++i) frame.Add(0.01f * i, 0, 0);
    for (int u = 0; u < 8; ++u) frame.drawList[u].index = 7 - u;
    StickList_cls list;
    list.Compute(frame.Input(), Key(0, 1, 2));
    std::vector<Stick> expected;
    // Worker k: positions k and 7 - k, each joined to every later position.
    for (int u : {0, 7, 1, 6, 2, 5, 3, 4}) {
        for (int v = u + 1; v < 8; ++v) expected.push_back({7 - u, 7 - v, 0, 1});
    }
    EXPECT_EQ(SticksOf(list), expected);
}

TEST(StickSearchTest, SearchRunsAgainOnlyForOtherParticlesOrNewSettings) {
    TestFrame frame;
    frame.Add(0, 0, 0);
    frame.Add(0.5f, 0, 0);
    StickList_cls list;
    list.Compute(frame.Input(), Key(0, 1, 2));
    const std::uint64_t stamp = list.computationStamp;
    // The same particles under a new stamp: the old sticks stand.
    frame.stamp = 2;
    list.Compute(frame.Input(), Key(0, 1, 2));
    EXPECT_EQ(list.computationStamp, stamp);
    EXPECT_EQ(list.Size(), 1);
    // Moved without a new stamp: what the search reads decides.
    frame.positions[3] = 5;
    list.Compute(frame.Input(), Key(0, 1, 2));
    EXPECT_NE(list.computationStamp, stamp);
    EXPECT_EQ(list.Size(), 0);
    const std::uint64_t second = list.computationStamp;
    list.Compute(frame.Input(), Key(0, 10, 2));
    EXPECT_NE(list.computationStamp, second);
    EXPECT_EQ(list.Size(), 1);
}

// The cell search finds exactly the literal search's sticks in the literal order, whatever
// the positions (lattices with duplicates, coincident points, NaN and infinite
// coordinates, hidden particles) and the settings.
TEST(StickSearchTest, CellSearchEqualsTheLiteralSearchOnRandomSets) {
    std::mt19937 random(20261215);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const float bounds[] = {0.0f, 0.3f, 0.5f, 1.0f, 1.5f, 2.0f, -1.0f, 100.0f,
                            std::numeric_limits<float>::infinity(), std::nanf("")};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        TestFrame frame;
        const int n = round == 0 ? 12000 : 2 + below(1500);
        const float spread = round == 0 ? 20.0f : uniform(0.5f, 20.0f);
        for (int i = 0; i < n; ++i) {
            const int form = below(10);
            if (form == 0 && i > 0) {  // a duplicate of an earlier one
                const int j = below(i);
                frame.Add(frame.positions[3 * j], frame.positions[3 * j + 1], frame.positions[3 * j + 2],
                          static_cast<std::uint8_t>(below(4)));
            } else if (form == 1) {  // on a lattice
                frame.Add(static_cast<float>(below(6)), static_cast<float>(below(6)), static_cast<float>(below(6)),
                          static_cast<std::uint8_t>(below(4)));
            } else if (form == 2 && round % 3 == 0) {
                frame.Add(std::nanf(""), 0, 1, static_cast<std::uint8_t>(below(4)));
            } else if (form == 3 && round % 5 == 0) {
                frame.Add(std::numeric_limits<float>::infinity(), 0, 0, static_cast<std::uint8_t>(below(4)));
            } else {
                frame.Add(uniform(0, spread), uniform(0, spread), uniform(0, spread * 0.1f),
                          static_cast<std::uint8_t>(below(4)));
            }
        }
        // Some hidden, the rest shuffled, a few indices out of range.
        std::shuffle(frame.drawList.begin(), frame.drawList.end(), random);
        frame.drawList.resize(frame.drawList.size() - static_cast<std::size_t>(below(n / 4 + 1)));
        if (round % 7 == 0 && !frame.drawList.empty()) frame.drawList[0].index = n + 3;
        StickSearchKey key = Key(static_cast<std::uint32_t>(below(4)), bounds[below(8)], bounds[below(8)],
                                 static_cast<std::uint32_t>(below(3)), below(4), below(4));
        if (round % 11 == 5) key.distanceA = bounds[8 + below(2)];
        if (round == 0) key = Key(0, 0.3f, 1.0f);
        if (std::isinf(key.distanceA) || std::isinf(key.distanceB)) {
            // Every finite pair may join: keep the set small.
            frame.drawList.resize(std::min<std::size_t>(frame.drawList.size(), 300));
        }
        StickList_cls list;
        list.Compute(frame.Input(), key);
        const std::vector<Stick> literal = LiteralSearch(frame.Input(), key);
        ASSERT_EQ(list.Size(), static_cast<std::int32_t>(literal.size()));
        EXPECT_EQ(SticksOf(list), literal);
    }
}

// A cube of side n, `spacing` apart: every particle has many partners within a few spacings.
TestFrame Lattice(int n, float spacing) {
    TestFrame frame;
    for (int z = 0; z < n; ++z) {
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) frame.Add(spacing * x, spacing * y, spacing * z);
        }
    }
    return frame;
}

TEST(StickSearchProgressTest, ALongSearchShowsItsShareDoneAndPollsAbort) {
    tv3test::ScopedAbortState abortState;
    const TestFrame frame = Lattice(14, 0.125f);
    const StickSearchKey key = Key(0, 0.3f, 2);
    tv3test::ScriptedAbortButton button(0);
    StickList_cls list;
    list.Compute(frame.Input(), key);
    EXPECT_EQ(SticksOf(list), LiteralSearch(frame.Input(), key));
    // The gauge climbs through the search and stands full once it is done.
    ASSERT_GE(button.percents.size(), 5u);
    EXPECT_TRUE(std::is_sorted(button.percents.begin(), button.percents.end()));
    EXPECT_GT(button.percents.front(), 0);
    EXPECT_LE(button.percents.back(), 100);
    EXPECT_LT(button.percents.front(), button.percents.back());
    EXPECT_EQ(RenderProgress.percent.load(), 100);
}

TEST(StickSearchProgressTest, AnAbortedSearchLeavesNoSticksAndRunsAgainForANewFrame) {
    tv3test::ScopedAbortState abortState;
    tv3test::PostRecorder posts;
    TestFrame frame = Lattice(14, 0.125f);
    frame.stamp = 2;
    const StickSearchKey key = Key(0, 0.3f, 2);
    StickList_cls list;
    // Sticks of another frame are not left standing either.
    list.Compute(Lattice(3, 0.125f).Input(), key);
    ASSERT_GT(list.Size(), 0);
    const std::uint64_t before = list.computationStamp;
    {
        tv3test::ScriptedAbortButton button(3);  // held down while the search runs
        list.Compute(frame.Input(), key);
        EXPECT_EQ(button.polls, 3);  // stopped at the poll that saw the button
        EXPECT_EQ(list.Size(), 0);
        EXPECT_NE(list.computationStamp, before);  // the drawing caches are rebuilt
        EXPECT_FALSE(list.CheckValidity(frame.Input().count) && list.Size() > 0);
        EXPECT_EQ(TakeAbortNotes(), "Forced Abort. ");
        // The gauge stays where the search stopped: the paint's end clears it.
        ASSERT_FALSE(button.percents.empty());
        EXPECT_EQ(RenderProgress.percent.load(), button.percents.back());
    }
    // A repaint of the same frame with the same settings does not start the search again
    // (it would hang the windows once more); a new frame, other settings or the user's own
    // command search to the end.
    tv3test::ClearAbortState();
    struct Case {
        const char* name;
        std::uint64_t stamp;
        bool moved;  // the particles of another time
        StickSearchKey key;
        bool command;
        bool searched;
    };
    const StickSearchKey wider = Key(0, 0.26f, 2);
    const Case cases[] = {
        {"a repaint", 2, false, key, false, false},
        {"a repaint of a frame built again", 3, false, key, false, false},
        {"a new frame", 3, true, key, false, true},
        {"other settings", 2, false, wider, false, true},
        {"the user's command", 2, false, key, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.stamp = 2;
        {
            tv3test::ScriptedAbortButton button(3);
            list.Compute(frame.Input(), key);
            ASSERT_EQ(list.Size(), 0);
            TakeAbortNotes();
        }
        tv3test::ClearAbortState();
        TestFrame shown = frame;
        shown.stamp = c.stamp;
        if (c.moved) shown.positions[0] += 0.01f;
        if (c.command) NewWorkOccasion();
        tv3test::ScriptedAbortButton watch(0);
        list.Compute(shown.Input(), c.key);
        if (c.searched) {
            EXPECT_EQ(SticksOf(list), LiteralSearch(shown.Input(), c.key));
        } else {
            EXPECT_EQ(list.Size(), 0);
            EXPECT_EQ(watch.polls, 0) << "searched again";
        }
        tv3test::ClearAbortState();
        list.Clear();
    }
    EXPECT_TRUE(posts.LogLines().empty());
}

// A frame built again from the same particles (a colour that follows time rebuilds it at
// every paint, with a new stamp) is the same frame to the search: its sticks stand, and an
// aborted search is not started again by the repaint. Other positions or other visible
// particles are a new frame.
TEST(StickSearchProgressTest, AFrameBuiltAgainFromTheSameParticlesIsNotSearchedAgain) {
    tv3test::ScopedAbortState abortState;
    const StickSearchKey key = Key(0, 0.3f, 2);
    struct Case {
        const char* name;
        std::function<void(TestFrame&)> rebuild;  // besides the new stamp
        bool searched;
    };
    const Case cases[] = {
        {"the same particles", [](TestFrame&) {}, false},
        {"the draw list in another order",
         [](TestFrame& f) { std::reverse(f.drawList.begin(), f.drawList.end()); }, false},
        {"a particle moved", [](TestFrame& f) { f.positions[3 * 100] += 0.01f; }, true},
        {"a particle hidden", [](TestFrame& f) { f.drawList.erase(f.drawList.begin() + 100); }, true},
    };
    for (const bool aborted : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (aborted ? ", aborted" : ", whole"));
            TestFrame frame = Lattice(14, 0.125f);
            frame.stamp = 10;
            StickList_cls list;
            {
                tv3test::ScriptedAbortButton button(aborted ? 3 : 0);
                list.Compute(frame.Input(), key);
                ASSERT_EQ(list.Size() == 0, aborted);
                TakeAbortNotes();
            }
            tv3test::ClearAbortState();
            const std::uint64_t sticksStamp = list.computationStamp;
            c.rebuild(frame);
            frame.stamp = 11;
            tv3test::ScriptedAbortButton watch(0);
            list.Compute(frame.Input(), key);
            if (c.searched) {
                EXPECT_GT(watch.polls, 0);
                EXPECT_EQ(SticksOf(list), LiteralSearch(frame.Input(), key));
            } else {
                EXPECT_EQ(watch.polls, 0) << "searched again";
                EXPECT_EQ(list.computationStamp, sticksStamp);  // the drawing caches stand
                EXPECT_EQ(list.Size() == 0, aborted);
            }
            tv3test::ClearAbortState();
        }
    }
}

TEST(StickLimitTest, AListCutAtTheLimitIsReportedOnceForTheSameSource) {
    tv3test::TempDir dir;
    tv3test::PostRecorder posts;
    problemcount::LogShown();
    TestFrame frame = Lattice(6, 0.125f);
    StickList_cls list;
    list.stickLimit = 40;
    // A search: cut at the limit (a particle's partners all or none), said once through a
    // whole playback.
    for (std::uint64_t stamp = 1; stamp <= 3; ++stamp) {
        frame.stamp = stamp;
        list.Compute(frame.Input(), Key(0, 0.2f, 2));
        EXPECT_GT(list.Size(), 0);
        EXPECT_LE(list.Size(), 40);
    }
    std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("more than 40 sticks"), std::string::npos) << lines[0];
    EXPECT_EQ(problemcount::Count(), 1u);
    // Other settings cut again: said again.
    list.Compute(frame.Input(), Key(0, 0.3f, 2));
    EXPECT_EQ(posts.TakeLogLines().size(), 1u);
    // A bond file longer than the limit: its first sticks, said once.
    std::string text;
    for (int i = 0; i < 60; ++i) text += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
    ASSERT_TRUE(tv3test::WriteAll(dir.File("long.txt"), text));
    list.ReadBondFile(dir.File("long.txt"), 0);
    EXPECT_EQ(list.Size(), 40);
    lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(dir.File("long.txt")), std::string::npos) << lines[0];
    EXPECT_EQ(problemcount::Count(), 3u);
    problemcount::LogShown();
}

TEST(StickValidityTest, EndsMustLieInTheFrame) {
    tv3test::PostRecorder posts;
    StickList_cls list;
    list.first = {0, 2};
    list.second = {1, 3};
    list.shift = {0, 0};
    list.value = {1, 1};
    EXPECT_FALSE(list.CheckValidity(3));  // index 3 in a frame of 3
    EXPECT_FALSE(list.CheckValidity(3));
    EXPECT_TRUE(list.CheckValidity(4));   // a frame with more particles draws again
    EXPECT_FALSE(list.CheckValidity(-1)); // no frame
    list.first[0] = -1;
    list.validityCount = 0;
    EXPECT_FALSE(list.CheckValidity(4));  // an index below 0
    EXPECT_EQ(posts.TakeLogLines().size(), 2u);  // once a failed check, not once a call
}

// A bond file whose ends lie outside the frame draws nothing; the user sees why on the
// status line (and in the Log), once for that file and frame size.
TEST(StickValidityTest, ABondFileOutsideTheFrameIsAProblemTheUserSees) {
    tv3test::TempDir dir;
    tv3test::PostRecorder posts;
    problemcount::LogShown();
    ASSERT_TRUE(tv3test::WriteAll(dir.File("b.txt"), "0 1\n2 7\n"));
    StickList_cls list;
    list.ReadBondFile(dir.File("b.txt"), 0);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_FALSE(list.CheckValidity(5));
    EXPECT_FALSE(list.CheckValidity(5));
    const std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    for (const char* part : {"b.txt", "particle 7", "5 particles", "2 sticks"}) {
        EXPECT_NE(lines[0].find(part), std::string::npos) << part << " in " << lines[0];
    }
    EXPECT_EQ(problemcount::Count(), 1u);
    EXPECT_EQ(problemcount::LastText(), lines[0]);
    EXPECT_TRUE(list.CheckValidity(8));  // the frame it was made for
    EXPECT_TRUE(posts.TakeLogLines().empty());
    problemcount::LogShown();
}

TEST(StickDrawPrepTest, OrderWeightsAndShiftRule) {
    TestFrame frame;
    frame.Add(0, 0, 0);
    frame.Add(0, 0, -10);
    frame.Add(0, 0, -20);
    frame.drawList[1].weight = 2048;
    frame.drawList.erase(frame.drawList.begin() + 2);  // particle 2 hidden
    StickList_cls list;
    list.first = {0, 1, 0};
    list.second = {1, 2, 2};
    list.shift = {0, 0, 3};
    list.value = {1, 1, 1};
    StickDrawInput input;
    list.PrepareDraw(frame.Input(), input);
    // Unsorted: stick order, one spare record.
    ASSERT_EQ(list.order.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.order[i].index, i);
    EXPECT_EQ(list.particleWeight, (std::vector<float>{1.0f, 0.5f, 0.0f}));
    // Sorted back to front along -z from the origin: the stick of midpoint z = -15 first.
    input.sort = true;
    input.direction[2] = -1;
    list.PrepareDraw(frame.Input(), input);
    EXPECT_EQ(list.order[0].index, 1);
    EXPECT_EQ(list.order[2].index, 0);

    const float edges[3][3] = {{10, 0, 0}, {0, 20, 0}, {0, 0, 30}};
    list.SetShiftTable(edges);
    float end[3];
    list.SecondEnd(frame.positions.data(), 2, end);
    EXPECT_EQ(std::vector<float>(end, end + 3), (std::vector<float>{10, 20, -20}));
    // Shift code 3 only in passes whose mask has bits 0 and 1.
    for (int mask = 0; mask < 8; ++mask) EXPECT_EQ(list.InMask(2, mask), (mask & 3) == 3) << mask;
    EXPECT_TRUE(list.InMask(0, 0));
}

TEST(StickTubeTest, BasisIsOrthonormalForEveryDirectionIncludingVertical) {
    const float a[3] = {1, 2, 3};
    const float directions[][3] = {{0, 0, 1}, {0, 0, -2}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 1e-9f, 1}};
    for (const auto& d : directions) {
        const float b[3] = {a[0] + d[0], a[1] + d[1], a[2] + d[2]};
        float u[3], w[3];
        ASSERT_TRUE(StickList_cls::TubeBasis(a, b, u, w)) << d[0] << " " << d[1] << " " << d[2];
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const auto dot = [](const float* x, const float* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
        const float unit[3] = {d[0] / len, d[1] / len, d[2] / len};
        EXPECT_NEAR(dot(u, u), 1, 1e-5);
        EXPECT_NEAR(dot(w, w), 1, 1e-5);
        EXPECT_NEAR(dot(u, w), 0, 1e-5);
        EXPECT_NEAR(dot(u, unit), 0, 1e-5);
        EXPECT_NEAR(dot(w, unit), 0, 1e-5);
    }
    float u[3], w[3];
    EXPECT_FALSE(StickList_cls::TubeBasis(a, a, u, w));  // zero length
    const float nan[3] = {std::nanf(""), 0, 0};
    EXPECT_FALSE(StickList_cls::TubeBasis(a, nan, u, w));
}

// Each triangle's three "across" vertices are the third vertices of the neighbouring
// triangles that share its edges (ring points 12 and 25 standing for 0 and 13).
TEST(StickTubeTest, AdjacencyListNamesTheNeighbourAcrossEveryEdge) {
    StickList_cls list;
    const auto& idx = list.tubeIndices;
    const auto same = [](int v) { return v == 12 ? 0 : v == 25 ? 13 : v; };
    std::map<std::pair<int, int>, std::vector<int>> thirdByEdge;
    for (int t = 0; t < 48; ++t) {
        const int v[3] = {same(idx[6 * t]), same(idx[6 * t + 2]), same(idx[6 * t + 4])};
        for (int e = 0; e < 3; ++e) {
            const int x = v[e], y = v[(e + 1) % 3];
            thirdByEdge[{std::min(x, y), std::max(x, y)}].push_back(v[(e + 2) % 3]);
        }
    }
    for (int t = 0; t < 48; ++t) {
        const int v[3] = {same(idx[6 * t]), same(idx[6 * t + 2]), same(idx[6 * t + 4])};
        for (int e = 0; e < 3; ++e) {
            const int x = v[e], y = v[(e + 1) % 3];
            const std::vector<int>& thirds = thirdByEdge[{std::min(x, y), std::max(x, y)}];
            ASSERT_EQ(thirds.size(), 2u) << "triangle " << t << " edge " << e;  // closed tube
            const int other = thirds[0] == v[(e + 2) % 3] ? thirds[1] : thirds[0];
            EXPECT_EQ(same(idx[6 * t + 2 * e + 1]), other) << "triangle " << t << " edge " << e;
        }
    }
    // The first side pair and the first cap triangles as laid out.
    EXPECT_EQ(std::vector<int>(idx.begin(), idx.begin() + 12), (std::vector<int>{13, 11, 0, 1, 14, 27, 0, 26, 1, 15, 14, 13}));
    EXPECT_EQ(std::vector<int>(idx.begin() + 144, idx.begin() + 150), (std::vector<int>{13, 0, 14, 15, 27, 24}));
    EXPECT_EQ(std::vector<int>(idx.begin() + 216, idx.begin() + 222), (std::vector<int>{0, 11, 26, 2, 1, 14}));
    // The ring: -30 degrees a step, entry 12 a hair away from entry 0.
    EXPECT_FLOAT_EQ(list.ringCos[0], 1.0f);
    EXPECT_NEAR(list.ringSin[3], -1.0f, 1e-6);
    EXPECT_NE(list.ringSin[12], list.ringSin[0]);
    EXPECT_NEAR(list.ringSin[12], 0.0f, 1e-5);
}

// ---- bond files ----

std::string Int32LE(std::int32_t v) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return bytes;
}

std::string BinaryBond(const std::vector<std::pair<int, int>>& pairs, std::int32_t count) {
    std::string bytes("bond\0", 5);
    bytes += "xxxx";
    bytes += Int32LE(count);
    for (const auto& [a, b] : pairs) bytes += Int32LE(a) + Int32LE(b);
    return bytes;
}

TEST(BondFileTest, TextLinesTable) {
    tv3test::TempDir dir;
    tv3test::PostRecorder posts;
    const std::string path = dir.File("b0007.txt");
    ASSERT_TRUE(tv3test::WriteAll(path,
                                  "0 1 2 0.25\n"    // four numbers
                                  "3 4 5\r\n"       // three: value 1
                                  "6 7\n"           // two: code 0, value 1
                                  "8\n"             // one: skipped
                                  "# comment\n"
                                  "\n"
                                  "1 2 9 0.5\n"     // a shift code outside 0..7: skipped
                                  "2 3 -1\n"
                                  "  -4   5 1 x\n"  // a negative index is kept (the frame check refuses it)
                                  "9 10 x 1\n"));   // text in a number: the numbers before it
    StickList_cls list;
    list.ReadBondFile(dir.File("b%04d.txt"), 7);
    EXPECT_EQ(SticksOf(list), (std::vector<Stick>{{0, 1, 2, 0.25f}, {3, 4, 5, 1}, {6, 7, 0, 1}, {-4, 5, 1, 1}, {9, 10, 0, 1}}));
    EXPECT_EQ(list.lastBondFile, path);
    EXPECT_EQ(posts.LogLines().size(), 1u);
    EXPECT_FALSE(list.CheckValidity(20));
}

TEST(BondFileTest, EncodingsCompressionAndLastLine) {
    tv3test::TempDir dir;
    // UTF-16 with its mark, gzip-compressed.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("1 2\n3 4 1 0.5\n")) utf16 += std::string{c, '\0'};
    ASSERT_TRUE(tv3test::WriteGzip(dir.File("w.txt.gz"), utf16));
    StickList_cls list;
    list.ReadBondFile(dir.File("w.txt.gz"), 0);
    EXPECT_EQ(SticksOf(list), (std::vector<Stick>{{1, 2, 0, 1}, {3, 4, 1, 0.5f}}));
    // "data.bond.gz" is text: its extension is gz.
    ASSERT_TRUE(tv3test::WriteGzip(dir.File("data.bond.gz"), "5 6\n"));
    list.ReadBondFile(dir.File("data.bond.gz"), 0);
    EXPECT_EQ(SticksOf(list), (std::vector<Stick>{{5, 6, 0, 1}}));
}

TEST(BondFileTest, BinaryFormAcceptedOnlyAtItsSize) {
    tv3test::TempDir dir;
    tv3test::PostRecorder posts;
    const std::string good = BinaryBond({{1, 2}, {3, 4}}, 2);
    struct Case {
        const char* what;
        std::string bytes;
        int sticks;
        int logLines;
    };
    const Case cases[] = {
        {"good", good, 2, 0},
        {"empty set", BinaryBond({}, 0), 0, 0},
        {"one byte more", good + "x", 0, 1},
        {"truncated", good.substr(0, good.size() - 3), 0, 1},
        {"shorter than the head", good.substr(0, 10), 0, 1},
        {"negative count", BinaryBond({{1, 2}}, -1), 0, 1},
        {"huge count", BinaryBond({{1, 2}}, 0x7FFFFFFF), 0, 1},
        {"count whose size wraps in 32 bits", BinaryBond({}, 0x20000000), 0, 1},
        {"wrong mark", "BOND" + good.substr(4), 0, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("case" + std::to_string(n++) + ".BOND");  // any case of the extension
        ASSERT_TRUE(tv3test::WriteAll(path, c.bytes));
        StickList_cls list;
        list.ReadBondFile(path, 0);
        EXPECT_EQ(list.Size(), c.sticks);
        EXPECT_EQ(posts.TakeLogLines().size(), static_cast<std::size_t>(c.logLines));
        if (c.sticks == 2) {
            EXPECT_EQ(SticksOf(list), (std::vector<Stick>{{1, 2, 0, 1}, {3, 4, 0, 1}}));
        }
    }
}

TEST(BondFileTest, TheSameFileIsReadOnceAndAgainAfterAnother) {
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("s1.txt"), "0 1\n"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("s2.txt"), "1 2\n2 3\n"));
    StickList_cls list;
    list.ReadBondFile(dir.File("s%d.txt"), 1);
    ASSERT_EQ(list.Size(), 1);
    ASSERT_TRUE(tv3test::WriteAll(dir.File("s1.txt"), "0 1\n1 2\n"));
    list.ReadBondFile(dir.File("s%d.txt"), 1);
    EXPECT_EQ(list.Size(), 1);  // not read again
    list.ReadBondFile(dir.File("s%d.txt"), 2);
    EXPECT_EQ(list.Size(), 2);
    list.ReadBondFile(dir.File("s%d.txt"), 1);
    EXPECT_EQ(list.Size(), 2);  // read again: the new text
    // A missing text file is tried again on the next call.
    list.ReadBondFile(dir.File("none.txt"), 0);
    EXPECT_EQ(list.Size(), 0);
    ASSERT_TRUE(tv3test::WriteAll(dir.File("none.txt"), "4 5\n"));
    list.ReadBondFile(dir.File("none.txt"), 0);
    EXPECT_EQ(list.Size(), 1);
}

TEST(BondFileTest, ASearchAfterAFileAndAFileAfterASearchBothRun) {
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("f.txt"), "0 1\n0 1\n0 1\n"));
    TestFrame frame;
    frame.Add(0, 0, 0);
    frame.Add(0.5f, 0, 0);
    StickList_cls list;
    list.Compute(frame.Input(), Key(0, 1, 2));
    list.ReadBondFile(dir.File("f.txt"), 0);
    EXPECT_EQ(list.Size(), 3);
    list.Compute(frame.Input(), Key(0, 1, 2));  // same frame and settings as before the file
    EXPECT_EQ(list.Size(), 1);
    list.ReadBondFile(dir.File("f.txt"), 0);    // same file as before the search
    EXPECT_EQ(list.Size(), 3);
}

// Damaged bond files: no crash, no more sticks than the file has bytes, at most one log
// line a read and one a check against the frame.
TEST(BondFileTest, MutatedFilesAreReadSafely) {
    tv3test::TempDir dir(tv3test::MutantBase());
    tv3test::PostRecorder posts;
    std::string text;
    for (int i = 0; i < 40; ++i) text += std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i % 8) + " 0.5\n";
    const std::string binary = BinaryBond({{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 4);
    tv3test::Mutator mutator(64);
    for (int round = 0; round < 600; ++round) {
        const bool isBinary = round % 2 == 1;
        const std::string bytes = isBinary ? mutator.Damage(binary, {{9, false}}) : mutator.Damage(text, {}, true);
        const std::string path = dir.File(isBinary ? "m.bond" : (round % 4 == 0 ? "m.txt.gz" : "m.txt"));
        if (round % 4 == 0) {
            ASSERT_TRUE(tv3test::WriteGzip(path, bytes));
        } else {
            ASSERT_TRUE(tv3test::WriteAll(path, bytes));
        }
        StickList_cls list;
        list.ReadBondFile(path, round);
        EXPECT_LE(static_cast<std::size_t>(list.Size()), bytes.size()) << round;
        for (std::uint8_t code : list.shift) EXPECT_LE(code, 7) << round;
        EXPECT_LE(posts.TakeLogLines().size(), 1u) << round;
        list.CheckValidity(50);
        EXPECT_LE(posts.TakeLogLines().size(), 1u) << round;  // ends outside the frame said once
    }
}

// What the panel's box says of a chosen bond file, read quietly (no Log line, no
// problem counted: the draw reports its own).
TEST(StickValidityTest, AChosenBondFileIsDescribedWithWhatIsDropped) {
    tv3test::TempDir dir;
    tv3test::PostRecorder posts;
    problemcount::LogShown();
    struct Case {
        const char* name;
        std::string bytes;
        std::int32_t particles;
        std::vector<const char*> said;  // empty: nothing to say
    };
    const Case cases[] = {
        {"good.txt", "0 1\n1 2 3 0.5\n", 3, {}},
        {"good-no-frame.txt", "0 9\n", -1, {}},
        {"outside.txt", "0 1\n2 7\n", 5, {"outside.txt", "particle 7", "5 particles", "2 sticks"}},
        {"negative.txt", "-1 1\n", 5, {"particle -1"}},
        {"shifts.txt", "0 1 9\n0 1 8\n0 1 1\n", 5, {"2 lines", "shift code"}},
        {"refused.bond", std::string("bond\0xxxx", 9) + Int32LE(3), 5, {"refused.bond", "cannot be read"}},
        {"absent.txt", "", 5, {"absent.txt", "cannot be read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        if (std::string(c.name) != "absent.txt") ASSERT_TRUE(tv3test::WriteAll(path, c.bytes));
        const std::string text = StickList_cls::BondFileProblem(path, c.particles);
        if (c.said.empty()) EXPECT_EQ(text, "");
        for (const char* part : c.said) EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
    EXPECT_TRUE(posts.LogLines().empty());
    EXPECT_EQ(problemcount::Count(), 0u);
}

}  // namespace
