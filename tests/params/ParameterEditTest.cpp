// Key edits of one track through the edit history: what each edit does, and that undo
// brings back exactly what was there.
#include <gtest/gtest.h>

#include <random>

#include "core/MainMenuId.h"
#include "params/ParamTrackLinks.h"
#include "tests/params/ParamTestSupport.h"

using paramtest::KeySpec;
using paramtest::MakeTrack;
using paramtest::RecordingView;
using paramtest::Positions;
using paramtest::TrackEditTest;

namespace {

// A group that a track reaches through its owner pointer. It records what the track asks of it, so
// a test can tell a call on the whole group from a change the track made to its own keys.
class FakeGroup : public ParamTrackOwner {
public:
    bool KeysLinked() const override { return linked; }
    std::vector<Parameter_cls>& Tracks() override { return tracks; }
    void SelectAllKeys(int on) override {
        // Counted apart from the effect, because deselecting keys that were not selected would
        // leave no other trace.
        ++selectAllCalls;
        for (auto& track : tracks)
            for (auto& key : track.keys) key.selected = static_cast<uint8_t>(on);
    }
    void SetExpressionText(const std::string& text) override { expression = text; }

    bool linked = false;
    std::vector<Parameter_cls> tracks;
    int selectAllCalls = 0;
    std::string expression;
};

using TrackEdit = TrackEditTest;

// The whole track is compared as text, so the undo must also bring back the neighbours' automatic
// slopes, which the new key at 0.5 changed. Redo has to insert the key again with its value.
TEST_F(TrackEdit, SetKeyInsertsAndUndoRemovesExactlyIt) {
    Parameter_cls track = MakeTrack({{0.0, 1}, {1.0, 3}});
    const std::string before = track.ToText();
    track.SetKey(0.5, 10, 0, 0, -1, -1);
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(track.keys[1].value, 10);
    EXPECT_EQ(track.changeCount, 1);
    UndoCommand();
    EXPECT_EQ(track.ToText(), before);
    RedoCommand();
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(track.keys[1].value, 10);
}

// The width -1 stands for KeySnapWidth, here 0.01. The new key is 0.003 from the one at 0.5, less
// than the half width of 0.005, so it takes that key's place but keeps its own position 0.503.
TEST_F(TrackEdit, PutKeyReplacesAKeyWithinHalfASnapWidth) {
    Parameter_cls track = MakeTrack({{0.0, 1}, {0.5, 2}, {1.0, 3}});
    const std::string before = track.ToText();
    ParamKey key;
    key.position = 0.503;
    key.value = 7;
    track.PutKey(key, -1);
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.503, 1.0}));
    UndoCommand();
    EXPECT_EQ(track.ToText(), before);
}

// Without recording, the edit goes straight to the keys and neither the history nor changeCount
// moves. The automatic slopes must be updated on this path too: (4 - 1) / 0.5 = 6.
TEST_F(TrackEdit, UnrecordedPutChangesTheTrackDirectly) {
    RecordEditHistory = false;
    Parameter_cls track = MakeTrack({{0.0, 1}});
    ParamKey key;
    key.position = 0.5;
    key.value = 4;
    track.PutKey(key, -1);
    EXPECT_EQ(track.keys.size(), 2u);
    EXPECT_EQ(track.changeCount, 0);
    EXPECT_EQ(EditHistoryCount(), 0u);
    EXPECT_DOUBLE_EQ(track.keys[0].slope, 6);  // automatic slopes still follow
}

