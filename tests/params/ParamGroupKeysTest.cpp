// Key edits across the tracks of a group: each group edit is one step of the edit history.
#include <gtest/gtest.h>

#include "tests/params/ParamGroupTestSupport.h"

namespace {

using grouptest::GroupTest;
using grouptest::SetKeys;
using grouptest::XYZ;
using paramtest::Positions;

// Each test makes one or two group edits, then compares key positions on all tracks before and
// after UndoCommand. SetUp gives the three tracks straight curves, so the value expected at a time
// can be worked out by hand: at 0.5 they are 0.5, 20 and 5. Edits go through the group, results
// are read from its tracks, and the edit history and the current time are globals that the group
// code and the tests share. A check that nothing is left to undo after one UndoCommand relies on
// SetKeys adding no step of its own.
class GroupKeysTest : public GroupTest {
protected:
    // x 0 -> 1, y 10 -> 30, z 5 flat; keys at 0 and 1.
    GroupKeysTest() : group("Obj Translate", 3, XYZ(), 0x2, true) {}
    void SetUp() override {
        GroupTest::SetUp();
        SetKeys(group.tracks[0], {{0.0, 0.0}, {1.0, 1.0}});
        SetKeys(group.tracks[1], {{0.0, 10.0}, {1.0, 30.0}});
        SetKeys(group.tracks[2], {{0.0, 5.0}, {1.0, 5.0}});
    }
    // One inner list per track in track order, so a single comparison covers the whole group and
    // also catches a key that landed on the wrong track.
    std::vector<std::vector<double>> AllPositions() const {
        std::vector<std::vector<double>> all;
        for (const Parameter_cls& track : group.tracks) all.push_back(Positions(track));
        return all;
    }
    ParamGroup_cls group;
};

TEST_F(GroupKeysTest, SetKeyFrameKeysEveryTrackAsOneStep) {
    group.SetKeyFrame({0.5, 20.0, 5.0}, 0.5, -1);  // values equal to the curves: keyed anyway
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0, 0.5, 1}, {0, 0.5, 1}, {0, 0.5, 1}}));
    UndoCommand();
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0, 1}, {0, 1}, {0, 1}}));
    // With the history empty after a single undo, the three track edits must have shared one step;
    // a step per track would leave two behind.
    EXPECT_FALSE(CanUndoCommand());

    // Only the selected component.
    group.selectedComponent = 1;
    // The list still carries one value per component, but with component 1 selected only 8.0 is
    // used and 7.0 and 9.0 are ignored. The new key is keys[1] of y because 0.25 sorts between 0
    // and 1.
    group.SetKeyFrame({7.0, 8.0, 9.0}, 0.25, -1);
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0, 1}));
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0, 0.25, 1}));
    EXPECT_DOUBLE_EQ(group.tracks[1].keys[1].value, 8.0);
}

TEST_F(GroupKeysTest, LinkedEditOfKeyValuesIsOneUndoStep) {
    group.tracks[0].currentValue = 0.9;  // only x edited at 0.5 (curve 0.5)
    group.tracks[1].currentValue = 20.0;
    group.tracks[2].currentValue = 5.0;
    // An edited component is one whose currentValue differs from its curve at the given time. Here
    // x has 0.9 against 0.5, while y and z match their curves at 20 and 5. With the link on, which
    // is how the group starts, that one difference keys all three tracks.
    group.KeyEditedValues(0.5);
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0, 0.5, 1}, {0, 0.5, 1}, {0, 0.5, 1}}));
    EXPECT_DOUBLE_EQ(group.tracks[0].keys[1].value, 0.9);
    EXPECT_DOUBLE_EQ(group.tracks[1].keys[1].value, 20.0);
    UndoCommand();
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0, 1}, {0, 1}, {0, 1}}));
    EXPECT_FALSE(CanUndoCommand());
    RedoCommand();
    // Redo has to bring back the entered 0.9; the value 0.5 would mean the key was made again from
    // the curve.
    EXPECT_DOUBLE_EQ(group.tracks[0].keys[1].value, 0.9);
}

TEST_F(GroupKeysTest, UnlinkedEditKeysOnlyTheEditedTracks) {
    group.link.value = false;
    group.tracks[0].currentValue = 0.5;
    group.tracks[1].currentValue = 25.0;
    group.tracks[2].currentValue = 5.0;
    // With the link off each track is judged alone: x at 0.5 and z at 5 lie on their curves, y at
    // 25 is off its 20, so only y gets a key.
    group.KeyEditedValues(0.5);
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0, 1}, {0, 0.5, 1}, {0, 1}}));
    // Nothing edited: nothing recorded.
    const std::size_t steps = EditHistoryCount();
    group.link.value = true;
    // The first call put a key of 25 at 0.5 on y, so all three current values now lie on their
    // curves. Even with the link back on there is no edited track to start from.
    group.KeyEditedValues(0.5);
    EXPECT_EQ(EditHistoryCount(), steps);
}

