#include "tests/support/ProcessState.h"

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/ProblemCount.h"
#include "data/DataSequenceList.h"
#include "data/IdleLoopState.h"
#include "render/ProcessWideState.h"
#include "tests/support/AbortState.h"

namespace tv3test {

void ResetProcessState() {
    // Readers first (the library's reset waits for them): they post and fill snapshots
    // until they end.
    ResetProcessWideState();
    commandpost::SetPoster(nullptr);
    ResetEditHistory();
    SetMainFrameExists(false);
    AppQuitting = false;
    // The hooks and the "Auto Abort" mirror the windows own.
    ClearAbortState();
    // Problems an earlier test met are not this one's to show.
    problemcount::LogShown();
    // The idle loop's flags as at load: the next frame's first idle pass lays it out.
    FirstIdleDone = false;
    RefreshSuspended = true;
    FrameBusy = false;
    IdleRepeatRequested = false;
    PendingRedrawCount = 0;
}

}  // namespace tv3test
