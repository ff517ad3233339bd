#pragma once
// Stopping long work by hand (the play control's Abort button) or automatically after a
// second ("Auto Abort"). Every rule of it is written here, and only here.
//
// Who polls. Only the GUI thread looks at the Abort button, since the event loop cannot
// while it works: a long draw or search at its progress checks (PollLongTaskAbort, then
// CheckLongTaskAbort tells the pass to stop), a script running on it from its count hook
// (ScriptMustStop), and every wait of it for another thread's work, which may be a script
// only the button stops (PollAbortWhileWaiting, WaitPollingAbort). A script's hook and a
// wait that may run inside a script read the button and nothing else (an abort they take
// only queues its mark, below): a status refresh or a stop of playback runs program code,
// which may run the polling script again. Other threads
// never poll; their scripts stop by the counts below. Everything here runs on the GUI thread
// unless its comment names another; the flags are atomic.
//
// The window while the GUI thread works. The event loop takes no event during a paint, and
// the toolkit learns a new size of the window only from its event (it reads none during a
// paint), so a resize by the window manager would leave the Abort button where the window
// no longer is. The long draw's poll lays the main window out anew at the part of the new
// size that lies inside the old one (followWindowResize): all of it can be drawn there, the
// button is drawn where a press on it counts, and the resize's event, still queued, lays
// the window out at its whole size once the event loop runs. A script's hook does not (it
// runs no program code); a press counts where the toolkit last laid the button out.
//
// When a check is due. A long loop checks between bounded batches of its work, never inside
// glBegin/glEnd and never behind an unbounded GL queue: it ends the batch (one draw call a
// chunk of a buffer), and a due check first waits for the GL to draw what was sent, so an
// abort ends the drawing too, within about a second on the software renderer. This holds
// for every long loop of a paint (points, squares, sprites, spheres, objects, on the fast and
// the classified path, sticks and their search, locus trails, shadows, labels, each face
// pass). The paint's frame build and depth sort send no GL: they check between their passes
// over the particles, each a part of a second for tens of millions (PreparationMustStop), and
// a frame or sort an abort cut short is done again by the next paint. The drawing's check
// (ProgressAbort, view/DrawProgressCheck.h) ends each batch with a fence and waits for the GL
// to have drawn the batch before it, so the GL holds at most two batches however much faster
// they are sent than drawn (large points, squares and sprites); a due check waits for both.
// A particle loop's first batch follows its estimated cost to the renderer (points by the
// pixels they fill, squares, meshes); each next one is sized to about 50 ms at the pace the
// last check measured, the GL's drawing included (DrawBatches), so a due check waits a
// fraction of a second whatever the items fill. The classified path hands its pending batch
// to the GL before each check. A poll does its work at most every 200 ms (LongTaskPollDue);
// a script checks every 10^6 instructions (ScriptMustStop). Info labels are checked after
// each batch of them too, and none is queued after an abort.
//
// The percentage. Each pass of a frame (its build, an eye, a face, a sample, a light's
// pass, a stick filter's search and drawing, the geometry around the particles) reports
// within its own share of the frame (DrawProgressPart, core/StatusBarText.h), so one
// draw's percentage never goes back. The status bar shows the values as they are when it
// is refreshed: a refresh posted during a draw and taken after it shows no old percentage.
//
// One click is one abort by hand (RequestHandAbort). It sets AbortRequested, which the
// paint's passes check and the next paint clears, and advances HandAbortCount, which stops
// every script started before it, on every thread: the GUI thread, the next-frame worker,
// the classification and modifier workers, the readers' data scripts. A press a poll
// counted is not counted again by the click ending it (AbortButtonClicked). But a paint that
// begins while its button is still held down (one the toolkit asked for meanwhile) is
// stopped at its start by one more abort by hand, since the user has not let go of Abort
// yet: one for each such paint, which HeldPressAbortCount counts. Only a press on the Abort
// button counts, wherever the pointer is when the poll looks, also while a view of the main
// window or of the extra view's window holds the pointer, and a press on another window lying
// over it (one of the program's dialogs) does not. A close of the main window asked
// for during the work (the window manager's close, the key that quits) is an abort by hand too,
// read at the same polls (mainCloseRequested): the work ends, and the close goes on as usual
// once the event loop takes it, its save question included. The polls also answer the window
// manager's pings, which the event loop cannot, so it never offers to kill a program that
// polls. With Auto Abort on, a paint's pass stops once the paint has run AutoAbortMs, and a
// script on any thread once it has run that long; without it no time limit applies.
//
// After an abort. The aborted paint ends at its next check; its view's message line says
// "Forced Abort. " or "Auto Aborted. " once. Input queued during the aborted paint, before
// the press on Abort (the rest of a drag of the view, wheel steps, in the press's own
// millisecond too), is taken but starts no new paint (InputPrecedesHandAbort); the click on
// Abort, come to a view that held the pointer, is no input of the view (IsHandAbortPress).
// So is a redraw asked for before the press and still queued (the one a command asked for
// while its paint, started by the toolkit, ran a script that loops): when an abort by hand
// is taken, the window layer queues a mark behind such redraws (handAbortTaken), and a
// redraw met before its mark is dropped. So with a resize of the main window during the
// paint, before the press: the window is laid out anew, but the views' repaints at that size
// are cut at their first check (they say "Forced Abort. ") until another size, a new frame, a
// command or the user's next press or key (NoteUserInput). A view's repaint the program asked
// for before an abort by hand, and not drawn yet, is cut at its first check too, once
// (CutRepaintAskedBeforeHandAbort): a drag's press in a view that was not the current one
// asks for its paint and for the last current view's (drawn anew without its mode buttons),
// which come in either order, and one click in the first ends both. A script or stick search
// an abort stopped is not started again by a repaint of the same frame with the same text and
// settings, which would only hang the windows again: the work occasion tells repaints apart
// (a frame built again from the same particles, as a colour that follows time does, is the
// same frame to the stick search, which compares what it reads). The occasion moves with a
// new frame shown (NoteShownFrame) and with every one of the user's own commands
// (NewWorkOccasion); a new frame, a changed text or input, or a command runs the work again.
// Auto Abort cuts a run; it never bans a text.
//
// Playback. An abort by hand stops playback (AbortStopsPlayback): at the long draw's poll,
// at the click once the event loop takes it, and in a paint during playback whose wait for
// the next-frame worker took a press, before that paint starts a worker for the step after
// (which would run the stopped script again in the background). With Repeat on, that stop
// does not wrap around: it stops. Auto Abort does not stop playback: it cuts each paint's
// pass and each script to about a second, and playback goes on to the next frame.
//
// Quitting. Once the quit is decided, every script stops at its next check, on every thread,
// and none runs again (ScriptsStopForQuit): the exit waits for the readers and the next-frame
// worker, and ends.
//
// Locks. The GUI thread takes these in this order, never an earlier one while it holds a
// later one, and never waits without polling for a lock another thread may hold while a
// script runs:
//   1. The waits for other threads' work: the next-frame worker (its take-over, its wait
//      before an edit step), the reader slots, the classification and modifier workers. They
//      hold no lock and poll.
//   2. The drawer's buildMutex, by a polling try_lock: the next-frame worker holds it for its
//      whole frame build, scripts included.
//   3. Inside its own frame build, one at a time, each let go before the next: ModifierMutex
//      (the snapshot modifier's script), FilterMutex (the box culling marks),
//      ClassificationMutex (the classification's script), FilterMutex (the Object filters'
//      sub-index scripts). Other threads take them only inside their own build, under
//      buildMutex, so these plain locks never wait for another thread's script.
//   4. FilterMutex outside a build (the Periodic filters' wrap, a filter's removal once its
//      edit step waited for the worker): other threads hold it there only for filter work
//      that runs no script (the wrap, the visibility pass of the sort).
//   5. Short guards around no script and no wait: the loader's script text, the stopped
//      texts, the frame hooks, the command poster. A reader's data script runs under
//      PostProcessMutex, which the GUI thread never takes: it waits for the reader instead.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

