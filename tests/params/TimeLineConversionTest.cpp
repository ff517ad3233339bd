// The time line's conversions: frame positions to normalised and data time, the remap,
// motion-blur offsets, work-area ends, position normalisation and stepped frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/KeyTiming.h"
#include "tests/params/ParamGroupTestSupport.h"
#include "tests/params/TimeLineTestSupport.h"

namespace {

using paramtest::KeySpec;
using timelinetest::TimeLineTest;

TEST_F(TimeLineTest, DefaultsDescribeAHundredFrameScene) {
    EXPECT_EQ(timeLine->SceneLength(), 100);
    EXPECT_EQ(timeLine->SubFrames(), 1);
    EXPECT_EQ(timeLine->PlayStep(), 1);
    EXPECT_EQ(timeLine->TimeWorkAreaMin.value, 0);
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 100);
    EXPECT_EQ(timeLine->TimeActiveAreaMin.value, 0);
    EXPECT_EQ(timeLine->TImeActiveAreaMax.value, 100);
    EXPECT_FALSE(timeLine->TimeRepeat.value);
    EXPECT_EQ(timeLine->prefetchCount, 3);
    EXPECT_EQ(timeLine->framePeriodMs, 30);
    EXPECT_EQ(timeLine->remapGroup->name, "Time Remap");
    ASSERT_EQ(timeLine->remapGroup->TrackCount(), 1);
    EXPECT_EQ(timeLine->remapGroup->tracks[0].name, "Time Remap Time");
    EXPECT_EQ(timeLine->remapGroup->tracks[0].refreshFlags, 0x4806u);
    EXPECT_FALSE(timeLine->remapGroup->tracks[0].TimeDependent());
    // Set to a wrong value first, so the 0.01 below can only come from SetSceneLength. It shows
    // that the width is worked out even when the length is the 100 the scene already has.
    KeySnapWidth = 0.5;
    timeLine->SetSceneLength(100);
    EXPECT_DOUBLE_EQ(KeySnapWidth, 0.01);
    EXPECT_EQ(KeySnapCount, 100);
}

// One position with its expected normalised time (`nt`, the share of the scene) and data time (in
// frames).
struct ConversionCase {
    std::string name;
    int length;
    int subFrames;
    int frame;
    int subFrame;
    int blurSample;  // -1: not sampling
    double nt;
    double dataTime;
};

// Data time is the frame plus the sub-frame over S, and nt is that over the scene length: frame
// 10, sub-frame 2 of 4 gives 10.5 and 0.105. A blur offset is divided by S as well, so sample 3
// adds 0.375 / 4 = 0.09375 of a frame.
TEST_F(TimeLineTest, FramePositionsConvertToNormalisedAndDataTime) {
    const std::vector<ConversionCase> cases = {
        {"length 100, 4 sub-frames, frame 10 sub-frame 2", 100, 4, 10, 2, -1, 0.105, 10.5},
        {"defaults, frame 50", 100, 1, 50, 0, -1, 0.5, 50.0},
        {"blur sample 3 adds 0.375 / S", 100, 4, 10, 2, 3, (10.5 + 0.375 / 4) / 100, 10.5 + 0.375 / 4},
        {"blur sample 3, one sub-frame", 100, 1, 10, 0, 3, 0.10375, 10.375},
        {"blur sample 0 adds nothing", 100, 1, 10, 0, 0, 0.1, 10.0},
        {"beyond the scene: nt capped at 1, data time not", 100, 1, 120, 0, -1, 1.0, 120.0},
        {"scene length 0 makes every nt 0", 0, 1, 5, 0, -1, 0.0, 5.0},
        {"a damaged sub-frame count of 0 counts as 1", 100, 0, 10, 0, -1, 0.1, 10.0},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene(c.length, c.subFrames);
        At(c.frame, c.subFrame);
        // Both blur fields are set in every case because the time line is shared by the whole
        // table; a sample left over would shift the cases after it.
        timeLine->blurSampling = c.blurSample >= 0;
        timeLine->blurSample = c.blurSample >= 0 ? c.blurSample : 0;
        EXPECT_DOUBLE_EQ(timeLine->GetNormalizedTime(c.frame, c.subFrame, c.blurSample), c.nt);
        // For frame -1 the other two arguments do not count: zeros are passed here, yet the stored
        // sub-frame and blur sample must show in the result.
        EXPECT_DOUBLE_EQ(timeLine->GetNormalizedTime(-1, 0, 0), c.nt);  // the current position
        EXPECT_DOUBLE_EQ(timeLine->GetDataTime(c.frame, c.subFrame, c.blurSample), c.dataTime);
        EXPECT_DOUBLE_EQ(timeLine->GetDataTime(), c.dataTime);
        // The data frame leaves out sub-frame and blur, and like the data time it is not capped:
        // 120 stays 120 in a scene of 100.
        EXPECT_EQ(timeLine->GetDataFrame(c.frame, c.subFrame), c.frame);
    }
}