TEST_F(GroupKeysTest, InsertKeyNextToAKey) {
    struct Case {
        double time;
        double value;
        std::size_t keysAfter;
    } cases[] = {
        {0.99, -9999, 2},   // within 0.015 of the key at 1: nothing
        {0.98, -9999, 3},   // 0.02 away: inserted with the curve's value
        {0.99, 1.0 * 0.99, 2},   // near a key and equal to the curve: nothing
        {0.99, 4.0, 3},     // near a key but another value: keyed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // The keys are set afresh for each case, since a key inserted by an earlier case would
        // change both the count and the distance to the nearest key.
        SetKeys(group.tracks[0], {{0.0, 0.0}, {1.0, 1.0}});
        // A value of -9999 means that none was given and the curve's value is to be used.
        // Closeness alone does not block a key: 0.99 is 0.01 from the key at 1 and is dropped with
        // no value or with the curve's own 0.99, but kept with 4.0.
        group.InsertKey(0, c.time, c.value, -1);
        EXPECT_EQ(group.tracks[0].keys.size(), c.keysAfter);
    }
    SetKeys(group.tracks[0], {{0.0, 0.0}, {1.0, 1.0}});
    group.InsertKey(0, 0.98, -9999, -1);
    // The curve of x runs from 0 to 1 over the same range of time, so its value at 0.98 is 0.98.
    EXPECT_DOUBLE_EQ(group.tracks[0].keys[1].value, 0.98);

    // A given value at the current time keeps that value.
    CurrentNormalizedTime = 0.5;
    // A time of -1 stands for the current time, here 0.5. The curve of y is at 20 there, so
    // finding 42 shows that the given value won.
    group.InsertKey(1, -1, 42.0, -1);
    EXPECT_DOUBLE_EQ(group.tracks[1].keys[1].value, 42.0);
    group.InsertKey(7, 0.5, 1.0, -1);  // no such component: nothing
}

TEST_F(GroupKeysTest, InsertKeyOnAllTracksIsOneStep) {
    const std::size_t before = EditHistoryPosition();
    // Component -1 addresses every track, and each one takes its own curve's value, such as 20 for
    // y.
    group.InsertKey(-1, 0.5, -9999, -1);
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0, 0.5, 1}, {0, 0.5, 1}, {0, 0.5, 1}}));
    EXPECT_DOUBLE_EQ(group.tracks[1].keys[1].value, 20.0);
    UndoCommand();
    // Comparing positions shows that one undo takes back the whole insert, whatever the history
    // held before it.
    EXPECT_EQ(EditHistoryPosition(), before);
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0, 1}, {0, 1}, {0, 1}}));
}

TEST_F(GroupKeysTest, SelectKeyAtPicksAcrossLinkedTracks) {
    group.SelectAllKeys(0);
    // The arguments are a time with its tolerance and a value with its tolerance. At time 1 the
    // keys have the values 1, 30 and 5, so only y lies within 0.5 of 30; the link then selects the
    // keys at that time on the other tracks too.
    EXPECT_TRUE(group.SelectKeyAt(1.0, 0.01, 30.0, 0.5, false));  // the key of y at 1
    EXPECT_EQ(group.tracks[1].pickedKey, 1);
    for (const Parameter_cls& track : group.tracks) {
        EXPECT_EQ(track.keys[1].selected, 1) << track.name;
        EXPECT_EQ(track.keys[0].selected, 0) << track.name;
    }

    group.SelectAllKeys(0);
    group.link.value = false;
    // The same pick without the link selects the key of y and leaves its neighbours alone.
    EXPECT_TRUE(group.SelectKeyAt(1.0, 0.01, 30.0, 0.5, false));
    EXPECT_EQ(group.tracks[0].keys[1].selected, 0);
    EXPECT_EQ(group.tracks[1].keys[1].selected, 1);

    // With a selected component only its track is searched.
    group.SelectAllKeys(0);
    group.selectedComponent = 0;
    // The key of x at 1 has the value 1, so a search limited to x misses at 30 and hits at 1.
    EXPECT_FALSE(group.SelectKeyAt(1.0, 0.01, 30.0, 0.5, false));
    EXPECT_TRUE(group.SelectKeyAt(1.0, 0.01, 1.0, 0.5, false));

    // Slope mode compares the tangents.
    group.selectedComponent = -1;
    group.SelectAllKeys(0);
    // In slope mode the third argument is matched against tangents instead of values: y climbs
    // from 10 to 30 over one unit of time, which gives 20, while x has 1 and z has 0.
    EXPECT_TRUE(group.SelectKeyAt(0.0, 0.01, 20.0, 0.5, true));  // y's forward slope is 20
    EXPECT_EQ(group.tracks[1].keys[0].selected, 1);
}