extern std::atomic<bool> AbortRequested;
// Advanced by every abort asked for by hand; never goes back.
extern std::atomic<std::uint64_t> HandAbortCount;
// Of those, the aborts a paint took at its start for a press a poll counted before it, its
// button still held down; never goes back.
extern std::atomic<std::uint64_t> HeldPressAbortCount;
// Advanced by every repaint cut at its first check (after a resize and an abort, or asked for
// before an abort); never goes back.
extern std::atomic<std::uint64_t> RepaintCutCount;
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
    // A press on the shown Abort button since the last call (a click between two polls
    // counts once), or the button held down after a press on it.
    std::function<bool()> abortButtonPressed;
    // A close of the main window asked for since the last call; answers the window manager's
    // pings meanwhile.
    std::function<bool()> mainCloseRequested;
    // Lays the main window out at a size the window manager gave it while the GUI thread
    // works; true when such a resize came (before any press of a mouse button).
    std::function<bool()> followWindowResize;
    // The main window's size on the screen (width, height), as the window manager last set it.
    std::function<std::pair<int, int>()> windowSize;
    std::function<bool()> isPlaying;            // the time line plays
    std::function<void()> stopPlaying;
    // An abort by hand was taken: the window layer queues a mark behind the redraws asked for
    // before it, which then start no paint. It only queues, so a script's hook may call it.
    std::function<void()> handAbortTaken;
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
// abort request and stops playback once an abort by hand is requested.
void PollLongTaskAbort();
// Where program code may run (not in a script's hook): once an abort by hand is requested
// in this paint, stops playback; true when one is. Auto Abort alone gives false.
bool AbortStopsPlayback();
// True when PollLongTaskAbort would do its work now (a progress report is worth making).
bool LongTaskPollDue();
// The check of a paint's preparation (its frame build and depth sort, passes over every
// particle without GL), between its passes: polls, and true once an abort by hand is
// requested. Auto Abort does not stop them: a frame or sort cut short shows nothing, however
// often it is asked for again.
bool PreparationMustStop();

