// The per-paint preparation of the displayed frame and its depth sort: the rebuild
// decision, refill in place or release and build, the take-over of the frame the next-frame
// worker prepared (and its log), the cases that reject a prepared sort, a worker that
// cannot start, and the cached sort of the displayed frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"
#include "core/Preference.h"
#include "core/TaskStopwatch.h"
#include "data/FilterMutex.h"
#include "data/DataSequence.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "data/SnapSlot.h"
#include "params/KeyTiming.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/ThreadPrepareNextStep.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/params/TimeLineTestSupport.h"
#include "tests/render/ParticleDrawerFixture.h"
#include "tests/support/AbortState.h"
#include "tests/support/PostRecorder.h"
#include "viewmodel/CameraView.h"

namespace {

using drawertest::ParticleDrawerTest;

TEST_F(ParticleDrawerTest, RebuildDecisionTable) {
    LoadAll(0, 3, 50);
    PaintAt(1);
    ASSERT_NE(DisplayedFrame, nullptr);
    std::uint64_t stamp = DisplayedFrame->TimeStamp;
    auto rebuilt = [&]() {
        const bool changed = DisplayedFrame->TimeStamp != stamp;
        stamp = DisplayedFrame->TimeStamp;
        return changed;
    };

    Paint();
    EXPECT_FALSE(rebuilt()) << "nothing changed";

    options.DownSizing.value = 4;
    Paint();
    EXPECT_FALSE(rebuilt()) << "a frame of every particle serves downsizing 4";
    options.DownSizing.value = 1;
    Paint();
    options.DownSizing.value = 4;
    Paint();
    EXPECT_FALSE(rebuilt());
    Paint();
    options.DownSizing.value = 1;
    Paint();
    EXPECT_FALSE(rebuilt()) << "built at 1: kept";

    // Built at 4, back to 1: rebuilt.
    options.DownSizing.value = 4;
    FrameRebuildPending = true;
    Paint();
    EXPECT_TRUE(rebuilt()) << "requested rebuild";
    EXPECT_FALSE(FrameRebuildPending.load());
    Paint();
    EXPECT_FALSE(rebuilt()) << "the request counts once";
    options.DownSizing.value = 1;
    Paint();
    EXPECT_TRUE(rebuilt()) << "built at 4, now 1";

    // Another frame number at the same data time (a second sub-frame range maps to it).
    timeLine->TimeUseTimeRemap.value = false;
    const SnapFrame_cls* shown = DisplayedFrame;
    PrepareParticleFrame(*drawer, sequence->Slot(1).Snapshot.get(), attributes, 0.0, 0.01, 9, *timeLine, poses);
    EXPECT_FALSE(rebuilt()) << "the frame number alone does not count without Classify=2";
    options.Classify.value = 2;
    PrepareParticleFrame(*drawer, sequence->Slot(1).Snapshot.get(), attributes, 0.0, 0.01, 10, *timeLine, poses);
    EXPECT_TRUE(rebuilt()) << "Classify=2 with a new frame number";
    options.Classify.value = 1;
    EXPECT_EQ(DisplayedFrame, shown) << "an equal count refills the same frame";

    attributes[2]->PointSize.value += 3;
    Paint();
    EXPECT_TRUE(rebuilt()) << "attribute edit";
    Paint();
    EXPECT_FALSE(rebuilt()) << "its new text was kept";

    listText = "---FilterCtrl0Begin\n-FilterBegin\n";
    Paint();
    EXPECT_TRUE(rebuilt()) << "selection list edit";
    Paint();
    EXPECT_FALSE(rebuilt());

    PaintAt(2);
    EXPECT_TRUE(rebuilt()) << "new time";
    EXPECT_EQ(DisplayedFrame->Time, 2.0);
    EXPECT_EQ(DisplayedFrame, shown);

    Load(3, 70);
    PaintAt(3);
    EXPECT_TRUE(rebuilt());
    EXPECT_EQ(DisplayedFrame->Count, 70) << "another count: released and built";
    EXPECT_EQ(CurrentSnapFrame.load(), DisplayedFrame);

    Load(3, 70, 9);
    Paint();
    EXPECT_TRUE(rebuilt()) << "the snapshot read again at the same time";
    EXPECT_EQ(DisplayedFrame->Ids, sequence->Slot(3).Snapshot->Ids.get());
}

// The sequence's own drawer, as the program installs it: the fixture keeps the drawer.
class ForwardingDrawer : public SequenceDrawer {
public:
    explicit ForwardingDrawer(ParticleDrawer_cls& drawer) : drawer_(drawer) {}
    void WaitForWorker() override { drawer_.WaitForWorker(); }
    void ReleaseFrames() override { drawer_.ReleaseFrames(); }
    void ReleaseFramesOf(const SnapData_cls& snapshot) override { drawer_.ReleaseFramesOf(snapshot); }
    void SetSortView(const float eye[3], const float direction[3], const float facing[3], const float up[3]) override {
        drawer_.SetSortView(eye, direction, facing, up);
    }

private:
    ParticleDrawer_cls& drawer_;
};

// Removing the shown snapshot from the cache and reading it again at the same time: the
// frame shows the new data, and no frame keeps the freed ids and velocities (which an Info
// filter reads on every paint). Unloading a snapshot no frame borrows keeps the frames.
TEST_F(ParticleDrawerTest, FramesNeverOutliveTheSnapshotArraysTheyBorrow) {
    sequence->drawer = std::make_unique<ForwardingDrawer>(*drawer);
    auto loadWithIds = [&](int slot, unsigned seed, std::int32_t firstId) {
        Load(slot, 40, seed);
        SnapData_cls& snapshot = *sequence->Slot(slot).Snapshot;
        for (std::int32_t i = 0; i < 40; ++i) snapshot.Ids[i] = firstId + i;
        sequence->Slot(slot).Requested = 1;
        sequence->Slot(slot).Loaded = 1;
    };
    loadWithIds(0, 1, 100);
    loadWithIds(1, 2, 200);
    PaintAt(0);
    ASSERT_NE(DisplayedFrame, nullptr);
    ASSERT_EQ(DisplayedFrame->Ids[0], 100);

    sequence->ResetSlots(1, false);
    EXPECT_NE(DisplayedFrame, nullptr) << "another snapshot's frame stays";

    sequence->ResetSlots(0, false);
    EXPECT_EQ(DisplayedFrame, nullptr) << "the frame of the freed snapshot goes with it";
    loadWithIds(0, 7, 500);
    PaintAt(0);
    const SnapData_cls& reread = *sequence->Slot(0).Snapshot;
    ASSERT_NE(DisplayedFrame, nullptr);
    EXPECT_EQ(DisplayedFrame->Ids, reread.Ids.get());
    EXPECT_EQ(DisplayedFrame->Velocities, reread.Velocities.get());
    EXPECT_EQ(DisplayedFrame->Ids[39], 539);
    for (int i = 0; i < 3 * 40; ++i) ASSERT_EQ(DisplayedFrame->Positions[i], reread.Positions[i]) << i;
    sequence->drawer.reset();
}

TEST_F(ParticleDrawerTest, NoWorkerWhenStoppedOrWithoutBeforehandInterpolation) {
    LoadAll(0, 5, 20);
    tv3test::PostRecorder recorder;
    PaintAt(1);
    PaintAt(2);
    EXPECT_EQ(workersStarted, 0) << "stopped time line";
    EXPECT_TRUE(recorder.LogLines().empty());
    Play();
    preferences.beforeInterp.value = 0;
    PaintAt(3);
    PaintAt(4);
    EXPECT_EQ(workersStarted, 0);
    EXPECT_FALSE(drawer->worker);
    EXPECT_EQ(drawer->preparedFrame.load(), -1);
    EXPECT_TRUE(recorder.LogLines().empty()) << "no Precalc Fail without the preference";
}

TEST_F(ParticleDrawerTest, PlaybackTakesOverThePreparedFrameAndItsSort) {
    LoadAll(0, 61, 300);
    Play();
    tv3test::PostRecorder recorder;
    PaintAt(11);
    EXPECT_EQ(recorder.TakeLogLines(), (std::vector<std::string>{"Precalc Fail11 and -1  DT 0 and -1", "PrepareNextStep 12"}));
    ASSERT_EQ(drawer->preparedFrame.load(), 12);
    SnapFrame_cls* prepared = drawer->nextFrame;

    PaintAt(12);
    EXPECT_EQ(recorder.TakeLogLines(), (std::vector<std::string>{
                                        "Precalc Sccess12 and 12  DT 0 and 0 : ZSort Success Sorted - type 1",
                                        "PrepareNextStep 13"}));
    EXPECT_EQ(DisplayedFrame, prepared);
    EXPECT_EQ(CurrentSnapFrame.load(), DisplayedFrame);
    EXPECT_EQ(DisplayedFrame->Frame, 12);
    EXPECT_EQ(DisplayedFrame->Time, 12.0);
    // The prepared sort is the displayed one: the draw reuses it without sorting again.
    const SortKey* sorted = DisplayedSortKeys.get();
    ASSERT_NE(sorted, nullptr);
    DisplayedSortKeys[0].index = -7;  // a re-sort would overwrite it
    drawer->SortDisplayedFrame(*DisplayedFrame);
    EXPECT_EQ(DisplayedSortKeys.get(), sorted);
    EXPECT_EQ(DisplayedSortKeys[0].index, -7);
    EXPECT_EQ(DrawCount, 300);

    // The next steps keep taking over; the frames trade places.
    for (int f = 13; f <= 15; ++f) {
        PaintAt(f);
        const std::vector<std::string> lines = recorder.TakeLogLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("Precalc Sccess" + std::to_string(f) + " and " + std::to_string(f), 0), 0u);
        EXPECT_NE(lines[0].find("ZSort Success"), std::string::npos);
    }
    EXPECT_EQ(workersStarted, 5);