TEST_F(GroupKeysTest, SelectKeysInRectFollowsTheBand) {
    paramtest::RecordingView strips[3];
    for (int i = 0; i < 3; ++i) group.tracks[i].keyStrip = &strips[i];
    group.link.value = false;
    group.SelectAllKeys(0);
    EXPECT_EQ(strips[2].keyIndex, -1);
    // Row 2 without a band reaching elsewhere: only that track.
    EXPECT_TRUE(group.SelectKeysInRect(0.9, 1.1, 0, 0, 2, false));
    EXPECT_EQ(group.tracks[2].CountSelectedKeys(), 1);
    EXPECT_EQ(group.tracks[0].CountSelectedKeys(), 0);
    // Every row.
    EXPECT_TRUE(group.SelectKeysInRect(-0.1, 0.1, 0, 0, -1, false));
    EXPECT_EQ(group.tracks[0].CountSelectedKeys(), 1);
    // The result tells whether the band met a key; none lies between 0.4 and 0.6.
    EXPECT_FALSE(group.SelectKeysInRect(0.4, 0.6, 0, 0, -1, false));
    // The strips are locals and group is a fixture member that outlives them, so the pointers must
    // be cleared before the test body ends.
    for (int i = 0; i < 3; ++i) group.tracks[i].keyStrip = nullptr;
}

TEST_F(GroupKeysTest, MoveSelectedKeysIsOneStepEvenWhenATrackCannotMove) {
    SetKeys(group.tracks[0], {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}});
    group.tracks[0].keys[2].selected = 1;  // at the end: cannot move later
    SetKeys(group.tracks[1], {{0.0, 10.0}, {0.5, 20.0}, {1.0, 30.0}});
    group.tracks[1].keys[1].selected = 1;
    group.tracks[2].keys[1].selected = 1;  // stuck too
    const std::size_t before = EditHistoryPosition();
    // x cannot move, y moves 0.5 -> 0.6, z cannot move.

    EXPECT_TRUE(group.MoveSelectedKeyByXY(0.1, 0, -1, 0, 0, 0, 0));
    // A depth of zero shows that each block opened for the move was closed again, also for the
    // tracks that gave up. A block left open would still be open for the next edit.
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0, 0.6, 1}));
    EXPECT_EQ(Positions(group.tracks[2]), (std::vector<double>{0, 1}));
    UndoCommand();
    EXPECT_EQ(EditHistoryPosition(), before);
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
}

TEST_F(GroupKeysTest, MoveAfterAStuckTrackKeepsTheEarlierMoves) {
    // y moves first, then z is stuck: z's step back must not undo y's move.
    group.tracks[0].keys[0].selected = 0;
    SetKeys(group.tracks[1], {{0.0, 10.0}, {0.5, 20.0}, {1.0, 30.0}});
    group.tracks[1].keys[1].selected = 1;
    group.tracks[2].keys[1].selected = 1;
    EXPECT_TRUE(group.MoveSelectedKeyByXY(0.1, 0, -1, 0, 0, 0, 0));
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0, 0.6, 1}));
    UndoCommand();
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0, 0.5, 1}));
    // The move of y is the only step: the stuck z neither adds one nor takes one away.
    EXPECT_FALSE(CanUndoCommand());
    RedoCommand();
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0, 0.6, 1}));
}

TEST_F(GroupKeysTest, DeleteSelectedKeysOfAllTracksAsOneStep) {
    group.SelectAllKeys(0);
    group.tracks[0].keys[1].selected = 1;
    group.tracks[2].keys[1].selected = 1;
    // The track y has no selected key and keeps both of its own, while x and z each lose the key
    // at 1.
    group.DeleteSelectedKey();
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0}, {0, 1}, {0}}));
    UndoCommand();
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0, 1}, {0, 1}, {0, 1}}));
}

