// Undoable edits of the time line: single values, the current frame, work area, sub-frame
// count, zoom, jumps, the key-frame set and the key remap of a scene-length change.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "params/CommandTimeLine.h"
#include "params/KeyTiming.h"
#include "tests/params/ParamGroupTestSupport.h"
#include "tests/params/TimeLineTestSupport.h"

namespace {

using paramtest::KeySpec;
using paramtest::Positions;
using timelinetest::TimeLineTest;

// Edits go through the time line's own methods, or for markers through command pairs, and the
// shared edit history then takes them back or runs them again. The fixture helpers Scene, WorkArea
// and At write fields directly, so they set up a state without adding a step, while the edits
// under test record theirs. Side effects show in the recorded posts, in the recording host and in
// globals such as KeySnapCount and CurrentNormalizedTime. Order matters inside a test: an undo
// takes back the latest step, and several checks count history entries, so an inserted edit shifts
// the checks after it.
struct ValueCase {
    int index;
    int value;
    std::function<int(const TimeLine_cls&)> read;
    std::vector<int> posts;  // posted at once, in order, besides the refresh flags
};

TEST_F(TimeLineTest, SetValueChangesOneValueAndUndoRestoresIt) {
    // Turns a pointer to member into a reader, so a table row needs only the field. TimeRepeat,
    // prefetchCount and DefaultKey bring lambdas of their own because they are not read as a
    // ConfItemINT_cls value.
    const auto item = [](ConfItemINT_cls TimeLine_cls::*member) {
        return [member](const TimeLine_cls& t) { return (t.*member).value; };
    };
    // The new values differ from the starting ones, otherwise the check after SetValue would pass
    // without any change. The scene length row lists no posts, so for it only the value and its
    // undo are compared.
    const std::vector<ValueCase> cases = {
        {TIMECTRL_WORK_AREA_MIN, 7, item(&TimeLine_cls::TimeWorkAreaMin), {ID_REFRESH_TIME_CONTROLS}},
        {TIMECTRL_WORK_AREA_MAX, 70, item(&TimeLine_cls::TimeWorkAreaMax), {ID_REFRESH_TIME_CONTROLS}},
        {TIMECTRL_ACTIVE_AREA_MIN, 5, item(&TimeLine_cls::TimeActiveAreaMin),
         {ID_REFRESH_TIME_CONTROLS, ID_TIME_CHANGED}},
        {TIMECTRL_ACTIVE_AREA_MAX, 80, item(&TimeLine_cls::TImeActiveAreaMax),
         {ID_REFRESH_TIME_CONTROLS, ID_TIME_CHANGED}},
        {TIMECTRL_REPEAT, 5, [](const TimeLine_cls& t) { return t.TimeRepeat.value ? 1 : 0; },
         {ID_REFRESH_TIME_CONTROLS}},
        {TIMECTRL_PLAY_STEP, 3, item(&TimeLine_cls::TimeAnimStep), {ID_REFRESH_TIME_CONTROLS}},
        {TIMECTRL_SUB_FRAMES, 4, item(&TimeLine_cls::TimeAnimInterp), {ID_REFRESH_TIME_CONTROLS}},
        {TIMECTRL_PREFETCH, 9, [](const TimeLine_cls& t) { return t.prefetchCount; }, {ID_REFRESH_TIME_CONTROLS}},
        {TIMECTRL_SCENE_LENGTH, 250, item(&TimeLine_cls::TimeMaxFrame), {}},
        {TIMECTRL_WORK_AREA_SUB_MIN, 2, item(&TimeLine_cls::TimeWorkAreaSubMin), {ID_REFRESH_TIME_CONTROLS}},
        {TIMECTRL_WORK_AREA_SUB_MAX, 3, item(&TimeLine_cls::TimeWorkAreaSubMax), {ID_REFRESH_TIME_CONTROLS}},
        {TIMECTRL_DEFAULT_KEY, 2, [](const TimeLine_cls& t) { return static_cast<int>(t.DefaultKey.value); },
         {ID_REFRESH_TIME_CONTROLS}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        // SetValue takes the old value from its caller, and that argument is what the undo below
        // has to bring back.
        const int before = c.read(*timeLine);
        posts.Clear();
        timeLine->SetValue(c.index, c.value, before);
        // TIMECTRL_REPEAT is a switch: the 5 passed in is stored as on and read back as 1.
        EXPECT_EQ(c.read(*timeLine), c.index == TIMECTRL_REPEAT ? 1 : c.value);
        std::vector<int> ids = posts.Ids();
        // Only the leading posts are compared, so later refresh posts do not matter. The list is
        // cut but never padded: a row that expects two ids and gets one still fails.
        if (ids.size() > c.posts.size()) ids.resize(c.posts.size());
        EXPECT_EQ(ids, c.posts);
        // Undoing inside the loop also puts the time line back for the next row, so the rows do
        // not build on each other.
        UndoCommand();
        EXPECT_EQ(c.read(*timeLine), before);
    }
}

TEST_F(TimeLineTest, SubFrameCountAndDefaultKeyReachTheKeyOperations) {
    // The snap width is one sub-frame in normalised time: 100 frames with 4 sub-frames each give 1
    // / 400 = 0.0025. KeySnapCount stays the number of frames, 100.
    timeLine->SetValue(TIMECTRL_SUB_FRAMES, 4, 1);
    EXPECT_EQ(KeySnapCount, 100);
    EXPECT_DOUBLE_EQ(KeySnapWidth, 0.0025);
    // The old value 5 passed here is what DefaultKeyChoice returns after the undo. The sub-frame
    // step before it stays in place.
    timeLine->SetValue(TIMECTRL_DEFAULT_KEY, 2, 5);
    EXPECT_EQ(DefaultKeyChoice(), 2u);
    UndoCommand();
    EXPECT_EQ(DefaultKeyChoice(), 5u);
}

TEST_F(TimeLineTest, ValuesOutsideTheTableChangeNothing) {
    const std::string before = timeLine->ToText();
    posts.Clear();
    // TIMECTRL_COUNT and -1 are the nearest indices on either side of the table. Comparing the
    // whole text catches a change in any written field; the current position is not part of that
    // text and is checked separately.
    timeLine->SetValue(TIMECTRL_COUNT, 42, 0);
    timeLine->SetValue(-1, 42, 0);
    EXPECT_EQ(timeLine->ToText(), before);
    EXPECT_EQ(Position(), (std::vector<int>{0, 0}));
    EXPECT_EQ(CountPosted(ID_REFRESH_TIME_CONTROLS), 0);
}

TEST_F(TimeLineTest, CurrentFrameSetsTheNormalisedTimeAndAsksForRedraws) {
    Scene(100, 4);
    At(0, 2);
    // Only the frame changes and sub-frame 2 is kept, so the time is (10 + 2/4) / 100 = 0.105.
    timeLine->SetValue(TIMECTRL_FRAME, 10, 0);
    EXPECT_EQ(Position(), (std::vector<int>{10, 2}));
    EXPECT_DOUBLE_EQ(CurrentNormalizedTime, 0.105);
    EXPECT_TRUE(WasPosted(ID_TIME_CHANGED));
    EXPECT_TRUE(WasPosted(ID_REDRAW_VIEWS));
    EXPECT_TRUE(WasPosted(ID_UPDATE_STATUS));

    // While blur samples are taken, each sample adds an eighth of a sub-frame. Sample 3 is 0.375
    // of a sub-frame, which is divided by 4 sub-frames and 100 frames and comes on top of 0.105.
    timeLine->blurSampling = true;
    timeLine->blurSample = 3;
    timeLine->SetCurrentFrame(10, 0);
    EXPECT_DOUBLE_EQ(CurrentNormalizedTime, 0.105 + 0.375 / 4 / 100);
    timeLine->blurSampling = false;
    // A frame past the scene end is held at normalised time 1 instead of giving 4.0.
    timeLine->SetCurrentFrame(400, 0);
    EXPECT_DOUBLE_EQ(CurrentNormalizedTime, 1.0);
    // With a scene length of 0 there is nothing to divide by, and the time is set to 0.
    Scene(0);
    timeLine->SetCurrentFrame(10, 0);
    EXPECT_DOUBLE_EQ(CurrentNormalizedTime, 0.0);

    Scene(100, 4);
    UndoCommand();
    EXPECT_EQ(timeLine->currentFrame, 0);
}

TEST_F(TimeLineTest, WorkAreaEndsThatWouldCrossPushTheOtherEndAlong) {
    Scene(100);
    WorkArea(10, 50);
    // 30 still lies before the end at 50, so the end stays and the work area becomes shorter.
    timeLine->SetWorkAreaStart(30);
    EXPECT_EQ(timeLine->TimeWorkAreaMin.value, 30);
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 50);
    UndoCommand();
    EXPECT_EQ(timeLine->TimeWorkAreaMin.value, 10);

    // 80 + 40 would be 120, hence the cap at 100. Both ends belong to one undo step, because
    // restoring only one could leave a start behind its end.
    timeLine->SetWorkAreaStart(80);  // length 40 kept, capped at the scene length
    EXPECT_EQ(timeLine->TimeWorkAreaMin.value, 80);
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 100);
    UndoCommand();  // one step
    EXPECT_EQ(timeLine->TimeWorkAreaMin.value, 10);
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 50);

    // Here 55 + 40 = 95 fits into the scene, so the full length of 40 survives without the cap.
    timeLine->SetWorkAreaStart(55);
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 95);
    UndoCommand();

    // Keeping the length would put the start at 5 - 40 = -35, so it is held at 0.
    timeLine->SetWorkAreaEnd(5);  // the start moves back, not below 0
    EXPECT_EQ(timeLine->TimeWorkAreaMin.value, 0);
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 5);
    UndoCommand();
    EXPECT_EQ(timeLine->TimeWorkAreaMin.value, 10);
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 50);

    // The end stands at 50 before this call, so the 45 after the undo can only come from the
    // second argument.
    timeLine->SetWorkAreaEnd(60, 45);  // an old value from a drag is what undo restores
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 60);
    UndoCommand();
    EXPECT_EQ(timeLine->TimeWorkAreaMax.value, 45);
}

