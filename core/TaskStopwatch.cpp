/*
 * Measures elapsed milliseconds as the distance from a stored origin on the steady clock, so a
 * change of the system time cannot disturb a reading.
 */
#include "core/TaskStopwatch.h"

#include <chrono>

namespace {

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ProcessStopwatch TaskStopwatch;

ProcessStopwatch::ProcessStopwatch() : originNs_(NowNs()) {}

// Start(500) sets the origin 500 ms into the past, so Time() gives 500 at once.
void ProcessStopwatch::Start(long t0) { originNs_ = NowNs() - std::int64_t(t0) * 1000000; }

long ProcessStopwatch::Time() const { return long((NowNs() - originNs_.load()) / 1000000); }
