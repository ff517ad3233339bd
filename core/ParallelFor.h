#pragma once
// The one worker pool of the per-particle passes (readers, adjustment, interpolation,
// frame building): contiguous shares, one worker each, the calling thread doing the first.
// A worker whose thread cannot be started does its share on the calling thread, so a pass
// is never left half done.
#include <cstdint>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/ThreadCount.h"

// How many workers a pass over `items` gets (WorkersForItems is the common rule).
using WorkerCountRule = std::int32_t (*)(std::int64_t items);

// job(worker) for worker = 0 .. workers-1 and returns when all have ended. Returns how
// many jobs ran on the calling thread for want of a thread of their own (worker 0 aside).
template <typename Job>
int RunWorkers(int workers, Job&& job) {
    std::vector<std::thread> threads;
    std::vector<int> unstarted;
    if (workers > 1) threads.reserve(static_cast<std::size_t>(workers - 1));
    for (int w = 1; w < workers; ++w) {
        try {
            threads.emplace_back([&job, w] { job(w); });
        } catch (const std::system_error&) {
            unstarted.push_back(w);
        }
    }
    if (workers > 0) job(0);
    for (int w : unstarted) job(w);
    for (std::thread& thread : threads) thread.join();
    return static_cast<int>(unstarted.size());
}

// fn(begin, end, worker) for the shares of [0, items) (ItemRangeOfWorker) of the workers
// `rule` gives. Returns the shares run on the calling thread for want of a thread.
template <typename Fn>
int ParallelFor(std::int64_t items, WorkerCountRule rule, Fn&& fn) {
    if (items <= 0) return 0;
    const std::int32_t workers = std::max<std::int32_t>(1, rule(items));
    return RunWorkers(workers, [&](int w) {
        const WorkerItemRange range = ItemRangeOfWorker(items, workers, w);
        fn(range.begin, range.end, static_cast<std::int32_t>(w));
    });
}