TEST_F(TimeLineTest, FewerSubFramesPullTheCurrentSubFrameBelowTheNewCount) {
    Scene(100, 4);
    At(10, 3);
    // With 3 sub-frames the valid ones are 0 to 2, so sub-frame 3 has to move to 2. Count and
    // position are changed together, and a single undo brings both back.
    timeLine->SetStepping(3, 4);  // equal to the sub-frame
    EXPECT_EQ(timeLine->TimeAnimInterp.value, 3);
    EXPECT_EQ(timeLine->currentSubFrame, 2);
    UndoCommand();
    EXPECT_EQ(timeLine->TimeAnimInterp.value, 4);
    EXPECT_EQ(timeLine->currentSubFrame, 3);

    At(10, 1);
    // Sub-frame 1 is valid under both counts, so no position change is recorded. The count of 1
    // also shows that pushing a new step drops the undone ones.
    timeLine->SetStepping(3, 4);
    EXPECT_EQ(timeLine->currentSubFrame, 1);
    EXPECT_EQ(EditHistoryCount(), 1u);  // no block: one pair
}

struct ZoomCase {
    std::string name;
    bool in;
    int current;
    int first, last;
    int expectedFirst, expectedLast;
};

TEST_F(TimeLineTest, ZoomHalvesOrDoublesTheActiveAreaAroundTheCurrentFrame) {
    // The distance from the current frame to each end is halved or doubled. Zooming in at 40 from
    // 0..100 gives 40 - 40/2 = 20 and 40 + 60/2 = 70; zooming out from 20..70 reverses it. At
    // frame 100 the distance to the end is 0, so only the start moves, to 50.
    const std::vector<ZoomCase> cases = {
        {"in at 40", true, 40, 0, 100, 20, 70},
        {"out at 40", false, 40, 20, 70, 0, 100},
        {"out clamps to 0 and the length", false, 90, 60, 95, 30, 100},
        {"in at an end", true, 100, 0, 100, 50, 100},
    };
    Scene(100);
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        At(c.current);
        // The ends are written directly, so the undo further down meets only the step that Zoom
        // recorded.
        timeLine->TimeActiveAreaMin.value = c.first;
        timeLine->TImeActiveAreaMax.value = c.last;
        timeLine->Zoom(c.in);
        EXPECT_EQ(timeLine->TimeActiveAreaMin.value, c.expectedFirst);
        EXPECT_EQ(timeLine->TImeActiveAreaMax.value, c.expectedLast);
        UndoCommand();  // both ends in one step
        EXPECT_EQ(timeLine->TimeActiveAreaMin.value, c.first);
        EXPECT_EQ(timeLine->TImeActiveAreaMax.value, c.last);
    }
    At(40);
    timeLine->TimeActiveAreaMin.value = 0;
    timeLine->TImeActiveAreaMax.value = 100;
    const std::size_t steps = EditHistoryCount();
    // Doubling around 40 would give -40 and 160, which the scene limits turn back into 0 and 100.
    // Ends that do not change must not leave an empty undo step.
    timeLine->Zoom(false);  // already the whole scene
    EXPECT_EQ(EditHistoryCount(), steps);
}

