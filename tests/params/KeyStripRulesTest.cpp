// The key strip's arithmetic and edits without windows: pixels and times, frame snapping
// (scene length 0 included), Shift snapping to key frames, the modifier retyping table,
// the key dialog's OK, and the group's drag hand-over to its strips.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "params/KeyStripRules.h"
#include "tests/params/ParamGroupTestSupport.h"

namespace {

using grouptest::GroupTest;
using grouptest::SetKeys;
using paramtest::KeySpec;
using paramtest::Positions;

// These tests drive the strip's pixel and frame arithmetic with plain numbers, then its edits on a
// real track, then the way a group shares a mouse move among its strips. The geometry tests call
// free functions and keep no state. The edit tests work on one four-key track and read the result
// back through its keys and the undo history, which has to be emptied between table cases. The
// group tests swap the strips for recorders, set what each one reports about the pointer, and look
// at which of them were called.
TLPanelGeom_cls Strip(int width) {
    TLPanelGeom_cls geom;
    geom.width = width;
    geom.height = 16;
    return geom;
}

TEST(KeyStripGeometry, TimesAndPixelsAcrossTheActiveArea) {
    const TLPanelGeom_cls geom = Strip(216);  // 200 usable pixels
    // The margin is 8 pixels on each side, so 216 leaves 200. Time 0.5 lies halfway through 0.25
    // to 0.75 and lands on 8 + 0.5 * 200 = 108.
    EXPECT_EQ(StripTimeToPixel(geom, 0.0, 0.0, 1.0), 8);
    EXPECT_EQ(StripTimeToPixel(geom, 1.0, 0.0, 1.0), 208);
    EXPECT_EQ(StripTimeToPixel(geom, 0.5, 0.25, 0.75), 108);
    EXPECT_EQ(StripTimeToPixel(geom, 0.3, 0.5, 0.5), 8);  // an empty area: the margin
    EXPECT_DOUBLE_EQ(StripPixelToTime(geom, 108, 0.25, 0.75), 0.5);
    // The tolerance is 3 pixels expressed as time: 3 / 200 of an area of length 1 is 0.015. A
    // narrower active area would shrink it in proportion.
    EXPECT_DOUBLE_EQ(StripPickTolerance(geom, 0.0, 1.0), 0.015);
    // A strip without room picks nothing and reads the start.
    EXPECT_EQ(StripPickTolerance(Strip(10), 0.0, 1.0), 0.0);
    // Two margins of 8 do not fit into 10 pixels, so there is no width to divide by, and the pixel
    // reads as the area's start, 0.2.
    EXPECT_EQ(StripPixelToTime(Strip(10), 5, 0.2, 1.0), 0.2);
}

TEST(KeyStripGeometry, DragsSnapToWholeFrames) {
    struct Case {
        double t;
        int frames;
        double snapped;
    };
    // The time is rounded to a frame number and divided back: 0.506 * 100 = 50.6 gives frame 51,
    // and the half at 50.5 goes up as well. Negative times end at 0, but 1.2 over 10 frames stays
    // at frame 12, so there is no upper limit at the scene's end.
    for (const Case& c : {Case{0.503, 100, 0.50}, Case{0.506, 100, 0.51}, Case{0.505, 100, 0.51},
                          Case{0.0, 100, 0.0}, Case{-0.004, 100, 0.0}, Case{1.2, 10, 1.2},
                          // a scene of no frames, and a time that is no number: time 0
                          Case{0.7, 0, 0.0}, Case{std::numeric_limits<double>::quiet_NaN(), 100, 0.0}}) {
        EXPECT_DOUBLE_EQ(SnapToWholeFrame(c.t, c.frames), c.snapped) << c.t << " over " << c.frames;
    }
}

TEST(KeyStripGeometry, ShiftSnapsToTheLastKeyFrameInTheFollowingWindow) {
    struct Case {
        const char* name;
        std::set<int> keyFrames;
        double t;
        int activeStart, activeEnd;
        double snapped;
    };
    // 100 frames, an active area of 200 frames: the window reaches two frames each way.
    for (const Case& c : {
             // Time 0.50 is frame 50, so the window covers 48 to 52. In the third case 48 is
             // found, while 53 is three frames away from 50 and is not taken. An area of 99 frames
             // gives no window, so even the neighbour 51 is ignored. In the last case frame 1
             // would look back to -1 but finds the key at 0.
             Case{"none near", {40, 60}, 0.50, 0, 200, 0.50},
             Case{"two later", {52}, 0.50, 0, 200, 0.52},
             Case{"window follows a find", {48, 53}, 0.50, 0, 200, 0.48},
             Case{"one frame wide area: no window", {51}, 0.50, 0, 99, 0.50},
             Case{"start of the scene", {0}, 0.01, 0, 200, 0.0},
         }) {
        const auto isKeyFrame = [&](int frame) { return c.keyFrames.count(frame) != 0; };
        EXPECT_DOUBLE_EQ(SnapToKeyFrame(c.t, 100, c.activeStart, c.activeEnd, isKeyFrame, 100), c.snapped) << c.name;
    }
    // Only frames 0 .. scene length are asked about.
    std::set<int> asked;
    // Answering false to each question keeps the search from ending on a find, so the set shows
    // the full range of frames it looks at.
    const auto record = [&](int frame) {
        asked.insert(frame);
        return false;
    };
    // An area of 500 frames reaches five frames each way, which would be 95 to 105 from the end
    // and -5 to 5 from the start. The smallest and largest frames asked must still be 0 and 100.
    SnapToKeyFrame(1.0, 100, 0, 500, record, 100);
    SnapToKeyFrame(0.0, 100, 0, 500, record, 100);
    EXPECT_EQ(*asked.begin(), 0);
    EXPECT_EQ(*asked.rbegin(), 100);
    // With a scene length of 0 there is no frame to divide by, and the result is time 0 instead of
    // the 0.5 passed in.
    EXPECT_EQ(SnapToKeyFrame(0.5, 0, 0, 0, record, 0), 0.0);
}

class KeyStripEditTest : public GroupTest {
protected:
    // All four keys take the default type, which the tests below read back as KEY_LINEAR.
    KeyStripEditTest() : track(paramtest::MakeTrack({{0.0, 0.0}, {0.3, 3.0}, {0.6, 6.0}, {1.0, 1.0}})) {}
    std::vector<int> Types() const {
        std::vector<int> types;
        for (const ParamKey& key : track.keys) types.push_back(key.type);
        return types;
    }
    Parameter_cls track;
};

TEST_F(KeyStripEditTest, ModifierClicksRetypeTheSelectedKeysAsOneStep) {
    struct Case {
        const char* name;
        int pickedType;
        bool ctrl, alt, shift;
        int expected;  // -1: nothing
    };
    // The three flags are Ctrl, Alt and Shift in that order. Ctrl alone is a toggle that depends
    // on the picked key: LINEAR and STEP both become HERMITE (AUTO), and HERMITE (AUTO) goes back
    // to LINEAR. The pairs set a fixed type, and the combinations expecting -1 must leave the
    // track alone.
    for (const Case& c : {Case{"Ctrl on HERMITE (AUTO)", KEY_HERMITE_AUTO, true, false, false, KEY_LINEAR},
                          Case{"Ctrl on LINEAR", KEY_LINEAR, true, false, false, KEY_HERMITE_AUTO},
                          Case{"Ctrl on STEP", KEY_STEP, true, false, false, KEY_HERMITE_AUTO},
                          Case{"Ctrl+Alt", KEY_LINEAR, true, true, false, KEY_STEP},
                          Case{"Alt+Shift", KEY_LINEAR, false, true, true, KEY_HERMITE},
                          Case{"Ctrl+Shift", KEY_HERMITE, true, false, true, KEY_HERMITE_SEMIAUTO},
                          Case{"Alt alone", KEY_LINEAR, false, true, false, -1},
                          Case{"Shift alone", KEY_LINEAR, false, false, true, -1},
                          Case{"all three", KEY_LINEAR, true, true, true, -1}}) {
        SCOPED_TRACE(c.name);
        // The history must be empty at the start of a case, or a step left from the previous one
        // would make the CanUndoCommand checks fail.
        ResetEditHistory();
        SetKeys(track, {{0.0, 0.0}, {0.3, 3.0, c.pickedType, 2.0, 1.5}, {0.6, 6.0, c.pickedType, 2.0, 1.5}, {1.0, 1.0}});
        track.keys[1].selected = 1;
        track.keys[2].selected = 1;
        const std::vector<int> before = Types();
        // Only key 1 is picked, yet key 2 is retyped too because it is selected. The return value
        // tells whether anything was edited.
        EXPECT_EQ(RetypeKeysByModifiers(track, 1, c.ctrl, c.alt, c.shift, 0.015), c.expected != -1);
        if (c.expected == -1) {
            EXPECT_EQ(Types(), before);
            EXPECT_FALSE(CanUndoCommand());
            continue;
        }
        EXPECT_EQ(Types(), (std::vector<int>{KEY_LINEAR, c.expected, c.expected, KEY_LINEAR}));
        if (c.expected == KEY_HERMITE_SEMIAUTO) {
            // Set again at their own places with value and slope, ease 0.
            EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.3, 0.6, 1.0}));
            EXPECT_DOUBLE_EQ(track.keys[2].value, 6.0);
            EXPECT_DOUBLE_EQ(track.keys[2].ease, 0.0);
            EXPECT_TRUE(track.keys[2].selected);
        }
        // A single undo has to bring back both keys; if each key were its own step, one would stay
        // retyped and the history would not be empty.
        UndoCommand();
        EXPECT_EQ(Types(), before);
        EXPECT_FALSE(CanUndoCommand());
    }
    // Without a picked key nothing happens.
    EXPECT_FALSE(RetypeKeysByModifiers(track, -1, true, false, false, 0.015));
    // The track has four keys, so index 9 is past the end and must be refused like -1.
    EXPECT_FALSE(RetypeKeysByModifiers(track, 9, true, false, false, 0.015));
}