// Choices 2 and 3 both give SEMIAUTO and differ in the ease, 1 or 0. Choice 5 and the out-of-range
// 9 give HERMITE, which matches the key before the new one and not the LINEAR key after it.
TEST_F(TrackEdit, DefaultKeyType) {
    struct TypeCase {
        unsigned choice;
        int expectedType;
        double expectedEase;
    };
    const TypeCase cases[] = {
        {0, KEY_LINEAR, 0},          {1, KEY_HERMITE_AUTO, 0}, {2, KEY_HERMITE_SEMIAUTO, 1},
        {3, KEY_HERMITE_SEMIAUTO, 0}, {4, KEY_STEP, 0},         {5, KEY_HERMITE, 0},
        {9, KEY_HERMITE, 0},
    };
    for (const TypeCase& c : cases) {
        unsigned choice = c.choice;
        // DefaultKeySource points at a local that ends with the loop body, so each pass must aim
        // it anew before a key is set; TearDown puts it back to null.
        DefaultKeySource = &choice;
        Parameter_cls track = MakeTrack({{0.0, 1, KEY_HERMITE, 1}, {1.0, 3}});
        track.SetKey(0.4, 2, 0, 0, -1, -1);  // the key before is HERMITE
        ASSERT_EQ(track.keys.size(), 3u);
        EXPECT_EQ(track.keys[1].type, c.expectedType) << "choice " << c.choice;
        EXPECT_EQ(track.keys[1].ease, c.expectedEase) << "choice " << c.choice;
        // The second call lands on the key just inserted at 0.4 and replaces it, so index 1 still
        // names the key under test.
        track.SetKey(0.4, 2, 0, 0, -1, KEY_STEP);  // an explicit type wins
        EXPECT_EQ(track.keys[1].type, KEY_STEP);
    }
}

// The stored value is currentValue, 5, and not the 2 the curve has at 0.5. Although the key is
// replaced, its selection must survive, or editing a value would drop the key from the user's
// selection.
TEST_F(TrackEdit, SetKeyAtTimeStoresTheEditedValueAndKeepsSelection) {
    Parameter_cls track = MakeTrack({{0.0, 0}, {0.5, 2}, {1.0, 0}});
    track.keys[1].selected = 1;
    track.currentValue = 5;
    EXPECT_DOUBLE_EQ(track.SetKeyAtTime(0.5, 0, 0, -1, -1), 5);
    EXPECT_EQ(track.keys[1].value, 5);
    EXPECT_EQ(track.keys[1].selected, 1);

    // A track that is not animated is keyed at time 0.
    Parameter_cls still = MakeTrack({{0.0, 1}});
    // Time 0.7 is ignored once the track is not time-dependent. The edit replaces the key at 0, so
    // the count stays at one.
    still.timeDepend.value = false;
    still.currentValue = 8;
    still.SetKeyAtTime(0.7, 0, 0, -1, -1);
    ASSERT_EQ(still.keys.size(), 1u);
    EXPECT_EQ(still.keys[0].value, 8);
}

TEST_F(TrackEdit, IsEditedComparesTheEditedValueWithTheCurve) {
    Parameter_cls track = MakeTrack({{0.0, 0}, {1.0, 10}});
    // Evaluate stores the curve's value 5 in currentValue, so there is no difference to report
    // yet.
    track.Evaluate(0.5, 0.01);
    EXPECT_FALSE(track.IsEdited(0.5));
    track.currentValue = 6;
    EXPECT_TRUE(track.IsEdited(0.5));
    // The check must not evaluate through currentValue: that would overwrite the value the user
    // has typed but not yet keyed.
    EXPECT_EQ(track.currentValue, 6);
}

// With a grid of 10, 0.33 + 0.02 gives 3.5, which rounds to 4 and so to 0.4. With 0.01 it gives
// 3.4, which rounds to 3, the same grid point as the old 3.3; the key then stays at 0.33 and is
// not pulled onto 0.3.
TEST_F(TrackEdit, MoveKeyOnTheGrid) {
    struct MoveCase {
        const char* what;
        double from, offset;
        int result;
        double to;
    };
    const MoveCase cases[] = {
        {"3.5 rounds up", 0.33, 0.02, 1, 0.4},
        {"0.34 rounds back to the old grid point", 0.33, 0.01, 0, 0.33},
        {"negative clamps to 0", 0.33, -0.5, 1, 0.0},
        {"beyond 1 clamps to 1", 0.33, 0.9, 1, 1.0},
    };
    for (const MoveCase& c : cases) {
        // A fresh history lets CanUndoCommand speak for this row alone and not for a move left by
        // an earlier one.
        ResetEditHistory();
        Parameter_cls track = MakeTrack({{c.from, 5}});
        EXPECT_EQ(track.MoveKey(0, c.offset, 10), c.result) << c.what;
        EXPECT_DOUBLE_EQ(track.keys[0].position, c.to) << c.what;
        EXPECT_EQ(CanUndoCommand(), c.result != 0) << c.what << ": only a move is recorded";
        UndoAll();
        EXPECT_DOUBLE_EQ(track.keys[0].position, c.from) << c.what;
    }
}

