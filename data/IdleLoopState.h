#pragma once
// The decisions of one pass of the main frame's idle loop, kept free of windows so they run
// in tests with an injected clock and recording views: stop requests, the start-up redraw,
// the cache trim, the prefetch ahead of the current frame, which views get a paint,
// inertia, playback pacing (through the time line) and the renderer poll.
//
// The views, the windows' one-off layout and the toolkit's idle requests are reached
// through IdleView and IdleLoopHost; the snapshot store through IdleDataAccess, whose
// hooks stand in for the store's calls until it offers them. GUI thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/StatusBarText.h"

class TimeLine_cls;

// Process-wide state of the main loop (GUI thread). The views' paint reads and resets some
// of them.
extern bool FirstIdleDone;          // the first pass only finishes the window layout
extern bool RefreshSuspended;       // true from program load until the first regular pass
extern bool IdleRepeatRequested;    // a playback step ran; the next pass only asks for more
extern int PendingRedrawCount;      // redraws asked for since the last paint
extern bool FrameBusy;              // the quit question is open or Save writes: no paint

// What the idle pass and the refresh commands need of a view (the four views of the top
// half and the extra view).
class IdleView {
public:
    virtual ~IdleView() = default;
    // Shown on screen. (Not IsShown: the views are windows, whose own IsShown means less.)
    virtual bool IsViewShown() const = 0;
    // -1: nothing drawn.
    virtual int DrawnFrame() const = 0;
    virtual int DrawnSubFrame() const = 0;
    virtual void SetDrawnFrame(int frame) = 0;
    virtual void SetDrawnTime(double time) = 0;
    // Still turning from a mouse flick.
    virtual bool HasInertia() const = 0;
    virtual bool ShowsParticleData() const = 0;
    virtual void UpdateToggles() = 0;
    // Adds 1 to PendingRedrawCount unless it paints at once.
    virtual void Redraw(bool force) = 0;
    // One inertia step of the mouse rotation.
    virtual void GyrateByInertia() = 0;
    // Queues a paint event; never paints inside the pass.
    virtual void QueuePaint() = 0;
    // Repaint without erasing.
    virtual void RepaintNoErase() = 0;
    virtual void RequestFullRebuild() = 0;
    // The view writes every frame of a playback (an image sequence, a POV-Ray animation, a
    // data export) and has not yet drawn the position shown: playback waits for it, so that
    // no frame is skipped.
    virtual bool OutputWaits() const { return false; }
};

// The windows' part of a pass.
class IdleLoopHost {
public:
    virtual ~IdleLoopHost() = default;
    // The first pass: the extra view frame hidden and placed, the sash placed.
    virtual void FinishFirstLayout() = 0;
    // One more idle event, also when nothing else arrives.
    virtual void RequestMoreIdle() = 0;
    // The POV-Ray controller starts its next renderer command when the last one ended.
    virtual void PollRender() = 0;
};

// The snapshot store's calls. An unset hook means: nothing loaded, nothing to load.
struct IdleDataAccess {
    // DataSequenceList_cls::TrimMemory (data frame, interval).
    std::function<void(int dataFrame, int interval)> trimMemory;
    // DataSequenceList_cls::IsSnapReady (integer part, fraction, motion-blur flag).
    std::function<bool(int frame, double fraction, bool blur)> isSnapReady;
    // A reader slot among those in use is free.
    std::function<bool()> hasIdleReaderSlot;
    // DataSequence_cls::PrepareSnap (integer part, fraction, motion-blur flag, wait).
    std::function<void(int frame, double fraction, bool blur, bool wait)> prepareSnap;
    // The slot's "requested" byte is 1 and its "loaded" byte 0.
    std::function<bool(int slot)> isSlotLoading;
    // Files x snapshots per file of the current sequence.
    std::function<int()> snapshotCount;
    // The view is waiting on the data (the view's GbGLLockForLoadingData).
    std::function<bool()> loadLockHeld;
    // Reader slots whose thread has set its done flag forget the thread.
    std::function<void()> reapFinishedReaders;
    // The four reader slots' progress, for the status bar.
    std::function<std::vector<ReaderSlotProgress>()> readerProgress;
    // The resolved and nominal file names of the snapshot slot of the current data frame.
    std::function<void(int slot, std::string& resolved, std::string& nominal)> slotFileNames;
};

// How a pass ended.
enum class IdlePassEnd {
    StartupRedraw,    // the start-up flag was served
    FirstLayout,      // the very first pass
    RepeatRequested,  // a playback step was not yet painted
    PaintsQueued,     // views were out of date, or an output waits for its view
    Complete,         // inertia, playback and the renderer poll ran
};

class IdleLoopState {
public:
    static constexpr int kViewCount = 5;      // 0..3 the top half, 4 the extra view
    static constexpr int kTopViewCount = 4;
    static constexpr int kPaintSleepMs = 13;

    IdleLoopState(TimeLine_cls* timeLine, IdleLoopHost* host);

    // One pass in the fixed order.
    IdlePassEnd RunPass();

    // Requests the first frame ahead that is neither ready nor loading (at most one).
    void PrefetchAhead(int direction);
    // -1: the current frame, and then waits for it.
    void RequestFrame(int frame);
    bool IsFrameReady(int frame) const;
    bool IsFrameLoading(int frame) const;

    // Prefetch candidates. Forward past the scene end: 0 with repeat, else the scene end;
    // both rounded down to the interval. Backward may give a negative frame (skipped).
    static int ForwardCandidate(int current, int step, int interval, int sceneLength, bool repeat);
    static int BackwardCandidate(int current, int step, int interval);

    // Redraws the shown top-half views (toggles, drawn frame -1, Redraw not forced).
    void RedrawShownTopViews();

    TimeLine_cls* timeLine = nullptr;
    IdleLoopHost* host = nullptr;
    IdleView* views[kViewCount] = {};
    IdleDataAccess data;
    std::atomic<bool>* startupFlag = nullptr;  // StartupInProgress of the core
    int lastPaintCount = 0;                     // paints queued by the last pass

    // A view still has to draw the position shown for its output.
    bool OutputWaits() const;

private:
    bool DataTimeReady(double dataTime) const;
};
