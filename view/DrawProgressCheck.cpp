#include "view/DrawProgressCheck.h"

#include <GL/gl.h>

#include <chrono>

#include "core/LongTaskAbort.h"
#include "core/StatusBarText.h"

namespace {

// A flush costs the software renderer about a millisecond: one at most every 50 ms keeps
// that cost to a few percent, and the queue to a few of the batches sent meanwhile.
constexpr auto kHandOnEvery = std::chrono::milliseconds(50);

}  // namespace

bool ProgressAbort(std::int64_t done, std::int64_t total) {
    // The GL queues draws far ahead of its pixels (the software renderer up to a second of
    // them): without a wait the percentage runs ahead of the picture, and after an abort the
    // queued part of the frame is still drawn, with no check left to see a click. So what
    // was sent is handed on to be drawn (which costs no wait), and when the poll is due the
    // GL is waited for.
    static auto handedOn = std::chrono::steady_clock::now();
    const auto now = std::chrono::steady_clock::now();
    if (LongTaskPollDue()) {
        glFinish();
        handedOn = now;
        SetDrawProgress(done, total);
    } else if (now - handedOn >= kHandOnEvery) {
        glFlush();
        handedOn = now;
    }
    PollLongTaskAbort();
    return CheckLongTaskAbort();
}
