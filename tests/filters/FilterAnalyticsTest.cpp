// The Analytics filter: the centres of the displayed frame against sums computed here, the
// Custom script, the first-valid rule and the per-filter cache by frame and type.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterAnalytics.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PostRecorder.h"

namespace {

// Checks how a filter list reduces a displayed frame to six analytics values. Each test adds
// filters through the fixture, builds frames of four fixed particles and passes them to
// RunAnalytics on lists[2], then reads the outcome from the list's AnalyticsValues or the filter's
// AnalyticsResults. Expected centres are summed separately in double precision, so the filter is
// never its own reference. The fixture keeps frames and their source data until teardown, which
// lets a test pass one frame repeatedly and see whether the work is redone or skipped.
const std::vector<float> kPositions = {1, 2, 3, 4, -2, 0, 10, 5, 7, -3, 1, 2};

class AnalyticsTest : public filtertest::FilterListsTest {
protected:
    void TearDown() override {
        // The vector holds raw pointers, so frames must be released by hand; this runs while
        // attributes and snaps, being members, are still alive.
        for (SnapFrame_cls* frame : frames) SnapFrame_cls::Release(frame);
        FilterListsTest::TearDown();
    }
    // A frame of the four particles, with value1 when weights are given.
    SnapFrame_cls* Frame(const std::vector<float>& weights = {}) {
        auto snap = std::make_unique<SnapData_cls>();
        // HasValue1 is set before Allocate and the arrays are filled after it, since the copies
        // need storage for 12 position floats and, when given, 4 weights.
        snap->HasValue1 = weights.empty() ? 0 : 1;
        snap->Allocate(4);
        std::copy(kPositions.begin(), kPositions.end(), snap->Positions.get());
        if (!weights.empty()) std::copy(weights.begin(), weights.end(), snap->Value1.get());
        SnapFrame_cls* frame = SnapFrame_cls::Build(snap.get(), attributes.pointers, 0.0f, 1, 0.0, 0, true, {});
        // Moving the unique_ptr leaves the SnapData at the address Build was given, and it
        // outlives the frame that TearDown releases.
        snaps.push_back(std::move(snap));
        frames.push_back(frame);
        return frame;
    }
    static std::array<double, 3> Mean(const std::vector<float>& w) {
        std::array<double, 3> sums{};
        double total = 0;
        for (int k = 0; k < 4; ++k) {
            // A non-empty w must hold four entries. Without weights each particle counts 1, which
            // gives (12/4, 6/4, 12/4) = (3, 1.5, 3).
            const double weight = w.empty() ? 1 : w[k];
            total += weight;
            for (int a = 0; a < 3; ++a) sums[a] += weight * kPositions[3 * k + a];
        }
        // Weights that sum to zero would divide by zero here, so that case is compared with
        // Mean({}) instead.
        for (double& s : sums) s /= total;
        return sums;
    }
    FilterAnalytics_cls& AddAnalytics() { return static_cast<FilterAnalytics_cls&>(Add(FILTER_ANALYTICS)); }
    static void ExpectPoint(const std::array<float, 6>& results, const std::array<double, 3>& point) {
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(results[a], point[a], 1e-5) << a;
    }

