/*
 * Exercises the edit history: recording, undo and redo, blocks, refresh flags, the step limit and
 * the saved mark. The history is a list of redo/undo pairs with a position; RedoCommand runs the
 * pair at the position and moves on, UndoCommand moves back and runs the undo side, and marker
 * pairs around a block make either walk it as one unit. Steps add their flags to one pending word,
 * which is turned into posted commands when such a walk or the outermost close ends at depth zero.
 * The history, the depth and the word are shared by all steps, so each test needs a fresh start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/MainMenuId.h"
#include "tests/support/EditHistoryFixture.h"

namespace {

using EditHistoryTest = tv3test::EditHistoryFixture;

// A step that writes its label into a shared log when it runs and counts its deletion.
class LoggingStep : public CommandItem_cls {
public:
    // Neither pointer is owned: the log must outlive every run of the step, and the counter must
    // still exist when the history deletes it.
    LoggingStep(std::string label, std::vector<std::string>* log, int* deleted = nullptr,
                RefreshFlags flags = 0)
        : label_(std::move(label)), log_(log), deleted_(deleted) {
        refreshFlags = flags;
    }
    ~LoggingStep() override {
        if (deleted_) ++*deleted_;
    }
    // One class serves both sides of a pair: the history passes undo, and that alone picks the
    // suffix, so the log shows which side ran and in what order.
    void Execute(bool undo) override {
        log_->push_back(label_ + (undo ? "/undo" : "/do"));
        AddRefreshFlags(refreshFlags);
    }

private:
    std::string label_;
    std::vector<std::string>* log_;
    int* deleted_;
};

// One single edit the way every editor records it: push, then redo.
void Edit(const std::string& label, std::vector<std::string>* log, int* deleted = nullptr,
          RefreshFlags flags = 0) {
    // Both steps share the counter, so deleting the whole pair adds 2 to it.
    PushCommand(std::make_unique<LoggingStep>(label, log, deleted, flags),
                std::make_unique<LoggingStep>(label, log, deleted, flags));
    RedoCommand();
}

// The undo step reads *target while the pair is being built, before RedoCommand writes, so edits
// of one variable chain: each undo restores what the edit before it left.
void SetInt(std::int32_t* target, std::int32_t value, std::int32_t flags = 0) {
    PushCommand(std::make_unique<CommandSetValue_cls>(target, value, flags),
                std::make_unique<CommandSetValue_cls>(target, *target, flags));
    RedoCommand();
}

}  // namespace

// ---- order of steps, position and ownership ----

TEST_F(EditHistoryTest, PushRecordsWithoutRunningAndRedoRuns) {
    std::vector<std::string> log;
    PushCommand(std::make_unique<LoggingStep>("A", &log), std::make_unique<LoggingStep>("A", &log));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(EditHistoryPosition(), 0u);
    EXPECT_EQ(EditHistoryCount(), 1u);

    RedoCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"A/do"}));
    EXPECT_EQ(EditHistoryPosition(), 1u);

    UndoCommand();
    RedoCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"A/do", "A/undo", "A/do"}));
}

TEST_F(EditHistoryTest, PushAfterUndoDeletesWhatCouldBeRedone) {
    std::vector<std::string> log;
    int deletedB = 0;
    Edit("A", &log);
    Edit("B", &log, &deletedB);
    UndoCommand();
    EXPECT_EQ(EditHistoryPosition(), 1u);
    EXPECT_TRUE(CanRedoCommand());

    PushCommand(std::make_unique<LoggingStep>("C", &log), std::make_unique<LoggingStep>("C", &log));
    EXPECT_EQ(deletedB, 2);  // both steps of B
    // A stays and C takes the place of B, so the count is 2 again while the position is still 1.
    EXPECT_EQ(EditHistoryCount(), 2u);
    RedoCommand();
    EXPECT_FALSE(CanRedoCommand());

    UndoCommand();
    UndoCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"A/do", "B/do", "B/undo", "C/do", "C/undo",
                                             "A/undo"}));
}

TEST_F(EditHistoryTest, NullStepsRunAsNothing) {
    std::vector<std::string> log;
    PushCommand(nullptr, std::make_unique<LoggingStep>("A", &log));
    RedoCommand();
    // A missing redo step still takes up a pair and moves the position; otherwise the undo side
    // could not be reached.
    EXPECT_EQ(EditHistoryPosition(), 1u);
    UndoCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"A/undo"}));
}

TEST_F(EditHistoryTest, ClearDeletesStepsButKeepsDepthAndPendingFlags) {
    std::vector<std::string> log;
    int deleted = 0;
    Edit("A", &log, &deleted);
    OpenComBlock("Open");
    AddRefreshFlags(REFRESH_REDRAW_VIEWS);

    // The clear drops A's pair and the open marker, yet the depth stays 1, so that a CloseComBlock
    // still to come brings it back to zero and not below.
    ClearEditHistory();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(EditHistoryCount(), 0u);
    EXPECT_EQ(EditHistoryPosition(), 0u);
    EXPECT_EQ(EditHistoryBlockDepth(), 1);
    EXPECT_EQ(PendingRefreshFlags(), REFRESH_REDRAW_VIEWS);

    UndoCommand();  // nothing left to undo
    EXPECT_EQ(log, (std::vector<std::string>{"A/do"}));
}

// ---- blocks ----

TEST_F(EditHistoryTest, ThreeEditBlockUndoesAndRedoesAsOneStep) {
    std::int32_t a = 1, b = 2, c = 3;
    OpenComBlock("SetKeyFrame");
    SetInt(&a, 10);
    SetInt(&b, 20);
    SetInt(&c, 30);
    CloseComBlock("SetKeyFrame");
    EXPECT_EQ(EditHistoryCount(), 5u);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);

    UndoCommand();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(EditHistoryPosition(), 0u);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);

    RedoCommand();
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(c, 30);
    EXPECT_EQ(EditHistoryPosition(), 5u);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
}

// Eight pairs: the edit before, two outer markers, two inner markers and three edits inside. One
// undo goes from position 8 to 1; it has to take nested markers into account, since stopping at
// Inner's open marker would leave step 1 done.
TEST_F(EditHistoryTest, BlockUndoesItsStepsBackwardsAndStopsAtItsStart) {
    std::vector<std::string> log;
    Edit("before", &log);
    OpenComBlock("Outer");
    Edit("1", &log);
    OpenComBlock("Inner");
    Edit("2", &log);
    CloseComBlock("Inner");
    Edit("3", &log);
    CloseComBlock("Outer");
    log.clear();

    UndoCommand();  // the nested block does not stop the walk
    EXPECT_EQ(log, (std::vector<std::string>{"3/undo", "2/undo", "1/undo"}));
    EXPECT_EQ(EditHistoryPosition(), 1u);

    log.clear();
    RedoCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"1/do", "2/do", "3/do"}));
    EXPECT_FALSE(CanRedoCommand());
}

// The scoped block closes however its scope is left, and records nothing when told not to.
TEST_F(EditHistoryTest, ScopedBlockClosesOnEveryWayOut) {
    std::vector<std::string> log;
    // The counts include the markers: A adds 2 + 2, B leaves early with 2 + 1, C throws after 2 +
    // 1, and D has no markers and adds 2, which gives 4, 7, 10 and 12.
    const auto editThenLeave = [&](const std::string& label, bool early, bool record) {
        const ScopedComBlock block(label, record);
        Edit(label + "1", &log);
        if (early) return;
        Edit(label + "2", &log);
    };
    editThenLeave("A", false, true);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_EQ(EditHistoryCount(), 4u);
    editThenLeave("B", true, true);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_EQ(EditHistoryCount(), 7u);
    try {
        const ScopedComBlock block("C");
        Edit("C1", &log);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_EQ(EditHistoryCount(), 10u);
    editThenLeave("D", false, false);
    EXPECT_EQ(EditHistoryCount(), 12u);  // two plain edits, no markers

    log.clear();
    UndoCommand();
    UndoCommand();
    UndoCommand();  // the whole block C
    EXPECT_EQ(log, (std::vector<std::string>{"D2/undo", "D1/undo", "C1/undo"}));
    UndoCommand();  // the whole block B
    EXPECT_EQ(log.back(), "B1/undo");
    EXPECT_EQ(EditHistoryPosition(), 4u);
}

TEST_F(EditHistoryTest, EmptyBlockIsTwoPairsWalkedInOneStep) {
    OpenComBlock("");
    CloseComBlock("");
    EXPECT_EQ(EditHistoryCount(), 2u);
    UndoCommand();
    EXPECT_EQ(EditHistoryPosition(), 0u);
    RedoCommand();
    EXPECT_EQ(EditHistoryPosition(), 2u);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
}

TEST_F(EditHistoryTest, BlockLeftOpenRedoesToTheEndWithoutFlushing) {
    std::vector<std::string> log;
    OpenComBlock("Drag");
    Edit("1", &log, nullptr, REFRESH_REDRAW_VIEWS);
    Edit("2", &log, nullptr, REFRESH_REDRAW_VIEWS);
    EXPECT_TRUE(posts.Ids().empty());

    // Without a close marker the walk begins at depth 1, and passing the open marker brings it to
    // 0, which lets the flags of both undone steps go out as one post.
    UndoCommand();  // back over the open marker, which closes the depth again
    EXPECT_EQ(EditHistoryPosition(), 0u);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REDRAW_VIEWS}));

    posts.Clear();
    // With no close marker to stop at, redo ends at the last pair; the open marker has raised the
    // depth to 1, so the flags wait for CloseComBlock.
    RedoCommand();  // forward to the end of the list, the block still open
    EXPECT_EQ(EditHistoryPosition(), 3u);
    EXPECT_EQ(EditHistoryBlockDepth(), 1);
    EXPECT_TRUE(posts.Ids().empty());
    CloseComBlock("Drag");
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REDRAW_VIEWS}));
}

// ---- refresh flags ----

TEST_F(EditHistoryTest, EachFlagPostsItsCommandOrSetsItsBoolean) {
    struct Row {
        RefreshFlags bit;
        std::vector<int> posts;  // immediate posts first, then the flush
    };
    // Two rows list their command twice, 0x4 and 0x4000: AddRefreshFlags posts it at once and
    // leaves the bit pending, so the flush posts it again. 0x1000 and 0x8000 post nothing and set
    // a boolean instead.
    const Row rows[] = {
        {0x4, {ID_REFRESH_TIME_CONTROLS, ID_REFRESH_TIME_CONTROLS}},
        {0x1, {ID_REFRESH_ATTRIB_PAGES}},
        {0x8, {ID_REFRESH_IMAGE_SEQUENCE}},
        {0x10, {ID_REFRESH_CAMERA_DIALOG}},
        {0x20, {ID_REFRESH_COLOR_CURVE_EDITOR}},
        {0x40, {ID_REFRESH_EXPORTER_DIALOG}},
        {0x80, {ID_REFRESH_OPTION_PAGES}},
        {0x100, {ID_REFRESH_LIGHT_EDITOR}},
        {0x200, {ID_REFRESH_EXPOSURE_PAGE}},
        {0x400, {ID_RELAYOUT_FILTER_PAGES}},
        {0x800, {ID_UPDATE_FILTERS}},
        {0x1000, {}},
        {0x2000, {ID_REFRESH_TEXTURE_EDITOR}},
        {0x4000, {ID_UPDATE_STATUS, ID_UPDATE_STATUS}},
        {0x8000, {}},
        {0x10000, {ID_TIME_CHANGED}},
        {0x2, {ID_REDRAW_VIEWS}},
        {0x20000, {ID_REBUILD_VIEWS}},
        {0x40000, {}},              // meaningless: dropped
        {0x100000000ull, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bit);
        posts.Clear();
        FrameRebuildPending = false;
        DepthSortPending = false;
        AddRefreshFlags(row.bit);
        FlushRefreshFlags();
        EXPECT_EQ(posts.Ids(), row.posts);
        EXPECT_EQ(FrameRebuildPending.load(), row.bit == 0x1000);
        EXPECT_EQ(DepthSortPending.load(), row.bit == 0x8000);
        EXPECT_EQ(PendingRefreshFlags(), 0u);
    }
}

TEST_F(EditHistoryTest, FlushPostsInTableOrder) {
    // Two adds keep the immediate posts apart: the first adds every bit but the two immediate ones
    // and posts nothing, so the ASSERT sees just the two posts of the second add.
    AddRefreshFlags(~RefreshFlags{0} & ~(REFRESH_TIME_CONTROLS | REFRESH_UPDATE_STATUS));
    AddRefreshFlags(REFRESH_TIME_CONTROLS | REFRESH_UPDATE_STATUS);
    ASSERT_EQ(posts.Ids(), (std::vector<int>{ID_REFRESH_TIME_CONTROLS, ID_UPDATE_STATUS}));
    posts.Clear();
    FlushRefreshFlags();
    // The order is not that of the bit values: 0x4 goes before 0x1, and 0x2, the redraw, comes
    // after 0x10000, followed only by the rebuild.
    EXPECT_EQ(posts.Ids(), (std::vector<int>{
                          ID_REFRESH_TIME_CONTROLS, ID_REFRESH_ATTRIB_PAGES,
                          ID_REFRESH_IMAGE_SEQUENCE, ID_REFRESH_CAMERA_DIALOG,
                          ID_REFRESH_COLOR_CURVE_EDITOR, ID_REFRESH_EXPORTER_DIALOG,
                          ID_REFRESH_OPTION_PAGES, ID_REFRESH_LIGHT_EDITOR,
                          ID_REFRESH_EXPOSURE_PAGE, ID_RELAYOUT_FILTER_PAGES, ID_UPDATE_FILTERS,
                          ID_REFRESH_TEXTURE_EDITOR, ID_UPDATE_STATUS, ID_TIME_CHANGED,
                          ID_REDRAW_VIEWS, ID_REBUILD_VIEWS}));
    EXPECT_TRUE(FrameRebuildPending.load());
    EXPECT_TRUE(DepthSortPending.load());
}

TEST_F(EditHistoryTest, StepFlagsPostImmediateCommandThenFlush) {
    std::vector<std::string> log;
    Edit("A", &log, nullptr, 0x4002);
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_UPDATE_STATUS, ID_UPDATE_STATUS, ID_REDRAW_VIEWS}));

    posts.Clear();
    Edit("colour", &log, nullptr, 3075);  // 0xC03
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REFRESH_ATTRIB_PAGES, ID_RELAYOUT_FILTER_PAGES,
                                        ID_UPDATE_FILTERS, ID_REDRAW_VIEWS}));
}

TEST_F(EditHistoryTest, BlockPostsTheUnionOfItsFlagsOnceAtTheOutermostClose) {
    std::vector<std::string> log;
    OpenComBlock("Outer");
    Edit("1", &log, nullptr, REFRESH_REDRAW_VIEWS | REFRESH_TIME_CONTROLS);
    OpenComBlock("Inner");
    Edit("2", &log, nullptr, REFRESH_REDRAW_VIEWS | REFRESH_UPDATE_FILTERS);
    CloseComBlock("Inner");
    Edit("3", &log, nullptr, REFRESH_ATTRIB_PAGES);
    // Inside the block only the immediate command went out.
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REFRESH_TIME_CONTROLS}));

    posts.Clear();
    CloseComBlock("Outer");
    // Two steps asked for a redraw but it goes out once, because the pending word holds bits, not
    // a list; the time controls come again as their bit was still pending.
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REFRESH_TIME_CONTROLS, ID_REFRESH_ATTRIB_PAGES,
                                        ID_UPDATE_FILTERS, ID_REDRAW_VIEWS}));

    posts.Clear();
    // Undo runs steps 3, 2, 1. Step 1 posts the time controls at once, then the walk ends at depth
    // 0 and the flush posts the whole union.
    UndoCommand();
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REFRESH_TIME_CONTROLS, ID_REFRESH_TIME_CONTROLS,
                                        ID_REFRESH_ATTRIB_PAGES, ID_UPDATE_FILTERS,
                                        ID_REDRAW_VIEWS}));
}

TEST_F(EditHistoryTest, ExplicitFlushInsideBlockPostsAtOnce) {
    std::vector<std::string> log;
    OpenComBlock("");
    Edit("move", &log, nullptr, REFRESH_REDRAW_VIEWS);
    EXPECT_TRUE(posts.Ids().empty());
    FlushRefreshFlags();  // what a slider does after each movement
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REDRAW_VIEWS}));
    // The explicit flush emptied the word, so the close finds nothing to post and the list keeps
    // its single entry.
    CloseComBlock("");
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REDRAW_VIEWS}));
}

TEST_F(EditHistoryTest, UndoAtStartKeepsFlagsPendingRedoAtEndPostsThem) {
    AddRefreshFlags(REFRESH_REDRAW_VIEWS);
    // The two ends differ: undo at position 0 leaves the word alone, while redo with nothing left
    // to redo still flushes it.
    UndoCommand();
    EXPECT_TRUE(posts.Ids().empty());
    EXPECT_EQ(PendingRefreshFlags(), REFRESH_REDRAW_VIEWS);
    RedoCommand();
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REDRAW_VIEWS}));
}

TEST_F(EditHistoryTest, FlagsWaitForTheMainFrame) {
    SetMainFrameExists(false);
    AddRefreshFlags(REFRESH_TIME_CONTROLS | REFRESH_FRAME_REBUILD);
    // Without the main frame nothing is posted, neither at once nor by the flush, and the flush
    // does not clear the word, so bits added before and after it are all kept.
    FlushRefreshFlags();
    AddRefreshFlags(REFRESH_REDRAW_VIEWS);
    EXPECT_TRUE(posts.Ids().empty());
    EXPECT_FALSE(FrameRebuildPending.load());
    EXPECT_EQ(PendingRefreshFlags(),
              REFRESH_TIME_CONTROLS | REFRESH_FRAME_REBUILD | REFRESH_REDRAW_VIEWS);

    SetMainFrameExists(true);
    FlushRefreshFlags();
    // The time controls appear once here, not twice: their immediate post was skipped earlier and
    // is not made up for, so only the flush sends them.
    EXPECT_EQ(posts.Ids(), (std::vector<int>{ID_REFRESH_TIME_CONTROLS, ID_REDRAW_VIEWS}));
    EXPECT_TRUE(FrameRebuildPending.load());
}

// ---- the bound on the history ----

TEST_F(EditHistoryTest, PastTheLimitTheOldestStepsAreDropped) {
    const std::int32_t extra = 10;
    const std::int32_t edits = static_cast<std::int32_t>(EDIT_HISTORY_MAX_STEPS) + extra;
    std::int32_t value = 0;
    for (std::int32_t i = 1; i <= edits; ++i) SetInt(&value, i);
    EXPECT_EQ(EditHistoryCount(), EDIT_HISTORY_MAX_STEPS);
    EXPECT_EQ(EditHistoryPosition(), EDIT_HISTORY_MAX_STEPS);

    // Every kept step still undoes, one at a time, back to the oldest kept edit.
    UndoCommand();
    EXPECT_EQ(value, edits - 1);
    while (CanUndoCommand()) UndoCommand();
    // Of the edits writing 1 to the limit + 10 the first ten are dropped; the oldest one kept
    // writes 11 and its undo step holds 10, so undo cannot get back to 0.
    EXPECT_EQ(value, extra);
    EXPECT_EQ(EditHistoryPosition(), 0u);

    while (CanRedoCommand()) RedoCommand();
    EXPECT_EQ(value, edits);
}

TEST_F(EditHistoryTest, PastTheLimitAnOldBlockIsDroppedWhole) {
    std::int32_t a = 0, b = 0, value = 0;
    OpenComBlock("Old");
    SetInt(&a, 1);
    SetInt(&b, 1);
    CloseComBlock("Old");
    while (EditHistoryCount() < EDIT_HISTORY_MAX_STEPS) SetInt(&value, value + 1);
    ASSERT_EQ(EditHistoryCount(), EDIT_HISTORY_MAX_STEPS);

    SetInt(&value, value + 1);  // no room: the four pairs of the old block go
    // The limit - 4 + 1. Dropping just the first pair of the block would leave a close marker
    // without its open marker, and undo would no longer bring the depth back to zero.
    EXPECT_EQ(EditHistoryCount(), EDIT_HISTORY_MAX_STEPS - 3);

    // A flag is left pending as a probe: undo flushes it only when its walk ends at depth 0.
    AddRefreshFlags(REFRESH_REDRAW_VIEWS);
    while (CanUndoCommand()) UndoCommand();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(a, 1);  // the block's edits are no longer undoable
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_EQ(PendingRefreshFlags(), 0u);  // still flushed: no stray marker left
}

TEST_F(EditHistoryTest, PastTheLimitAnOpenBlockLosesItsOldestSteps) {
    std::int32_t value = 0;
    OpenComBlock("Drag");
    // The block is still being recorded, so it cannot go whole. With both markers kept, at most
    // the limit - 2 moves fit, so at least 7 of the limit + 5 are dropped and undo ends at 7 or
    // more; the check below allows up to 9.
    const std::int32_t moves = static_cast<std::int32_t>(EDIT_HISTORY_MAX_STEPS) + 5;
    for (std::int32_t i = 1; i <= moves; ++i) SetInt(&value, i);
    CloseComBlock("Drag");
    EXPECT_LE(EditHistoryCount(), EDIT_HISTORY_MAX_STEPS);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);

    UndoCommand();  // the drag is still one unit
    EXPECT_EQ(EditHistoryPosition(), 0u);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    EXPECT_GT(value, 0);  // its first moves are gone
    EXPECT_LT(value, 10);

    RedoCommand();
    EXPECT_EQ(value, moves);
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
}

// ---- the saved mark ----

// Each case: edits and undos (a number sets the value through one step, 'u' undoes, 'r'
// redoes, 's' marks the scene saved, 'c' clears the history as a read does), then whether
// the scene counts as changed.
TEST_F(EditHistoryTest, TheSceneIsChangedWheneverTheHistoryLeavesTheSavedPosition) {
    // The mark belongs to a scene, not just to a position number. In 12su3 the save is at position
    // 2, undo goes to 1 and the push of 3 deletes the saved pair; the position is 2 again, but the
    // value is 3, so the scene counts as changed. The further undo in 12su3u does not help either,
    // as no step leads back to the saved value.
    const struct {
        const char* what;
        std::string moves;
        bool changed;
    } cases[] = {
        {"nothing done", "", false},
        {"one edit", "1", true},
        {"an edit undone", "1u", false},
        {"saved after edits", "12s", false},
        {"an edit after saving", "12s3", true},
        {"undone below the save", "12su", true},
        {"undone and redone to the save", "12suur", true},
        {"undone and redone to the save exactly", "12suurr", false},
        {"the saved edit replaced by another", "12su3", true},
        {"... and that undone", "12su3u", true},
        {"saved after undoing, redo undone again", "12usru", false},
        {"a read after edits", "12c", false},
        {"a read after a lost mark", "12su3c", false},
        {"a block as one unit", "s[123]", true},
        {"a block undone", "s[123]u", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEditHistory();
        std::int32_t value = 0;
        for (const char move : c.moves) {
            if (move == 'u') {
                UndoCommand();
            } else if (move == 'r') {
                RedoCommand();
            } else if (move == 's') {
                MarkEditHistorySaved();
            } else if (move == 'c') {
                ClearEditHistory();
            } else if (move == '[') {
                OpenComBlock("Block");
            } else if (move == ']') {
                CloseComBlock("Block");
            } else {
                // A digit is the new value, so '3' - '0' gives 3; the undo step takes whatever the
                // moves before it left.
                SetInt(&value, move - '0');
            }
        }
        EXPECT_EQ(EditHistoryChangedSinceSaved(), c.changed);
    }
}

// A full history that drops its oldest steps keeps the mark on the same scene while that
// can still be reached, and loses it (changed for good) once the steps before it go.
TEST_F(EditHistoryTest, PastTheLimitTheSavedMarkFollowsItsSceneOrIsLost) {
    std::int32_t value = 0;
    for (std::int32_t i = 1; i <= 3; ++i) SetInt(&value, i);
    MarkEditHistorySaved();  // value 3
    while (EditHistoryCount() < EDIT_HISTORY_MAX_STEPS) SetInt(&value, value + 1);
    SetInt(&value, value + 1);  // the oldest edit goes
    EXPECT_TRUE(EditHistoryChangedSinceSaved());
    while (value != 3) UndoCommand();
    // The mark has to move down with the list: the saved scene was at position 3, and after the
    // edit that wrote 1 is dropped it is at 2.
    EXPECT_FALSE(EditHistoryChangedSinceSaved()) << "the saved scene is still reachable";

    while (CanRedoCommand()) RedoCommand();
    // With these three edits four old ones are gone in all, those writing 1 to 4, so the oldest
    // undo left restores 4 and the saved value 3 is out of reach.
    SetInt(&value, value + 1);
    SetInt(&value, value + 1);
    SetInt(&value, value + 1);  // the edits before the saved one are gone as well
    while (CanUndoCommand()) UndoCommand();
    EXPECT_TRUE(EditHistoryChangedSinceSaved());
    EXPECT_GE(value, 3);
}
