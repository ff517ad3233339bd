#pragma once
// The data time (in frames, after the time remap) of the frame being drawn. The views write
// it for the frame they draw; group expressions, on worker threads too, read it as their
// variable t.
#include <atomic>

extern std::atomic<double> CurrentTime;