TEST_F(TimeLineTest, ActiveAreaEndsAsNormalisedTimeAreNotCapped) {
    Scene(100);
    timeLine->TimeActiveAreaMin.value = 20;
    timeLine->TImeActiveAreaMax.value = 150;
    // Below zero the frame argument is a code: -1 is the current position, -2 the start of the
    // active area and -3 its end. The end gives 150 / 100 = 1.5, where an ordinary frame 120 is
    // capped at 1.
    EXPECT_DOUBLE_EQ(timeLine->GetNormalizedTime(-2, 0, 0), 0.2);
    EXPECT_DOUBLE_EQ(timeLine->GetNormalizedTime(-3, 0, 0), 1.5);
}

// Four samples an eighth of a frame apart, so the last lies at 0.375 and half a frame is not
// reached. Sample -1 means the stored one.
TEST_F(TimeLineTest, MotionBlurSamplesSpreadOverHalfAFrame) {
    const std::vector<double> expected = {0.0, 0.125, 0.25, 0.375};
    for (int sample = 0; sample < 4; ++sample) EXPECT_DOUBLE_EQ(timeLine->MotionBlurOffset(sample), expected[sample]);
    timeLine->blurSample = 2;
    EXPECT_DOUBLE_EQ(timeLine->MotionBlurOffset(-1), 0.25);
}

TEST_F(TimeLineTest, DataFramesAndTimesNeverGoBelowZero) {
    Scene(100);
    // -7 is none of the codes, so it is treated as a frame before the scene and raised to 0, while
    // -1 below still means the current frame.
    EXPECT_EQ(timeLine->GetDataFrame(-7, 0), 0);
    EXPECT_DOUBLE_EQ(timeLine->GetDataTime(-7, 0, 0), 0.0);
    At(12);
    EXPECT_EQ(timeLine->GetDataFrame(-1, 0), 12);
}

struct RemapCase {
    std::string name;
    double remapValue;
    double dataTime;
    int dataFrame;
};

// Cutting 41.999995 to a whole number would show frame 41, one too early, so a value this close
// below a whole frame is raised to it first. 41.5 is not close enough: it stays, and its frame is
// 41.
TEST_F(TimeLineTest, RemappedDataTimeSnapsToAWholeFrameJustBelowIt) {
    Scene(100);
    At(10);
    timeLine->TimeUseTimeRemap.value = true;
    const std::vector<RemapCase> cases = {
        {"just below 42 means 42", 41.999995, 42.0, 42},
        {"a fraction stays", 41.5, 41.5, 41},
        {"negative becomes 0", -3.0, 0.0, 0},
        {"whole values stay", 7.0, 7.0, 7},
    };
    for (const RemapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A single key gives the same remapped time at every frame, so the result depends on that
        // value alone.
        grouptest::SetKeys(timeLine->remapGroup->tracks[0], {{0.0, c.remapValue}});
        EXPECT_DOUBLE_EQ(timeLine->GetDataTime(), c.dataTime);
        EXPECT_EQ(timeLine->GetDataFrame(-1, 0), c.dataFrame);
    }
}

TEST_F(TimeLineTest, RemapCurveIsReadAtTheNormalisedTimeIncludingTheBlurSample) {
    Scene(100);
    timeLine->TimeUseTimeRemap.value = true;
    Parameter_cls& remap = timeLine->remapGroup->tracks[0];
    // The remap track is not time dependent by default, so this must be on for the curve to follow
    // the frame.
    remap.timeDepend.value = true;
    // The curve runs at double speed: frame 10 of 100 is nt 0.1 and reads 20, frame 25 reads 50.
    grouptest::SetKeys(remap, {{0.0, 0.0}, {1.0, 200.0}});
    At(10);
    EXPECT_NEAR(timeLine->GetDataTime(), 20.0, 1e-9);
    EXPECT_EQ(timeLine->GetDataFrame(25, 0), 50);
    timeLine->blurSampling = true;
    timeLine->blurSample = 2;  // 0.25 frame later
    // A quarter frame is 0.0025 of the scene, and 0.0025 * 200 adds 0.5.
    EXPECT_NEAR(timeLine->GetDataTime(), 20.5, 1e-9);
}