TEST_F(GroupKeysTest, CopyFromPOnlyBetweenGroupsOfOneDimension) {
    ParamGroup_cls pair("Pair", 2, {"u", "v"}, 0x2, true);
    pair.strExpression.valueText = "return 1,2";
    // Two components against three: the copy is refused as a whole, so even the expression stays
    // and no step is recorded.
    group.CopyFromP(pair);
    EXPECT_EQ(group.strExpression.valueText, "return x,y,z");
    EXPECT_FALSE(CanUndoCommand());

    ParamGroup_cls source("Other", 3, XYZ(), 0x2, true);
    SetKeys(source.tracks[0], {{0.0, 3.0}, {0.3, 4.0}, {0.6, 5.0}});
    source.link.value = false;
    source.strExpression.valueText = "return 2*x,y,z";
    group.CopyFromP(source);
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0, 0.3, 0.6}));
    EXPECT_EQ(group.tracks[0].name, "Obj Translate x");  // the animation, not the identity
    EXPECT_FALSE(group.link.value);
    UndoCommand();
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0, 1}));
    EXPECT_FALSE(group.link.value);  // items are copied directly, not undone
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(GroupKeysTest, SetTimeDependentOnAllTracksIsOneStep) {
    // A track that stops depending on time keeps a single key, so the undo has to bring back the
    // dropped key as well as the flag, on all three tracks.
    group.SetTimeDependent(false);
    for (const Parameter_cls& track : group.tracks) {
        EXPECT_FALSE(track.TimeDependent());
        EXPECT_EQ(track.keys.size(), 1u);
    }
    UndoCommand();
    for (const Parameter_cls& track : group.tracks) {
        EXPECT_TRUE(track.TimeDependent());
        EXPECT_EQ(track.keys.size(), 2u);
    }
}

TEST_F(GroupKeysTest, NamedBlocksAreLeftOutWhileEditsAreNotRecorded) {
    RecordEditHistory = false;
    ParamGroup_cls source("Other", 3, XYZ(), 0x2, true);
    // The edits still take effect while recording is off. The fresh source has one key per track,
    // so x is left with the key at 0, and SetKeyFrame then adds 0.5.
    group.CopyFromP(source);
    group.SetKeyFrame({1, 2, 3}, 0.5, -1);
    // The flag is a global, so it is switched back on as soon as the edits are done.
    RecordEditHistory = true;
    EXPECT_EQ(EditHistoryCount(), 0u);
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0, 0.5}));
}

TEST_F(GroupKeysTest, CreateKeyKeysAllComponentsWithTheFirstEase) {
    // Only the first key of x is Hermite, so finding that type in the prepared form shows that it
    // was taken from x.
    SetKeys(group.tracks[0], {{0.0, 0.0, KEY_HERMITE}, {1.0, 1.0}});
    CurrentNormalizedTime = 0.5;
    group.PrepareCreateKey(50, 0.5);
    EXPECT_EQ(group.createKey.frame, 50);
    EXPECT_EQ(static_cast<int>(group.createKey.type), KEY_HERMITE);
    EXPECT_EQ(group.createKey.initialType, KEY_HERMITE);
    EXPECT_DOUBLE_EQ(group.createKey.values[1], 20.0);
    EXPECT_EQ(group.createKey.slopes, (std::vector<double>{0, 0, 0}));

    // Unchanged: nothing recorded.
    EXPECT_FALSE(group.ApplyCreateKey(0.5));
    EXPECT_FALSE(CanUndoCommand());

    group.createKey.type = KEY_HERMITE_SEMIAUTO;
    // Only the first ease counts: 2.5 goes to all three tracks, and 0.0 and 9.0 are not used.
    group.createKey.eases = {2.5, 0.0, 9.0};
    group.createKey.values[2] = 6.0;
    group.createKey.slopes = {1.0, 2.0, 3.0};
    EXPECT_TRUE(group.ApplyCreateKey(0.5));
    for (int i = 0; i < 3; ++i) {
        const ParamKey& key = group.tracks[i].keys[1];
        EXPECT_EQ(key.position, 0.5);
        EXPECT_EQ(key.type, KEY_HERMITE_SEMIAUTO);
        EXPECT_DOUBLE_EQ(key.ease, 2.5) << i;
    }
    // The entered 6 replaces the 5 that the flat curve of z offered.
    EXPECT_DOUBLE_EQ(group.tracks[2].keys[1].value, 6.0);
    UndoCommand();
    EXPECT_EQ(AllPositions(), (std::vector<std::vector<double>>{{0, 1}, {0, 1}, {0, 1}}));

    // The type choice hook reaches the open dialog.
    int updates = 0;
    group.updateFormRows = [&updates]() { ++updates; };
    HookItem_cls& asHook = group;
    asHook.OnHook6(0, nullptr);
    EXPECT_EQ(updates, 1);
}

}  // namespace