TEST_F(TimeLineTest, PositionJumpsAreOneUndoStepAndSkipTheCurrentPosition) {
    Scene(100, 4);
    // The end sub-frame 5 is out of range on purpose: with 4 sub-frames per frame the last valid
    // one is 3.
    WorkArea(10, 50, 2, 5);
    At(30, 1);
    timeLine->JumpToWorkAreaEdge(-1);
    EXPECT_EQ(Position(), (std::vector<int>{10, 2}));
    timeLine->JumpToWorkAreaEdge(1);  // an end sub-frame not below S becomes 0
    EXPECT_EQ(Position(), (std::vector<int>{50, 0}));
    // Frame and sub-frame come back together, so each jump needs exactly one undo.
    UndoCommand();
    EXPECT_EQ(Position(), (std::vector<int>{10, 2}));
    UndoCommand();
    EXPECT_EQ(Position(), (std::vector<int>{30, 1}));

    At(10, 2);
    const std::size_t steps = EditHistoryCount();
    // The position already is the start edge (10, 2), so the jump records nothing.
    timeLine->JumpToWorkAreaEdge(-1);
    EXPECT_EQ(EditHistoryCount(), steps);

    At(10, 3);
    // Steps count in sub-frames across frame borders: 10 * 4 + 3 + 1 = 44 is frame 11, sub-frame
    // 0.
    timeLine->StepSubFrames(1);
    EXPECT_EQ(Position(), (std::vector<int>{11, 0}));
    timeLine->StepSubFrames(-1);
    EXPECT_EQ(Position(), (std::vector<int>{10, 3}));
    // Two sub-frames back from (10, 3) would be (10, 1), which lies before the work-area start at
    // (10, 2).
    timeLine->StepSubFrames(-2);
    EXPECT_EQ(Position(), (std::vector<int>{10, 2}));  // held at the work-area start
    const std::size_t held = EditHistoryCount();
    // Already held at the start, a further step back changes nothing and must not grow the
    // history.
    timeLine->StepSubFrames(-1);
    EXPECT_EQ(EditHistoryCount(), held);

    timeLine->JumpToNormalizedTime(0.25);
    EXPECT_EQ(Position(), (std::vector<int>{25, 0}));
    UndoCommand();
    EXPECT_EQ(Position(), (std::vector<int>{10, 2}));
}