TEST_F(TimeLineTest, WorkAreaEndsAndProgress) {
    Scene(100, 4);
    WorkArea(10, 50, 2, 3);
    // (10 + 2 / 4) / 100 for the start, (50 + 3 / 4) / 100 for the end.
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaStartNT(), 0.105);
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaEndNT(), 0.5075);
    At(30);
    // Progress is a percentage of the work area, not of the scene: frame 30 is about 48.4 percent
    // of the way.
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaProgress(), (0.3 - 0.105) / (0.5075 - 0.105) * 100.0);

    WorkArea(10, 50, 4, 7);  // sub-frames not below S do not count
    // A sub-frame of 4 with S = 4 is dropped, not carried into the next frame: the start is 0.1,
    // not 0.11.
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaStartNT(), 0.1);
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaEndNT(), 0.5);

    WorkArea(100, 100, 0, 3);  // end capped at 1
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaEndNT(), 1.0);

    WorkArea(30, 30);
    // Start and end coincide, so there is no span to divide by and the progress is 0.
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaProgress(), 0.0);
    Scene(0);
    WorkArea(0, 10);
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaStartNT(), 0.0);
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaEndNT(), 0.0);
    EXPECT_DOUBLE_EQ(timeLine->GetWorkAreaProgress(), 0.0);
}

// An area end follows the scene length only while it equals the length set by the call before. The
// order of the calls therefore matters: the step back to 100 below is what makes the ends match
// and move to 300.
TEST_F(TimeLineTest, SceneLengthMovesOnlyAreaEndsThatSatOnThePreviousLength) {
    // The first call compares with 99: the ends at 100 stay.
    timeLine->SetSceneLength(200);
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 100);
    EXPECT_EQ(timeLine->TImeActiveAreaMax.value, 100);
    EXPECT_EQ(KeySnapCount, 200);
    EXPECT_DOUBLE_EQ(KeySnapWidth, 1.0 / 200);
    EXPECT_GE(host.panelRefreshes, 1);
    EXPECT_GE(host.playControlUpdates, 1);

    timeLine->SetSceneLength(100);
    timeLine->SetSceneLength(300);  // the ends sat on 100, the length set before
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 300);
    EXPECT_EQ(timeLine->TImeActiveAreaMax.value, 300);

    At(250);
    timeLine->TimeAnimInterp.value = 4;
    timeLine->SetSceneLength(50);  // ends lowered, the current frame back to 0
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 50);
    EXPECT_EQ(timeLine->TImeActiveAreaMax.value, 50);
    // A current frame beyond the new length goes back to 0, not to the new end.
    EXPECT_EQ(timeLine->currentFrame, 0);
    // The snap width also shrinks with the interpolation count: 1 / 50 / 4 is 0.005.
    EXPECT_DOUBLE_EQ(KeySnapWidth, 1.0 / 50 / 4);

    timeLine->SetSceneLength(0);
    EXPECT_EQ(KeySnapCount, 0);
    // A length of 0 gives a width of 1 instead of a division by zero.
    EXPECT_DOUBLE_EQ(KeySnapWidth, 1.0);
}

struct NormalizeCase {
    std::string name;
    int length, subFrames, step;
    int start, end, subStart, subEnd;
    bool repeat;
    int frameIn, subIn;
    int frameOut, subOut;
};