// Moving 0.2 by 0.3 lands on the key at 0.5, and the result is 3 instead of the 1 of a plain move.
// The moved key supplies value and type, the target just the place, and the merged key ends up
// selected.
TEST_F(TrackEdit, MoveKeyMergesIntoTheKeyAtTheTarget) {
    Parameter_cls track = MakeTrack({{0.2, 1}, {0.5, 2, KEY_HERMITE_AUTO}, {0.8, 3}});
    const std::string before = track.ToText();
    EXPECT_EQ(track.MoveKey(0, 0.3, 10), 3);
    ASSERT_EQ(track.keys.size(), 2u);
    EXPECT_EQ(track.keys[0].position, 0.5);
    EXPECT_EQ(track.keys[0].value, 1);  // the moved key's value at the target's place
    EXPECT_EQ(track.keys[0].type, KEY_LINEAR);
    EXPECT_EQ(track.keys[0].selected, 1);
    UndoCommand();
    EXPECT_EQ(track.ToText(), before);
}

TEST_F(TrackEdit, MoveSelectedKeysInTimeAndValue) {
    // The selected key passes its unselected neighbour; only its own value changes.
    Parameter_cls track = MakeTrack({{0.2, 1}, {0.3, 5}, {0.9, 2}});
    track.keys[0].selected = 1;
    const std::string before = track.ToText();
    // The key goes from 0.2 to 0.4 and so from index 0 to index 1. The value change of 1.5 must
    // follow it through the sort; applied by the old index it would hit the neighbour with value
    // 5. Equal limits, here 0 and 0, mean no limit.
    EXPECT_TRUE(track.MoveSelectedKeys(0.2, 1.5, -1, 0, 0, 0, 0));
    EXPECT_EQ(Positions(track), (std::vector<double>{0.3, 0.4, 0.9}));
    EXPECT_EQ(track.keys[0].value, 5);
    EXPECT_EQ(track.keys[1].value, 2.5);
    EXPECT_EQ(track.keys[1].selected, 1);
    EXPECT_EQ(track.keys[2].value, 2);
    UndoCommand();
    EXPECT_EQ(track.ToText(), before);

    // Merged into a key off the grid: the value change follows the merged key.
    Parameter_cls merging = MakeTrack({{0.2, 1}, {0.503, 7}, {0.9, 2}});
    merging.keys[0].selected = 1;
    // On a grid of 0.1 the key aims at 0.5, and 0.503 is well within half a width of that. The
    // merged key keeps the place 0.503 and gets 1 + 1 = 2; the target's 7 is gone.
    EXPECT_TRUE(merging.MoveSelectedKeys(0.3, 1, 0.1, 0, 0, 0, 0));
    EXPECT_EQ(Positions(merging), (std::vector<double>{0.503, 0.9}));
    EXPECT_EQ(merging.keys[0].value, 2);
}

TEST_F(TrackEdit, MoveSelectedKeysThatChangesNothingLeavesNoUndoEntry) {
    Parameter_cls track = MakeTrack({{0.2, 1}, {0.9, 2}});
    track.keys[0].selected = 1;
    EXPECT_FALSE(track.MoveSelectedKeys(0.004, 0, -1, 0, 0, 0, 0));  // below half a width
    // The count is checked and not just CanUndoCommand, so an empty undo block left behind would
    // be noticed as well.
    EXPECT_EQ(EditHistoryCount(), 0u);
    track.keys[0].position = 0.0;
    // Here the limits are 0 and 1. The key already stands at 0, so the step to -0.1 is clamped
    // back to where it began and counts as no change.
    EXPECT_FALSE(track.MoveSelectedKeys(-0.1, 0, -1, 0, 1, 0, 0));  // clamped: no move
    EXPECT_FALSE(CanUndoCommand());
    track.keys[0].selected = 0;
    EXPECT_FALSE(track.MoveSelectedKeys(0.1, 1, -1, 0, 0, 0, 0));  // nothing selected
}

