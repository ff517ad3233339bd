#pragma once
// The data time (in frames, after the time remap) of the frame being drawn. The views write
// it for the frame they draw; group expressions, on worker threads too, read it as their
// variable t.
#include <atomic>
#include <cstdint>

extern std::atomic<double> CurrentTime;

// The frame number, normalised time and data time of the pass a view is about to draw, which
// the view publishes before it draws. Colour curves' scale expressions take them for the
// arguments given as -1.
struct DrawPassTimes {
    std::atomic<std::int32_t> frame{0};
    std::atomic<double> normalizedTime{0.0};
    std::atomic<double> dataTime{0.0};
};
extern DrawPassTimes DrawPassTimeValues;
