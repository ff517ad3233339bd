/*
 * Sizes worker pools from an item count, cuts the items into one contiguous range per worker and
 * polls the flags that tell when the workers have finished.
 */
#include "core/ThreadCount.h"

#include <thread>

std::atomic<int32_t> ProcessorCount{0};

namespace {
// Static initialisation runs on the thread that later runs the event loop.
const std::thread::id guiThread = std::this_thread::get_id();
}  // namespace

bool IsGuiThread() { return std::this_thread::get_id() == guiThread; }

void ReadProcessorCount() { ProcessorCount = static_cast<int32_t>(std::thread::hardware_concurrency()); }

int32_t WorkersForItems(int64_t items) {
    int32_t count = 1;
    if (items > 10000) count = 2;
    if (items > 100000) count = 3;
    if (items > 1000000) count = 4;
    if (items > 10000000) count = 5;
    if (items > 100000000) count = 6;
    // While ProcessorCount is still 0 nothing doubles: 2000000 items give 4 workers, or 8 once 16
    // processors are known.
    if (count > 3 && ProcessorCount.load() > 12) count *= 2;
    if (count > 16) count = 16;
    return count;
}

WorkerDoneFlags ThreadCountForItems(int64_t items, int32_t& count) {
    count = WorkersForItems(items);
    WorkerDoneFlags flags(new std::atomic<bool>[static_cast<std::size_t>(count)]);
    // Before C++20 a default-initialised atomic holds no defined value, so each flag is cleared
    // explicitly.
    for (int32_t i = 0; i < count; ++i) flags[i].store(false);
    return flags;
}

WorkerItemRange ItemRangeOfWorker(int64_t items, int32_t count, int32_t worker) {
    WorkerItemRange range;
    // Invalid input yields the empty range [0, 0).
    if (count <= 0 || worker < 0 || worker >= count || items <= 0) return range;
    const int64_t share = items / count;
    range.begin = share * worker;
    // 10 items over 3 workers give [0, 3), [3, 6) and [6, 10).
    range.end = worker == count - 1 ? items : range.begin + share;
    return range;
}

bool AllWorkersDone(const WorkerDoneFlags& flags, int32_t count) {
    if (!flags) return count <= 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!flags[i].load()) return false;
    }
    return true;
}