TEST_F(TrackEdit, MoveSelectedKeysLimits) {
    // Value limits pull every key into range.
    Parameter_cls track = MakeTrack({{0.2, 1}, {0.5, 9}, {0.9, -4}});
    track.keys[0].selected = 1;
    // The last two arguments are the value limits -2 and 5. The selected key becomes 1 + 1 = 2,
    // while the unselected 9 and -4 are clamped to 5 and -2 although the move itself leaves them
    // out.
    EXPECT_TRUE(track.MoveSelectedKeys(0, 1, -1, 0, 0, -2, 5));
    EXPECT_EQ(track.keys[0].value, 2);
    EXPECT_EQ(track.keys[1].value, 5);
    EXPECT_EQ(track.keys[2].value, -2);

    // A time limit off the grid rounds back across itself; the edit still ends.
    Parameter_cls offGrid = MakeTrack({{0.5, 1}, {0.99, 2}});
    offGrid.keys[0].selected = 1;
    // The key at 0.99 lies past the limit 0.95, and that limit sits halfway between the grid
    // points 0.9 and 1.0. The checks pin that the call returns and loses no key, not where the
    // second key comes to rest.
    EXPECT_TRUE(offGrid.MoveSelectedKeys(0.1, 0, 0.1, 0.0, 0.95, 0, 0));
    EXPECT_EQ(offGrid.keys.size(), 2u);

    // Widths without a sensible grid.
    Parameter_cls fine = MakeTrack({{0.5, 1}});
    fine.keys[0].selected = 1;
    // A width of 1e-15 would mean about 1e15 grid steps, more than a 32-bit int can count, yet the
    // key must still arrive near 0.75. A width of 0 has no grid to divide by and is refused.
    EXPECT_TRUE(fine.MoveSelectedKeys(0.25, 0, 1e-15, 0, 0, 0, 0));
    EXPECT_NEAR(fine.keys[0].position, 0.75, 1e-9);
    EXPECT_FALSE(fine.MoveSelectedKeys(0.25, 0, 0, 0, 0, 0, 0));
}

TEST_F(TrackEdit, ChangeSelectedSlopes) {
    // Default choice 5 keeps the type: a SEMIAUTO key raises its ease, a HERMITE key its slope.
    Parameter_cls track = MakeTrack({{0.0, 0, KEY_HERMITE_SEMIAUTO, 0, 0.5},
                                     {0.5, 4, KEY_HERMITE, 3.0},
                                     {1.0, 2, KEY_HERMITE_SEMIAUTO, 0, 1}});
    for (auto& key : track.keys) key.selected = 1;
    const double semiSlope = track.keys[0].slope;
    // The first key's slope is (4 - 0) / 0.5 = 8. With a slope of 0 no ease could change the
    // product of the two, and the check below would prove nothing.
    ASSERT_NE(semiSlope, 0);
    const std::string before = track.ToText();
    // The result is false although slopes do change, so callers cannot read it as "nothing was
    // edited". For the first key the effective slope 0.5 * 8 = 4 grows by 2 to 6, which means an
    // ease of 0.75; the HERMITE key simply goes from 3 to 5.
    EXPECT_FALSE(track.ChangeSelectedSlopes(2.0, -1));
    EXPECT_EQ(track.keys[0].type, KEY_HERMITE_SEMIAUTO);
    EXPECT_NEAR(track.keys[0].ease * track.keys[0].slope, 0.5 * semiSlope + 2.0, 1e-5);
    EXPECT_EQ(track.keys[1].type, KEY_HERMITE);
    EXPECT_EQ(track.keys[1].slope, 5.0);
    UndoCommand();
    EXPECT_EQ(track.ToText(), before);

    // Choice 0 makes the edited key LINEAR.
    unsigned linear = 0;
    DefaultKeySource = &linear;
    // Leaves the HERMITE key as the single selected one, so the change of type can be seen on it
    // alone.
    track.keys[0].selected = 0;
    track.keys[2].selected = 0;
    track.ChangeSelectedSlopes(1.0, -1);
    EXPECT_EQ(track.keys[1].type, KEY_LINEAR);
}

