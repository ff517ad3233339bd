#pragma once
// Stopping a drawing pass that takes too long, by hand (the play control's Abort button)
// or automatically after a second ("Auto Abort"). While a paint runs the event loop does
// not, so the button's click cannot arrive; the drawing loops call PollLongTaskAbort
// between items, which looks at the button itself, and CheckLongTaskAbort, which tells
// them to stop. The notes ("Forced Abort. ", "Auto Aborted. ") go to the view's message
// line. Everything here runs on the GUI thread but MarkScriptStart, ScriptMustStop and
// RequestHandAbort, which scripts on workers call too; the flags are atomic.
//
// Scripts stop by their own rule, since a paint clears AbortRequested: every abort asked
// for by hand advances HandAbortCount, and a script stops when the count moved since it
// started, on whatever thread it runs. With Auto Abort on, every script stops once it has
// run longer than the auto abort time, on whatever thread: a reader's data script that
// never ends would otherwise hold the GUI thread that waits for its snapshot. Without
// Auto Abort no time limit applies. A GUI thread that waits for another thread's work
// calls PollAbortWhileWaiting (or waits in WaitPollingAbort), so the button held or
// clicked meanwhile reaches the script.
//
// One click on the button is one abort by hand: a press a poll counted is not counted
// again by the click that ends it (AbortButtonClicked).
//
// Work an abort stopped (a script, a stick search) is not started again by a repaint of
// the same frame, which would only hang the windows again; the work occasion tells them
// apart. It moves with a new frame shown (NoteShownFrame) and with every one of the
// user's own commands (NewWorkOccasion), and stopped work runs again once it moved.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

extern std::atomic<bool> AbortRequested;
// Advanced by every abort asked for by hand; never goes back.
extern std::atomic<std::uint64_t> HandAbortCount;
// Mirrors the play control's "Auto Abort" check box.
extern std::atomic<bool> AutoAbortEnabled;
// Notes appended since the paint began.
extern std::atomic<int> AbortNoteCount;
// Notes waiting for the view's message line.
extern std::string AbortNoteText;
// TaskStopwatch reading of the last poll that did its work.
extern std::atomic<long> LastAbortPoll;

// What the poll needs of the windows; the frame and the play control install these.
// Empty functions are skipped.
struct LongTaskAbortHooks {
    std::function<void()> refreshStatus;        // the status bar and its gauges
    // Left button down over the shown Abort button, or pressed there since the last call
    // (a click between two polls counts once).
    std::function<bool()> abortButtonPressed;
    std::function<bool()> isPlaying;            // the time line plays
    std::function<void()> stopPlaying;
};

// Replaces the hooks; returns the previous ones.
LongTaskAbortHooks SetLongTaskAbortHooks(LongTaskAbortHooks hooks);

// At the start of a paint: restarts TaskStopwatch and clears the flags, the poll time
// and the note count.
void BeginLongTaskAbortChecks();

// True when the current pass must stop. Notes once per paint: "Forced Abort. " for an
// abort asked for by hand, "Auto Aborted. " when auto abort ends a pass after 1000 ms.
bool CheckLongTaskAbort();

// At most every 200 ms: refreshes the status, turns a press of the Abort button into an
// abort request and stops playback once an abort is requested.
void PollLongTaskAbort();
// True when PollLongTaskAbort would do its work now (a progress report is worth making).
bool LongTaskPollDue();

// An abort asked for by hand (the Abort button): sets AbortRequested for the paint's
// passes and advances HandAbortCount for the scripts. Any thread.
void RequestHandAbort();
// The Abort button's own click, once the event loop runs: an abort by hand, but not when
// a poll already counted the press this click ends; playback stops. GUI thread.
void AbortButtonClicked();

// The current work occasion (above). Any thread.
std::uint64_t WorkOccasion();
// The user's own command: stopped work may run again.
void NewWorkOccasion();
// At the start of a paint: the time line's position it shows. Another position than the
// last paint's is a new frame (a new work occasion). GUI thread.
void NoteShownFrame(std::int32_t frame, std::int32_t subFrame, std::int32_t blurSample);

// What a script notes when it starts.
struct ScriptAbortMark {
    std::uint64_t handAborts = 0;
    std::chrono::steady_clock::time_point start{};
    std::uint64_t occasion = 0;  // WorkOccasion at the start
};
ScriptAbortMark MarkScriptStart();
// For the Lua count hook, from any thread: true when the script started at `mark` must
// stop. On the GUI thread it first polls the Abort button (a script looping there keeps
// the event loop from running), and nothing else: no status refresh runs from a script.
bool ScriptMustStop(const ScriptAbortMark& mark);
// On a GUI thread that sleeps until another thread's work is done (a reader running a data
// script): polls the Abort button like a script's hook does, at most every 200 ms. Does
// nothing on other threads.
void PollAbortWhileWaiting();
// Returns once `ready()` holds, asking it every few milliseconds and polling Abort
// meanwhile (PollAbortWhileWaiting): the work waited for may be a script that only the
// button stops. `ready` may take something (a try_lock) when it returns true.
void WaitPollingAbort(const std::function<bool()>& ready);
// How long auto abort lets a paint's pass or a script run.
constexpr long kAutoAbortMs = 1000;
// The time auto abort applies: kAutoAbortMs but in tests, which shorten it.
extern std::atomic<long> AutoAbortMs;

// From any thread: a script that an abort stopped was not started again (the same frame,
// the same text). The next TakeAbortNotes says so, once.
void NoteStoppedScriptRefused();
constexpr const char* kStoppedScriptNote = "Aborted script not run again for this frame. ";

// The waiting notes, emptied, with the stopped-script note when one is due. GUI thread.
std::string TakeAbortNotes();