TEST_F(KeyStripEditTest, KeyDialogWritesAPickedKeyAtItsOwnTime) {
    CurrentNormalizedTime = 0.8;
    KeyDialogValues values;
    values.value = 9.0;
    values.type = KEY_STEP;
    // The key's time 0.3 and the current time 0.8 differ on purpose: the edit must go to 0.3 and
    // must not add a key at 0.8.
    ApplyKeyDialog(track, 1, 0.3, values, 0.8);
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.3, 0.6, 1.0}));
    EXPECT_DOUBLE_EQ(track.keys[1].value, 9.0);
    EXPECT_EQ(track.keys[1].type, KEY_STEP);
    // Value and type were written together, so one undo returns both 3.0 and KEY_LINEAR.
    UndoCommand();
    EXPECT_DOUBLE_EQ(track.keys[1].value, 3.0);
    EXPECT_EQ(track.keys[1].type, KEY_LINEAR);
    EXPECT_FALSE(CanUndoCommand());

    // Without a picked key: a key at the current time, typed at the panel time.
    values.value = 4.0;
    values.type = KEY_HERMITE;
    values.slope = 2.0;
    ApplyKeyDialog(track, -1, 0.8, values, 0.8);
    // The new key sorts in between 0.6 and 1.0. Stopping here on a mismatch matters, because
    // without the insertion index 3 would be the old key at 1.0.
    ASSERT_EQ(Positions(track), (std::vector<double>{0.0, 0.3, 0.6, 0.8, 1.0}));
    EXPECT_DOUBLE_EQ(track.keys[3].value, 4.0);
    EXPECT_EQ(track.keys[3].type, KEY_HERMITE);
}

