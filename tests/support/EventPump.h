#pragma once
// Turning the event loop in GUI tests, which run without the toolkit's main loop: queued
// events, toolkit events and idle handlers (deferred deletions), a few rounds so that
// events queued by handlers are handled too.
#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tv3test {

inline void PumpEvents(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
        wxYield();
        if (wxTheApp) wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Turns the loop until the condition holds or the time is up; returns the condition.
// It turns at least once: a condition already true may still have its events queued
// (a focus change), which must not reach what the test does next.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        PumpEvents(1);
        if (done()) return true;
    } while (std::chrono::steady_clock::now() < end);
    return done();
}

// Turns the loop while a run that the program's own idle loop and paints carry goes on (an
// export, an image sequence), until `ended` holds or the time is up, then a few rounds more
// for what its last step queued; whether it ended.
inline bool PumpUntilRunEnds(const std::function<bool()>& ended, std::chrono::milliseconds limit) {
    const bool done = PumpUntil(ended, limit);
    PumpEvents();
    return done;
}

}  // namespace tv3test