    // A jump: built directly; the finished worker's result is dropped on this paint.
    PaintAt(40);
    EXPECT_EQ(recorder.TakeLogLines(), (std::vector<std::string>{"Precalc Fail40 and 16  DT 0 and 0", "PrepareNextStep 41"}));
    EXPECT_EQ(DisplayedFrame->Frame, 40);
    preferences.beforeInterp.value = 0;
    PaintAt(60);
    EXPECT_TRUE(recorder.TakeLogLines().empty()) << "Precalc Fail only with PREF_BEFORE_INTERP=1";
}

TEST_F(ParticleDrawerTest, PreparedSortsThatDoNotFitAreRejected) {
    LoadAll(0, 20, 100);
    Play();
    tv3test::PostRecorder recorder;

    // Bill+Sphere at Middle: the draw sorts by distance, the worker by projection.
    attributes[0]->DrawType.value = DRAW_BILL_SPHERE;
    attributes[0]->DrawQuality.value = 1;
    drawer->KeyMode = 0;
    PaintAt(1);
    recorder.Clear();
    PaintAt(2);
    std::vector<std::string> lines = recorder.TakeLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Precalc Sccess2 and 2  DT 0 and 0 Zsort Failed :6 @ 0 and 1");
    // The rejected sort is made again when the frame is drawn.
    drawer->SortDisplayedFrame(*DisplayedFrame);
    EXPECT_EQ(DrawCount, 100);
    EXPECT_EQ(drawer->currentSortState->frameStamp, DisplayedFrame->TimeStamp);

    // An earlier reason wins: another eye (distance keys) is reason 4.
    drawer->eyePosition[0] = 3.0f;
    PaintAt(3);
    lines = recorder.TakeLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(" Zsort Failed :4 @ 3:0:0: and 0:0:0:"), std::string::npos) << lines[0];

    // A prepared frame left unsorted fails with reason 1.
    drawer->eyePosition[0] = 0.0f;
    attributes[0]->DrawType.value = DRAW_POINT;
    drawer->KeyMode = 1;
    drawer->services.startWorker = [](ThreadPrepareNextStep_cls& worker) {
        worker.sortAfterBuilding = 0;
        worker.Entry();
        return true;
    };
    PaintAt(4);  // the worker of 4 was started sorted; this one prepares 5 unsorted
    recorder.Clear();
    PaintAt(5);
    lines = recorder.TakeLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(" Zsort Failed :1 @ "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" and NotProcessed"), std::string::npos) << lines[0];
}