// Strips as recorders of what the group hands them.
class StripRecorder : public paramtest::RecordingView {
public:
    int BandTrack() const override { return band; }
    void UpdateDrag(const StripMouse& mouse) override { updates.push_back(mouse.x); }
    void ClearLeftHeld() override { ++cleared; }
    bool HoldsPointer() const override { return holds; }
    bool PointerBelow() const override { return below; }
    // This is the track on which a band was started, with -1 for no band.
    int band = -1;
    bool holds = false;
    bool below = false;
    std::vector<int> updates;
    int cleared = 0;
};

class GroupStripsTest : public GroupTest {
protected:
    GroupStripsTest() : group("Obj Pos", 4, {"a", "b", "c", "d"}, 0x2, true) {
        // The tracks receive addresses into the fixture's own array, so the recorders live exactly
        // as long as the fixture and must not be deleted through the track.
        for (int i = 0; i < 4; ++i) group.tracks[i].keyStrip = &strips[i];
    }
    std::vector<int> Updated() const {
        std::vector<int> which;
        for (int i = 0; i < 4; ++i) {
            // Only the fact of a call counts here; the recorded x positions are not compared.
            if (!strips[i].updates.empty()) which.push_back(i);
        }
        return which;
    }
    ParamGroup_cls group;
    StripRecorder strips[4];
};

TEST_F(GroupStripsTest, TheRowUnderTheMouseAndTheStripsABandReaches) {
    EXPECT_EQ(group.TrackRowUnderMouse(), -1);
    strips[2].holds = true;
    EXPECT_EQ(group.TrackRowUnderMouse(), 2);
    strips[2].holds = false;
    // A strip that does not hold the pointer still counts as the row when it reports the pointer
    // below it.
    strips[3].below = true;
    EXPECT_EQ(group.TrackRowUnderMouse(), 3);

    // A band started on track 0 and dragged down to track 2.
    strips[3].below = false;
    strips[2].holds = true;
    // Linking has to be off, because a linked group updates all strips and would hide the band's
    // limits.
    group.link.value = false;
    for (StripRecorder& strip : strips) strip.band = 0;
    StripMouse mouse;
    mouse.x = 40;
    // The -1 says that no key is being dragged. The band starts at 0 and the pointer is held by
    // strip 2, so strips 0 to 2 are updated and strip 3 has its held button cleared instead.
    group.RefreshKeyStrips(mouse, -1);
    EXPECT_EQ(Updated(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(strips[3].cleared, 1);

    // A dragged key, or a linked group: every strip follows.
    for (StripRecorder& strip : strips) strip.updates.clear();
    // The band is still set and the group still unlinked, so it is the dragged key alone that
    // extends the update to strip 3.
    group.RefreshKeyStrips(mouse, 1);
    EXPECT_EQ(Updated(), (std::vector<int>{0, 1, 2, 3}));
    for (StripRecorder& strip : strips) strip.updates.clear();
    group.link.value = true;
    group.RefreshKeyStrips(mouse, -1);
    EXPECT_EQ(Updated(), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
