/*
 * Checks how work is split over threads: the worker count picked from the number of items and
 * ProcessorCount, the item range of each worker, and the flags by which workers report that they
 * are done. ProcessorCount is a global, so tests that set it do so through a scope object. The
 * last test runs the whole path: count and flags, ranges, threads, polling, join.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/ThreadCount.h"

namespace {

// Sets ProcessorCount for one test and puts the old value back.
class ProcessorCountScope {
public:
    explicit ProcessorCountScope(int32_t count) : saved_(ProcessorCount.load()) { ProcessorCount = count; }
    ~ProcessorCountScope() { ProcessorCount = saved_; }

private:
    int32_t saved_;
};

}  // namespace

TEST(ThreadCount, WorkersForItemsTable) {
    struct Case {
        int64_t items;
        int32_t few;   // up to 12 processors
        int32_t many;  // more than 12
    };
    // Each limit belongs to the lower step: 10000 items take one worker, 10001 two. Above a
    // million the many-processor column doubles the other.
    const Case cases[] = {
        {0, 1, 1},          {10000, 1, 1},         {10001, 2, 2},           {100000, 2, 2},
        {100001, 3, 3},     {1000000, 3, 3},       {1000001, 4, 8},         {2000000, 4, 8},
        {10000001, 5, 10},  {100000000, 5, 10},    {100000001, 6, 12},      {-7, 1, 1},
        {int64_t(1) << 40, 6, 12},
    };
    for (int32_t processors : {0, 4, 12, 13, 16, 128}) {
        ProcessorCountScope scope(processors);
        for (const Case& c : cases) {
            int32_t count = -1;
            WorkerDoneFlags flags = ThreadCountForItems(c.items, count);
            EXPECT_EQ(count, processors > 12 ? c.many : c.few) << c.items << " items, " << processors << " processors";
            ASSERT_TRUE(flags);
            for (int32_t i = 0; i < count; ++i) EXPECT_FALSE(flags[i].load());
            EXPECT_LE(count, 16);
        }
    }
}

TEST(ThreadCount, ReadProcessorCountUsesTheHardwareCount) {
    ProcessorCountScope scope(0);
    ReadProcessorCount();
    EXPECT_EQ(ProcessorCount.load(), static_cast<int32_t>(std::thread::hardware_concurrency()));
}

TEST(ThreadCount, RangesCoverEveryItemOnce) {
    struct Case {
        int64_t items;
        int32_t count;
    };
    // Whole-number division, with the rest for the last worker: 10 over 3 gives 3, 3 and 4, and 5
    // over 6 gives five empty ranges and one of 5.
    const Case cases[] = {{10, 3}, {2000000, 8}, {5, 6}, {1, 1}, {0, 4}, {100000001, 12}};
    for (const Case& c : cases) {
        int64_t next = 0;
        for (int32_t w = 0; w < c.count; ++w) {
            const WorkerItemRange range = ItemRangeOfWorker(c.items, c.count, w);
            EXPECT_EQ(range.begin, next) << c.items << "/" << c.count << " worker " << w;
            EXPECT_LE(range.begin, range.end);
            if (w < c.count - 1) EXPECT_EQ(range.end - range.begin, c.items / c.count);
            next = range.end;
        }
        EXPECT_EQ(next, c.items) << "the last worker takes the remainder";
    }
    const WorkerItemRange outside = ItemRangeOfWorker(100, 4, 4);
    EXPECT_EQ(outside.begin, outside.end);
}

TEST(ThreadCount, DoneFlagsSetByWorkersAreSeenByThePoller) {
    ProcessorCountScope scope(16);
    int32_t count = 0;
    WorkerDoneFlags flags = ThreadCountForItems(5000000, count);
    ASSERT_EQ(count, 8);
    std::vector<int64_t> sums(count, 0);
    std::vector<std::thread> workers;
    for (int32_t w = 0; w < count; ++w) {
        workers.emplace_back([&, w] {
            const WorkerItemRange range = ItemRangeOfWorker(5000000, count, w);
            for (int64_t i = range.begin; i < range.end; ++i) sums[w] += i;
            // The flag is set after the last addition to this worker's sum. The atomic store and
            // load make that plain memory visible to the poller, so the total may be read before
            // the threads are joined.
            flags[w].store(true);
        });
    }
    while (!AllWorkersDone(flags, count)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int64_t total = 0;
    for (int64_t s : sums) total += s;
    EXPECT_EQ(total, int64_t(5000000) * 4999999 / 2);
    // Still needed: destroying a joinable std::thread ends the program.
    for (std::thread& worker : workers) worker.join();
    EXPECT_TRUE(AllWorkersDone(nullptr, 0));
}
