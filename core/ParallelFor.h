#pragma once
// The one worker pool of the per-particle passes (readers, adjustment, interpolation,
// frame building): contiguous shares, one worker each, the calling thread doing the first.
// A worker whose thread cannot be started does its share on the calling thread, so a pass
// is never left half done. The calling thread waits for the others polling Abort: a share
// may run a script that loops, and only the button stops it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/LongTaskAbort.h"
#include "core/Platform.h"
#include "core/ThreadCount.h"

// The workers of one RunWorkers that have ended, and the wait for them.
class WorkersEnded {
public:
    void Add() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++ended_;
        }
        changed_.notify_one();
    }
    // Returns once `count` have ended, polling Abort between short waits.
    void WaitFor(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return ended_ >= count; })) {
            lock.unlock();
            PollAbortWhileWaiting();
            lock.lock();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t ended_ = 0;
};

// How many workers a pass over `items` gets (WorkersForItems is the common rule).
using WorkerCountRule = std::int32_t (*)(std::int64_t items);

// job(worker) for worker = 0 .. workers-1 and returns when all have ended. Returns how
// many jobs ran on the calling thread for want of a thread of their own (worker 0 aside).
template <typename Job>
int RunWorkers(int workers, Job&& job) {
    std::vector<std::thread> threads;
    std::vector<int> unstarted;
    WorkersEnded ended;
    if (workers > 1) threads.reserve(static_cast<std::size_t>(workers - 1));
    for (int w = 1; w < workers; ++w) {
        try {
            threads.emplace_back([&job, &ended, w] {
                job(w);
                ended.Add();
            });
        } catch (const std::system_error&) {
            unstarted.push_back(w);
        }
    }
    if (workers > 0) job(0);
    for (int w : unstarted) job(w);
    ended.WaitFor(threads.size());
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

// A new array of `items` elements set to `value`, each worker of a pass that size setting its
// own share. The first write to fresh memory is mostly the kernel's page faults and page
// clearing: with huge pages asked for (platform::AdviseHugePages) and shared out, it takes
// far fewer faults and runs on several cores instead of the calling thread alone.
template <typename T>
std::unique_ptr<T[]> NewFilledOnWorkers(std::int64_t items, const T& value) {
    const std::size_t count = static_cast<std::size_t>(std::max<std::int64_t>(0, items));
    std::unique_ptr<T[]> values(new T[count]);
    platform::AdviseHugePages(values.get(), count * sizeof(T));
    T* data = values.get();
    ParallelFor(items, WorkersForItems, [&](std::int64_t begin, std::int64_t end, std::int32_t) {
        std::fill(data + begin, data + end, value);
    });
    return values;
}
