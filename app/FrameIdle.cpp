// The main frame's idle-driven main loop: each idle event runs one pass of IdleLoopState,
// and the 500 ms timer frees finished reader slots.
#include <wx/splitter.h>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "app/TopHalfPanel.h"
#include "core/Preference.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/ThreadFileReader.h"
#include "pov/PovRayCtrl.h"

namespace {

// The snapshot store's calls, as the loop reaches them.
void ConnectDataStore(IdleDataAccess& data, AppCore* core, FrameMain_cls* frame) {
    DataSequenceList_cls* store = core ? core->dataSequences : nullptr;
    data.reapFinishedReaders = [] { ReapFinishedReaders(); };
    data.readerProgress = [] {
        std::vector<ReaderSlotProgress> slots;
        // The readers may be running while the table is copied. Each load is atomic, but the two
        // loads of one entry are separate, so its progress and file index can come from different
        // moments.
        for (const ReaderSlotEntry& entry : ReaderSlotTable) {
            slots.push_back({entry.Progress.load(), entry.FileIndex.load()});
        }
        return slots;
    };
    data.loadLockHeld = [] { return GbGLLockForLoadingData.load() != 0; };
    // The thread count is read at each call, so a changed preference counts from the next question
    // on. Without preferences one thread is assumed.
    data.hasIdleReaderSlot = [frame] {
        return HasIdleReaderSlot(frame->preferences ? frame->preferences->ioThread.value : 1);
    };
    // The four calls above need no store and are set in either case; the ones below are set only
    // with one.
    if (!store) return;
    data.trimMemory = [store](int dataFrame, int interval) { store->TrimMemory(dataFrame, interval); };
    data.isSnapReady = [store](int frameIndex, double fraction, bool blur) {
        return store->IsSnapReady(frameIndex, fraction, blur);
    };
    data.prepareSnap = [store](int frameIndex, double fraction, bool blur, bool wait) {
        // Current() is asked anew at each call, so the loop follows a change of sequence. With no
        // current sequence the request is dropped.
        if (DataSequence_cls* sequence = store->Current()) sequence->PrepareSnap(frameIndex, fraction, blur, wait);
    };
    data.snapshotCount = [store] { return store->Current() ? store->Current()->SnapshotCount() : 0; };
    data.isSlotLoading = [store](int slotIndex) {
        DataSequence_cls* sequence = store->Current();
        if (!sequence) return false;
        SnapSlot_cls& slot = sequence->Slot(slotIndex);
        // Loading means asked for but not yet arrived: Requested 1 with Loaded 0. A slot at 0 and
        // 0 was not asked for, one at 1 and 1 is done, and both give false.
        return slot.Requested.load() == 1 && slot.Loaded.load() == 0;
    };
    data.slotFileNames = [store](int slotIndex, std::string& resolved, std::string& nominal) {
        DataSequence_cls* sequence = store->Current();
        if (!sequence) return;
        SnapSlot_cls& slot = sequence->Slot(slotIndex);
        resolved = slot.LoadedFileName;
        nominal = slot.FileName;
    };
}

}  // namespace

void FrameMain_cls::BindIdleLoop() {
    // ConnectViews later takes the address of this object's data and fills its views, so it has to
    // exist by then.
    idleLoop = std::make_unique<IdleLoopState>(core ? core->timeLine.get() : nullptr, this);
    idleLoop->startupFlag = &StartupInProgress;
    if (core && core->timeLine) core->timeLine->SetHost(this);
    ConnectDataStore(idleLoop->data, core, this);
    Bind(wxEVT_IDLE, &FrameMain_cls::OnIdle, this);
    Bind(wxEVT_TIMER, &FrameMain_cls::OnReapReaders, this, 0);
}

void FrameMain_cls::OnIdle(wxIdleEvent& event) {
    if (!idleLoop) return;
    // Cleared first because RequestMoreIdle raises it during the pass; a request made between two
    // passes is dropped here.
    moreIdleRequested_ = false;
    idleLoop->RunPass();
    // Only asked for while something moves: a quiet program sleeps in the event loop.
    if (moreIdleRequested_) event.RequestMore();
}

void FrameMain_cls::OnReapReaders(wxTimerEvent&) {
    if (idleLoop && idleLoop->data.reapFinishedReaders) idleLoop->data.reapFinishedReaders();
}

void FrameMain_cls::PrefetchAhead(int direction) {
    if (idleLoop) idleLoop->PrefetchAhead(direction);
}

void FrameMain_cls::RequestFrame(int frame) {
    if (idleLoop) idleLoop->RequestFrame(frame);
}

// Without a loop a frame counts as ready and not loading, so a caller has nothing to wait for.
bool FrameMain_cls::IsFrameReady(int frame) { return !idleLoop || idleLoop->IsFrameReady(frame); }

bool FrameMain_cls::IsFrameLoading(int frame) { return idleLoop && idleLoop->IsFrameLoading(frame); }

void FrameMain_cls::FinishFirstLayout() {
    if (extraFrame) {
        extraFrame->Hide();
        extraFrame->SetSize(640, 480);
        extraFrame->Centre();
    }
    if (splitter) {
        splitter->SetMinimumPaneSize(80);
        // bottomPaneHeight is set at the end of BuildLayout, so this has to run after it. A client
        // height of 900 with a pane height of 210 puts the sash at 690.
        splitter->SetSashPosition(splitter->GetClientSize().GetHeight() - bottomPaneHeight, true);
    }
    if (topHalf) topHalf->RelayoutWhenStyled();
    Refresh();
}

void FrameMain_cls::RequestMoreIdle() { moreIdleRequested_ = true; }

void FrameMain_cls::PollRender() {
    if (core && core->povRayCtrl) core->povRayCtrl->PollRender();
}

void FrameMain_cls::KeepPlayingOnStopOutput() { playbackRestarted = true; }
