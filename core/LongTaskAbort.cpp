#include "core/LongTaskAbort.h"

#include "core/TaskStopwatch.h"
#include "core/ThreadCount.h"

#include <utility>

std::atomic<bool> AbortRequested{false};
std::atomic<std::uint64_t> HandAbortCount{0};
std::atomic<bool> AutoAbortEnabled{false};
std::atomic<int> AbortNoteCount{0};
std::string AbortNoteText;
std::atomic<long> LastAbortPoll{0};
std::atomic<long> AutoAbortMs{kAutoAbortMs};

namespace {

constexpr long kPollIntervalMs = 200;

std::atomic<bool> StoppedScriptRefused{false};

LongTaskAbortHooks& Hooks() {
    static LongTaskAbortHooks hooks;
    return hooks;
}

}  // namespace

LongTaskAbortHooks SetLongTaskAbortHooks(LongTaskAbortHooks hooks) {
    std::swap(Hooks(), hooks);
    return hooks;
}

void BeginLongTaskAbortChecks() {
    TaskStopwatch.Start();
    LastAbortPoll = 0;
    AbortRequested = false;
    AbortNoteCount = 0;
}

bool CheckLongTaskAbort() {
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
    if (hooks.refreshStatus) hooks.refreshStatus();
    LastAbortPoll = TaskStopwatch.Time();
    if (hooks.abortButtonPressed && hooks.abortButtonPressed()) RequestHandAbort();
    if (AbortRequested && hooks.isPlaying && hooks.isPlaying() && hooks.stopPlaying) hooks.stopPlaying();
}

void RequestHandAbort() {
    HandAbortCount.fetch_add(1);
    AbortRequested = true;
}

ScriptAbortMark MarkScriptStart() {
    ScriptAbortMark mark;
    mark.handAborts = HandAbortCount.load();
    mark.start = std::chrono::steady_clock::now();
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
    const LongTaskAbortHooks& hooks = Hooks();
    if (hooks.abortButtonPressed && hooks.abortButtonPressed()) RequestHandAbort();
}

}  // namespace

void PollAbortWhileWaiting() {
    if (IsGuiThread()) PollAbortButtonForScript();
}

bool ScriptMustStop(const ScriptAbortMark& mark) {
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
