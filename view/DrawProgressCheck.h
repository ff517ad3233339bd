#pragma once
// The long draw's check between batches sent to the GL, and the size of those batches. GUI
// thread, the views' context current.
#include <chrono>
#include <cstdint>

// The check of a long draw, for every loop that sends the GL much (particles, filters'
// geometry, sticks, the views' warps of their faces): call it at the end of each batch,
// outside glBegin/glEnd and outside a display-list recording (the GL refuses the waits between
// glBegin and glEnd, and what stays queued is drawn after an abort). The GL fills large points,
// squares and sprites far more slowly than they are sent, so each check ends its batch with a
// fence and waits for the GL to have drawn the batch before it: the GL holds at most the batch
// being drawn and the next, however fast they are sent, and draws one while the next is
// built. At most every 200 ms the check waits for the GL to finish them (glFinish), so the
// status bar shows `done` of `total` as the picture has them, refreshes the status and looks at
// the Abort button. True when the draw must stop: send nothing more, and the picture ends
// within a batch of the click.
bool ProgressAbort(std::int64_t done, std::int64_t total);

// What the last ProgressAbort saw of the GL: when it had drawn the batch before the last one,
// and whether the check then waited for everything sent (its poll was due).
struct GLQueueWait {
    std::chrono::steady_clock::time_point drawn{};
    bool finished = false;
};
const GLQueueWait& LastGLQueueWait();

// The batches of one long draw loop, each ended by Check: at most `most`, what the loop's cost
// estimate allows between two checks, the first `first` (a loop whose estimate leaves out the
// pixels its items fill starts lower). From then on each batch is what takes about
// kBatchDrawMs at the pace the last check measured: from the end of the check before to the
// GL's end of the batch it waited for, which covers the sending of the batch after it too.
// So items far costlier than their estimate (squares or spheres filling much of the view)
// still keep the GL's queue to a fraction of a second. At least one item.
class DrawBatches {
public:
    static constexpr double kBatchDrawMs = 50;
    explicit DrawBatches(std::int64_t most) : DrawBatches(most, most) {}
    DrawBatches(std::int64_t most, std::int64_t first);
    std::int64_t Size() const { return size_; }
    // The check after a batch was sent (ProgressAbort), then the next batch's size.
    bool Check(std::int64_t done, std::int64_t total);
    // For a loop that sends its items one by one: counts the next item, the check of the batch
    // before it first once that batch is full. True when the draw must stop.
    bool BeforeItem(std::int64_t done, std::int64_t total) {
        if (inBatch_ < size_) {
            ++inBatch_;
            return false;
        }
        inBatch_ = 1;
        return Check(done, total);
    }

private:
    std::int64_t most_, size_;
    std::int64_t before_;  // the size of the batch before the last one sent
    std::int64_t inBatch_ = 0;  // items counted by BeforeItem since its last check
    int checks_ = 0;
    bool finishedBefore_ = false;  // the last check waited for everything
    std::chrono::steady_clock::time_point checked_;
};
