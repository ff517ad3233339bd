#pragma once
// The process-wide millisecond stopwatch of long drawing passes: it runs from program
// load, every view paint restarts it, and the drawing progress and the abort checks read
// it. Readings are safe from any thread.
#include <atomic>
#include <cstdint>

class ProcessStopwatch {
public:
    ProcessStopwatch();

    // Restarts the count at t0 milliseconds (as if it had been running for t0 ms).
    void Start(long t0 = 0);
    // Milliseconds since the last start.
    long Time() const;

private:
    std::atomic<std::int64_t> originNs_;
};

extern ProcessStopwatch TaskStopwatch;
