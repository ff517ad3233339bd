#pragma once
// The time base of playback pacing. The time line reads it to keep shown frames at least
// one frame period apart; tests inject a clock of their own so pacing runs without real
// sleeps.
#include <cstdint>
#include <memory>

class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    // Milliseconds since the clock was made; never decreases.
    virtual std::int64_t NowMs() = 0;
    // Blocks for about `ms` milliseconds.
    virtual void SleepMs(int ms) = 0;
};

// The steady clock of the machine, started now.
std::unique_ptr<PlaybackClock> MakeSteadyPlaybackClock();