TEST_F(TrackEdit, DeleteKeys) {
    // The last of three: the new last LINEAR key gets slope 0.
    Parameter_cls track = MakeTrack({{0.0, 0}, {0.5, 2}, {1.0, 6}});
    ASSERT_EQ(track.keys[1].slope, 8);
    // Position 1.003 is within half a snap width of the key at 1.0. The middle key had the slope
    // (6 - 2) / 0.5 = 8 and loses the neighbour it was computed from.
    EXPECT_TRUE(track.DeleteKeyAt(1.003, -1));
    EXPECT_EQ(track.keys.size(), 2u);
    EXPECT_EQ(track.keys[1].slope, 0);
    // A miss must record nothing; otherwise the single undo that follows would take back the miss
    // and not the deletion.
    EXPECT_FALSE(track.DeleteKeyAt(0.3, -1));
    UndoCommand();
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(track.keys[1].slope, 8);
}

TEST_F(TrackEdit, DeleteSelectedKeysKeepsOneKeyAtTheStart) {
    Parameter_cls track = MakeTrack({{0.2, 1}, {0.5, 2}, {0.8, 3}});
    for (auto& key : track.keys) key.selected = 1;
    const std::string before = track.ToText();
    // A track must not lose its last key through this edit, so one of the three stays and is moved
    // to 0. Deletions and move have to share one undo block, since a single undo brings all of it
    // back.
    EXPECT_TRUE(track.DeleteSelectedKeys());
    ASSERT_EQ(track.keys.size(), 1u);
    EXPECT_EQ(track.keys[0].position, 0.0);
    UndoCommand();  // one block: every key back where it was
    EXPECT_EQ(track.ToText(), before);

    // The key is copied out first because assign replaces the very elements it would otherwise
    // read from.
    const ParamKey only = track.keys[0];
    track.keys.assign(1, only);
    track.keys[0].selected = 0;
    EXPECT_FALSE(track.DeleteSelectedKeys());
}

TEST_F(TrackEdit, KeyTypes) {
    Parameter_cls track = MakeTrack({{0.0, 0}, {0.5, 2}, {1.0, 6}});
    const std::string before = track.ToText();
    track.SetKeyType(1, KEY_HERMITE_AUTO);
    EXPECT_EQ(track.keys[1].type, KEY_HERMITE_AUTO);
    // As LINEAR the key had the slope to its next neighbour, 8. As HERMITE_AUTO it takes the slope
    // across both neighbours, (6 - 0) / 1 = 6, so a change of type has to refresh the slopes.
    EXPECT_EQ(track.keys[1].slope, 6);  // now a centred difference
    const auto count = EditHistoryCount();
    track.SetKeyType(1, KEY_HERMITE_AUTO);  // the same type: nothing recorded
    // Indices outside the track, below 0 or past the last key, are ignored without an entry in the
    // history.
    track.SetKeyType(-1, KEY_STEP);
    track.SetKeyType(7, KEY_STEP);
    EXPECT_EQ(EditHistoryCount(), count);

    track.keys[0].selected = 1;
    track.keys[2].selected = 1;
    track.SetSelectedKeyType(KEY_STEP);
    EXPECT_EQ(track.keys[0].type, KEY_STEP);
    EXPECT_EQ(track.keys[1].type, KEY_HERMITE_AUTO);
    EXPECT_EQ(track.keys[2].type, KEY_STEP);
    UndoAll();
    EXPECT_EQ(track.ToText(), before);
}

TEST_F(TrackEdit, TimeDependenceSwitchLeavesOneKeyAndUndoRestoresAll) {
    Parameter_cls track = MakeTrack({{0.0, 0}, {0.5, 2}, {1.0, 6}});
    RecordingView view;
    track.keyStrip = &view;
    CurrentNormalizedTime = 0.25;
    // Puts the curve's value at the current time 0.25 into currentValue: halfway from 0 to 2, so
    // 1. The key that remains after the switch has this value and this time.
    track.Evaluate(-1, -1);
    const std::string before = track.ToText();
    track.SetTimeDependent(false);
    ASSERT_EQ(track.keys.size(), 1u);
    EXPECT_EQ(track.keys[0].type, KEY_HERMITE_AUTO);
    EXPECT_EQ(track.keys[0].position, 0.25);
    EXPECT_EQ(track.keys[0].value, 1);
    EXPECT_FALSE(track.timeDepend.value);
    EXPECT_EQ(view.shown, (std::vector<bool>{true, false}));  // undo step built first
    EXPECT_TRUE(WasPosted(ID_REFRESH_TIME_CONTROLS));
    // One step must restore the three keys and the flag together; a track with its keys back but
    // still marked as not time-dependent would show a constant.
    UndoCommand();
    EXPECT_EQ(track.ToText(), before);
    EXPECT_TRUE(track.timeDepend.value);
}