TEST_F(ParticleDrawerTest, WorkerThatCannotStartLeavesNothingPending) {
    LoadAll(0, 10, 40);
    Play();
    drawer->services.startWorker = [](ThreadPrepareNextStep_cls&) { return false; };
    tv3test::PostRecorder recorder;
    PaintAt(1);
    EXPECT_EQ(recorder.TakeLogLines(), (std::vector<std::string>{"Precalc Fail1 and -1  DT 0 and -1"}));
    EXPECT_FALSE(drawer->worker);
    EXPECT_EQ(drawer->preparedFrame.load(), -1);
    EXPECT_EQ(drawer->preparedNormalizedTime.load(), -1.0);
    PaintAt(2);
    EXPECT_EQ(recorder.TakeLogLines(), (std::vector<std::string>{"Precalc Fail2 and -1  DT 0 and -1"}));
    EXPECT_EQ(DisplayedFrame->Frame, 2);
}

TEST_F(ParticleDrawerTest, RealWorkerThreadIsTakenOverAndTheDrawerWaitsForIt) {
    LoadAll(0, 10, 200000);
    Play();
    drawer->services.startWorker = nullptr;  // a thread of its own
    tv3test::PostRecorder recorder;
    PaintAt(1);
    ASSERT_TRUE(drawer->worker);
    recorder.Clear();
    PaintAt(2);
    const std::vector<std::string> lines = recorder.TakeLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Precalc Sccess2 and 2  DT 0 and 0 : ZSort Success Sorted - type 1");
    // Sorted in parallel on the worker, far to near, and reused by the draw.
    drawer->SortDisplayedFrame(*DisplayedFrame);
    ASSERT_EQ(DrawCount, 200000);
    for (std::int32_t i = 1; i < DrawCount; ++i) ASSERT_LE(DisplayedSortKeys[i - 1].key, DisplayedSortKeys[i].key);
    // Freed while the worker of step 3 may still run.
    drawer.reset();
    EXPECT_EQ(DisplayedFrame, nullptr);
    EXPECT_EQ(NextSortKeys, nullptr);
}

