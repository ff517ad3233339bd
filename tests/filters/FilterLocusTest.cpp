// The Locus filter without a display: choosing particles, capturing and releasing
// samples, the trail's span and colours, the choice expression and the POV-Ray union.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/PovText.h"
#include "data/PeriodicBoundary.h"
#include "filters/FilterLocus.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "viewmodel/Pose.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/filters/LocusTestSupport.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/PovRender.h"

namespace {

using locustest::Particle;
using locustest::Row;
using locustest::SnapChain;

class LocusTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        RecordEditHistory = false;
        locus = &static_cast<FilterLocus_cls&>(Add(FILTER_LOCUS));
        lists[1]->InitParamGroup(Name(*locus), "Filter Scale", {1, 1, 1});
        lists[1]->EvaluateAll(0.0);
    }
    FilterLocusData_cls& Data() { return *locus->LocusData(); }
    // The chosen list after a list choice on the snapshot.
    std::vector<std::int64_t> Choose(const SnapData_cls& snap, const std::string& text, bool idMode,
                                     bool expression = false, const std::string& body = "return flag") {
        Data().LocusString.valueText = text;
        Data().LocusSearchIDNearBy.value = idMode;
        Data().LocusUseExpression.value = expression;
        Data().LocusExpression.valueText = body;
        locus->SelectByList(snap);
        return locus->ChosenList();
    }
    void Place(const std::vector<double>& translate, const std::vector<double>& scale) {
        lists[1]->InitParamGroup(Name(*locus), "Filter Translate", translate);
        lists[1]->InitParamGroup(Name(*locus), "Filter Scale", scale);
        lists[1]->EvaluateAll(0.0);
    }
    std::vector<int> NonEmptySamples() {
        std::vector<int> found;
        for (int k = 0; k < FilterLocus_cls::kSampleCount; ++k) {
            if (!locus->Sample(k).Empty()) found.push_back(k);
        }
        return found;
    }

    FilterLocus_cls* locus = nullptr;
};

TEST_F(LocusTest, NewFilterHasItsItemsCurveAndLineSettings) {
    FilterLocusData_cls& data = Data();
    EXPECT_TRUE(data.LocusSearchIDNearBy.value);
    EXPECT_EQ(data.LocusLength.value, 8);
    EXPECT_EQ(data.LocusString.valueText, "0");
    EXPECT_EQ(data.LocusExpression.valueText, "return flag");
    EXPECT_EQ(data.texture.WidthLine.value, 8);
    EXPECT_EQ(data.texture.CastShadow.value, 0u);
    ASSERT_EQ(data.colorParams.size(), 1u);
    EXPECT_EQ(data.colorParams[0]->Prefix(), "Color");
    float c[4];
    locus->TrailColor(0.5, c);
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0.8f, 0.8f, 0.8f, 1.0f}));

    // Saved and read back unchanged, settings and curve included.
    data.LocusString.valueText = "3-9-2,5";
    data.LocusLength.value = 3;
    data.texture.WidthLine.value = 5;
    data.colorParams[0]->UseColorCurve.value = true;
    const std::string text = ProjectText();
    MakeLists();
    ReadProject(text);
    ASSERT_EQ(lists[1]->Count(), 1);
    auto& read = static_cast<FilterLocus_cls&>(*lists[1]->At(0));
    EXPECT_EQ(read.LocusData()->LocusString.valueText, "3-9-2,5");
    EXPECT_EQ(read.LocusData()->LocusLength.value, 3);
    EXPECT_EQ(read.LocusData()->texture.WidthLine.value, 5);
    EXPECT_TRUE(read.LocusData()->colorParams[0]->UseColorCurve.value);
    EXPECT_EQ(ProjectText(), text);
}

