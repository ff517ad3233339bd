#include "core/LongTaskAbort.h"

#include "core/TaskStopwatch.h"
#include "core/ThreadCount.h"

#include <thread>
#include <tuple>
#include <utility>

std::atomic<bool> AbortRequested{false};
std::atomic<std::uint64_t> HandAbortCount{0};
std::atomic<std::uint64_t> HeldPressAbortCount{0};
std::atomic<std::uint64_t> RepaintCutCount{0};
std::atomic<bool> AutoAbortEnabled{false};
std::atomic<int> AbortNoteCount{0};
std::string AbortNoteText;
std::atomic<long> LastAbortPoll{0};
std::atomic<long> AutoAbortMs{kAutoAbortMs};
std::atomic<bool> ScriptsStopForQuit{false};

namespace {

constexpr long kPollIntervalMs = 200;

constexpr auto kWaitStep = std::chrono::milliseconds(3);

std::atomic<bool> StoppedScriptRefused{false};
// An abort by hand was asked for since the paint began: it stops playback, Auto Abort does not.
std::atomic<bool> HandAbortRequested{false};
std::atomic<std::uint64_t> Occasion{0};

// The press a poll counted as an abort by hand, whose click has not come yet (GUI thread).
// Released away from the button, it gets no click: the next press of the button that
// reaches the toolkit tells so (AbortButtonPressReached).
bool PressCounted = false;

// A resize of the main window came during this paint (followWindowResize) before any press.
bool ResizedDuringPaint = false;
// After an abort by hand that followed such a resize: the repaints at the window's size then,
// in that work occasion, are cut until the user's next input.
struct RepaintCut {
    bool armed = false;
    std::uint64_t occasion = 0;
    std::pair<int, int> windowSize;
};
RepaintCut CutAfterResize;
// The paint's first check decides whether it is cut, once the paint has noted its frame.
bool RepaintCutUndecided = false;
// The paint was asked for before an abort by hand: cut at its first check.
bool RepaintAskedBeforeAbort = false;

// The server's time of the last press on Abort a poll took (NoteHandAbortPressTime).
bool HandAbortPressNoted = false;
std::uint32_t HandAbortPressTime = 0;

LongTaskAbortHooks& Hooks() {
    static LongTaskAbortHooks hooks;
    return hooks;
}

void StopPlayback() {
    const LongTaskAbortHooks& hooks = Hooks();
    if (hooks.isPlaying && hooks.isPlaying() && hooks.stopPlaying) hooks.stopPlaying();
}

// An abort by hand taken on the GUI thread: the redraws asked for before it are dropped.
void TakeHandAbort() {
    RequestHandAbort();
    if (Hooks().handAbortTaken) Hooks().handAbortTaken();
}

// Turns the Abort button held or pressed into an abort by hand, and notes that the click
// ending the press is counted already; a close of the main window asked for is an abort by
// hand too (one abort when both came). True when the button was pressed.
bool ReadAbortButton() {
    const LongTaskAbortHooks& hooks = Hooks();
    const bool closeAsked = hooks.mainCloseRequested && hooks.mainCloseRequested();
    const bool pressed = hooks.abortButtonPressed && hooks.abortButtonPressed();
    if (pressed) PressCounted = true;
    if (!pressed && !closeAsked) return false;
    TakeHandAbort();
    if (ResizedDuringPaint && hooks.windowSize) CutAfterResize = {true, Occasion.load(), hooks.windowSize()};
    return pressed;
}

// A repaint the resize before an abort asked for (CutAfterResize) is cut at once.
bool RepaintIsCut() {
    if (!CutAfterResize.armed) return false;
    const LongTaskAbortHooks& hooks = Hooks();
    CutAfterResize.armed = CutAfterResize.occasion == Occasion.load() && hooks.windowSize &&
                           hooks.windowSize() == CutAfterResize.windowSize;
    return CutAfterResize.armed;
}

}  // namespace

LongTaskAbortHooks SetLongTaskAbortHooks(LongTaskAbortHooks hooks) {
    PressCounted = false;  // another button
    CutAfterResize.armed = false;  // another window
    std::swap(Hooks(), hooks);
    return hooks;
}

void BeginLongTaskAbortChecks() {
    TaskStopwatch.Start();
    LastAbortPoll = 0;
    AbortRequested = false;
    HandAbortRequested = false;
    AbortNoteCount = 0;
    ResizedDuringPaint = false;
    RepaintCutUndecided = CutAfterResize.armed;
    RepaintAskedBeforeAbort = false;
    // A counted press still held stops this paint too.
    if (PressCounted && ReadAbortButton()) HeldPressAbortCount.fetch_add(1);
}

bool CheckLongTaskAbort() {
    if (RepaintCutUndecided || RepaintAskedBeforeAbort) {
        const bool cut = (RepaintCutUndecided && RepaintIsCut()) || RepaintAskedBeforeAbort;
        RepaintCutUndecided = RepaintAskedBeforeAbort = false;
        if (cut) {
            RepaintCutCount.fetch_add(1);
            AbortRequested = true;
        }
    }
    if (AbortRequested) {
        if (AbortNoteCount == 0) {
            AbortNoteText += "Forced Abort. ";
            ++AbortNoteCount;
        }
        return true;
    }
    if (AutoAbortEnabled && TaskStopwatch.Time() > AutoAbortMs.load()) {
        AbortNoteText += "Auto Aborted. ";
        ++AbortNoteCount;
        AbortRequested = true;
        return true;
    }
    return false;
}

