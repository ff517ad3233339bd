// The main loop's decisions without a display: a time line with a clock that only moves
// when slept on, views that record what they are asked, and a snapshot store made of hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/MainMenuId.h"
#include "data/IdleLoopState.h"
#include "tests/params/TimeLineTestSupport.h"

namespace {

// Stands in for a window. QueuePaint only counts, so the drawn position moves only when a test
// calls Paint or sets it; until then the loop sees the view as out of date.
class RecordingIdleView : public IdleView {
public:
    bool IsViewShown() const override { return shown; }
    int DrawnFrame() const override { return drawnFrame; }
    int DrawnSubFrame() const override { return drawnSubFrame; }
    void SetDrawnFrame(int frame) override { drawnFrame = frame; }
    void SetDrawnTime(double time) override { drawnTime = time; }
    bool HasInertia() const override { return inertia; }
    bool ShowsParticleData() const override { return showsData; }
    void UpdateToggles() override { ++toggleUpdates; }
    void Redraw(bool force) override {
        // The count is shared by the whole process and belongs to the loop's state: while it is
        // above zero the loop queues no paints, until Paint or the loop itself sets it back.
        ++PendingRedrawCount;
        (force ? forcedRedraws : redraws)++;
    }
    void GyrateByInertia() override { ++turns; }
    void QueuePaint() override { ++paints; }
    void RepaintNoErase() override { ++repaints; }
    void RequestFullRebuild() override { ++rebuilds; }
    bool OutputWaits() const override {
        // True while the time line stands on a position this output has not drawn yet. The blur
        // sample is part of the comparison, so several samples of one frame count as separate
        // positions. Without a time line in line the answer is false.
        return output && line &&
               (outputDrawn != std::make_tuple(line->currentFrame, line->currentSubFrame, line->blurSample));
    }

    // What a paint does: draws the current position and clears the loop's marks.
    void Paint(const TimeLine_cls& line) {
        drawnFrame = line.currentFrame;
        drawnSubFrame = line.currentSubFrame;
        PendingRedrawCount = 0;
        IdleRepeatRequested = false;
        if (!output) return;
        // Storing the position makes OutputWaits false, which lets playback step on; the same
        // value goes into written, so a position painted twice would show up there twice.
        outputDrawn = std::make_tuple(line.currentFrame, line.currentSubFrame, line.blurSample);
        written.push_back(outputDrawn);
    }

    // An output (an image sequence) written from this view's paints.
    bool output = false;
    const TimeLine_cls* line = nullptr;
    std::tuple<int, int, int> outputDrawn{-1, -1, -1};
    std::vector<std::tuple<int, int, int>> written;
    bool shown = true;
    bool showsData = true;
    bool inertia = false;
    // No frame has the number -1, so a new view is out of date at once. Tests that need a pass
    // without paints set both drawn numbers to 0 first.
    int drawnFrame = -1;
    int drawnSubFrame = -1;
    double drawnTime = 0;
    int toggleUpdates = 0, redraws = 0, forcedRedraws = 0, turns = 0, paints = 0, repaints = 0,
        rebuilds = 0;
};

// moreIdle tells whether a pass wants to be called again, and polls whether the pass got as far as
// its render poll; passes that end early leave polls at 0.
class RecordingLoopHost : public IdleLoopHost {
public:
    void FinishFirstLayout() override { ++layouts; }
    void RequestMoreIdle() override { ++moreIdle; }
    void PollRender() override { ++polls; }
    int layouts = 0, moreIdle = 0, polls = 0;
};

class IdleLoopTest : public timelinetest::TimeLineTest {
protected:
    void SetUp() override {
        // The base class goes first because it supplies the time line that the loop is built on
        // below.
        TimeLineTest::SetUp();
        // These globals describe a program whose first layout is over, so a pass goes straight to
        // its normal work. The tests of the first pass and of startup change them back themselves.
        FirstIdleDone = true;
        RefreshSuspended = false;
        IdleRepeatRequested = false;
        PendingRedrawCount = 0;
        loop = std::make_unique<IdleLoopState>(timeLine.get(), &loopHost);
        loop->startupFlag = &startup;
        loop->views[0] = &view;
        loop->data.isSnapReady = [this](int frame, double, bool) { return ready.count(frame) != 0; };
        loop->data.hasIdleReaderSlot = [this] { return freeSlot; };
        loop->data.isSlotLoading = [this](int slot) { return loading.count(slot) != 0; };
        // The request is only recorded. The frame becomes neither ready nor loading unless the
        // test adds it to one of the sets. requests and waits grow together, so equal indexes
        // belong to the same call.
        loop->data.prepareSnap = [this](int frame, double fraction, bool, bool wait) {
            requests.push_back(frame);
            waits.push_back(wait);
        };
        loop->data.trimMemory = [this](int dataFrame, int interval) {
            trims.push_back({dataFrame, interval});
        };
        Scene(100);
        timeLine->TimeWorkAreaMin.value = 0;
        timeLine->TimeWorkAreaMax.value = 100;
    }