TEST_F(TimeLineTest, KeyFrameSetComesFromTheListedGroupsAndMarksTheirSnapshots) {
    Scene(100);
    ParamGroup_cls group("Obj Translate", 2, {"x", "y"}, 0x2, true);
    grouptest::SetKeys(group.tracks[0], {{0.0, 1.0}, {0.1, 2.0}});
    grouptest::SetKeys(group.tracks[1], {{0.0, 1.0}, {0.35, 2.0}, {1.5, 3.0}});
    // A null entry among the listed groups is skipped. The old mark 99 set below has to disappear,
    // which shows that marks are cleared before new ones are set.
    host.groups = {&group, nullptr};
    host.snapshots = 20;
    host.marks = {99};
    timeLine->RebuildKeyFrameSet();
    EXPECT_EQ(host.markClears, 1);
    for (int frame : {0, 10, 35}) EXPECT_TRUE(timeLine->IsKeyFrame(frame)) << frame;
    EXPECT_FALSE(timeLine->IsKeyFrame(150));  // beyond the scene
    EXPECT_FALSE(timeLine->IsKeyFrame(11));
    // Slots limited to the snapshots there are.
    EXPECT_EQ(host.marks, (std::vector<int>{0, 10, 0, 19}));

    At(10, 2);
    // A key jump lands on sub-frame 0, whatever sub-frame was current.
    timeLine->JumpToKeyFrame(1);
    EXPECT_EQ(Position(), (std::vector<int>{35, 0}));
    timeLine->JumpToKeyFrame(1);  // none later: the scene end
    EXPECT_EQ(Position(), (std::vector<int>{100, 0}));
    // Already at the scene end, this jump moves nowhere but still adds a block, unlike a work-area
    // jump to the current position. The history position checked below counts on that.
    timeLine->JumpToKeyFrame(1);
    EXPECT_EQ(Position(), (std::vector<int>{100, 0}));
    timeLine->JumpToKeyFrame(-1);
    EXPECT_EQ(Position(), (std::vector<int>{35, 0}));
    // Direction 0 goes back to the previous key, just as a negative one does: from 35 to 10.
    timeLine->JumpToKeyFrame(0);
    EXPECT_EQ(Position(), (std::vector<int>{10, 0}));
    timeLine->JumpToKeyFrame(-1);
    timeLine->JumpToKeyFrame(-1);  // none earlier: frame 0, still recorded
    EXPECT_EQ(Position(), (std::vector<int>{0, 0}));
    EXPECT_EQ(EditHistoryPosition(), 7u * 4u);  // seven blocks of two pairs and two markers
    // The three undos take back the last jump (0 to 0), then 10 to 0, then 35 to 10.
    UndoCommand();
    UndoCommand();
    UndoCommand();
    EXPECT_EQ(Position(), (std::vector<int>{35, 0}));

    timeLine->SetSceneLength(200);  // not rebuilt: the set still ends at 100
    At(35);
    // No key in the set is later than 35, so the jump goes to the scene end, which is taken from
    // the current length of 200 and not from the set.
    timeLine->JumpToKeyFrame(1);
    EXPECT_EQ(Position(), (std::vector<int>{200, 0}));
}

