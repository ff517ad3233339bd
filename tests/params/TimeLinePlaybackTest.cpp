// Playback as the main frame's idle loop drives it, with a clock that only moves when
// slept on: pacing, the ends of the play range, repeat, backward play, the motion-blur
// sample loop and the undo of a start.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/CommandItem.h"
#include "tests/params/TimeLineTestSupport.h"

namespace {

using timelinetest::TimeLineTest;

class PlaybackTest : public TimeLineTest {
protected:
    // Idle passes as the main frame runs them: a requested stop first, then one step.
    // Returns the positions shown (frame, sub-frame, blur sample), at most `passes`.
    std::vector<std::vector<int>> Run(int passes) {
        std::vector<std::vector<int>> shown;
        for (int i = 0; i < passes; ++i) {
            timeLine->ServeStopRequest();
            if (!timeLine->playing) break;
            if (timeLine->AdvancePlayback()) {
                shown.push_back({timeLine->currentFrame, timeLine->currentSubFrame, timeLine->blurSample});
                shownAtMs.push_back(clock->now);
            }
        }
        return shown;
    }

    static std::vector<int> Frames(const std::vector<std::vector<int>>& shown) {
        std::vector<int> frames;
        for (const auto& position : shown) frames.push_back(position[0]);
        return frames;
    }

