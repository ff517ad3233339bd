#include "render/ProcessWideState.h"

#include "core/LongTaskAbort.h"
#include "data/DataSequence.h"
#include "data/SnapFrame.h"
#include "data/ThreadFileReader.h"
#include "render/ParticleDrawer.h"

void ResetProcessWideState() {
    // Readers fill snapshots and run the post-process script until they end.
    WaitForLoaderThreads();
    // Releasing the displayed frame also unpublishes it.
    SnapFrame_cls::Release(DisplayedFrame);
    DisplayedFrame = nullptr;
    SnapFrame_cls::Release(CurrentSnapFrame.load());
    SnapFrame_cls::Release(NextSnapFrame.load());
    DisplayedSortKeys.reset();
    NextSortKeys.reset();
    DrawCount = 0;
    WaitingForInterpolation = 0;
    GbGLLockForLoadingData = 0;
    BeginLongTaskAbortChecks();
    TakeAbortNotes();
}