TEST_F(ParticleDrawerTest, DisplayedSortIsCachedUntilSomethingRelevantChanges) {
    LoadAll(0, 2, 10);
    PaintAt(1);
    SnapFrame_cls& frame = *DisplayedFrame;
    auto resorted = [&]() {
        const bool rewritten = DisplayedSortKeys[0].index != -7;
        DisplayedSortKeys[0].index = -7;
        return rewritten;
    };

    options.SortOrder.value = SORT_NONE;
    options.DownSizing.value = 3;
    drawer->SortDisplayedFrame(frame);
    EXPECT_EQ(DrawCount, 4);
    std::vector<std::int32_t> listed;
    for (int i = 0; i < DrawCount; ++i) listed.push_back(DisplayedSortKeys[i].index);
    EXPECT_EQ(listed, (std::vector<std::int32_t>{0, 3, 6, 9}));
    resorted();
    drawer->viewDirection[0] = 1.0f;  // a rotation keeps the unsorted list
    drawer->SortDisplayedFrame(frame);
    EXPECT_FALSE(resorted());
    EXPECT_EQ(drawer->currentSortState->reason, 5);

    options.SortOrder.value = SORT_DESCENDING;
    drawer->SortDisplayedFrame(frame);
    EXPECT_TRUE(resorted());
    EXPECT_EQ(DrawCount, 3);
    drawer->SortDisplayedFrame(frame);
    EXPECT_FALSE(resorted());
    DepthSortPending = true;
    drawer->SortDisplayedFrame(frame);
    EXPECT_TRUE(resorted()) << "a requested re-sort";
    EXPECT_FALSE(DepthSortPending.load());
    drawer->SortDisplayedFrame(frame);
    EXPECT_FALSE(resorted()) << "exactly one";

    // Distance keys: moving the eye re-sorts, projection keys ignore it.
    drawer->KeyMode = 0;
    drawer->SortDisplayedFrame(frame);
    resorted();
    drawer->eyeInCopy[1] = 2.0f;
    drawer->SortDisplayedFrame(frame);
    EXPECT_TRUE(resorted());
    drawer->KeyMode = 1;
    drawer->SortDisplayedFrame(frame);
    resorted();
    drawer->eyeInCopy[1] = -6.0f;
    drawer->SortDisplayedFrame(frame);
    EXPECT_FALSE(resorted());

    // Random: a shuffle of the downsized list, kept over view changes.
    options.SortOrder.value = SORT_RANDOM;
    drawer->SortDisplayedFrame(frame);
    listed.clear();
    for (int i = 0; i < DrawCount; ++i) listed.push_back(DisplayedSortKeys[i].index);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::int32_t>{0, 3, 6, 9}));
    resorted();
    drawer->viewDirection[1] = 1.0f;
    drawer->SortDisplayedFrame(frame);
    EXPECT_FALSE(resorted());
}