    std::vector<std::int64_t> shownAtMs;
};

TEST_F(PlaybackTest, FramesAreShownAtLeastOneFramePeriodApartUpToTheSceneEnd) {
    Scene(10);
    WorkArea(0, 10);
    timeLine->StartStopAnimation(1);
    EXPECT_TRUE(timeLine->playing);
    EXPECT_EQ(Frames(Run(100)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(timeLine->playing);  // the scene end asked for the stop
    EXPECT_TRUE(WasPosted(ID_STOP_OUTPUT));
    for (std::size_t i = 1; i < shownAtMs.size(); ++i) EXPECT_GE(shownAtMs[i] - shownAtMs[i - 1], 30) << i;
    for (int sleep : clock->sleeps) EXPECT_EQ(sleep, 3);

    // A tick long overdue does not sleep at all.
    const std::size_t sleeps = clock->sleeps.size();
    clock->now += 100;
    timeLine->WaitForNextTick();
    EXPECT_EQ(clock->sleeps.size(), sleeps);
    EXPECT_EQ(timeLine->lastTickMs, clock->now);
}

TEST_F(PlaybackTest, EachShownFrameRefreshesTheViews) {
    Scene(100);
    WorkArea(0, 100);
    timeLine->StartStopAnimation(1);
    posts.Clear();
    Run(1);
    EXPECT_EQ(CountPosted(ID_TIME_CHANGED), 2);  // the frame, then the sub-frame
    EXPECT_EQ(CountPosted(ID_REDRAW_VIEWS), 1);
    EXPECT_EQ(CountPosted(ID_UPDATE_FILTERS), 1);
    EXPECT_DOUBLE_EQ(CurrentNormalizedTime, 0.01);
}

TEST_F(PlaybackTest, StartAtTheWorkAreaEndStopsAtTheFirstStep) {
    Scene(100);
    WorkArea(0, 50);
    At(50);
    timeLine->StartStopAnimation(1);
    EXPECT_TRUE(timeLine->playing);
    EXPECT_TRUE(Run(5).empty());
    EXPECT_FALSE(timeLine->playing);
    EXPECT_TRUE(WasPosted(ID_STOP_OUTPUT));
    EXPECT_TRUE(clock->sleeps.empty());
}

TEST_F(PlaybackTest, StartBeforeTheWorkAreaShowsItsStartFirst) {
    Scene(100);
    WorkArea(10, 50);
    timeLine->StartStopAnimation(1);
    EXPECT_EQ(timeLine->currentFrame, 0);
    EXPECT_EQ(Frames(Run(2)), (std::vector<int>{10, 11}));
}

TEST_F(PlaybackTest, UndoOfAStartStopsAndRestoresThePosition) {
    Scene(100, 4);
    WorkArea(0, 100);
    At(20, 2);
    timeLine->StartStopAnimation(1);
    EXPECT_EQ(Run(3), (std::vector<std::vector<int>>{{20, 3, 0}, {21, 0, 0}, {21, 1, 0}}));
    posts.Clear();
    UndoCommand();
    EXPECT_FALSE(timeLine->playing);
    EXPECT_EQ(Position(), (std::vector<int>{20, 2}));
    EXPECT_TRUE(WasPosted(ID_TIME_CHANGED));
    RedoCommand();
    EXPECT_TRUE(timeLine->playing);
}

TEST_F(PlaybackTest, StartStopWhilePlayingStops) {
    Scene(100);
    WorkArea(0, 100);
    timeLine->StartStopAnimation(1);
    Run(2);
    timeLine->StartStopAnimation(1);
    EXPECT_FALSE(timeLine->playing);
    EXPECT_EQ(timeLine->currentFrame, 2);
    EXPECT_EQ(host.playButtonUpdates, 3);  // start, the stop, StartStopAnimation itself
}

TEST_F(PlaybackTest, RepeatWrapsAtTheWorkAreaEndAndKeepsPlaying) {
    Scene(100);
    WorkArea(2, 5);
    timeLine->TimeRepeat.value = true;
    At(4);
    timeLine->StartStopAnimation(1);
    EXPECT_EQ(Frames(Run(1)), (std::vector<int>{5}));
    posts.Clear();
    EXPECT_TRUE(Run(1).empty());  // the end: wrapped instead of stopped
    EXPECT_TRUE(timeLine->playing);
    EXPECT_EQ(timeLine->currentFrame, 2);
    EXPECT_EQ(host.keepPlayingMarks, 1);
    EXPECT_TRUE(WasPosted(ID_STOP_OUTPUT));  // output commands still stop
    EXPECT_EQ(Frames(Run(3)), (std::vector<int>{3, 4, 5}));
}

TEST_F(PlaybackTest, BackwardPlayRunsToTheStartOrWrapsToTheEnd) {
    Scene(100);
    WorkArea(0, 100);
    At(3);
    timeLine->StartStopAnimation(-1);
    EXPECT_EQ(Frames(Run(10)), (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(timeLine->playing);

    WorkArea(10, 20);
    timeLine->TimeRepeat.value = true;
    At(11);
    timeLine->StartStopAnimation(-1);
    EXPECT_EQ(Frames(Run(2)), (std::vector<int>{10}));
    EXPECT_TRUE(timeLine->playing);
    EXPECT_EQ(timeLine->currentFrame, 20);
}

TEST_F(PlaybackTest, RangeOverrideOutsideTheWorkAreaMovesFirstAsAStepOfItsOwn) {
    Scene(100);
    WorkArea(10, 50);
    timeLine->rangeOverride = true;
    timeLine->overrideStart = 0;
    timeLine->overrideEnd = 100;
    At(60);
    posts.Clear();
    timeLine->StartStopAnimation(1);
    EXPECT_TRUE(timeLine->playing);
    EXPECT_EQ(timeLine->currentFrame, 61);
    EXPECT_TRUE(WasPosted(ID_UPDATE_FILTERS));
    EXPECT_EQ(EditHistoryCount(), 2u);
    UndoCommand();
    EXPECT_EQ(timeLine->currentFrame, 60);
    EXPECT_TRUE(timeLine->playing);
    UndoCommand();
    EXPECT_FALSE(timeLine->playing);
    EXPECT_EQ(timeLine->currentFrame, 60);

    timeLine->StopPlaying();
    EXPECT_FALSE(timeLine->rangeOverride);
}

TEST_F(PlaybackTest, MotionBlurShowsEverySampleOfAFrameBeforeTheNext) {
    Scene(100);
    WorkArea(0, 100);
    At(10);
    timeLine->StartStopAnimation(1);
    timeLine->StartBlurSampling();  // "TimeUseMotionBlur=" off: no samples
    EXPECT_FALSE(timeLine->blurSampling);
    timeLine->TimeUseMotionBlur.value = true;
    timeLine->StartBlurSampling();
    const auto forward = Run(6);
    EXPECT_EQ(forward, (std::vector<std::vector<int>>{
                           {10, 0, 0}, {10, 0, 1}, {10, 0, 2}, {10, 0, 3}, {11, 0, 0}, {11, 0, 1}}));
    EXPECT_DOUBLE_EQ(timeLine->GetDataTime(), 11.125);
    for (std::size_t i = 1; i < shownAtMs.size(); ++i) EXPECT_GE(shownAtMs[i] - shownAtMs[i - 1], 30);
    timeLine->StartStopAnimation(1);
    EXPECT_FALSE(timeLine->blurSampling);

    At(10);
    timeLine->StartStopAnimation(-1);
    timeLine->StartBlurSampling();
    EXPECT_EQ(Run(5), (std::vector<std::vector<int>>{{10, 0, 3}, {10, 0, 2}, {10, 0, 1}, {10, 0, 0}, {9, 0, 3}}));
}

TEST_F(PlaybackTest, NextPlayPositionStaysOnTheFrameWhileSamplesRemain) {
    Scene(100);
    WorkArea(0, 100);
    At(10);
    timeLine->playing = true;
    timeLine->blurSampling = true;
    int frame = -5;
    int subFrame = -5;

    timeLine->playDirection = 1;
    timeLine->blurSample = 1;
    EXPECT_TRUE(timeLine->GetNextPlayPosition(frame, subFrame));
    EXPECT_EQ(frame, 10);
    EXPECT_EQ(timeLine->NextBlurSample(), 2);
    timeLine->blurSample = 3;
    EXPECT_TRUE(timeLine->GetNextPlayPosition(frame, subFrame));
    EXPECT_EQ(frame, 11);
    EXPECT_EQ(timeLine->NextBlurSample(), 0);

    timeLine->playDirection = -1;
    timeLine->blurSample = 0;  // backward at sample 0: the previous frame, its last sample
    EXPECT_TRUE(timeLine->GetNextPlayPosition(frame, subFrame));
    EXPECT_EQ(frame, 9);
    EXPECT_EQ(subFrame, 0);
    EXPECT_EQ(timeLine->NextBlurSample(), 3);

    timeLine->blurSampling = false;
    timeLine->playDirection = 1;
    At(100);
    EXPECT_FALSE(timeLine->GetNextPlayPosition(frame, subFrame));  // nowhere to go
    EXPECT_EQ(timeLine->NextBlurSample(), 0);
}

// With repeat on, the user's stop (the play button again) and an abort's stop end playback
// also while the end of the work area is shown, where the idle loop's own stop wraps
// around; the stop the scene end asked for does not start it again at the next pass.
TEST_F(PlaybackTest, AStopByTheUserOrAnAbortEndsPlaybackAtTheWorkAreaEndWithRepeatOn) {
    const std::vector<std::pair<const char*, std::function<void()>>> stops = {
        {"the play button", [this] { timeLine->StartStopAnimation(1); }},
        {"an abort", [this] { timeLine->StopPlayingForGood(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        Scene(10);
        WorkArea(2, 10);
        timeLine->TimeRepeat.value = true;
        At(8);
        timeLine->StartStopAnimation(1);
        EXPECT_EQ(Frames(Run(2)), (std::vector<int>{9, 10}));
        ASSERT_TRUE(timeLine->stopPlayRequested);  // the scene end is shown
        posts.Clear();
        stop();
        EXPECT_FALSE(timeLine->playing);
        EXPECT_EQ(timeLine->currentFrame, 10);
        EXPECT_TRUE(WasPosted(ID_STOP_OUTPUT));
        EXPECT_TRUE(Run(3).empty());
        EXPECT_FALSE(timeLine->playing) << "started again by the stop the scene end asked for";
        EXPECT_EQ(host.keepPlayingMarks, 0);
    }
}

// A one-frame output plays from the frame shown and comes back to it when playback stops,
// with repeat on or off and wherever playback went meanwhile; a plain stop stays put.
TEST_F(PlaybackTest, StoppingComesBackToARecordedReturnPositionOnce) {
    struct Case {
        const char* name;
        int frame, subFrame;
        bool repeat;
        int steps;
    };
    const Case cases[] = {
        {"inside the work area", 40, 1, false, 2},
        {"at the work area end, repeat on", 60, 0, true, 1},
        {"no step at all", 45, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene(100, 3);
        WorkArea(10, 60);
        timeLine->TimeRepeat.value = c.repeat;
        At(c.frame, c.subFrame);
        timeLine->SetReturnPosition(c.frame, c.subFrame);
        timeLine->StartStopAnimation(1);
        posts.Clear();
        Run(c.steps);  // at the work area end the step itself stops
        if (timeLine->playing) timeLine->StopPlaying();
        EXPECT_FALSE(timeLine->playing);
        EXPECT_EQ(Position(), (std::vector<int>{c.frame, c.subFrame}));
        EXPECT_EQ(timeLine->returnFrame, -1);
        EXPECT_TRUE(WasPosted(ID_REDRAW_VIEWS));
        EXPECT_TRUE(WasPosted(ID_STOP_OUTPUT));
        // Used once: the next stop leaves the position where playback took it.
        timeLine->TimeRepeat.value = false;
        timeLine->StartStopAnimation(1);
        Run(1);
        const std::vector<int> moved = Position();
        timeLine->StopPlaying();
        EXPECT_EQ(Position(), moved);
    }
}

}  // namespace
