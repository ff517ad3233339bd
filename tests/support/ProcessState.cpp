#include "tests/support/ProcessState.h"

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/IdleLoopState.h"
#include "data/SnapFrame.h"
#include "data/ThreadFileReader.h"
#include "tests/support/AbortState.h"

namespace tv3test {

void ResetProcessState() {
    // Readers first: they post and fill snapshots until they end.
    WaitForLoaderThreads();
    SnapFrame_cls::Release(CurrentSnapFrame.load());
    SnapFrame_cls::Release(NextSnapFrame.load());
    commandpost::SetPoster(nullptr);
    ResetEditHistory();
    SetMainFrameExists(false);
    AppQuitting = false;
    WaitingForInterpolation = 0;
    GbGLLockForLoadingData = 0;
    ClearAbortState();
    // The idle loop's flags as at load: the next frame's first idle pass lays it out.
    FirstIdleDone = false;
    RefreshSuspended = true;
    FrameBusy = false;
    IdleRepeatRequested = false;
    PendingRedrawCount = 0;
}

}  // namespace tv3test
