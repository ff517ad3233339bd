// The abort checks of long drawing passes: notes once per paint, auto abort after a
// second, polls at most every 200 ms that turn a held Abort button into a stop.
#include "core/LongTaskAbort.h"

#include "core/TaskStopwatch.h"

#include <gtest/gtest.h>

#include "tests/support/AbortState.h"

namespace {

class LongTaskAbortTest : public ::testing::Test {
protected:
    void SetUp() override {
        LongTaskAbortHooks hooks;
        hooks.refreshStatus = [this] { ++refreshes; };
        hooks.abortButtonPressed = [this] { return buttonHeld; };
        hooks.isPlaying = [this] { return playing; };
        hooks.stopPlaying = [this] {
            ++stops;
            playing = false;
        };
        SetLongTaskAbortHooks(hooks);
    }

    tv3test::ScopedAbortState abortState;
    int refreshes = 0;
    int stops = 0;
    bool buttonHeld = false;
    bool playing = false;
};

TEST_F(LongTaskAbortTest, NothingRequestedNothingStops) {
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(CheckLongTaskAbort());
    EXPECT_EQ(TakeAbortNotes(), "");
    EXPECT_EQ(AbortNoteCount, 0);
}

TEST_F(LongTaskAbortTest, ForcedAbortIsNotedOncePerPaint) {
    AbortRequested = true;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_EQ(AbortNoteText, "Forced Abort. ");
    // The next paint starts afresh; notes not yet shown stay until the view takes them.
    BeginLongTaskAbortChecks();
    EXPECT_FALSE(AbortRequested);
    EXPECT_FALSE(CheckLongTaskAbort());
    AbortRequested = true;
    EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_EQ(TakeAbortNotes(), "Forced Abort. Forced Abort. ");
    EXPECT_EQ(AbortNoteText, "");
}

TEST_F(LongTaskAbortTest, AutoAbortAfterOneSecondIsNotedOnce) {
    AutoAbortEnabled = true;
    TaskStopwatch.Start(900);
    EXPECT_FALSE(CheckLongTaskAbort());
    TaskStopwatch.Start(1001);
    EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_TRUE(AbortRequested);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_EQ(TakeAbortNotes(), "Auto Aborted. ");  // no "Forced Abort. " after it
    EXPECT_EQ(AbortNoteCount, 1);
}

TEST_F(LongTaskAbortTest, LongPassWithoutAutoAbortGoesOn) {
    TaskStopwatch.Start(60000);
    EXPECT_FALSE(CheckLongTaskAbort());
}

TEST_F(LongTaskAbortTest, PollsCloserThan200msDoNothing) {
    TaskStopwatch.Start(150);
    buttonHeld = true;
    PollLongTaskAbort();
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(AbortRequested);

    TaskStopwatch.Start(250);
    PollLongTaskAbort();
    EXPECT_EQ(refreshes, 1);
    EXPECT_GE(LastAbortPoll, 250);
    EXPECT_TRUE(AbortRequested);
    PollLongTaskAbort();  // right after the last one
    EXPECT_EQ(refreshes, 1);
}

TEST_F(LongTaskAbortTest, HeldAbortButtonStopsPlaybackOnce) {
    playing = true;
    TaskStopwatch.Start(300);
    PollLongTaskAbort();
    EXPECT_EQ(stops, 0);  // button not held

    buttonHeld = true;
    TaskStopwatch.Start(600);
    LastAbortPoll = 0;
    PollLongTaskAbort();
    EXPECT_TRUE(AbortRequested);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_EQ(TakeAbortNotes(), "Forced Abort. ");

    TaskStopwatch.Start(900);
    LastAbortPoll = 0;
    PollLongTaskAbort();
    EXPECT_EQ(stops, 1);  // no longer playing
}

TEST_F(LongTaskAbortTest, ClickBetweenPaintsStopsPlaybackAtTheNextPoll) {
    playing = true;
    AbortRequested = true;  // the button's own click handler
    TaskStopwatch.Start(500);
    PollLongTaskAbort();
    EXPECT_EQ(stops, 1);
}

TEST_F(LongTaskAbortTest, PollWithoutHooksIsHarmless) {
    SetLongTaskAbortHooks({});
    TaskStopwatch.Start(500);
    AbortRequested = true;
    PollLongTaskAbort();
    EXPECT_TRUE(AbortRequested);
}

TEST(TaskStopwatchTest, StartsAtTheGivenOffset) {
    ProcessStopwatch watch;
    watch.Start(5000);
    const long t = watch.Time();
    EXPECT_GE(t, 5000);
    EXPECT_LT(t, 6000);
    watch.Start();
    EXPECT_LT(watch.Time(), 1000);
}

}  // namespace