TEST_F(LocusTest, ListTextsChooseTheirParticles) {
    SnapChain chain(1);
    SnapData_cls& snap = chain.Fill(0, Row(10));
    struct Case {
        const char* text;
        bool idMode;
        bool expression;
        std::vector<std::int64_t> chosen;
    };
    const Case cases[] = {
        {"0", true, false, {100}},  // followed by the identifier of index 0
        {"0", false, false, {0}},
        {"3-9-2", false, false, {3, 5, 7, 9}},
        {"5,2", false, false, {5, 2}},
        {"5,2,5", true, false, {105, 102, 105}},  // in the order written, repeats kept
        {"7-3", false, false, {}},
        {"8-20", true, false, {108, 109}},  // ids only for indices of the snapshot
        {"8-20", false, false, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"-5-2", false, true, {0, 1, 2}},  // the expression's flags are cut to the snapshot
        {"7-100", false, true, {7, 8, 9}},
        {"all", true, false, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {"all", false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {" 1 , 4-6 ", false, false, {1, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Choose(snap, c.text, c.idMode, c.expression), c.chosen) << c.text << " id " << c.idMode;
    }
    // "return 0" keeps none of "all".
    EXPECT_TRUE(Choose(snap, "all", false, true, "return 0").empty());
    // Without identifiers the id mode follows indices.
    SnapChain plain(1);
    EXPECT_EQ(Choose(plain.Fill(0, Row(10), false), "2,4", true), (std::vector<std::int64_t>{2, 4}));
}

TEST_F(LocusTest, AListBeyondMemoryIsRefusedWithOneLogLine) {
    SnapChain chain(1);
    SnapData_cls& snap = chain.Fill(0, Row(4));
    tv3test::PostRecorder recorder;
    tv3test::AllocationWatch watch;
    EXPECT_TRUE(Choose(snap, "0-2000000000", false).empty());
    EXPECT_LT(watch.LargestBytes(), std::size_t{1} << 24);
    const std::vector<std::string> lines = recorder.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("0-2000000000"), std::string::npos) << lines[0];
    // The same text does not log again on the next frame; a sane list works at once.
    locus->UpdateForFrame(snap, 0.0, 0.0f);
    EXPECT_TRUE(recorder.LogLines().empty());
    EXPECT_TRUE(NonEmptySamples().empty());
    EXPECT_EQ(Choose(snap, "1-2", false), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(LocusTest, CaptureFollowsIdentifiersAcrossReorderedSnapshots) {
    SnapChain chain(3);
    chain.Fill(0, {{0, 0, 0, 7}, {1, 0, 0, 8}, {2, 0, 0, 9}});
    // Snapshot 1 holds the same particles in reverse order; id 8 is gone from snapshot 2.
    chain.Fill(1, {{2.5f, 0, 0, 9, 1, 0, 0}, {1.5f, 0, 0, 8, 2, 0, 0}, {0.5f, 0, 0, 7, 3, 0, 0}});
    chain.Fill(2, {{3, 0, 0, 9}, {1, 1, 1, 7}});
    Data().LocusString.valueText = "0-2";
    for (int i = 0; i < 3; ++i) locus->UpdateForFrame(chain[i], 0.0, 0.0f);
    EXPECT_EQ(locus->ChosenList(), (std::vector<std::int64_t>{7, 8, 9}));
    const LocusSample& s1 = locus->Sample(1);
    EXPECT_EQ(s1.positions, (std::vector<float>{0.5f, 0, 0, 1.5f, 0, 0, 2.5f, 0, 0}));
    EXPECT_DOUBLE_EQ(s1.t0, 12.0);
    EXPECT_DOUBLE_EQ(s1.t1, 13.0);  // until a refresh sets the next snapshot's time
    const LocusSample& s2 = locus->Sample(2);
    EXPECT_EQ(s2.valid, (std::vector<std::uint8_t>{1, 0, 1}));
    EXPECT_EQ(s2.positions, (std::vector<float>{1, 1, 1, 0, 0, 0, 3, 0, 0}));

    // A sub-frame adds the velocities (by id) and the following snapshot's time, once.
    locus->UpdateForFrame(chain[1], 0.0, 0.5f);
    EXPECT_EQ(s1.velocities, (std::vector<float>{3, 0, 0, 2, 0, 0, 1, 0, 0}));
    EXPECT_DOUBLE_EQ(s1.t1, 14.0);
    // Captured positions stay while the data changes, until the sample is released.
    chain[1].Positions[0] = 99;
    locus->UpdateForFrame(chain[1], 0.0, 0.25f);
    EXPECT_EQ(s1.positions[6], 2.5f);

    // In index mode the same list takes particles 0..2 of each snapshot as they stand.
    Data().LocusSearchIDNearBy.value = false;
    locus->UpdateForFrame(chain[2], 0.0, 0.0f);
    EXPECT_EQ(NonEmptySamples(), (std::vector<int>{2}));
    EXPECT_EQ(locus->Sample(2).valid, (std::vector<std::uint8_t>{1, 1, 0}));
}

TEST_F(LocusTest, RefreshWithoutVelocitiesReadsNoArrayAndIsNotAskedAgain) {
    SnapChain chain(2);
    chain.Fill(0, Row(2), true, false);
    chain.Fill(1, Row(2));
    locus->UpdateForFrame(chain[0], 0.0, 0.0f);
    locus->UpdateForFrame(chain[0], 0.0, 0.5f);
    const LocusSample& s0 = locus->Sample(0);
    EXPECT_FALSE(s0.HasVelocities());
    EXPECT_TRUE(s0.refreshed);
    EXPECT_DOUBLE_EQ(s0.t1, 12.0);
}

TEST_F(LocusTest, RegionChoosesOnlyAtItsSnapshotAndAgainWhenMoved) {
    SnapChain chain(6);
    for (int i = 0; i < 6; ++i) chain.Fill(i, Row(6, static_cast<float>(i) * 0.1f));
    Data().LocusListType.value = 1;
    Data().LocusRegionIndex.value = 4;
    Place({2, 0, 0}, {3, 1, 1});  // x in (0.5, 3.5): indices 1, 2, 3 at snapshot 4
    for (int i = 0; i < 4; ++i) locus->UpdateForFrame(chain[i], 0.0, 0.0f);
    EXPECT_TRUE(locus->ChosenList().empty());
    EXPECT_TRUE(NonEmptySamples().empty());

    locus->UpdateForFrame(chain[4], 0.0, 0.0f);
    EXPECT_EQ(locus->ChosenList(), (std::vector<std::int64_t>{101, 102, 103}));
    EXPECT_EQ(NonEmptySamples(), (std::vector<int>{4}));
    // The choice holds at other snapshots, which capture the same particles.
    locus->UpdateForFrame(chain[5], 0.0, 0.0f);
    locus->UpdateForFrame(chain[4], 0.0, 0.0f);
    EXPECT_EQ(NonEmptySamples(), (std::vector<int>{4, 5}));

    // Moved while snapshot 4 is displayed: chosen anew, every sample released first.
    Place({4, 0, 0}, {3, 1, 1});
    locus->UpdateForFrame(chain[4], 0.0, 0.0f);
    EXPECT_EQ(locus->ChosenList(), (std::vector<std::int64_t>{103, 104, 105}));
    EXPECT_EQ(NonEmptySamples(), (std::vector<int>{4}));

    // Refined by the expression (x of snapshot 4 is index + 0.4).
    Data().LocusUseExpression.value = true;
    Data().LocusExpression.valueText = "if x > 4 then return 1 else return 0 end";
    locus->UpdateForFrame(chain[4], 0.0, 0.0f);
    EXPECT_EQ(locus->ChosenList(), (std::vector<std::int64_t>{104, 105}));
}

TEST_F(LocusTest, AutoReleaseKeepsTheDrawnRangeOnly) {
    SnapChain chain(8);
    for (int i = 0; i < 8; ++i) chain.Fill(i, Row(2));
    Data().LocusLength.value = 2;
    for (int i = 0; i < 8; ++i) locus->UpdateForFrame(chain[i], 0.0, 0.0f);
    EXPECT_EQ(NonEmptySamples().size(), 8u);  // without auto release they accumulate
    Data().LocusAutoRelease.value = true;
    locus->UpdateForFrame(chain[5], 0.0, 0.0f);
    EXPECT_EQ(NonEmptySamples(), (std::vector<int>{3, 4, 5}));
    locus->UpdateForFrame(chain[1], 0.0, 0.0f);
    EXPECT_EQ(NonEmptySamples(), (std::vector<int>{1}));
}

TEST_F(LocusTest, BoundaryCheckCutsJumpsOfMoreThanHalfACell) {
    PeriodicBoundary_cls cell;
    lists[1]->periodicBoundary = &cell;
    cell.PeriodicSize.values[0] = cell.PeriodicSize.values[1] = cell.PeriodicSize.values[2] = 1;
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) cell.PeriodicBaseVector[k].values[c] = k == c ? 10.0f : 0.0f;
    }
    SnapChain chain(2);
    // Particle 0 crosses the cell's face (9.5 to 0.5), particle 1 moves 4.9.
    chain.Fill(0, {{9.5f, 1, 1, 1}, {1, 1, 1, 2}});
    chain.Fill(1, {{0.5f, 1, 1, 1}, {5.9f, 1, 1, 2}});
    Data().LocusString.valueText = "0-1";
    locus->UpdateForFrame(chain[0], 0.0, 0.0f);
    locus->UpdateForFrame(chain[1], 0.0, 0.0f);
    LocusSample& a = locus->Sample(0);
    EXPECT_EQ(a.SegmentVertices(locus->Sample(1)).size(), 12u);
    a.CheckBoundary(locus->Sample(1), cell);
    EXPECT_EQ(a.valid, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(a.SegmentVertices(locus->Sample(1)), (std::vector<float>{1, 1, 1, 5.9f, 1, 1}));
    EXPECT_TRUE(a.boundaryChecked);
}

TEST_F(LocusTest, TrailSpanAndColoursAlongIt) {
    SnapChain chain(5);
    for (int i = 0; i < 5; ++i) chain.Fill(i, Row(1));
    for (int i = 0; i < 5; ++i) locus->UpdateForFrame(chain[i], 0.0, 0.0f);
    Data().LocusLength.value = 2;
    // Snapshot 3 (time 16) as a refresh leaves it: the next snapshot two units later.
    locus->Sample(3).t1 = 18.0;
    LocusTrailSpan span = locus->TrailSpan(3, 0.5f);
    EXPECT_EQ(span.start, 1);
    EXPECT_FLOAT_EQ(span.fraction, 0.25f);
    EXPECT_DOUBLE_EQ(span.head, 3.25);
    EXPECT_DOUBLE_EQ(span.tail, 1.25);
    EXPECT_DOUBLE_EQ(FilterLocus_cls::TrailParameter(span, 2.25), 0.5);
    // Whole frames: no fraction.
    span = locus->TrailSpan(3, 0.0f);
    EXPECT_FLOAT_EQ(span.fraction, 0.0f);
    EXPECT_DOUBLE_EQ(FilterLocus_cls::TrailParameter(span, 1.0), 0.0);
    // Length 0: the whole trail is its head.
    Data().LocusLength.value = 0;
    span = locus->TrailSpan(3, 0.5f);
    EXPECT_DOUBLE_EQ(FilterLocus_cls::TrailParameter(span, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(FilterLocus_cls::TrailParameter(span, 3.25), 1.0);

    // The curve on: its colour at u, alpha times "AlphaLine=".
    ColorCurve_cls& curve = *Data().colorParams[0];
    curve.UseColorCurve.value = true;
    Data().texture.AlphaLine.value = 0.5f;
    float c[4];
    locus->TrailColor(1.0, c);
    EXPECT_NEAR(c[0], 1.0f, 1e-5);  // the default keys: green at 0, red at 1
    EXPECT_NEAR(c[1], 0.0f, 1e-5);
    EXPECT_NEAR(c[3], 0.5f, 1e-5);
    locus->TrailColor(0.0, c);
    EXPECT_NEAR(c[1], 1.0f, 1e-5);
}

// ---------------------------------------------------------------------------------------
// Choice expression

class LocusExpressionTest : public LocusTest {
protected:
    // Flags of 200 particles at x = index - 100 after the expression ran on [first, end).
    std::vector<std::uint8_t> Run(const std::string& body, std::uint8_t initial, std::int64_t first = 0,
                                  std::int64_t end = 200) {
        Data().LocusExpression.valueText = body;
        std::vector<float> positions(600, 0.0f);
        for (int j = 0; j < 200; ++j) positions[3 * j] = static_cast<float>(j - 100);
        std::vector<std::uint8_t> flags(200, initial);
        LocusExpressionInputs inputs;
        inputs.positions = positions.data();
        // A text that does not compile defines no "script": its first call fails.
        locus->CompileWorkerExpression(3);
        EvaluateLocusExpression(locus->luaSlots, 3, first, end, flags.data(), inputs);
        locus->luaSlots[3].CloseState();
        return flags;
    }
};

TEST_F(LocusExpressionTest, ResultsBecomeFlagsByTruncation) {
    struct Case {
        const char* body;
        std::uint8_t initial;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"return flag", 1, 1}, {"return flag", 0, 0}, {"return 0.7", 1, 0},   {"return -1.5", 0, 1},
        {"return 1", 0, 1},    {"return 0", 1, 0},    {"return true", 1, 0}, {"return '2'", 0, 1},
        {"return index - index + id - id + type + value1 + radius", 0, 1},  // radius 1 without radii
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> flags = Run(c.body, c.initial);
        EXPECT_EQ(flags, std::vector<std::uint8_t>(200, c.expected)) << c.body;
    }
    // A boolean result counts as 0, whatever it says.
    const std::vector<std::uint8_t> flags = Run("return x > 0", 1);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 0);
}

TEST_F(LocusExpressionTest, AnErrorStopsTheSliceThereWithOneLogLine) {
    tv3test::PostRecorder recorder;
    const std::vector<std::uint8_t> flags = Run("if index >= 100 then error('far') end return 0", 1);
    for (int j = 0; j < 200; ++j) EXPECT_EQ(flags[static_cast<std::size_t>(j)], j < 100 ? 0 : 1) << j;
    const std::vector<std::string> lines = recorder.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("far"), std::string::npos);
    EXPECT_NE(lines[0].find("Locus Expression::"), std::string::npos);
    EXPECT_EQ(locus->luaSlots[3].State(), nullptr);

    // A syntax error: nothing is defined, the first call fails, the flags stay.
    const std::vector<std::uint8_t> kept = Run("return (", 1, 10, 20);
    EXPECT_EQ(kept, std::vector<std::uint8_t>(200, 1));
    EXPECT_EQ(recorder.TakeLogLines().size(), 1u);
}

// ---------------------------------------------------------------------------------------
// POV-Ray union

class LocusPovTest : public LocusTest {
protected:
    // Two particles over three snapshots; particle 1 rests between snapshots 1 and 2.
    void Capture(SnapChain& chain) {
        chain.Fill(0, {{0, 0, 0, 1, 1, 0, 0}, {0, 1, 0, 2, 0, 0, 0}});
        chain.Fill(1, {{1, 0, 0, 1, 1, 0, 0}, {0, 2, 0, 2, 0, 0, 0}});
        chain.Fill(2, {{2, 0, 0, 1, 1, 0, 0}, {0, 2, 0, 2, 0, 0, 0}});
        Data().LocusString.valueText = "0-1";
        for (int i = 0; i < 3; ++i) locus->UpdateForFrame(chain[i], 0.0, 0.0f);
    }
};

TEST_F(LocusPovTest, DefaultsGivePlainTubesWithTheConstantPigment) {
    SnapChain chain(3);
    Capture(chain);
    Data().texture.AlphaLine.value = 0.5f;
    std::string text;
    locus->WritePov(text, 2, 0.0f);
    EXPECT_EQ(text,
              "#declare F_tmp=finish{ diffuse 0 specular 0 emission 1}\n"
              "#declare LOCUS_Locus00=union{\n"
              "TUBE(<0.0000,0.0000,0.0000>,<1.0000,0.0000,0.0000>,0.008)\n"
              "TUBE(<0.0000,1.0000,0.0000>,<0.0000,2.0000,0.0000>,0.008)\n"
              "TUBE(<1.0000,0.0000,0.0000>,<2.0000,0.0000,0.0000>,0.008)\n"
              "pigment { rgbt <0.800,0.800,0.800,0.500>}\n"
              "finish { F_tmp}\n"
              "no_shadow}\n");
    EXPECT_EQ(locus->unionName, "LOCUS_Locus00");
    // The same trail written again gives the same text.
    std::string again;
    locus->WritePov(again, 2, 0.0f);
    EXPECT_EQ(again, text);

    std::string objects;
    lists[1]->WritePovObjects(objects, 0.0, false, 2, Pose());
    EXPECT_EQ(objects, "object {\t\nLOCUS_Locus00\n}\n");
    objects.clear();
    lists[1]->WritePovObjects(objects, 0.0, true, 2, Pose());
    EXPECT_EQ(objects, "");  // a world-fixed trail stays out of shifted copies
}

TEST_F(LocusPovTest, CurveOnColoursEachSegmentAtItsOlderEnd) {
    SnapChain chain(3);
    Capture(chain);
    Data().LocusLength.value = 2;
    Data().colorParams[0]->UseColorCurve.value = true;
    float green[4], middle[4];
    locus->TrailColor(0.0, green);
    locus->TrailColor(0.5, middle);
    std::string text;
    locus->WritePov(text, 2, 0.0f);
    const std::string g = PovColor(green, 3, true, false), m = PovColor(middle, 3, true, false);
    EXPECT_EQ(g, "rgb <0.000,1.000,0.000>");
    EXPECT_EQ(text, "#declare F_tmp=finish{ diffuse 0 specular 0 emission 1}\n"
                    "#declare LOCUS_Locus00=union{\n"
                    "TUBECLR(<0.0000,0.0000,0.0000>,<1.0000,0.0000,0.0000>,0.008," + g + ", F_tmp)\n"
                    "TUBECLR(<0.0000,1.0000,0.0000>,<0.0000,2.0000,0.0000>,0.008," + g + ", F_tmp)\n"
                    "TUBECLR(<1.0000,0.0000,0.0000>,<2.0000,0.0000,0.0000>,0.008," + m + ", F_tmp)\n"
                    "no_shadow}\n");
}

TEST_F(LocusPovTest, SubFrameWritesThePartialFirstSegmentAndTheHead) {
    SnapChain chain(3);
    Capture(chain);
    // Velocities for every sample (a sub-frame at each snapshot).
    for (int i = 0; i < 3; ++i) locus->UpdateForFrame(chain[i], 0.0, 1.0f);
    Data().LocusLength.value = 1;
    Data().texture.CastShadow.value = 1;
    locus->Sample(2).t1 = 16.0;  // snapshot 2's interval is two: e = 0.5 at offset 1
    std::string text;
    locus->WritePov(text, 2, 1.0f);
    // The first segment starts half-way along sample 0's motion (particle 0 is then at
    // sample 1's position and writes nothing); particle 1 rests after sample 1.
    EXPECT_EQ(text, "#declare F_tmp=finish{ diffuse 0 specular 0 emission 1}\n"
                    "#declare LOCUS_Locus00=union{\n"
                    "TUBECLR(<0.0000,1.0000,0.0000>,<0.0000,2.0000,0.0000>,0.008000,rgb <0.800,0.800,0.800>, F_tmp)\n"
                    "TUBE(<1.0000,0.0000,0.0000>,<2.0000,0.0000,0.0000>,0.008)\n"
                    "TUBECLR(<2.0000,0.0000,0.0000>,<3.0000,0.0000,0.0000>,0.008000,rgb <0.800,0.800,0.800>, F_tmp)\n"
                    "pigment { rgb <0.800,0.800,0.800>}\n"
                    "finish { F_tmp}\n"
                    "}\n");
    EXPECT_FLOAT_EQ(locus->tailPosition, 1.5f);
    EXPECT_FLOAT_EQ(locus->headPosition, 2.5f);
}

TEST_F(LocusPovTest, AnEmptyTrailIsAUnionWithoutTubes) {
    std::string text;
    locus->WritePov(text, 5, 0.5f);
    EXPECT_EQ(text, "#declare F_tmp=finish{ diffuse 0 specular 0 emission 1}\n"
                    "#declare LOCUS_Locus00=union{\n"
                    "pigment { rgb <0.800,0.800,0.800>}\n"
                    "finish { F_tmp}\n"
                    "no_shadow}\n");
}

TEST_F(LocusPovTest, TheUnionRendersWithTheTubeMacros) {
    SnapChain chain(3);
    Capture(chain);  // with a resting particle
    std::string scene =
        "#version 3.7;\n"
        "global_settings { assumed_gamma 1.0 }\n"
        "camera { location <1,1,-6> look_at <1,1,0> }\n"
        "light_source { <0,5,-10> color rgb 1 }\n"
        "#macro TUBE(P0, P1, R) cylinder { P0, P1, R } sphere { P1, R } #end\n"
        "#macro TUBECLR(P0, P1, R, CLR, F_tmp) cylinder { P0, P1, R pigment { CLR } finish { F_tmp } } #end\n"
        "#macro TUBECLRN(P0, P1, R, CLR, F_tmp, N_tmp) cylinder { P0, P1, R pigment { CLR } finish { F_tmp } "
        "normal { N_tmp } } #end\n";
    Data().texture.WidthLine.value = 50;
    locus->WritePov(scene, 2, 0.0f);
    lists[1]->WritePovObjects(scene, 0.0, false, 0, Pose());
    Data().colorParams[0]->UseColorCurve.value = true;
    Data().texture.NormalPattern[0].value = NORMAL_BUMPS;
    std::string coloured;
    locus->WritePov(coloured, 2, 0.0f);
    ASSERT_NE(coloured.find("TUBECLRN("), std::string::npos);
    scene += coloured;
    tv3test::PpmImage image;
    ASSERT_EQ(tv3test::RenderPovScene(scene, 64, 64, image), "");
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) lit += image.Sum(x, y) > 60 ? 1 : 0;
    }
    EXPECT_GT(lit, 10);  // the tubes show against the black background
}

}  // namespace
