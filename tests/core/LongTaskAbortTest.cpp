// The abort checks of long drawing passes: notes once per paint, auto abort after a
// second, polls at most every 200 ms that turn a held Abort button into a stop.
#include "core/LongTaskAbort.h"

#include "core/TaskStopwatch.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/AbortState.h"

namespace {

class LongTaskAbortTest : public ::testing::Test {
protected:
    void SetUp() override {
        LongTaskAbortHooks hooks;
        hooks.refreshStatus = [this] { ++refreshes; };
        hooks.abortButtonPressed = [this] { return buttonHeld; };
        hooks.isPlaying = [this] { return playing; };
        hooks.stopPlaying = [this] {
            ++stops;
            playing = false;
        };
        SetLongTaskAbortHooks(hooks);
    }

    tv3test::ScopedAbortState abortState;
    int refreshes = 0;
    int stops = 0;
    bool buttonHeld = false;
    bool playing = false;
};

TEST_F(LongTaskAbortTest, NothingRequestedNothingStops) {
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(CheckLongTaskAbort());
    EXPECT_EQ(TakeAbortNotes(), "");
    EXPECT_EQ(AbortNoteCount, 0);
}

TEST_F(LongTaskAbortTest, ForcedAbortIsNotedOncePerPaint) {
    AbortRequested = true;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_EQ(AbortNoteText, "Forced Abort. ");
    // The next paint starts afresh; notes not yet shown stay until the view takes them.
    BeginLongTaskAbortChecks();
    EXPECT_FALSE(AbortRequested);
    EXPECT_FALSE(CheckLongTaskAbort());
    AbortRequested = true;
    EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_EQ(TakeAbortNotes(), "Forced Abort. Forced Abort. ");
    EXPECT_EQ(AbortNoteText, "");
}

TEST_F(LongTaskAbortTest, AutoAbortAfterOneSecondIsNotedOnce) {
    AutoAbortEnabled = true;
    TaskStopwatch.Start(900);
    EXPECT_FALSE(CheckLongTaskAbort());
    TaskStopwatch.Start(1001);
    EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_TRUE(AbortRequested);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_EQ(TakeAbortNotes(), "Auto Aborted. ");  // no "Forced Abort. " after it
    EXPECT_EQ(AbortNoteCount, 1);
}

TEST_F(LongTaskAbortTest, LongPassWithoutAutoAbortGoesOn) {
    TaskStopwatch.Start(60000);
    EXPECT_FALSE(CheckLongTaskAbort());
}

TEST_F(LongTaskAbortTest, PollsCloserThan200msDoNothing) {
    TaskStopwatch.Start(150);
    buttonHeld = true;
    PollLongTaskAbort();
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(AbortRequested);

    TaskStopwatch.Start(250);
    PollLongTaskAbort();
    EXPECT_EQ(refreshes, 1);
    EXPECT_GE(LastAbortPoll, 250);
    EXPECT_TRUE(AbortRequested);
    PollLongTaskAbort();  // right after the last one
    EXPECT_EQ(refreshes, 1);
}

TEST_F(LongTaskAbortTest, HeldAbortButtonStopsPlaybackOnce) {
    playing = true;
    TaskStopwatch.Start(300);
    PollLongTaskAbort();
    EXPECT_EQ(stops, 0);  // button not held

    buttonHeld = true;
    TaskStopwatch.Start(600);
    LastAbortPoll = 0;
    PollLongTaskAbort();
    EXPECT_TRUE(AbortRequested);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(CheckLongTaskAbort());
    EXPECT_EQ(TakeAbortNotes(), "Forced Abort. ");

    TaskStopwatch.Start(900);
    LastAbortPoll = 0;
    PollLongTaskAbort();
    EXPECT_EQ(stops, 1);  // no longer playing
}

TEST_F(LongTaskAbortTest, AnAbortByHandFromAnotherThreadStopsPlaybackAtTheNextPoll) {
    playing = true;
    std::thread([] { RequestHandAbort(); }).join();
    TaskStopwatch.Start(500);
    PollLongTaskAbort();
    EXPECT_EQ(stops, 1);
}

// Auto Abort cuts each paint's pass to about a second while playback goes on: neither the
// poll after it nor the paint's own check of playback stops it; a press in the same paint
// does.
TEST_F(LongTaskAbortTest, AutoAbortLetsPlaybackGoOn) {
    playing = true;
    AutoAbortEnabled = true;
    TaskStopwatch.Start(1200);
    EXPECT_TRUE(CheckLongTaskAbort());
    PollLongTaskAbort();
    EXPECT_TRUE(AbortRequested);
    EXPECT_FALSE(AbortStopsPlayback());
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(playing);

    buttonHeld = true;
    TaskStopwatch.Start(1500);
    PollLongTaskAbort();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(playing);
    EXPECT_EQ(TakeAbortNotes(), "Auto Aborted. ");
}

TEST_F(LongTaskAbortTest, PollWithoutHooksIsHarmless) {
    SetLongTaskAbortHooks({});
    TaskStopwatch.Start(500);
    AbortRequested = true;
    PollLongTaskAbort();
    EXPECT_TRUE(AbortRequested);
}

// One click on Abort is one abort by hand: a poll that counted the press during a paint
// leaves nothing for the click that follows once the event loop runs, also when a repaint
// (a resize's) begins between the two. A paint begun while the press is still held is
// stopped by one more, counted as such. A press the polls saw end away from the button gets
// no click, and the next real click counts again.
TEST_F(LongTaskAbortTest, OneClickIsOneAbort) {
    struct Case {
        const char* name;
        bool polledDuringPaint;    // a poll of the paint saw the press
        bool heldIntoNextPaint;    // still held when the next paint begins
        bool repaintBeforeClick;   // released, a paint begins before the click arrives
        bool clicked;              // the button's click arrives after the paint
        std::uint64_t aborts;      // hand aborts counted in all
        std::uint64_t heldAborts;  // of them, for a paint begun while the press was held
    };
    const Case cases[] = {
        {"a click during a paint", true, false, false, true, 1, 0},
        {"a click between paints", false, false, false, true, 1, 0},
        {"a press held into the next paint", true, true, false, true, 2, 1},
        {"a repaint between the press and its click", true, false, true, true, 1, 0},
        {"a press released away from the button", true, false, false, false, 1, 0},
    };
    std::uint32_t serverMs = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = HandAbortCount.load();
        const std::uint64_t heldBefore = HeldPressAbortCount.load();
        const std::uint32_t pressTime = serverMs += 1000;
        BeginLongTaskAbortChecks();
        if (c.polledDuringPaint) {
            buttonHeld = true;
            TaskStopwatch.Start(250);
            PollLongTaskAbort();
            NoteHandAbortPressTime(pressTime);  // the poll read the press from the queue
            EXPECT_TRUE(AbortRequested);
        }
        // Released: the event loop takes the press and runs the click.
        const auto release = [&] {
            buttonHeld = false;
            if (!c.clicked) return;
            AbortButtonPressReached(pressTime);
            AbortButtonClicked();
        };
        if (c.repaintBeforeClick) {
            buttonHeld = false;
            BeginLongTaskAbortChecks();
            EXPECT_FALSE(AbortRequested.load()) << "the repaint";
        }
        if (!c.heldIntoNextPaint) release();
        BeginLongTaskAbortChecks();
        EXPECT_EQ(AbortRequested.load(), c.heldIntoNextPaint) << "the next paint";
        if (c.heldIntoNextPaint) release();
        EXPECT_EQ(HandAbortCount.load() - before, c.aborts);
        EXPECT_EQ(HeldPressAbortCount.load() - heldBefore, c.heldAborts);
        // The next click, however the last one ended, is an abort of its own.
        AbortButtonPressReached(serverMs += 1000);
        AbortButtonClicked();
        EXPECT_EQ(HandAbortCount.load() - before, c.aborts + 1);
    }
}

