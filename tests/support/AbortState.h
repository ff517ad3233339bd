#pragma once
// The long-task abort flags, notes and hooks are process-wide: a test that presses the
// Abort button, or installs hooks standing in for it, leaves them as at start.
#include "core/LongTaskAbort.h"

namespace tv3test {

inline void ClearAbortState() {
    SetLongTaskAbortHooks({});
    AutoAbortEnabled = false;
    BeginLongTaskAbortChecks();
    TakeAbortNotes();
}

class ScopedAbortState {
public:
    ScopedAbortState() { ClearAbortState(); }
    ~ScopedAbortState() { ClearAbortState(); }
    ScopedAbortState(const ScopedAbortState&) = delete;
    ScopedAbortState& operator=(const ScopedAbortState&) = delete;
};

}  // namespace tv3test
