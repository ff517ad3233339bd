/*
 * Runs one pass of the idle loop as a chain of stages, where an early stage that finds work ends
 * the pass and leaves the later ones to another pass. Cache trimming and prefetching come before
 * the paint decision, and inertia, playback and the renderer poll are reached only when no paint
 * was queued. Playback therefore steps on only after the views have caught up with the time line's
 * position. The passes hand state to each other through the process-wide flags, which views and
 * commands can share.
 */
#include "data/IdleLoopState.h"

#include <cmath>
#include <cstdio>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "params/PlaybackClock.h"
#include "params/TimeLine.h"

bool FirstIdleDone = false;
bool RefreshSuspended = true;
bool FrameBusy = false;
bool IdleRepeatRequested = false;
// While this is above zero, RunPass queues no paint for a view that is merely out of date; views
// with a waiting output are exempt.
int PendingRedrawCount = 0;

IdleLoopState::IdleLoopState(TimeLine_cls* line, IdleLoopHost* loopHost)
    : timeLine(line), host(loopHost) {}

int IdleLoopState::ForwardCandidate(int current, int step, int interval, int sceneLength,
                                    bool repeat) {
    // Keeps the remainder below from dividing by zero.
    if (interval < 1) interval = 1;
    int frame = current + step * interval;
    if (frame > sceneLength) frame = repeat ? 0 : sceneLength;
    // Rounding down keeps candidates on multiples of the interval. Current 7, step 1, interval 5
    // gives 12, then 10. With scene length 99, current 98 gives 103, which becomes 0 with repeat,
    // else 99 and then 95.
    return frame - frame % interval;
}

int IdleLoopState::BackwardCandidate(int current, int step, int interval) {
    if (interval < 1) interval = 1;
    const int frame = current + step * interval;
    // The remainder keeps the sign of the frame: -1 with interval 2 gives 0.
    return frame - frame % interval;
}

bool IdleLoopState::DataTimeReady(double dataTime) const {
    if (!data.isSnapReady) return true;
    // floor, unlike a plain cast, keeps the fraction in 0 to 1 for negative times too: -0.25
    // splits into -1 and 0.75.
    const double whole = std::floor(dataTime);
    return data.isSnapReady(static_cast<int>(whole), dataTime - whole, timeLine->blurSampling);
}

bool IdleLoopState::OutputWaits() const {
    // Covers the extra view as well, and does not ask whether a view is shown, so a hidden view
    // can also hold playback back.
    for (const IdleView* view : views) {
        if (view && view->OutputWaits()) return true;
    }
    return false;
}

bool IdleLoopState::IsFrameReady(int frame) const {
    if (!timeLine) return true;
    return DataTimeReady(timeLine->GetDataTime(frame, -1, -1));
}

bool IdleLoopState::IsFrameLoading(int frame) const {
    if (!timeLine || !data.isSlotLoading) return false;
    int slot = timeLine->GetDataFrame(frame, -1);
    const int count = data.snapshotCount ? data.snapshotCount() : 0;
    // Frames past the last snapshot share its slot: with 10 snapshots, slot 12 becomes 9. A count
    // of 0 leaves the slot as it is.
    if (count > 0 && slot > count - 1) slot = count - 1;
    return data.isSlotLoading(slot);
}

void IdleLoopState::RequestFrame(int frame) {
    if (!timeLine) return;
    if (data.loadLockHeld && data.loadLockHeld()) {
        std::printf("GbGLLockForLoadingData == TRUE\n");
        std::fflush(stdout);
    }
    const bool wait = frame == -1;
    const double t = timeLine->GetDataTime(frame, -1, -1);
    const double whole = std::floor(t);
    if (data.prepareSnap) {
        data.prepareSnap(static_cast<int>(whole), t - whole, timeLine->blurSampling, wait);
    }
}

void IdleLoopState::PrefetchAhead(int direction) {
    if (!timeLine) return;
    bool showsData = false;
    for (IdleView* view : views) {
        if (view && view->IsViewShown() && view->ShowsParticleData()) showsData = true;
    }
    if (!showsData || !data.hasIdleReaderSlot || !data.hasIdleReaderSlot()) return;

    // The sign of the product picks the search direction. A product of 0 goes to the backward
    // branch, whose loop then does not run.
    const int count = direction * timeLine->prefetchCount;
    const int interval = timeLine->PlayStep();
    const int current = timeLine->currentFrame;
    if (count > 0) {
        for (int i = 1; i <= count; ++i) {
            const int frame = ForwardCandidate(current, i, interval, timeLine->SceneLength(),
                                               timeLine->TimeRepeat.value);
            // Skipping frames already loading lets successive passes reach further ahead instead
            // of asking for the same frame again.
            if (IsFrameReady(frame) || IsFrameLoading(frame)) continue;
            RequestFrame(frame);
            return;
        }
    } else {
        for (int i = -1; i >= count; --i) {
            const int frame = BackwardCandidate(current, i, interval);
            // Tested after rounding: from frame 3 with interval 5, step -1 gives -2, which rounds
            // to 0 and is kept, while step -2 gives -7, rounds to -5 and is skipped.
            if (frame < 0) continue;
            if (IsFrameReady(frame) || IsFrameLoading(frame)) continue;
            RequestFrame(frame);
            return;
        }
    }
}