    void TearDown() override {
        // The loop holds plain pointers into the fixture and to the time line, so it is destroyed
        // before the base class tears down. The globals then return to the state before any first
        // pass, since they outlive this test.
        loop.reset();
        FirstIdleDone = false;
        RefreshSuspended = true;
        IdleRepeatRequested = false;
        PendingRedrawCount = 0;
        TimeLineTest::TearDown();
    }

    // Passes, with the view painting whatever was queued before the next pass; returns the
    // frames playback showed.
    std::vector<int> RunPlaying(int passes) {
        std::vector<int> frames;
        for (int i = 0; i < passes; ++i) {
            // A changed count means this pass queued a paint. It is carried out before the next
            // pass, so that pass finds the view up to date.
            const int before = view.paints;
            const int frameBefore = timeLine->currentFrame;
            const int subBefore = timeLine->currentSubFrame;
            const int sampleBefore = timeLine->blurSample;
            loop->RunPass();
            if (view.paints != before) view.Paint(*timeLine);
            // Passes that only repeat or paint change none of the three numbers and add nothing.
            // With sub-frames or blur samples the same frame can therefore appear several times in
            // the result.
            if (timeLine->currentFrame != frameBefore || timeLine->currentSubFrame != subBefore ||
                timeLine->blurSample != sampleBefore) {
                frames.push_back(timeLine->currentFrame);
                // The times are added to those of earlier calls in the same test; this list is not
                // cleared here, unlike frames, which starts empty for each call.
                shownAtMs.push_back(clock->now);
            }
            if (!timeLine->playing) break;
        }
        return frames;
    }