TEST_F(TimeLineTest, KeyFrameMarksFollowTheRemap) {
    Scene(100);
    timeLine->TimeUseTimeRemap.value = true;
    Parameter_cls& remap = timeLine->remapGroup->tracks[0];
    remap.timeDepend.value = true;
    // The remap keys lead normalised time 0..1 to data frames 0..50, so frame 40 reads 0.4 * 50 =
    // 20. The set keeps the scene frame 40, while the mark goes to data frame 20. With no
    // snapshots reported by the host, slot 20 is not lowered.
    grouptest::SetKeys(remap, {{0.0, 0.0}, {1.0, 50.0}});
    ParamGroup_cls group("Obj Translate", 1, {"x"}, 0x2, true);
    grouptest::SetKeys(group.tracks[0], {{0.4, 1.0}});
    host.groups = {&group};
    timeLine->RebuildKeyFrameSet();
    EXPECT_TRUE(timeLine->IsKeyFrame(40));
    EXPECT_EQ(host.marks, (std::vector<int>{20}));  // data frame of frame 40
}

TEST_F(TimeLineTest, RemapKeysKeepsTheirFramesWhenTheSceneLengthChanges) {
    ParamGroup_cls group("Obj Translate", 2, {"x", "y"}, 0x2, true);
    grouptest::SetKeys(group.tracks[0], {{0.0, 1.0}, {0.2, 2.0}, {0.5, 3.0}});
    grouptest::SetKeys(group.tracks[1], {{0.0, 1.0}, {0.01, 2.0}, {0.5, 3.0}});
    host.groups = {&group};

    Scene(200, 2);  // doubled: frames 20 and 50 of 100 are 0.1 and 0.25 of 200
    // The factor is old length divided by new length, 100 / 200. Scene has already written the new
    // length, and RemapKeys sets the key grid from it.
    timeLine->RemapKeys(0.5);
    EXPECT_EQ(KeySnapCount, 200);
    EXPECT_DOUBLE_EQ(KeySnapWidth, 1.0 / 400);
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0.0, 0.1, 0.25}));
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0.0, 0.005, 0.25}));
    UndoCommand();  // one step
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0.0, 0.2, 0.5}));
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0.0, 0.01, 0.5}));

    // With 1 sub-frame the grid is 0.01 wide, so 0.01 * 0.4 = 0.004 snaps to 0, where a key
    // already stands. The key after it must still be scaled, 0.5 to 0.2, although the list got
    // shorter during the walk.
    Scene(100);
    timeLine->RemapKeys(0.4);  // 0.01 lands on 0 and merges there; the walk goes on
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0.0, 0.2}));
    UndoCommand();

    Scene(100);
    grouptest::SetKeys(group.tracks[0], {{0.0, 1.0}, {0.5, 2.0}, {0.6, 3.0}});
    // 0.6 * 2 = 1.2 is held at 1. Going from the last key down keeps a growing position from
    // landing on a key that has not moved yet, as 0.25 would on 0.5.
    timeLine->RemapKeys(2.0);  // last to first: 0.6 reaches 1, then 0.5 merges into it
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0.0, 0.02, 1.0}));
}