bool LongTaskPollDue() { return TaskStopwatch.Time() > LastAbortPoll + kPollIntervalMs; }

void PollLongTaskAbort() {
    if (!LongTaskPollDue()) return;
    const LongTaskAbortHooks& hooks = Hooks();
    if (hooks.followWindowResize && hooks.followWindowResize()) ResizedDuringPaint = true;
    if (hooks.refreshStatus) hooks.refreshStatus();
    LastAbortPoll = TaskStopwatch.Time();
    ReadAbortButton();
    AbortStopsPlayback();
}

bool PreparationMustStop() {
    PollLongTaskAbort();
    return HandAbortRequested;
}

bool AbortStopsPlayback() {
    if (!HandAbortRequested) return false;
    StopPlayback();
    return true;
}

void RequestHandAbort() {
    HandAbortCount.fetch_add(1);
    HandAbortRequested = true;
    AbortRequested = true;
}

void AbortButtonClicked() {
    if (!PressCounted) TakeHandAbort();
    PressCounted = false;
    // A poll that ran inside a script could not stop playback; left playing, the next
    // frame would start the stopped script again.
    StopPlayback();
}

void AbortButtonPressReached(std::uint32_t serverMs) {
    if (!IsHandAbortPress(serverMs)) PressCounted = false;
}

void NoteHandAbortPressTime(std::uint32_t serverMs) {
    HandAbortPressNoted = true;
    HandAbortPressTime = serverMs;
}

bool InputPrecedesHandAbort(std::uint32_t serverMs) {
    // Server times wrap after 49 days: the difference tells which came first. The server
    // counts milliseconds: a drag's release and the press on Abort after it may share one,
    // and the input of that millisecond is queued before the press. A time of 0 is an event
    // the program made itself.
    return HandAbortPressNoted && serverMs != 0 && static_cast<std::int32_t>(serverMs - HandAbortPressTime) <= 0;
}

bool IsHandAbortPress(std::uint32_t serverMs) {
    return HandAbortPressNoted && serverMs != 0 && serverMs == HandAbortPressTime;
}

void NoteUserInput(std::uint32_t serverMs) {
    if (!InputPrecedesHandAbort(serverMs) && !IsHandAbortPress(serverMs)) CutAfterResize.armed = false;
}

void CutRepaintAskedBeforeHandAbort(std::uint64_t handAbortsWhenAsked) {
    if (handAbortsWhenAsked != HandAbortCount.load()) RepaintAskedBeforeAbort = true;
}

std::uint64_t WorkOccasion() { return Occasion.load(); }

void NewWorkOccasion() { Occasion.fetch_add(1); }

void NoteShownFrame(std::int32_t frame, std::int32_t subFrame, std::int32_t blurSample) {
    static std::tuple<std::int32_t, std::int32_t, std::int32_t> shown{-1, -1, -1};
    const auto position = std::make_tuple(frame, subFrame, blurSample);
    if (position == shown) return;
    shown = position;
    NewWorkOccasion();
}

ScriptAbortMark MarkScriptStart() {
    ScriptAbortMark mark;
    mark.handAborts = HandAbortCount.load();
    mark.start = std::chrono::steady_clock::now();
    mark.occasion = Occasion.load();
    return mark;
}

namespace {

// A script's poll looks at the button only. The status refresh and the stop of playback
// run program code, which may run scripts itself: the script polling here would be run
// again from its own hook, where Lua calls no hooks, and a runaway one could never stop.
void PollAbortButtonForScript() {
    const long now = TaskStopwatch.Time();
    if (now <= LastAbortPoll + kPollIntervalMs) return;
    LastAbortPoll = now;
    ReadAbortButton();
}

}  // namespace

void PollAbortWhileWaiting() {
    if (IsGuiThread()) PollAbortButtonForScript();
}

void WaitPollingAbort(const std::function<bool()>& ready) {
    while (!ready()) {
        PollAbortWhileWaiting();
        std::this_thread::sleep_for(kWaitStep);
    }
}

bool ScriptMustStop(const ScriptAbortMark& mark) {
    if (ScriptsStopForQuit) return true;
    if (IsGuiThread()) PollAbortButtonForScript();
    if (AutoAbortEnabled &&
        std::chrono::steady_clock::now() - mark.start > std::chrono::milliseconds(AutoAbortMs.load())) {
        return true;
    }
    return HandAbortCount.load() != mark.handAborts;
}

void NoteStoppedScriptRefused() { StoppedScriptRefused = true; }

std::string TakeAbortNotes() {
    std::string notes;
    notes.swap(AbortNoteText);
    if (StoppedScriptRefused.exchange(false)) notes += kStoppedScriptNote;
    return notes;
}
