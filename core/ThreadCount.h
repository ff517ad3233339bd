#pragma once
// The one rule by which the per-particle worker pools choose how many threads to start,
// and the done flags they poll.
#include <atomic>
#include <cstdint>
#include <memory>

// Processors as the platform reports them; 0 until ReadProcessorCount has run (the main
// frame's layout does it, before any worker pool).
extern std::atomic<int32_t> ProcessorCount;

// Sets ProcessorCount from std::thread::hardware_concurrency().
void ReadProcessorCount();

// True on the thread that runs the event loop (the one that ran static initialisation).
bool IsGuiThread();

// One flag per worker, false while it runs; each worker sets its own when finished.
using WorkerDoneFlags = std::unique_ptr<std::atomic<bool>[]>;

// Workers for `items`: 1 up to 10000, 2 above, 3 above 100000, 4 above 1000000, 5 above
// 10000000, 6 above 100000000; counts above 3 double on machines with more than 12
// processors; never more than 16.
int32_t WorkersForItems(int64_t items);

// `count` becomes WorkersForItems(items); returns that many cleared flags.
WorkerDoneFlags ThreadCountForItems(int64_t items, int32_t& count);

// The contiguous share of worker `worker` of `count`: items / count each, the last one
// also taking the remainder.
struct WorkerItemRange {
    int64_t begin = 0;
    int64_t end = 0;  // one past the last item
};
WorkerItemRange ItemRangeOfWorker(int64_t items, int32_t count, int32_t worker);

// True when every one of the `count` flags is set.
bool AllWorkersDone(const WorkerDoneFlags& flags, int32_t count);
