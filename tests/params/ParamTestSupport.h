#pragma once
// Shared set-up of the parameter track tests: a clean edit history with a main frame
// that records what is posted, the key timing globals at their start values, and tracks
// built from a list of keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "params/ComParam.h"
#include "params/EditRecording.h"
#include "params/KeyTiming.h"
#include "params/ParamTrackLinks.h"
#include "params/Parameter.h"
#include "tests/support/EditHistoryFixture.h"

namespace paramtest {

struct KeySpec {
    double position;
    double value;
    int type = KEY_LINEAR;
    double slope = 0.0;
    double ease = 0.0;
};

// A time-dependent track "Obj x" holding these keys (sorted, automatic slopes set).
// Replaces the keys of a track (sorted, automatic slopes set).
inline void SetKeys(Parameter_cls& track, const std::vector<KeySpec>& specs) {
    track.keys.clear();
    for (const KeySpec& spec : specs) {
        ParamKey key;
        key.type = spec.type;
        key.position = spec.position;
        key.value = spec.value;
        key.slope = spec.slope;
        key.ease = spec.ease;
        track.keys.push_back(key);
    }
    track.SortKeys();
    track.UpdateAutoSlopes();
}

inline Parameter_cls MakeTrack(const std::vector<KeySpec>& specs, int period = 0,
                               const std::string& fullName = "Obj x", const std::string& component = "x") {
    Parameter_cls track(fullName, component, 0x2, true);
    track.wrapPeriod.value = period;
    SetKeys(track, specs);
    return track;
}

// A track's rows as a recorder: the picked key index and what the check box was shown.
class RecordingView : public ParamTrackView {
public:
    int KeyIndex() const override { return keyIndex; }
    void SetKeyIndex(int index) override { keyIndex = index; }
    void ShowTimeDepend(bool on) override { shown.push_back(on); }
    int keyIndex = -1;
    std::vector<bool> shown;
};

inline std::vector<double> Positions(const Parameter_cls& track) {
    std::vector<double> positions;
    for (const ParamKey& key : track.keys) positions.push_back(key.position);
    return positions;
}

class TrackEditTest : public tv3test::EditHistoryFixture {
protected:
    void SetUp() override {
        EditHistoryFixture::SetUp();
        CurrentNormalizedTime = 0.0;
        KeySnapWidth = 0.01;
        KeySnapCount = 100;
        DefaultKeySource = nullptr;
        RecordEditHistory = true;
        previousFinder_ = SetParameterFinder(nullptr);
    }

    void TearDown() override {
        EditHistoryFixture::TearDown();
        SetParameterFinder(previousFinder_);
        DefaultKeySource = nullptr;
        RecordEditHistory = true;
        CurrentNormalizedTime = 0.0;
        KeySnapWidth = 0.01;
        KeySnapCount = 100;
    }

    void UndoAll() {
        while (CanUndoCommand()) UndoCommand();
    }

    bool WasPosted(int id) { return posts.Saw(id); }

private:
    ParameterFinder previousFinder_;
};

}  // namespace paramtest