    std::unique_ptr<IdleLoopState> loop;
    RecordingIdleView view;
    RecordingLoopHost loopHost;
    std::atomic<bool> startup{false};
    std::set<int> ready;
    std::set<int> loading;
    bool freeSlot = true;
    std::vector<int> requests;
    std::vector<bool> waits;
    std::vector<std::pair<int, int>> trims;
    std::vector<std::int64_t> shownAtMs;
};

TEST(IdleLoopCandidates, ForwardAndBackwardTable) {
    struct Case {
        bool forward;
        int current, step, interval, sceneLength;
        bool repeat;
        int expected;
    };
    const Case cases[] = {
        {true, 0, 1, 1, 100, false, 1},
        {true, 3, 1, 2, 100, false, 4},     // 5 rounded down to the interval
        {true, 98, 3, 1, 100, false, 100},  // past the end: the end
        {true, 98, 3, 4, 99, false, 96},    // the end minus its remainder by the interval
        {true, 98, 3, 1, 100, true, 0},     // past the end with repeat: the start
        {false, 3, -1, 2, 0, false, 0},     // 3 - 2 = 1, minus the remainder 1
        {false, 3, -2, 2, 0, false, 0},     // -1: the remainder keeps its sign
        {false, 1, -2, 2, 0, false, -2},    // still negative: skipped by the caller
        {false, 10, -1, 3, 0, false, 6},
    };
    for (const Case& c : cases) {
        // Both add step * interval to the current frame and take off the remainder by the
        // interval. From 98 with step 3 and interval 4, 110 lies past the end 99, so the result is
        // 99 - 3 = 96. Going back from 1 with step -2 and interval 2 gives -3, whose remainder is
        // -1, so -2. The backward form takes neither a scene length nor a repeat flag; those
        // columns do not matter in its rows.
        const int got = c.forward
                            ? IdleLoopState::ForwardCandidate(c.current, c.step, c.interval, c.sceneLength, c.repeat)
                            : IdleLoopState::BackwardCandidate(c.current, c.step, c.interval);
        EXPECT_EQ(got, c.expected) << "from " << c.current << " step " << c.step << " interval "
                                   << c.interval;
    }
}

TEST_F(IdleLoopTest, PrefetchRequestsFirstFrameNeitherReadyNorLoading) {
    ready = {0, 1};
    loading = {2};
    // The view is marked as having drawn frame 0, because a pass that queues paints ends early.
    view.drawnFrame = 0;
    view.drawnSubFrame = 0;
    loop->RunPass();
    ASSERT_EQ(requests, std::vector<int>({3}));
    // A prefetch must not wait for the load, or the main loop would stand still; only the request
    // for the current frame waits.
    EXPECT_FALSE(waits[0]);
    EXPECT_EQ(trims, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(IdleLoopTest, PrefetchHoldsBackWhenItMust) {
    struct Case {
        const char* what;
        bool currentReady, freeSlot, viewShown, showsData;
    };
    // Each row takes away one condition and leaves the other three true, so a request that slips
    // through points at the condition named in the row.
    const Case cases[] = {
        {"current frame still loading", false, true, true, true},
        {"no free reader slot", true, false, true, true},
        {"no view shown", true, true, false, true},
        {"view without particle data", true, true, true, false},
    };
    for (const Case& c : cases) {
        requests.clear();
        ready.clear();
        if (c.currentReady) ready.insert(0);
        freeSlot = c.freeSlot;
        view.shown = c.viewShown;
        view.showsData = c.showsData;
        loop->RunPass();
        EXPECT_TRUE(requests.empty()) << c.what;
    }
}

TEST_F(IdleLoopTest, PrefetchIsOneRequestPerPassAndBackwardDoesNotWrap) {
    ready = {3};
    timeLine->currentFrame = 3;
    timeLine->TimeAnimStep.value = 2;
    timeLine->playDirection = -1;
    loop->PrefetchAhead(-1);
    EXPECT_EQ(requests, std::vector<int>({0}));  // 3 - 2 = 1 rounds to 0; then negatives
    requests.clear();
    // With 0 ready too, steps further back give 0 again or a negative number, for example 3 - 6 =
    // -3, less its remainder -1, is -2. Those are skipped and not taken from the end of the scene.
    ready.insert(0);
    loop->PrefetchAhead(-1);
    EXPECT_TRUE(requests.empty());
}

TEST_F(IdleLoopTest, RequestFrameOfCurrentWaitsAndReportsTheLoadLock) {
    loop->data.loadLockHeld = [] { return true; };
    timeLine->currentFrame = 7;
    testing::internal::CaptureStdout();
    // The argument -1 stands for the time line's current frame, here 7. A held load lock is
    // reported on standard output but does not stop the request.
    loop->RequestFrame(-1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GbGLLockForLoadingData == TRUE\n");
    EXPECT_EQ(requests, std::vector<int>({7}));
    EXPECT_TRUE(waits[0]);
}

TEST_F(IdleLoopTest, IsFrameLoadingCapsTheSlotAtTheSnapshotCount) {
    loop->data.snapshotCount = [] { return 10; };
    loading = {9};
    // With 10 snapshots the last slot is 9, so frame 50 is looked up there. Slot 8 shows that a
    // frame inside the range keeps its own slot.
    EXPECT_TRUE(loop->IsFrameLoading(50));
    EXPECT_TRUE(loop->IsFrameLoading(9));
    EXPECT_FALSE(loop->IsFrameLoading(8));
}

TEST_F(IdleLoopTest, FirstPassLaysOutThenRefreshesAreReleasedOnce) {
    FirstIdleDone = false;
    RefreshSuspended = true;
    // The first pass only does the layout. The view is out of date but gets no paint, and
    // refreshes stay suspended until the next pass.
    EXPECT_EQ(loop->RunPass(), IdlePassEnd::FirstLayout);
    EXPECT_EQ(loopHost.layouts, 1);
    EXPECT_TRUE(RefreshSuspended);
    EXPECT_EQ(view.paints, 0);

    loop->RunPass();
    EXPECT_FALSE(RefreshSuspended);
    loop->RunPass();
    // Three passes have run by now and the command was posted once: only the change from suspended
    // to released posts it.
    EXPECT_EQ(CountPosted(ID_REFRESH_TIME_CONTROLS), 1);
    EXPECT_EQ(loopHost.layouts, 1);
}

TEST_F(IdleLoopTest, StartupFlagRedrawsShownTopViewsAndEndsThePass) {
    RecordingIdleView hidden;
    hidden.shown = false;
    RecordingIdleView extra;
    loop->views[1] = &hidden;
    // This view is shown like the first one, so its slot, number 4, is the only thing that keeps
    // it from being redrawn.
    loop->views[4] = &extra;
    view.drawnFrame = 5;
    startup = true;
    PendingRedrawCount = 3;
    EXPECT_EQ(loop->RunPass(), IdlePassEnd::StartupRedraw);
    EXPECT_FALSE(startup);
    // The loop sets the drawn frame to -1, which makes the view out of date and so due for a paint
    // in a later pass.
    EXPECT_EQ(view.drawnFrame, -1);
    EXPECT_EQ(view.redraws, 1);
    EXPECT_EQ(view.toggleUpdates, 1);
    EXPECT_EQ(PendingRedrawCount, 1);  // reset, then the one redraw
    EXPECT_EQ(hidden.redraws, 0);
    EXPECT_EQ(extra.redraws, 0);  // the extra view is not a top-half view
    EXPECT_EQ(loopHost.moreIdle, 1);
    // No trim means the pass ended at the redraw and did not go on to the snapshot work.
    EXPECT_TRUE(trims.empty());
}

TEST_F(IdleLoopTest, PaintsOnlyOutOfDateShownViewsAndSleeps) {
    RecordingIdleView upToDate;
    upToDate.drawnFrame = 0;
    upToDate.drawnSubFrame = 0;
    RecordingIdleView hidden;
    hidden.shown = false;
    loop->views[1] = &upToDate;
    loop->views[2] = &hidden;
    view.inertia = true;
    EXPECT_EQ(loop->RunPass(), IdlePassEnd::PaintsQueued);
    EXPECT_EQ(view.paints, 1);
    EXPECT_EQ(upToDate.paints, 0);
    EXPECT_EQ(hidden.paints, 0);
    // After queuing paints the pass sleeps once and returns, which gives the paints time to run;
    // that is also why the render poll below is not reached.
    EXPECT_EQ(clock->sleeps, std::vector<int>({13}));
    EXPECT_EQ(view.turns, 0);  // inertia waits for a pass without paints
    EXPECT_EQ(loopHost.polls, 0);

    // A pending redraw holds every paint back.
    view.paints = 0;
    PendingRedrawCount = 1;
    loop->RunPass();
    EXPECT_EQ(view.paints, 0);
}

TEST_F(IdleLoopTest, InertiaTurnsViewsAndWaitsForTheTickWhenNotPlaying) {
    view.drawnFrame = 0;
    view.drawnSubFrame = 0;
    view.inertia = true;
    RecordingIdleView extra;
    extra.shown = false;
    extra.inertia = true;
    loop->views[4] = &extra;
    EXPECT_EQ(loop->RunPass(), IdlePassEnd::Complete);
    EXPECT_EQ(view.turns, 1);
    // The extra view is hidden and still turned: inertia in this slot does not depend on the view
    // being shown.
    EXPECT_EQ(extra.turns, 1);
    EXPECT_EQ(view.forcedRedraws, 1);
    EXPECT_EQ(clock->now, 30);  // one frame period
    EXPECT_EQ(loopHost.polls, 1);
    // Turning has to go on, so the pass asks to be called again; without that the motion would
    // stop after one step.
    EXPECT_GE(loopHost.moreIdle, 1);
}

TEST_F(IdleLoopTest, NothingToDoAsksForNoMoreIdle) {
    view.drawnFrame = 0;
    view.drawnSubFrame = 0;
    ready = {0, 1, 2, 3};
    EXPECT_EQ(loop->RunPass(), IdlePassEnd::Complete);
    // Asking for more idle time here would keep the loop running with nothing left to change. The
    // render poll still happens once, as in other complete passes.
    EXPECT_EQ(loopHost.moreIdle, 0);
    EXPECT_TRUE(clock->sleeps.empty());
    EXPECT_EQ(loopHost.polls, 1);
}

TEST_F(IdleLoopTest, PlaybackAdvancesOnlyAfterTheViewsPaintedAndIsPaced) {
    for (int f = 0; f <= 100; ++f) ready.insert(f);
    // Frame 0 counts as drawn before playback starts, so the first pass can step at once and does
    // not have to wait for a paint.
    view.Paint(*timeLine);
    timeLine->playing = true;
    const std::vector<int> frames = RunPlaying(12);
    // Each shown frame needs a step pass, a repeat pass and a paint pass.
    EXPECT_EQ(frames, std::vector<int>({1, 2, 3, 4}));
    // Starts at 1 because each time is compared with the one before it. The steps must lie at
    // least one frame period of 30 ms apart.
    for (std::size_t i = 1; i < shownAtMs.size(); ++i) {
        EXPECT_GE(shownAtMs[i] - shownAtMs[i - 1], 30) << "frame " << frames[i];
    }
    EXPECT_EQ(view.paints, 4);
    EXPECT_TRUE(WasPosted(ID_TIME_CHANGED));
}

TEST_F(IdleLoopTest, PlaybackWithoutViewsIsPacedByThePeriodOnly) {
    // Without a shown view the paint pass falls away and two passes are left for each frame: six
    // passes show three frames, and three periods of 30 ms bring the clock to 90. The set of ready
    // frames is empty, so missing snapshots do not hold playback back here.
    view.shown = false;
    timeLine->playing = true;
    const std::vector<int> frames = RunPlaying(6);
    EXPECT_EQ(frames, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(clock->now, 90);
}

TEST_F(IdleLoopTest, EndOfSceneStopsOrWrapsWithRepeat) {
    view.shown = false;
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeat" : "no repeat");
        timeLine->TimeRepeat.value = repeat;
        timeLine->currentFrame = 98;
        timeLine->currentSubFrame = 0;
        timeLine->playing = true;
        // The first round ends with playback stopped, so the stop request and the counter of marks
        // are cleared before the second round starts from frame 98 again.
        timeLine->stopPlayRequested = false;
        host.keepPlayingMarks = 0;
        const std::vector<int> frames = RunPlaying(8);
        if (repeat) {
            // An assertion that ends the test is needed here, since the lines below index the
            // first three entries.
            ASSERT_GE(frames.size(), 3u);
            EXPECT_EQ(frames[0], 99);
            EXPECT_EQ(frames[1], 100);
            EXPECT_EQ(frames[2], 0);  // wrapped by the stop request of the next pass
            EXPECT_TRUE(timeLine->playing);
            EXPECT_EQ(host.keepPlayingMarks, 1);
        } else {
            EXPECT_EQ(frames, std::vector<int>({99, 100}));
            EXPECT_FALSE(timeLine->playing);
            EXPECT_EQ(timeLine->currentFrame, 100);
        }
    }
}

TEST_F(IdleLoopTest, MotionBlurShowsEachFrameOncePerSample) {
    view.shown = false;
    timeLine->TimeUseMotionBlur.value = true;
    timeLine->playing = true;
    timeLine->playDirection = 1;
    // Sampling starts one before the first sample, so the first step lands on sample 0 of frame 0.
    // The frame moves on only after sample 3.
    timeLine->StartBlurSampling();
    std::vector<std::tuple<int, int>> shown;
    // Two passes for each of the eight positions make sixteen. The limit also ends the loop if
    // playback stands still.
    for (int i = 0; i < 16 && shown.size() < 8; ++i) {
        const int sample = timeLine->blurSample;
        const int frame = timeLine->currentFrame;
        loop->RunPass();
        if (timeLine->blurSample != sample || timeLine->currentFrame != frame) {
            shown.emplace_back(timeLine->currentFrame, timeLine->blurSample);
        }
    }
    const std::vector<std::tuple<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3},
                                                        {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    EXPECT_EQ(shown, expected);
}

// A view writing every frame, painted late (a queued paint arrives only every third pass, as
// under a toolkit that paints on its own clock): playback waits for each of its paints, so
// every position of the work area is drawn once, in order, the last one before playback
// stops, whatever the play mode.
TEST_F(IdleLoopTest, AnOutputViewDrawsEveryPositionOnceThoughItPaintsLate) {
    struct Case {
        const char* name;
        int workAreaEnd;
        bool repeat;
        bool blur;
        int subFrames;
    };
    const Case cases[] = {
        {"to the scene end", 100, false, false, 1},
        {"to the scene end, repeat on", 100, true, false, 1},
        {"inside the scene, repeat on", 60, true, false, 1},
        {"sub-frames", 30, false, false, 3},
        {"motion blur", 20, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene(100, c.subFrames);
        WorkArea(0, c.workAreaEnd);
        timeLine->TimeRepeat.value = c.repeat;
        timeLine->TimeUseMotionBlur.value = c.blur;
        for (int f = 0; f <= 100; ++f) ready.insert(f);
        At(0);
        // The view drew this frame before the run: the output must still draw it.
        view.Paint(*timeLine);
        view.output = true;
        view.line = timeLine.get();
        // The view has already drawn frame 0, but the output has not; with this value OutputWaits
        // stays true until the frame is written.
        view.outputDrawn = {-1, -1, -1};
        view.written.clear();
        timeLine->stopPlayRequested = false;
        timeLine->playing = true;
        timeLine->playDirection = 1;
        timeLine->StartBlurSampling();
        PendingRedrawCount = 0;
        // Holds the paint count that Paint has already answered. Several paints queued since then
        // are served by a single Paint, as a toolkit would merge them.
        int queued = view.paints;
        // Posted commands add up over the cases, so a stop is recognised by a rise above this
        // count and not by the count itself.
        const int stopsBefore = CountPosted(ID_STOP_OUTPUT);
        // The limit turns playback that waits forever into a failed expectation after the loop,
        // not into a test that never ends.
        for (int pass = 0; pass < 5000 && view.output; ++pass) {
            const int redrawsBefore = CountPosted(ID_REDRAW_VIEWS);
            loop->RunPass();
            // The main frame's redraw command asks the view for a paint.
            if (CountPosted(ID_REDRAW_VIEWS) > redrawsBefore) view.Redraw(false);
            if (view.paints != queued && pass % 3 == 2) {
                view.Paint(*timeLine);
                queued = view.paints;
            }
            // The main frame ends the output on the first stop; repeat may play on.
            if (CountPosted(ID_STOP_OUTPUT) > stopsBefore) view.output = false;
        }
        EXPECT_FALSE(view.output) << "the output never ended";
        std::vector<std::tuple<int, int, int>> expected;
        const int samples = c.blur ? timeLine->blurSamples : 1;
        for (int f = 0; f <= c.workAreaEnd; ++f) {
            // The work area ends on sub-frame 0 of its last frame, so that frame adds one
            // position. For the sub-frame case this makes 30 * 3 + 1 = 91 entries.
            for (int s = 0; s < (f < c.workAreaEnd ? c.subFrames : 1); ++s) {
                for (int b = 0; b < samples; ++b) expected.emplace_back(f, s, c.blur ? b : 0);
            }
        }
        // With motion blur the run starts one before the first sample.
        if (c.blur) expected.insert(expected.begin(), std::make_tuple(0, 0, -1));
        EXPECT_EQ(view.written, expected);
        // With repeat on, playback can outlast the output. It is stopped here so that the next
        // case does not begin in the middle of a run.
        if (timeLine->playing) timeLine->StopPlaying();
        view.output = false;
        timeLine->blurSampling = false;
    }
}

}  // namespace
