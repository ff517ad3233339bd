#include "view/DrawProgressCheck.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "core/LongTaskAbort.h"
#include "core/StatusBarText.h"
#include "view/GLProcAddress.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait for a fence; a wait that times out is asked again.
constexpr GLuint64 kFenceWaitNs = 1000000000;

GLQueueWait LastWait;
// The fence that ends the last batch sent (null: none).
GLsync LastFence = nullptr;

// Waits until the GL has passed `fence`; false when the fence cannot be waited for.
bool WaitForFence(const glproc::GLEntryPoints& gl, GLsync fence) {
    for (;;) {
        const GLenum status = gl.ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNs);
        if (status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED) return true;
        if (status != GL_TIMEOUT_EXPIRED) return false;
    }
}

// Ends the batch just sent with a fence and waits for the one before it.
void BoundGLQueue() {
    const glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (!gl.FenceSync || !gl.ClientWaitSync || !gl.IsSync || !gl.DeleteSync) {
        // Without fences the GL is waited for after every batch.
        glFinish();
        LastWait.drawn = Clock::now();
        return;
    }
    const GLsync before = LastFence;
    // The fence follows what the GL was handed: vertices of glBegin/glEnd still buffered
    // would be drawn after it signals.
    glFlush();
    LastFence = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (LastFence == nullptr) glFinish();
    // A fence of another context's objects (a draw in a window of its own) is left alone.
    if (before != nullptr && gl.IsSync(before)) {
        if (!WaitForFence(gl, before)) glFinish();
        gl.DeleteSync(before);
    }
    LastWait.drawn = Clock::now();
}

}  // namespace

bool ProgressAbort(std::int64_t done, std::int64_t total) {
    BoundGLQueue();
    LastWait.finished = LongTaskPollDue();
    if (LastWait.finished) {
        glFinish();
        SetDrawProgress(done, total);
    }
    PollLongTaskAbort();
    return CheckLongTaskAbort();
}

const GLQueueWait& LastGLQueueWait() { return LastWait; }

DrawBatches::DrawBatches(std::int64_t most, std::int64_t first)
    : most_(std::max<std::int64_t>(1, most)),
      size_(std::clamp<std::int64_t>(first, 1, most_)),
      before_(size_),
      checked_(Clock::now()) {}

bool DrawBatches::Check(std::int64_t done, std::int64_t total) {
    const std::int64_t sent = size_;
    const bool stop = ProgressAbort(done, total);
    const GLQueueWait& wait = LastGLQueueWait();
    // The first check waited for what was sent before the loop, and a check after one that
    // waited for everything found the GL idle: neither tells the pace of this loop's batches.
    if (checks_++ > 0 && !finishedBefore_) {
        const double ms = std::chrono::duration<double, std::milli>(wait.drawn - checked_).count();
        const double paced = static_cast<double>(before_) * kBatchDrawMs / std::max(ms, 1.0);
        size_ = static_cast<std::int64_t>(std::clamp(paced, 1.0, static_cast<double>(most_)));
    }
    before_ = sent;
    finishedBefore_ = wait.finished;
    checked_ = Clock::now();
    return stop;
}
