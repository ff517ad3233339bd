#pragma once
// The long-task abort flags, notes and hooks are process-wide: a test that presses the
// Abort button, or installs hooks standing in for it, leaves them as at start, and no
// script counts as stopped by an abort.
#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"

namespace tv3test {

inline void ClearAbortState() {
    SetLongTaskAbortHooks({});
    AutoAbortEnabled = false;
    AutoAbortMs = kAutoAbortMs;
    BeginLongTaskAbortChecks();
    TakeAbortNotes();
    luasandbox::ForgetStoppedScripts();
}

class ScopedAbortState {
public:
    ScopedAbortState() { ClearAbortState(); }
    ~ScopedAbortState() { ClearAbortState(); }
    ScopedAbortState(const ScopedAbortState&) = delete;
    ScopedAbortState& operator=(const ScopedAbortState&) = delete;
};

}  // namespace tv3test
