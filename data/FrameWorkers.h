#pragma once
// Splits a frame pass over contiguous blocks, one worker each, by the shared thread-count
// rule, and waits for them. A worker that cannot be started runs its block on the calling
// thread, so a pass is never left half done.
#include <cstdint>
#include <thread>
#include <vector>

#include "core/ThreadCount.h"

// fn(first, end, worker) for each block of [0, items).
template <typename Fn>
void RunFrameWorkers(std::int64_t items, Fn&& fn) {
    if (items <= 0) return;
    std::int32_t count = 1;
    WorkerDoneFlags done = ThreadCountForItems(items, count);
    if (count <= 1) {
        fn(std::int64_t{0}, items, 0);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t w = 1; w < count; ++w) {
        const WorkerItemRange range = ItemRangeOfWorker(items, count, w);
        try {
            workers.emplace_back([&fn, range, w] { fn(range.begin, range.end, w); });
        } catch (...) {
            fn(range.begin, range.end, w);
        }
    }
    const WorkerItemRange own = ItemRangeOfWorker(items, count, 0);
    fn(own.begin, own.end, 0);
    for (std::thread& worker : workers) worker.join();
}

// The first index of a block that a pass with stride s visits: the first multiple of s not
// below `first`.
inline std::int64_t FirstStrideIndex(std::int64_t first, std::int64_t stride) {
    return stride <= 1 ? first : (first + stride - 1) / stride * stride;
}