// A paint's own frame build and depth sort of many particles make the long-task check
// between their passes (and the sort within its last pass too): the Abort button found at
// any of those checks stops them there (the one check after it sees the abort and goes no
// further); the paint then has no frame, or nothing to draw, and the next paint builds and
// sorts in full.
TEST_F(ParticleDrawerTest, APaintsFrameBuildAndSortStopAtTheCheckThatFindsAnAbort) {
    const std::int32_t n = 300000;
    LoadAll(0, 2, n);
    options.SortOrder.value = SORT_DESCENDING;
    int buildChecks = 0, sortChecks = 0;
    {
        tv3test::ScopedAbortState abortState;
        tv3test::ScriptedAbortButton button(0);
        PaintAt(1);
        buildChecks = button.polls;
        ASSERT_NE(DisplayedFrame, nullptr);
        drawer->SortDisplayedFrame(*DisplayedFrame);
        sortChecks = button.polls - buildChecks;
    }
    EXPECT_GE(buildChecks, 4) << "checks of the build";
    EXPECT_GE(sortChecks, 6) << "checks of the sort";
    ASSERT_EQ(DrawCount, n);

    for (int pressAt = 1; pressAt <= buildChecks; ++pressAt) {
        tv3test::ScopedAbortState abortState;
        tv3test::ScriptedAbortButton button(pressAt);
        FrameRebuildPending = true;
        PaintAt(1);
        EXPECT_LE(button.polls, pressAt + 1) << "checks after the one that found the abort";
        EXPECT_EQ(DisplayedFrame, nullptr) << "a frame stopped at check " << pressAt;
    }
    PaintAt(1);
    ASSERT_NE(DisplayedFrame, nullptr) << "the next paint builds the frame";

    // The five checks between the sort's passes, and the first within its last (or, had the
    // calling thread no bucket to sort, the one after it).
    for (int pressAt = 1; pressAt <= 6; ++pressAt) {
        tv3test::ScopedAbortState abortState;
        tv3test::ScriptedAbortButton button(pressAt);
        DepthSortPending = true;
        drawer->SortDisplayedFrame(*DisplayedFrame);
        EXPECT_LE(button.polls, pressAt + 1) << "checks after the one that found the abort";
        EXPECT_EQ(DrawCount, 0) << "records of a sort stopped at check " << pressAt;
    }
    drawer->SortDisplayedFrame(*DisplayedFrame);
    ASSERT_EQ(DrawCount, n) << "the next paint sorts again";
    for (std::int32_t i = 1; i < n; ++i) ASSERT_LE(DisplayedSortKeys[i - 1].key, DisplayedSortKeys[i].key) << i;
}

TEST_F(ParticleDrawerTest, DownsizingChangeNeverKeepsAnIdChosenList) {
    LoadAll(0, 1, 12);
    for (std::int64_t i = 0; i < 12; ++i) sequence->Slot(1).Snapshot->Ids[i] = static_cast<std::int32_t>(i);
    preferences.downsizeType.value = 1;
    options.SortOrder.value = SORT_NONE;
    PaintAt(1);
    options.DownSizing.value = 2;
    drawer->SortDisplayedFrame(*DisplayedFrame);
    EXPECT_EQ(DrawCount, 6);
    options.DownSizing.value = 3;
    drawer->SortDisplayedFrame(*DisplayedFrame);
    EXPECT_EQ(DrawCount, 4);
    std::vector<std::int32_t> listed;
    for (int i = 0; i < DrawCount; ++i) listed.push_back(DisplayedSortKeys[i].index);
    EXPECT_EQ(listed, (std::vector<std::int32_t>{0, 3, 6, 9}));
}