TEST_F(TrackEdit, CopyFromTakesTheAnimationNotTheIdentity) {
    Parameter_cls target = MakeTrack({{0.0, 1}}, 0, "Curve R", "R");
    Parameter_cls source = MakeTrack({{0.0, 5}, {1.0, 9}}, 360, "Curve G", "G");
    const std::string before = target.ToText();
    target.CopyFrom(source);
    EXPECT_EQ(target.name, "Curve R");
    EXPECT_EQ(target.componentName, "R");
    EXPECT_EQ(target.keys.size(), 2u);
    EXPECT_EQ(target.wrapPeriod.value, 360);
    // The text opens with the component name, and "Parameter_R" with its line break is 12
    // characters long. A copied "G" would therefore show up in saved text as well as in the
    // fields.
    EXPECT_EQ(target.ToText().substr(0, 12), "Parameter_R\n");
    UndoCommand();
    EXPECT_EQ(target.ToText(), before);

    RecordEditHistory = false;
    const auto recorded = EditHistoryCount();
    // The undo above left the target with its one original key, so two keys here come from this
    // unrecorded copy.
    target.CopyFrom(source);
    EXPECT_EQ(target.keys.size(), 2u);
    EXPECT_EQ(target.name, "Curve R");
    EXPECT_EQ(EditHistoryCount(), recorded);
}

TEST_F(TrackEdit, ReverseMirrorsTheCurve) {
    Parameter_cls track = MakeTrack({{0.0, 0, KEY_HERMITE_AUTO}, {0.3, 4, KEY_HERMITE_AUTO}, {1.0, 1, KEY_HERMITE_AUTO}});
    // Reverse works in place, so a copy of the curve is kept to compare with.
    const Parameter_cls original(track);
    const std::string before = track.ToText();
    track.Reverse();
    EXPECT_EQ(track.componentName, "x");
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.7, 1.0}));
    // Each position p becomes 1 - p and the slopes change sign: the middle key's centred slope is
    // 1 / 1 at 0.3 before and -1 / 1 at 0.7 after. The sampled times would expose a slope that was
    // moved without being negated.
    for (double x = 0.05; x < 1; x += 0.1) EXPECT_NEAR(track.ValueAt(x), original.ValueAt(1 - x), 1e-9) << x;
    UndoCommand();
    EXPECT_EQ(track.ToText(), before);
}

TEST_F(TrackEdit, Selection) {
    Parameter_cls track = MakeTrack({{0.1, 1}, {0.4, 5}, {0.7, 2, KEY_HERMITE, 7}});
    EXPECT_TRUE(track.SelectKeysInRect(0.5, 0.0, 3, 3, false));  // bounds in any order  // equal values: time only
    EXPECT_EQ(track.CountSelectedKeys(), 2);
    EXPECT_FALSE(track.SelectKeysInRect(0.0, 1.0, 10, 20, false));
    // With the last argument true the second range is compared with slopes. The LINEAR keys have
    // about 13.3 and -10, so just the HERMITE key with slope 7 falls between 6 and 8.
    EXPECT_TRUE(track.SelectKeysInRect(0.0, 1.0, 6, 8, true));  // by tangent
    EXPECT_EQ(track.keys[2].selected, 1);

    RecordingView view;
    track.keyStrip = &view;
    track.keys[0].selected = 1;
    track.keys[1].selected = 0;
    track.keys[2].selected = 1;
    // The third argument says whether the existing selection is kept. A hit on an unselected key
    // without it clears the others, while a hit on a selected key leaves them, so that a group of
    // keys can be picked up by one of its members.
    track.SelectKeyNear(0.41, 0.02, false, true);  // exclusive: the others go
    EXPECT_EQ(track.CountSelectedKeys(), 1);
    EXPECT_EQ(view.keyIndex, 1);
    track.keys[0].selected = 1;
    track.SelectKeyNear(0.41, 0.02, false, true);  // already selected: the others stay
    EXPECT_EQ(track.CountSelectedKeys(), 2);
    track.SelectKeyNear(0.9, 0.02, true, true);  // a miss that keeps
    EXPECT_EQ(track.CountSelectedKeys(), 2);
    // A miss resets the view's index to -1 even when the selection is kept, so the index and the
    // selection can disagree.
    EXPECT_EQ(view.keyIndex, -1);
    track.SelectKeyNear(0.9, 0.02, false, true);  // a miss that clears
    EXPECT_EQ(track.CountSelectedKeys(), 0);

    track.SelectKeysAtPosition(0.7);
    EXPECT_EQ(track.keys[2].selected, 1);

    track.timeDepend.value = false;
    // The rectangle spans the whole time range with equal value bounds and would take every key of
    // an animated track.
    EXPECT_FALSE(track.SelectKeysInRect(0, 1, 0, 0, false));
}