// An abort asked for by hand (the Abort button): sets AbortRequested for the paint's
// passes and advances HandAbortCount for the scripts. Any thread.
void RequestHandAbort();
// The Abort button's own click, once the event loop runs: an abort by hand, but not when
// a poll already counted the press this click ends; playback stops. GUI thread.
void AbortButtonClicked();
// A press of the Abort button the event loop took (its server time). When it is not the
// press a poll counted, the counted press was released away from the button and gets no
// click: the click of this one counts. A repaint that begins between the counted press and
// its click (a resize's) leaves that click counted. GUI thread.
void AbortButtonPressReached(std::uint32_t serverMs);

// The server's time (X milliseconds) of the press on Abort a poll took during a paint. The
// input the toolkit queued while the paint ran came before that press: InputPrecedesHandAbort
// tells a handler so, which then takes the input (a drag of the view, a wheel step) but asks
// for no new paint, since the user asked to stop drawing after giving it. Input of the
// press's own millisecond counts as before it (the server queues it first); a handler asks
// IsHandAbortPress first. GUI thread.
// IsHandAbortPress: the event is that press itself, which reaches a view that held the
// pointer when it came; it, the pointer's moves while the button is held and the release
// are the button's, and no input of the view.
void NoteHandAbortPressTime(std::uint32_t serverMs);
bool InputPrecedesHandAbort(std::uint32_t serverMs);
bool IsHandAbortPress(std::uint32_t serverMs);
// A press or key the event loop took (its server time): after the abort, it ends the cut of
// the repaints a resize before the abort asked for. GUI thread.
void NoteUserInput(std::uint32_t serverMs);
// After BeginLongTaskAbortChecks, for a paint the program asked for when HandAbortCount read
// `handAbortsWhenAsked`: when an abort by hand came since, the paint is cut at its first
// check (RepaintCutCount). GUI thread.
void CutRepaintAskedBeforeHandAbort(std::uint64_t handAbortsWhenAsked);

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
// Any thread.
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
// Set once the program quits: every script stops at its next check, on every thread.
extern std::atomic<bool> ScriptsStopForQuit;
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