// Playback with random jumps, attribute edits through the edit history and filter
// removals, the worker on a thread of its own (the program's threads; run once under
// ThreadSanitizer to check the hand-over).
TEST_F(ParticleDrawerTest, PlaybackWithJumpsEditsAndFilterRemovals) {
    constexpr int kSlots = 60;
    for (int i = 0; i < kSlots; ++i) Load(i, 4000 + (i % 3) * 500);
    Play();
    drawer->services.startWorker = nullptr;
    // A stand-in selection list: each "filter" hides the particles beyond its x limit.
    std::vector<float> limits = {4.0f, 3.0f, 2.0f, 1.0f};
    VisibilityPass pass;
    pass.apply = [&limits](SortKey* records, const float* positions, std::int32_t, std::int32_t count, double,
                           ZSortState_cls& state, const std::int32_t*, const std::int64_t*) {
        std::int32_t kept = 0;
        for (std::int32_t r = 0; r < count; ++r) {
            bool visible = true;
            for (float limit : limits) visible = visible && positions[3 * records[r].index] < limit;
            if (visible) records[kept++] = records[r];
        }
        state.visibilitySignature = std::to_string(limits.size());
        return kept;
    };
    pass.signature = [&limits](double) { return std::to_string(limits.size()); };
    // Whatever happens, the worker ends before the list it reads, and the hooks go back.
    struct Restore {
        ParticleDrawer_cls* drawer;
        VisibilityPass pass;
        BeforeEditStep wait;
        ~Restore() {
            drawer->WaitForWorker();
            SetVisibilityPass(pass);
            SetBeforeEditStep(wait);
        }
    } restore{drawer.get(), SetVisibilityPass(pass), SetBeforeEditStep([this] { drawer->WaitForWorker(); })};
    options.SortOrder.value = SORT_DESCENDING;

    tv3test::PostRecorder recorder;
    std::mt19937 random(38);
    int frame = 0;
    for (int step = 0; step < 1000; ++step) {
        const unsigned roll = random() % 100;
        if (roll < 8) {
            frame = static_cast<int>(random() % (kSlots - 1));  // a jump
        } else {
            frame = (frame + 1) % (kSlots - 1);
        }
        if (roll >= 90 && roll < 95) {
            GLAttribute_cls* edited = attributes[random() % 4];
            PushCommand(std::make_unique<CommandSetValue_cls>(&edited->PointSize.value, edited->PointSize.value + 1,
                                                              0),
                        std::make_unique<CommandSetValue_cls>(&edited->PointSize.value, edited->PointSize.value, 0));
            RedoCommand();
        }
        if (roll >= 95) {
            const std::lock_guard<std::mutex> lock(FilterMutex);  // as a filter's removal holds it
            limits.pop_back();
            if (limits.empty()) limits = {4.5f, 3.5f};  // filters created again
            listText = std::to_string(limits.size());
            DepthSortPending = true;
        }
        if (roll == 50) options.SortOrder.value = random() % 5;
        PaintAt(frame);
        ASSERT_NE(DisplayedFrame, nullptr);
        ASSERT_EQ(DisplayedFrame->Frame, frame) << step;
        drawer->SortDisplayedFrame(*DisplayedFrame);
        ASSERT_LE(DrawCount, DisplayedFrame->Count);
    }
    int takenOver = 0;
    for (const std::string& line : recorder.LogLines()) takenOver += line.rfind("Precalc Sccess", 0) == 0;
    EXPECT_GT(takenOver, 500);
}