// The click stops playback, also when the poll that counted its press ran inside a script
// (which must not stop playback itself): the next frame would start the script again.
TEST_F(LongTaskAbortTest, TheClickStopsPlaybackOnce) {
    for (const bool countedInAScript : {false, true}) {
        SCOPED_TRACE(countedInAScript);
        stops = 0;
        playing = true;
        if (countedInAScript) {
            buttonHeld = true;
            TaskStopwatch.Start(TaskStopwatch.Time() + 250);
            EXPECT_TRUE(ScriptMustStop(MarkScriptStart()));
            EXPECT_EQ(stops, 0);
            buttonHeld = false;
        }
        AbortButtonClicked();
        EXPECT_EQ(stops, 1);
        AbortButtonClicked();  // stopped already
        EXPECT_EQ(stops, 1);
    }
}

// A scripts' poll on the GUI thread (outside any paint) counts the press the same way.
TEST_F(LongTaskAbortTest, AScriptsPollAndTheClickAfterItAreOneAbort) {
    buttonHeld = true;
    const ScriptAbortMark mark = MarkScriptStart();
    TaskStopwatch.Start(250);
    EXPECT_TRUE(ScriptMustStop(mark));
    buttonHeld = false;
    const ScriptAbortMark later = MarkScriptStart();
    AbortButtonClicked();
    EXPECT_FALSE(ScriptMustStop(later)) << "a script begun after the abort was stopped by its click";
}

