// The time values the parameter rows draw from, copied from the time line.
#include <gtest/gtest.h>

#include "params/ParamTimeCache.h"
#include "params/TimeLine.h"

namespace {

// With 4 sub-frames to a frame, frame 50 and sub-frame 2 make 50 + 2/4 = 50.5 frames, divided by
// the scene length of 200. The work area start is built the same way: 20 + 2/4 = 20.5.
TEST(ParamTimeCache, CopiesTheAreasAndNormalisesTheCursor) {
    TimeLine_cls line;
    line.TimeMaxFrame.value = 200;
    line.TimeAnimInterp.value = 4;
    line.TimeWorkAreaMin.value = 20;
    line.TimeWorkAreaMax.value = 180;
    line.TimeWorkAreaSubMin.value = 2;
    line.TimeWorkAreaSubMax.value = 4;  // equal to the sub-frames: cached as 0
    line.TimeActiveAreaMin.value = 10;
    line.TImeActiveAreaMax.value = 100;
    line.currentFrame = 50;
    line.currentSubFrame = 2;
    FillParamTimeCache(line);
    const ParamTimeValues& c = ParamTimeCache;
    EXPECT_EQ(c.sceneLength, 200);
    EXPECT_EQ(c.workAreaSubStart, 2);
    EXPECT_EQ(c.workAreaSubEnd, 0);
    EXPECT_DOUBLE_EQ(c.cursorTime, 50.5 / 200);
    EXPECT_DOUBLE_EQ(c.cursorTimeCopy, c.cursorTime);
    EXPECT_DOUBLE_EQ(c.activeAreaStartNT, 0.05);
    EXPECT_DOUBLE_EQ(c.activeAreaEndNT, 0.5);
    EXPECT_DOUBLE_EQ(c.workAreaStartNT, 0.1);
    EXPECT_DOUBLE_EQ(c.workAreaEndNT, 0.9);
    EXPECT_DOUBLE_EQ(c.workAreaSubStartNT, 20.5 / 200);
    EXPECT_DOUBLE_EQ(c.workAreaSubEndNT, 0.9);

    // Motion-blur sampling adds the sample's offset; the cursor never passes 1.
    line.blurSampling = true;
    // Sample 2 of 4 over a span of 0.5 adds 0.25 sub-frames, which is 0.25/4 = 0.0625 frames.
    line.blurSample = 2;
    line.blurSamples = 4;
    line.blurSpan = 0.5f;
    FillParamTimeCache(line);
    EXPECT_DOUBLE_EQ(ParamTimeCache.cursorTime, (50.5 + 0.25 / 4) / 200);
    // The sub-frame and the blur offset still count here, so the sum passes 200 and the quotient
    // has to be clamped to 1.
    line.currentFrame = 200;
    FillParamTimeCache(line);
    EXPECT_DOUBLE_EQ(ParamTimeCache.cursorTime, 1.0);
}

TEST(ParamTimeCache, ASceneOfLengthZeroPutsTheCursorAtZero) {
    TimeLine_cls line;
    // Dividing by this length would give infinity or NaN; the normalised values must come out as 0
    // instead, even with the cursor on frame 5.
    line.TimeMaxFrame.value = 0;
    line.currentFrame = 5;
    FillParamTimeCache(line);
    EXPECT_EQ(ParamTimeCache.cursorTime, 0.0);
    EXPECT_EQ(ParamTimeCache.workAreaEndNT, 0.0);
}

}  // namespace
