#pragma once
// Shared set-up of the time-line tests: the track fixture (clean edit history, recorded
// posts, key timing at its start values) plus a time line with a clock that only moves
// when slept on and a host that records what the time line asks of the windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/MainMenuId.h"
#include "params/ParamGroup.h"
#include "params/PlaybackClock.h"
#include "params/TimeLine.h"
#include "tests/params/ParamTestSupport.h"

namespace timelinetest {

// Time stands still until somebody sleeps; every sleep is recorded.
class FakeClock : public PlaybackClock {
public:
    std::int64_t NowMs() override { return now; }
    void SleepMs(int ms) override {
        now += ms;
        sleeps.push_back(ms);
    }
    std::int64_t now = 0;
    std::vector<int> sleeps;
};

class RecordingHost : public TimeLineHost {
public:
    void RefreshPanels() override { ++panelRefreshes; }
    void UpdatePlayControls() override { ++playControlUpdates; }
    void UpdatePlayButtons() override { ++playButtonUpdates; }
    TimeRulerPanel* RulerPanel() override { return &ruler; }
    int RulerHeight() override { return rulerHeight; }
    std::vector<ParamGroup_cls*> ListedGroups() override { return groups; }
    void ClearKeyFrameMarks() override {
        ++markClears;
        marks.clear();
    }
    int SnapshotCount() override { return snapshots; }
    void SetKeyFrameMark(int slot) override { marks.push_back(slot); }
    void KeepPlayingOnStopOutput() override { ++keepPlayingMarks; }

    int panelRefreshes = 0;
    int playControlUpdates = 0;
    int playButtonUpdates = 0;
    int markClears = 0;
    int keepPlayingMarks = 0;
    TimeRulerPanel ruler;
    int rulerHeight = 24;
    int snapshots = 0;
    std::vector<ParamGroup_cls*> groups;
    std::vector<int> marks;
};

class TimeLineTest : public paramtest::TrackEditTest {
protected:
    void SetUp() override {
        TrackEditTest::SetUp();
        timeLine = std::make_unique<TimeLine_cls>();
        auto fake = std::make_unique<FakeClock>();
        clock = fake.get();
        timeLine->SetClock(std::move(fake));
        timeLine->SetHost(&host);
    }

    void TearDown() override {
        timeLine.reset();
        TrackEditTest::TearDown();
    }

    // Scene length, sub-frames per frame and play step, written as a file would.
    void Scene(int length, int subFrames = 1, int step = 1) {
        timeLine->TimeMaxFrame.value = length;
        timeLine->TimeAnimInterp.value = subFrames;
        timeLine->TimeAnimStep.value = step;
    }
    void WorkArea(int start, int end, int subStart = 0, int subEnd = 0) {
        timeLine->TimeWorkAreaMin.value = start;
        timeLine->TimeWorkAreaMax.value = end;
        timeLine->TimeWorkAreaSubMin.value = subStart;
        timeLine->TimeWorkAreaSubMax.value = subEnd;
    }
    void At(int frame, int subFrame = 0) {
        timeLine->currentFrame = frame;
        timeLine->currentSubFrame = subFrame;
    }
    std::vector<int> Position() const { return {timeLine->currentFrame, timeLine->currentSubFrame}; }

    int CountPosted(int id) {
        const std::vector<int> ids = posts.Ids();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }

    RecordingHost host;
    FakeClock* clock = nullptr;
    std::unique_ptr<TimeLine_cls> timeLine;
};

}  // namespace timelinetest