// A close of the main window asked for during the work is an abort by hand, at the polls of
// a paint and of a script alike; one that comes with a press of Abort is the same abort.
TEST_F(LongTaskAbortTest, ACloseRequestIsOneAbortByHand) {
    bool closeAsked = false;
    LongTaskAbortHooks hooks;
    hooks.abortButtonPressed = [this] { return buttonHeld; };
    hooks.mainCloseRequested = [&closeAsked] { return std::exchange(closeAsked, false); };
    SetLongTaskAbortHooks(hooks);
    const struct {
        const char* name;
        bool pressed;
    } cases[] = {{"a close request", false}, {"a close request and a press", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = HandAbortCount.load();
        BeginLongTaskAbortChecks();
        TaskStopwatch.Start(250);
        PollLongTaskAbort();
        EXPECT_FALSE(AbortRequested);
        closeAsked = true;
        buttonHeld = c.pressed;
        TaskStopwatch.Start(500);
        PollLongTaskAbort();
        EXPECT_TRUE(CheckLongTaskAbort());
        EXPECT_EQ(HandAbortCount.load() - before, 1u);
        buttonHeld = false;
        if (c.pressed) AbortButtonClicked();
        EXPECT_EQ(HandAbortCount.load() - before, 1u) << "the click of the counted press";
    }
    // A close request at the start of a paint after a counted press, let go by then: an abort,
    // but none for a held press.
    BeginLongTaskAbortChecks();
    buttonHeld = true;
    TaskStopwatch.Start(250);
    PollLongTaskAbort();
    buttonHeld = false;
    const std::uint64_t before = HandAbortCount.load();
    const std::uint64_t heldBefore = HeldPressAbortCount.load();
    closeAsked = true;
    BeginLongTaskAbortChecks();
    EXPECT_TRUE(AbortRequested);
    EXPECT_EQ(HandAbortCount.load() - before, 1u);
    EXPECT_EQ(HeldPressAbortCount.load() - heldBefore, 0u);
    AbortButtonClicked();
    // In a script's hook on the GUI thread.
    const ScriptAbortMark mark = MarkScriptStart();
    closeAsked = true;
    TaskStopwatch.Start(TaskStopwatch.Time() + 250);
    EXPECT_TRUE(ScriptMustStop(mark));
    TakeAbortNotes();
}

// A resize of the main window during a paint, then an abort by hand: the views' repaints at
// that size are cut at their first check until another size, a new work occasion or the
// user's next press or key (input queued before the press, and the press itself, are none).
// An abort without a resize before it cuts nothing.
TEST_F(LongTaskAbortTest, AResizeBeforeAnAbortCutsTheRepaintsAtThatSize) {
    bool resizeWaits = false;
    std::pair<int, int> size{1000, 800};
    LongTaskAbortHooks hooks;
    hooks.abortButtonPressed = [this] {
        if (buttonHeld) NoteHandAbortPressTime(5000);  // as the poll of the button does
        return buttonHeld;
    };
    hooks.followWindowResize = [&resizeWaits] { return resizeWaits; };
    hooks.windowSize = [&size] { return size; };
    SetLongTaskAbortHooks(hooks);
    // One paint with a poll that sees the resize, then one that sees the press, or both at once.
    const auto abortedPaint = [&](bool resized, bool inOnePoll) {
        BeginLongTaskAbortChecks();
        resizeWaits = resized;
        if (resized) size = {900, 700};  // the window manager's new size
        buttonHeld = inOnePoll;
        TaskStopwatch.Start(250);
        PollLongTaskAbort();
        buttonHeld = true;
        TaskStopwatch.Start(500);
        PollLongTaskAbort();
        EXPECT_TRUE(CheckLongTaskAbort());
        buttonHeld = resizeWaits = false;
        AbortButtonClicked();
    };
    const auto repaintCut = [&] {
        BeginLongTaskAbortChecks();
        const bool cut = CheckLongTaskAbort();
        TakeAbortNotes();
        return cut;
    };
    for (const bool inOnePoll : {false, true}) {
        SCOPED_TRACE(inOnePoll ? "in one poll" : "in two polls");
        size = {1000, 800};
        abortedPaint(true, inOnePoll);
        EXPECT_TRUE(repaintCut());
        EXPECT_TRUE(repaintCut()) << "the second repaint at that size";
        EXPECT_EQ(AbortNoteText, "");
        size = {950, 700};
        EXPECT_FALSE(repaintCut()) << "another size";
        size = {900, 700};
        EXPECT_FALSE(repaintCut()) << "the size again, later";
    }
    abortedPaint(true, false);
    NewWorkOccasion();
    EXPECT_FALSE(repaintCut()) << "a command of the user";
    abortedPaint(true, false);
    NoteUserInput(4990);  // queued before the press
    NoteUserInput(5000);  // the press
    EXPECT_TRUE(repaintCut());
    NoteUserInput(5400);
    EXPECT_FALSE(repaintCut()) << "the user's next press";
    abortedPaint(false, false);
    EXPECT_FALSE(repaintCut()) << "an abort without a resize";
}

// A repaint asked for before an abort by hand (the last current view's, once another view
// took a drag's press) is cut at its first check when it comes, once; one asked for since
// the abort draws.
TEST_F(LongTaskAbortTest, ARepaintAskedForBeforeAnAbortIsCut) {
    for (const bool abortBetween : {true, false}) {
        SCOPED_TRACE(abortBetween ? "an abort between the ask and the paint" : "no abort since the ask");
        const std::uint64_t asked = HandAbortCount.load();
        if (abortBetween) RequestHandAbort();
        const std::uint64_t cuts = RepaintCutCount.load();
        BeginLongTaskAbortChecks();
        CutRepaintAskedBeforeHandAbort(asked);
        EXPECT_EQ(CheckLongTaskAbort(), abortBetween);
        EXPECT_EQ(RepaintCutCount.load() - cuts, abortBetween ? 1u : 0u);
        EXPECT_EQ(TakeAbortNotes(), abortBetween ? "Forced Abort. " : "");
        BeginLongTaskAbortChecks();
        EXPECT_FALSE(CheckLongTaskAbort()) << "the next paint, asked for by nobody before the abort";
    }
}

TEST_F(LongTaskAbortTest, TheWorkOccasionMovesWithANewFrameAndACommand) {
    NoteShownFrame(7, 0, 0);
    const std::uint64_t shown = WorkOccasion();
    NoteShownFrame(7, 0, 0);
    EXPECT_EQ(WorkOccasion(), shown) << "a repaint";
    for (const auto& position : {std::array<int, 3>{8, 0, 0}, {8, 1, 0}, {8, 1, 2}}) {
        const std::uint64_t last = WorkOccasion();
        NoteShownFrame(position[0], position[1], position[2]);
        EXPECT_NE(WorkOccasion(), last);
    }
    const std::uint64_t last = WorkOccasion();
    NewWorkOccasion();
    EXPECT_NE(WorkOccasion(), last);
    EXPECT_EQ(MarkScriptStart().occasion, WorkOccasion());
}

// The GUI thread waiting for another thread's work keeps the button live, so the work
// (a script that loops until Abort) can end; another thread waits without touching it.
TEST_F(LongTaskAbortTest, WaitingPollsTheButtonOnTheGuiThreadOnly) {
    int presses = 0;
    LongTaskAbortHooks hooks;
    hooks.abortButtonPressed = [&presses] {
        TaskStopwatch.Start(TaskStopwatch.Time() + 250);
        return ++presses >= 2;
    };
    SetLongTaskAbortHooks(hooks);
    const ScriptAbortMark mark = MarkScriptStart();
    std::atomic<bool> ended{false};
    std::thread work([&] {
        while (!ScriptMustStop(mark)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended = true;
    });
    tv3test::AbortRescue rescue(6000);
    WaitPollingAbort([&] { return ended.load(); });
    work.join();
    EXPECT_FALSE(rescue.Done()) << "the wait never looked at the button";
    // The wait may poll again before the worker, on a busy machine, sees the abort.
    EXPECT_GE(presses, 2);

    const int looked = presses;
    std::thread other([] { WaitPollingAbort([n = 0]() mutable { return ++n > 3; }); });
    other.join();
    EXPECT_EQ(presses, looked);
}

TEST(TaskStopwatchTest, StartsAtTheGivenOffset) {
    ProcessStopwatch watch;
    watch.Start(5000);
    const long t = watch.Time();
    EXPECT_GE(t, 5000);
    EXPECT_LT(t, 6000);
    watch.Start();
    EXPECT_LT(watch.Time(), 1000);
}

// Input the toolkit queued before the press on Abort a poll took is told from input after
// it by the server's times, which wrap; input of the press's own millisecond was queued
// before it; 0 is an event the program made itself.
TEST_F(LongTaskAbortTest, InputIsPlacedBeforeOrAfterThePressOnAbortByItsTime) {
    struct Case {
        std::uint32_t press;
        std::uint32_t input;
        bool precedes;
        bool isPress;
    };
    const std::array<Case, 6> cases{{
        {5000, 4999, true, false},
        {5000, 5000, true, true},
        {5000, 5001, false, false},
        {5000, 0, false, false},
        {0xFFFFFF00u, 0x10u, false, false},  // after the wrap: later
        {0x10u, 0xFFFFFF00u, true, false},   // before the wrap: earlier
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.press) + " / " + std::to_string(c.input));
        NoteHandAbortPressTime(c.press);
        EXPECT_EQ(InputPrecedesHandAbort(c.input), c.precedes);
        EXPECT_EQ(IsHandAbortPress(c.input), c.isPress);
    }
}

}  // namespace