    frametest::Attributes attributes;
    std::vector<std::unique_ptr<SnapData_cls>> snaps;
    std::vector<SnapFrame_cls*> frames;
};

TEST_F(AnalyticsTest, NewFilterGivesTheMeanAndTheListsValues) {
    FilterAnalytics_cls& analytics = AddAnalytics();
    EXPECT_EQ(analytics.AnalyticsData()->AnalyticsType.value, 1u);
    EXPECT_EQ(std::count(analytics.AnalyticsData()->Expression.valueText.begin(),
                         analytics.AnalyticsData()->Expression.valueText.end(), '\n'),
              8);
    lists[2]->RunAnalytics(nullptr);  // no displayed frame: nothing computed
    EXPECT_EQ(lists[2]->AnalyticsValues, (std::array<float, 6>{}));
    lists[2]->RunAnalytics(Frame());
    ExpectPoint(lists[2]->AnalyticsValues, Mean({}));
    // A centre has three coordinates; the values after them stay 0.
    EXPECT_EQ(lists[2]->AnalyticsValues[3], 0.0f);
    EXPECT_EQ(lists[2]->GetAnalyticsValues().size(), 6u);
}

TEST_F(AnalyticsTest, WeightedCenterDividesByTheSumOfTheWeights) {
    FilterAnalytics_cls& analytics = AddAnalytics();
    analytics.AnalyticsData()->AnalyticsType.value = FilterAnalyticsData_cls::WEIGHTED_CENTER;
    // Equal weights cancel out: x is 24/8 = 3, the same as the plain mean.
    lists[2]->RunAnalytics(Frame({2, 2, 2, 2}));
    ExpectPoint(lists[2]->AnalyticsValues, Mean({}));
    const std::vector<float> weights = {1, 3, 0.5f, 2};
    lists[2]->RunAnalytics(Frame(weights));
    // These weights sum to 6.5, so x becomes (1 + 12 + 5 - 6) / 6.5, about 1.85, well apart from
    // the plain 3.
    ExpectPoint(lists[2]->AnalyticsValues, Mean(weights));
    lists[2]->RunAnalytics(Frame({1, -1, 2, -2}));  // a zero sum: the plain mean
    ExpectPoint(lists[2]->AnalyticsValues, Mean({}));
    lists[2]->RunAnalytics(Frame());  // no value1: the plain mean
    ExpectPoint(lists[2]->AnalyticsValues, Mean({}));
}

TEST_F(AnalyticsTest, OnlyTheFirstValidFilterComputes) {
    FilterAnalytics_cls& invalid = AddAnalytics();
    invalid.GetData()->FilterValid.value = false;
    FilterAnalytics_cls& first = AddAnalytics();
    FilterAnalytics_cls& second = AddAnalytics();
    lists[2]->RunAnalytics(Frame());
    ExpectPoint(first.AnalyticsData()->AnalyticsResults, Mean({}));
    // Zeros here show that the later valid filter was not run at all, as a computed mean would be
    // (3, 1.5, 3).
    EXPECT_EQ(second.AnalyticsData()->AnalyticsResults, (std::array<float, 6>{}));
    EXPECT_EQ(invalid.AnalyticsData()->AnalyticsResults, (std::array<float, 6>{}));
}

TEST_F(AnalyticsTest, TypesComputeAtOnceOnOneFrameAndAnUnchangedFrameIsSkipped) {
    FilterAnalytics_cls& analytics = AddAnalytics();
    FilterAnalyticsData_cls& data = *analytics.AnalyticsData();
    const std::vector<float> weights = {1, 3, 0.5f, 2};
    SnapFrame_cls* frame = Frame(weights);
    lists[2]->RunAnalytics(frame);
    ExpectPoint(data.AnalyticsResults, Mean({}));
    data.AnalyticsType.value = FilterAnalyticsData_cls::WEIGHTED_CENTER;
    // The frame is the same one, so a cache keyed by frame alone would leave the plain mean in
    // place.
    lists[2]->RunAnalytics(frame);
    ExpectPoint(data.AnalyticsResults, Mean(weights));
    data.AnalyticsType.value = FilterAnalyticsData_cls::CENTER;
    lists[2]->RunAnalytics(frame);
    ExpectPoint(data.AnalyticsResults, Mean({}));
    // The same frame and type again: the pass is skipped (the results stand as they are).
    data.AnalyticsResults[0] = 99;
    lists[2]->RunAnalytics(frame);
    // Recomputing would have put the mean x of 3 back, so a surviving 99 proves the skip.
    EXPECT_EQ(data.AnalyticsResults[0], 99.0f);
}

TEST_F(AnalyticsTest, CustomScriptResultsAndErrors) {
    FilterAnalytics_cls& analytics = AddAnalytics();
    FilterAnalyticsData_cls& data = *analytics.AnalyticsData();
    data.AnalyticsType.value = FilterAnalyticsData_cls::CUSTOM;
    SnapFrame_cls* frame = Frame();
    data.Expression.valueText = "return 1,2,3,4,5,6";
    lists[2]->RunAnalytics(frame);
    EXPECT_EQ(lists[2]->AnalyticsValues, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
    data.Expression.valueText = "return PNum, 'x'";
    // PNum is the particle count, 4. The string yields 0, and so do the four values not returned,
    // so nothing remains of the earlier 1 to 6.
    lists[2]->RunAnalytics(frame);
    EXPECT_EQ(lists[2]->AnalyticsValues, (std::array<float, 6>{4, 0, 0, 0, 0, 0}));

    tv3test::PostRecorder posts;
    // This text compiles but fails when run, unlike the one further down that fails to compile.
    data.Expression.valueText = "return nil + 1";
    lists[2]->RunAnalytics(frame);
    // The second run on the same frame must report again, hence two lines: a failing script is not
    // skipped as an unchanged centre is. The values of the last good run stay.
    lists[2]->RunAnalytics(frame);
    EXPECT_EQ(lists[2]->AnalyticsValues, (std::array<float, 6>{4, 0, 0, 0, 0, 0}));
    const auto lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_NE(line.find("FilterAnalysis::"), std::string::npos) << line;

    // A text that does not compile is reported with the compiler's message.
    data.Expression.valueText = "return (";
    lists[2]->RunAnalytics(frame);
    const auto compileLines = posts.TakeLogLines();
    ASSERT_EQ(compileLines.size(), 1u);
    EXPECT_NE(compileLines[0].find("unexpected symbol"), std::string::npos) << compileLines[0];
    EXPECT_NE(compileLines[0].find("FilterAnalysis::"), std::string::npos) << compileLines[0];
}

}  // namespace