TEST_F(TimeLineTest, MarkerStepsInsertRemoveRetagAndMoveMarkers) {
    // PushCommand takes the redo command and then its undo counterpart and only stores them;
    // RedoCommand runs the first one. Each step in this test therefore needs both calls.
    PushCommand(std::make_unique<CommandAddTimeCtrlMarker_cls>(*timeLine, 0, 12),
                std::make_unique<CommandRemoveTimeCtrlMarker_cls>(*timeLine, 0));
    RedoCommand();
    PushCommand(std::make_unique<CommandAddTimeCtrlMarker_cls>(*timeLine, 1, 40),
                std::make_unique<CommandRemoveTimeCtrlMarker_cls>(*timeLine, 1));
    RedoCommand();
    ASSERT_EQ(timeLine->markers.size(), 2u);
    EXPECT_EQ(timeLine->markers[1].frame, 40);
    // A marker added without a tag gets 0; its panel and its tip height of 24 come from the host's
    // ruler.
    EXPECT_EQ(timeLine->markers[1].tag, 0);
    EXPECT_EQ(timeLine->markers[1].panel, &host.ruler);
    EXPECT_EQ(timeLine->markers[1].tipY, 24);
    EXPECT_TRUE(WasPosted(ID_REFRESH_TIME_CONTROLS));

    PushCommand(std::make_unique<CommandSetMarkerTag_cls>(*timeLine, 0, 2),
                std::make_unique<CommandSetMarkerTag_cls>(*timeLine, 0, 0));
    RedoCommand();
    EXPECT_EQ(timeLine->markers[0].tag, 2);
    // Moving a marker refreshes the panels directly through the host, so the count is taken before
    // the step.
    const int refreshes = host.panelRefreshes;
    PushCommand(std::make_unique<CommandSetTimeCtrlMarker_cls>(*timeLine, 1, 45),
                std::make_unique<CommandSetTimeCtrlMarker_cls>(*timeLine, 1, 40));
    RedoCommand();
    EXPECT_EQ(timeLine->markers[1].frame, 45);
    EXPECT_GT(host.panelRefreshes, refreshes);

    // Removing the first marker and undoing it brings it back at its place with its tag.
    PushCommand(std::make_unique<CommandRemoveTimeCtrlMarker_cls>(*timeLine, 0),
                std::make_unique<CommandAddTimeCtrlMarker_cls>(*timeLine, 0, 12, 2));
    // The undo command carries frame 12 and tag 2 itself. Without the last argument the marker
    // would come back with tag 0.
    RedoCommand();
    ASSERT_EQ(timeLine->markers.size(), 1u);
    EXPECT_EQ(timeLine->markers[0].frame, 45);
    UndoCommand();
    ASSERT_EQ(timeLine->markers.size(), 2u);
    EXPECT_EQ(timeLine->markers[0].frame, 12);
    EXPECT_EQ(timeLine->markers[0].tag, 2);
    EXPECT_EQ(timeLine->markers[1].frame, 45);

    // Two undos take back the move (45 to 40) and then the tag (2 to 0). The next two remove the
    // markers, the later one first, so index 1 is gone before index 0.
    UndoCommand();
    UndoCommand();
    EXPECT_EQ(timeLine->markers[0].tag, 0);  // the tag step undone
    EXPECT_EQ(timeLine->markers[1].frame, 40);
    UndoCommand();
    UndoCommand();
    EXPECT_TRUE(timeLine->markers.empty());

    // Steps replayed out of order meet indices the list does not have: nothing happens.
    timeLine->RemoveMarker(3);
    timeLine->SetMarkerTag(0, 1);
    timeLine->SetMarkerFrame(-1, 1);
    // Inserting at the list's size is allowed, as the first two steps did with 0 and 1; index 2 in
    // an empty list would leave a gap.
    timeLine->InsertMarker(2, 5);
    EXPECT_TRUE(timeLine->markers.empty());
}

}  // namespace