// A sub-frame outside 0 to S - 1 is carried into the frame first, then the result is held to the
// play range. With S = 4, frame 10 sub-frame 4 becomes 11 and 0, and sub-frame -1 becomes 9 and 3.
// A carry moves by the play step: from 10 with a step of 3 it lands on 12, not 11.
TEST_F(TimeLineTest, NormalizeFramePositionCarriesAndClampsIntoThePlayRange) {
    const std::vector<NormalizeCase> cases = {
        {"sub-frame -1 at frame 0 clamps to the range start", 100, 1, 1, 0, 100, 0, 0, false, 0, -1, 0, 0},
        {"carry forward", 100, 4, 1, 0, 100, 0, 0, false, 10, 4, 11, 0},
        {"carry backward", 100, 4, 1, 0, 100, 0, 0, false, 10, -1, 9, 3},
        {"past the scene end without repeat", 100, 1, 1, 0, 100, 0, 0, false, 100, 1, 100, 0},
        {"past the scene end with repeat", 100, 1, 1, 0, 100, 0, 0, true, 100, 1, 0, 0},
        {"clamped to the work-area end", 100, 1, 1, 10, 50, 0, 0, false, 50, 1, 50, 0},
        {"before the end's sub-frame on the end frame", 100, 4, 1, 10, 50, 0, 2, false, 50, 1, 50, 1},
        {"at the end's sub-frame", 100, 4, 1, 10, 50, 0, 2, false, 50, 3, 50, 2},
        {"past the end frame is the end", 100, 4, 1, 10, 50, 0, 2, false, 70, 1, 50, 2},
        {"end sub-frame not below S", 100, 4, 1, 10, 50, 0, 4, false, 50, 3, 50, 0},
        {"start frame keeps the start's sub-frame", 100, 4, 1, 10, 50, 2, 0, false, 10, 0, 10, 2},
        {"before the start", 100, 4, 1, 10, 50, 2, 0, false, 5, 1, 10, 0},
        {"rounded down to the play step", 100, 1, 3, 0, 100, 0, 0, false, 10, 1, 12, 0},
        {"no sub-frame at the scene end", 100, 4, 1, 0, 100, 0, 3, false, 99, 4, 100, 0},
        {"damaged counts of 0 count as 1", 100, 0, 0, 0, 100, 0, 0, false, 5, 1, 6, 0},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene(c.length, c.subFrames, c.step);
        WorkArea(c.start, c.end, c.subStart, c.subEnd);
        timeLine->TimeRepeat.value = c.repeat;
        // Copies, because the call writes the normalised position back into both arguments besides
        // returning the frame.
        int frame = c.frameIn;
        int subFrame = c.subIn;
        EXPECT_EQ(timeLine->NormalizeFramePosition(frame, subFrame), c.frameOut);
        EXPECT_EQ(frame, c.frameOut);
        EXPECT_EQ(subFrame, c.subOut);
    }
}

TEST_F(TimeLineTest, NormalizeFramePositionUsesTheCurrentFrameAndTheRangeOverride) {
    Scene(100);
    WorkArea(10, 50);
    At(7);
    int frame = -1;
    int subFrame = 1;
    // Frame -1 starts from the current frame: 7 plus the carried sub-frame is 8, which lies before
    // the work area and is raised to 10.
    EXPECT_EQ(timeLine->NormalizeFramePosition(frame, subFrame), 10);  // 8, then the start

    // The override replaces the work area of 10 to 50, so 8 and 61 both pass unchanged.
    timeLine->rangeOverride = true;
    timeLine->overrideStart = 0;
    timeLine->overrideEnd = 100;
    // The call before overwrote both variables, so they are set again each time.
    frame = -1;
    subFrame = 1;
    EXPECT_EQ(timeLine->NormalizeFramePosition(frame, subFrame), 8);
    frame = 60;
    subFrame = 1;
    EXPECT_EQ(timeLine->NormalizeFramePosition(frame, subFrame), 61);
}

struct SteppedCase {
    std::string name;
    int step;
    int start, end;
    bool repeat;
    int current;
    int count;
    // Clamping means to the work area. The scene end holds without it too: 100 plus one step stays
    // 100, or wraps to 0 with repeat.
    bool clamp;
    int expected;
};

// Without clamping a step back from 0 returns -1, so callers must expect a frame before the scene.
// A step of 5 from 12 gives 15, the multiple of 5 below 17.
TEST_F(TimeLineTest, SteppedFramesWrapOrClampAndRoundToThePlayStep) {
    const std::vector<SteppedCase> cases = {
        {"one step on", 1, 0, 100, false, 10, 1, true, 11},
        {"before 0 without clamping", 1, 0, 100, false, 0, -1, false, -1},
        {"before 0 clamped to the start", 1, 0, 100, false, 0, -1, true, 0},
        {"past the scene end", 1, 0, 100, false, 100, 1, false, 100},
        {"past the scene end with repeat", 1, 0, 100, true, 100, 1, false, 0},
        {"rounded down to the step", 5, 0, 100, false, 12, 1, false, 15},
        {"clamped to the work-area end", 1, 10, 50, false, 50, 1, true, 50},
        {"clamped to the work-area start", 1, 10, 50, false, 5, -1, true, 10},
    };
    for (const SteppedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene(100, 1, c.step);
        WorkArea(c.start, c.end);
        timeLine->TimeRepeat.value = c.repeat;
        At(c.current);
        EXPECT_EQ(timeLine->GetSteppedFrame(c.count, c.clamp), c.expected);
    }
}

}  // namespace