TEST_F(TrackEdit, PickKeyInAGroup) {
    FakeGroup group;
    group.tracks.push_back(MakeTrack({{0.1, 1}, {0.5, 2}}, 0, "G x", "x"));
    group.tracks.push_back(MakeTrack({{0.1, 3}, {0.5, 4}}, 0, "G y", "y"));
    RecordingView viewX, viewY;
    // The links are set once both tracks are in the vector, because a later push_back could move
    // the tracks to new storage.
    group.tracks[0].owner = group.tracks[1].owner = &group;
    group.tracks[0].keyStrip = &viewX;
    group.tracks[1].keyStrip = &viewY;

    group.linked = true;
    // In a linked group one pick selects the key at the same time in each track, but the posted
    // command names just the track that was picked.
    group.tracks[0].PickKey(0.5, 0.01, false, true);
    EXPECT_EQ(group.tracks[0].keys[1].selected, 1);
    EXPECT_EQ(group.tracks[1].keys[1].selected, 1);
    ASSERT_FALSE(posts.Commands().empty());
    EXPECT_EQ(posts.Commands().back().id, ID_SET_ACTIVE_ITEM);
    EXPECT_EQ(posts.Commands().back().text, "G x");

    group.linked = false;
    group.tracks[0].PickKey(0.1, 0.01, false, true);
    // Without the link the other track's view is told -2, which is distinct from the -1 of a miss.
    EXPECT_EQ(viewY.keyIndex, -2);
    group.tracks[0].PickKey(0.3, 0.01, false, true);  // a miss deselects the whole group
    // One call in total also shows that the two hits before did not go through the owner's
    // SelectAllKeys.
    EXPECT_EQ(group.selectAllCalls, 1);
    EXPECT_EQ(group.tracks[1].CountSelectedKeys(), 0);
}

TEST_F(TrackEdit, EditsOnATrackWithoutKeys) {
    // Only a text without an "itemnum " line leaves a track empty; every edit copes.
    Parameter_cls track = MakeTrack({});
    // Each of these edits must check for an empty key list before it touches a first, last or
    // indexed key, and report that nothing was done. SetKey has no key before it to take a type
    // from and falls back to LINEAR.
    EXPECT_FALSE(track.DeleteKeyAt(0.5, -1));
    EXPECT_FALSE(track.DeleteSelectedKeys());
    EXPECT_EQ(track.MoveKey(0, 0.1, -1), 0);
    EXPECT_FALSE(track.MoveSelectedKeys(0.1, 1, -1, 0, 1, 0, 0));
    EXPECT_FALSE(track.ChangeSelectedSlopes(1, -1));
    track.SetSelectedKeyType(KEY_STEP);
    track.SetKeyType(0, KEY_STEP);
    track.Reverse();
    track.PickKey(0.5, 0.01, false, true);
    EXPECT_TRUE(track.keys.empty());
    track.SetKey(0.5, 3, 0, 0, -1, -1);
    ASSERT_EQ(track.keys.size(), 1u);
    EXPECT_EQ(track.keys[0].type, KEY_LINEAR);
    UndoAll();
    EXPECT_TRUE(track.keys.empty());
}

