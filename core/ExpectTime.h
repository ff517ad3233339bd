#pragma once
// Elapsed and projected total time of a long run (an image sequence, a POV-Ray animation
// export) as short texts such as 1hour2min3sec. A mix-in: the owner restarts the
// stopwatch when its run begins and composes its progress line from the two texts.
#include <cstdint>
#include <string>

#include "core/TaskStopwatch.h"

class ExpectTime_cls {
public:
    // Restarts the run's stopwatch (at t0 milliseconds, as if it had run that long).
    void RestartStopwatch(long t0 = 0) { expectStopwatch.Start(t0); }
    long ElapsedMilliseconds() const { return expectStopwatch.Time(); }

    // The stopwatch's time: "0sec", "59sec", "1hour0sec", "1day1hour1min1sec".
    std::string ElapsedText() const;
    // The projected total duration at `percent` done (elapsed scaled to 100 %), not the
    // time remaining; "estimating..." while nothing can be projected (0 % or less).
    std::string ExpectedText(double percent) const;

    // The texts for given times, used by the two above.
    static std::string DurationText(int64_t milliseconds);
    static std::string ExpectedTextFor(int64_t elapsedMilliseconds, double percent);

protected:
    ProcessStopwatch expectStopwatch;
};