// The GUI thread waits for the next-frame worker at the take-over of the prepared step, at
// every edit step, and at a paint of another step while the worker still builds. An alpha
// expression that loops only in the worker's frame, and only in a share other than the
// first, stops at one press of Abort in each of these waits.
TEST_F(ParticleDrawerTest, EveryWaitForTheWorkerKeepsTheAbortButtonLive) {
    tv3test::ScopedAbortState abortState;
    LoadAll(0, 10, 20000);
    AlphaByExpression("if frame == 2 and index > 15000 then while true do end end return 1");
    Play();
    drawer->services.startWorker = nullptr;  // a thread of its own
    const BeforeEditStep previous = SetBeforeEditStep([this] { drawer->WaitForWorker(); });
    int setting = 1;
    const std::vector<std::pair<const char*, std::function<void()>>> waits = {
        {"the take-over", [this] { PaintAt(2); }},
        {"an edit step",
         [&setting] {
             PushCommand(std::make_unique<CommandSetValue_cls>(&setting, setting + 1, 0),
                         std::make_unique<CommandSetValue_cls>(&setting, setting, 0));
             RedoCommand();
         }},
        {"a paint of another step", [this] { PaintAt(5); }},
    };
    for (const auto& [name, wait] : waits) {
        SCOPED_TRACE(name);
        NewWorkOccasion();  // the last case's stopped text runs again
        PaintAt(1);
        ASSERT_TRUE(drawer->worker);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // inside the loop by now
        tv3test::PostRecorder posts;
        tv3test::AbortRescue rescue(6000);
        tv3test::ScriptedAbortButton button(2);
        wait();
        drawer->WaitForWorker();
        EXPECT_FALSE(rescue.Done()) << "the wait never looked at the button";
        EXPECT_GE(button.polls, 2);
        bool stopped = false;
        for (const std::string& line : posts.LogLines()) {
            stopped = stopped || line.find(luasandbox::kAbortMessage) != std::string::npos;
        }
        EXPECT_TRUE(stopped);
        tv3test::ClearAbortState();
    }
    SetBeforeEditStep(previous);
}

}  // namespace

// During playback, a press of Abort taken while the paint waits for the worker that
// prepares its frame stops the worker's script, and playback with it: that paint starts no
// worker for the step after, which would run the stopped script again in the background.
TEST_F(ParticleDrawerTest, AnAbortInTheWaitForTheWorkerStopsPlaybackBeforeAnotherWorkerStarts) {
    tv3test::ScopedAbortState abortState;
    LoadAll(0, 10, 2000);
    AlphaByExpression("if frame >= 2 then while true do end end return 1");
    Play();
    int started = 0;
    drawer->services.startWorker = [&started](ThreadPrepareNextStep_cls& worker) {
        ++started;
        return worker.Start();
    };
    PaintAt(1);
    ASSERT_EQ(started, 1);
    ASSERT_EQ(drawer->preparedFrame.load(), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // inside the loop by now

    tv3test::AbortRescue rescue(6000);
    tv3test::ScriptedAbortButton button(2);
    LongTaskAbortHooks hooks = SetLongTaskAbortHooks({});
    int stops = 0;
    hooks.isPlaying = [this] { return timeLine->playing; };
    hooks.stopPlaying = [this, &stops] {
        ++stops;
        timeLine->playing = false;
    };
    SetLongTaskAbortHooks(hooks);
    PaintAt(2);
    const bool stoppedWorker = !drawer->worker;
    const int startedAfterAbort = started - 1;
    if (drawer->worker) {
        RequestHandAbort();
        drawer->WaitForWorker();
    }
    EXPECT_FALSE(rescue.Done()) << "the wait never looked at the button";
    EXPECT_EQ(DisplayedFrame->Frame, 2);
    EXPECT_EQ(startedAfterAbort, 0) << "a worker ran the stopped script again";
    EXPECT_TRUE(stoppedWorker);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(timeLine->playing);
}

// Auto Abort cuts a paint during playback and playback goes on: the paint still starts the
// worker for the step after.
TEST_F(ParticleDrawerTest, AutoAbortInAPaintDuringPlaybackLetsTheNextWorkerStart) {
    tv3test::ScopedAbortState abortState;
    LoadAll(0, 10, 2000);
    Play();
    int started = 0;
    drawer->services.startWorker = [&started](ThreadPrepareNextStep_cls& worker) {
        ++started;
        return worker.Start();
    };
    PaintAt(1);
    ASSERT_EQ(started, 1);
    LongTaskAbortHooks hooks;
    int stops = 0;
    hooks.isPlaying = [this] { return timeLine->playing; };
    hooks.stopPlaying = [this, &stops] {
        ++stops;
        timeLine->playing = false;
    };
    SetLongTaskAbortHooks(hooks);
    BeginLongTaskAbortChecks();
    AutoAbortEnabled = true;
    TaskStopwatch.Start(AutoAbortMs.load() + 300);
    ASSERT_TRUE(CheckLongTaskAbort());
    PaintAt(2);
    EXPECT_EQ(DisplayedFrame->Frame, 2);
    EXPECT_EQ(started, 2) << "no worker prepares the next step";
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(timeLine->playing);
    drawer->WaitForWorker();
}