// Any sequence of edits, undone, gives back the track it started from.
TEST_F(TrackEdit, RandomEditsUndoToTheOriginalText) {
    // A fixed seed makes a failing round repeatable with the same standard library; the
    // distributions may give other numbers with another one.
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> pick(0, 13);
    for (int round = 0; round < 20; ++round) {
        // With an empty history UndoAll and EditHistoryPosition cover the edits of this round and
        // no others.
        ResetEditHistory();
        KeySnapCount = 40;
        KeySnapWidth = 1.0 / 40 / 2;  // two sub-frames per frame
        Parameter_cls track = MakeTrack({{0.0, 1, KEY_HERMITE_AUTO},
                                         {0.25, -2, KEY_LINEAR},
                                         {0.5, 3, KEY_HERMITE, 1.5},
                                         {0.75, 0.5, KEY_HERMITE_SEMIAUTO, 0, 0.4},
                                         {1.0, 2, KEY_STEP}},
                                        round % 2 ? 360 : 0);
        const std::string original = track.ToText();
        Parameter_cls other = MakeTrack({{0.1, 7}, {0.6, -7, KEY_HERMITE_AUTO}}, 0, "Obj y", "y");
        for (int step = 0; step < 60; ++step) {
            const int n = static_cast<int>(track.keys.size());
            // The remainder guards against a product that rounds up to n, and a track without keys
            // gets index 0, which the edits have to cope with.
            const int index = n ? static_cast<int>(unit(random) * n) % n : 0;
            unsigned choice = static_cast<unsigned>(unit(random) * 6);
            DefaultKeySource = &choice;
            // Times fall on multiples of 1/80, the sub-frame grid chosen above, so edits often
            // meet existing keys and exercise replacing and merging.
            CurrentNormalizedTime = std::floor(unit(random) * 80) / 80;
            switch (pick(random)) {
            case 0: track.SetKey(-1, 0, 0, 0, -1, -1); break;
            case 1: track.SetKey(CurrentNormalizedTime, unit(random) * 10, 0, 0, -1, static_cast<int>(unit(random) * 5)); break;
            case 2: track.MoveKey(index, unit(random) - 0.5, -1); break;
            case 3: track.MoveKey(index, unit(random) * 0.2 - 0.1, 10); break;
            case 4: track.MoveSelectedKeys(unit(random) * 0.4 - 0.2, unit(random) * 2 - 1, -1, 0, 1, 0, 0); break;
            case 5: track.ChangeSelectedSlopes(unit(random) * 4 - 2, -1); break;
            case 6:  // near a key, not always on it
                // The offset stays within 0.45 of a snap width, inside the half width that counts
                // as a hit, so the edit finds a key that is not exactly at the given time.
                track.DeleteKeyAt(n ? track.keys[index].position + (unit(random) - 0.5) * 0.9 * KeySnapWidth : 0.5, -1);
                break;
            case 7: track.DeleteSelectedKeys(); break;
            case 8: track.SetKeyType(index, static_cast<int>(unit(random) * 5)); break;
            case 9: track.SetSelectedKeyType(static_cast<int>(unit(random) * 5)); break;
            case 10: track.SetTimeDependent(unit(random) < 0.5); break;
            case 11: track.Reverse(); break;
            case 12: track.CopyFrom(other); break;
            default:
                track.SelectKeysInRect(unit(random), unit(random), 0, 0, false);
                track.currentValue = unit(random) * 5;
                track.SetKeyAtTime(-1, 0, 0, -1, -1);
                break;
            }
            // Undo an edit now and then, sometimes redo it.
            if (unit(random) < 0.1) {
                UndoCommand();
                if (unit(random) < 0.5) RedoCommand();
            }
        }
        // Each edit that opens an undo block must also close it; a depth left above 0 would
        // swallow the edits that follow into one step.
        EXPECT_EQ(EditHistoryBlockDepth(), 0);
        // Guards against an empty success: with nothing recorded, the comparison with the original
        // text could not show that undo works. The bound is below the 60 steps because some edits
        // change nothing and others are undone on the way.
        EXPECT_GT(EditHistoryPosition(), 40u) << "round " << round << ": the edits were recorded";
        UndoAll();
        ASSERT_EQ(track.ToText(), original) << "round " << round;
    }
}

}  // namespace
