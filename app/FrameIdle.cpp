// The main frame's idle-driven main loop: each idle event runs one pass of IdleLoopState,
// and the 500 ms timer frees finished reader slots.
#include <wx/splitter.h>

#include "app/AppCore.h"
#include "app/FrameMain.h"

void FrameMain_cls::BindIdleLoop() {
    idleLoop = std::make_unique<IdleLoopState>(core ? core->timeLine.get() : nullptr, this);
    idleLoop->startupFlag = &StartupInProgress;
    if (core && core->timeLine) core->timeLine->SetHost(this);
    // Still missing: the snapshot store's calls (trim, readiness, reader slots, prepare);
    // until the store offers them the hooks stay unset and the loop loads nothing.
    Bind(wxEVT_IDLE, &FrameMain_cls::OnIdle, this);
    Bind(wxEVT_TIMER, &FrameMain_cls::OnReapReaders, this, 0);
}

void FrameMain_cls::OnIdle(wxIdleEvent& event) {
    if (!idleLoop) return;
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

bool FrameMain_cls::IsFrameReady(int frame) { return !idleLoop || idleLoop->IsFrameReady(frame); }

bool FrameMain_cls::IsFrameLoading(int frame) { return idleLoop && idleLoop->IsFrameLoading(frame); }

void FrameMain_cls::FinishFirstLayout() {
    // Still missing: the extra view frame (hidden, 640 x 480, centred here).
    if (splitter) {
        splitter->SetMinimumPaneSize(80);
        splitter->SetSashPosition(splitter->GetClientSize().GetHeight() - bottomPaneHeight, true);
    }
    Refresh();
}

void FrameMain_cls::RequestMoreIdle() { moreIdleRequested_ = true; }

void FrameMain_cls::PollRender() {
    // Still missing: the POV-Ray controller's renderer thread; nothing to poll yet.
}

void FrameMain_cls::KeepPlayingOnStopOutput() { playbackRestarted = true; }
