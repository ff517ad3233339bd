/*
 * Backs the pacing clock with std::chrono's steady clock, which changes to the system time don't
 * move.
 */
#include "params/PlaybackClock.h"

#include <chrono>
#include <thread>

namespace {

class SteadyPlaybackClock : public PlaybackClock {
public:
    // Whole milliseconds, rounded down: 16.9 ms reads as 16.
    std::int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    }
    void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
};

}  // namespace

std::unique_ptr<PlaybackClock> MakeSteadyPlaybackClock() { return std::make_unique<SteadyPlaybackClock>(); }
