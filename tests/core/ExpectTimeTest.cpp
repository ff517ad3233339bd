/*
 * Checks how durations in milliseconds become texts and how a total run time is projected from
 * elapsed time and a percentage. Two tables go through static functions; the last test presets the
 * stopwatch of a derived object and reads the same kinds of text from its state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ExpectTime.h"

namespace {

constexpr int64_t kSec = 1000, kMin = 60 * kSec, kHour = 60 * kMin, kDay = 24 * kHour;

}  // namespace

TEST(ExpectTime, DurationTextTable) {
    struct Case {
        int64_t ms;
        const char* text;
    };
    // Seconds are cut, not rounded, so 59999 ms gives 59sec. Larger units that are zero drop out,
    // but the seconds stay, as in 1day0sec.
    const Case cases[] = {
        {0, "0sec"},
        {999, "0sec"},
        {59999, "59sec"},
        {kMin, "1min0sec"},
        {kHour, "1hour0sec"},
        {kHour + 2 * kMin + 3 * kSec, "1hour2min3sec"},
        {kDay + kHour + kMin + kSec, "1day1hour1min1sec"},
        {kDay, "1day0sec"},
        {3 * kDay + 5 * kSec, "3day5sec"},
        {-5, "0sec"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpectTime_cls::DurationText(c.ms), c.text) << c.ms;
}

TEST(ExpectTime, ExpectedTextIsTheProjectedTotal) {
    struct Case {
        int64_t elapsed;
        double percent;
        const char* text;
    };
    // The total is elapsed * 100 / percent: 90 s at 25 % gives 360 s, or 6min0sec. Zero, negative
    // and NaN percentages allow no projection.
    const Case cases[] = {
        {60 * kSec, 0.0, "estimating..."},
        {60 * kSec, 50.0, "2min0sec"},
        {10 * kSec, 100.0, "10sec"},
        {90 * kSec, 25.0, "6min0sec"},
        {1 * kSec, 3.0, "33sec"},  // 33333 ms, truncated
        {10 * kSec, -5.0, "estimating..."},
        {10 * kSec, std::nan(""), "estimating..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpectTime_cls::ExpectedTextFor(c.elapsed, c.percent), c.text)
            << c.elapsed << " ms at " << c.percent << " %";
    }
    // Absurd projections stay well-defined texts.
    const std::string huge = ExpectTime_cls::ExpectedTextFor(std::numeric_limits<int64_t>::max() / 2, 1e-300);
    EXPECT_NE(huge.find("day"), std::string::npos) << huge;
}

TEST(ExpectTime, TextsFollowTheRunsStopwatch) {
    struct Run : ExpectTime_cls {};
    Run run;
    // The argument counts as time already elapsed.
    run.RestartStopwatch(kHour + 2 * kMin + 3 * kSec);
    EXPECT_EQ(run.ElapsedText(), "1hour2min3sec");
    run.RestartStopwatch(60 * kSec);
    EXPECT_EQ(run.ExpectedText(50.0), "2min0sec");
    EXPECT_EQ(run.ExpectedText(0.0), "estimating...");
    run.RestartStopwatch();
    EXPECT_EQ(run.ElapsedText(), "0sec");
}