void IdleLoopState::RedrawShownTopViews() {
    for (int i = 0; i < kTopViewCount; ++i) {
        IdleView* view = views[i];
        if (!view || !view->IsViewShown()) continue;
        view->UpdateToggles();
        // With -1 the view no longer matches a current frame of 0 or more, so RunPass treats it as
        // out of date until it has drawn.
        view->SetDrawnFrame(-1);
        view->Redraw(false);
    }
}

IdlePassEnd IdleLoopState::RunPass() {
    lastPaintCount = 0;
    // The scene end is shown: playback stops once an output has drawn it too.
    if (timeLine && !OutputWaits()) timeLine->ServeStopRequest();

    if (startupFlag && startupFlag->load()) {
        startupFlag->store(false);
        // Cleared before the redraws, because Redraw may count itself here; clearing afterwards
        // would lose those requests.
        PendingRedrawCount = 0;
        RedrawShownTopViews();
        if (host) host->RequestMoreIdle();
        return IdlePassEnd::StartupRedraw;
    }

    if (timeLine && data.trimMemory) {
        data.trimMemory(timeLine->GetDataFrame(-1, -1), timeLine->PlayStep());
    }

    if (!FirstIdleDone) {
        if (host) host->FinishFirstLayout();
        FirstIdleDone = true;
        return IdlePassEnd::FirstLayout;
    }

    if (RefreshSuspended) {
        RefreshSuspended = false;
        commandpost::Post(ID_REFRESH_TIME_CONTROLS);
    }

    // Nothing is prefetched while the current frame itself still loads.
    if (timeLine && DataTimeReady(timeLine->GetDataTime(-1, -1, -1))) {
        PrefetchAhead(timeLine->playDirection);
    }

    // Set by the playback step of an earlier pass. Ending here puts a pass between that step and
    // the next paint check or step, though trimming and prefetching have already run.
    if (IdleRepeatRequested) {
        IdleRepeatRequested = false;
        if (host) host->RequestMoreIdle();
        return IdlePassEnd::RepeatRequested;
    }

    if (timeLine) {
        for (int i = 0; i < kTopViewCount; ++i) {
            IdleView* view = views[i];
            if (!view || !view->IsViewShown() || PendingRedrawCount > 0) continue;
            // The sub-frame counts too, so a move within one frame still brings a paint.
            if (view->DrawnFrame() == timeLine->currentFrame &&
                view->DrawnSubFrame() == timeLine->currentSubFrame) {
                continue;
            }
            view->QueuePaint();
            ++lastPaintCount;
        }
        // A view writing an output is painted until it has drawn the position shown, whatever
        // it drew before and whatever redraws are pending, and playback waits for it: under a
        // toolkit that paints late the playback step would otherwise pass frames unwritten.
        const bool outputWaits = OutputWaits();
        for (IdleView* view : views) {
            if (view && view->OutputWaits()) view->QueuePaint();
        }
        // Returning here keeps the playback step below from moving the position while paints are
        // outstanding. lastPaintCount leaves out the paints queued for outputs, hence the separate
        // test.
        if (lastPaintCount > 0 || outputWaits) {
            timeLine->frameClock->SleepMs(kPaintSleepMs);
            if (outputWaits && host) host->RequestMoreIdle();
            return IdlePassEnd::PaintsQueued;
        }
    }

    bool turned = false;
    for (IdleView* view : views) {
        if (!view || !view->HasInertia()) continue;
        view->GyrateByInertia();
        // During playback the turn is not forced onto the screen here; top-half views are painted
        // when the position changes.
        if (!timeLine || !timeLine->playing) view->Redraw(true);
        turned = true;
    }

    if (timeLine && timeLine->playing) {
        if (timeLine->AdvancePlayback()) IdleRepeatRequested = true;
        // Playback goes on without other events to wake the loop.
        if (timeLine->playing && host) host->RequestMoreIdle();
    } else if (turned) {
        // Without playback nothing else here paces the rotation, so the time line's tick does.
        if (timeLine) timeLine->WaitForNextTick();
        if (host) host->RequestMoreIdle();
    }

    if (host) host->PollRender();
    return IdlePassEnd::Complete;
}
