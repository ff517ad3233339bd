#pragma once
// Pairs every particle of a snapshot A with its particle in the next snapshot B and stores
// the interpolation coefficients in A's arrays: for linear interpolation the pairing
// velocity and the radius and value1 rates, for Hermite the two higher position
// coefficients and the same rates. A periodic cell makes a particle that crossed a face
// either take the short way or stand still on that axis.
//
// Threads: one interpolator at a time; it splits A's particles into contiguous blocks, one
// worker each. Workers write disjoint ranges of A and only read B; A and B must stay
// loaded until the done byte is set.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "data/SnapData.h"

class PeriodicBoundary_cls;

// How the particles of A find their partner in B (A's `VariableNumber=`).
enum PairingMode : std::uint32_t {
    PAIRING_BY_INDEX = 0,
    PAIRING_BY_ID_WINDOWS = 1,  // same index, then search windows around it
    PAIRING_BY_ID_SORTED = 2,   // 2 and 3: both snapshots in ascending id order, merged
    PAIRING_BY_ID_SORTED_B = 3,
};

// The periodic cell as the interpolation sees it.
struct InterpolationPeriodic {
    std::uint32_t mode = 0;    // PeriodicMode: 0 none, 1 x and y, 2 x, y and z
    std::uint32_t effect = 0;  // PeriodicEffectKind: 0 take the short way, 1 stand still
    std::array<float, 3> length{};

    // From the application's cell: the diagonal lengths times the size factors.
    static InterpolationPeriodic From(const PeriodicBoundary_cls* boundary);
};

// The partner lookup in B. FindId64/FindId32 are the plain window search (also used by the
// particle trails): same-index test excluded, windows of half-width 10 and 100, then with
// depth below 2 also 1000 and 10000, then with depth 0 the whole of B; within a window the
// lowest matching index wins. FindIndexed gives the same answers through an index from
// identifier to positions, built on first use, so shuffled data pairs in O(n log n).
class ThreadInterporateCommon_cls {
public:
    ThreadInterporateCommon_cls(const std::int32_t* ids, const std::int64_t* longIds, std::int64_t count)
        : idsB(ids), longIdsB(longIds), countB(count) {}

    std::int64_t FindId64(std::int64_t hint, std::int64_t id, std::uint32_t depth) const;
    std::int64_t FindId32(std::int64_t hint, std::int32_t id, std::uint32_t depth) const;
    // Same result as FindId64 (useLong) or FindId32; thread-safe.
    std::int64_t FindIndexed(std::int64_t hint, std::int64_t id, std::uint32_t depth, bool useLong) const;

    const std::int32_t* idsB;
    const std::int64_t* longIdsB;
    std::int64_t countB;

private:
    void BuildIndex(bool useLong) const;
    // The ascending positions of B that hold an id: [first, last) of `positions_`.
    bool PositionsOf(std::int64_t id, const std::int64_t*& first, const std::int64_t*& last) const;
    mutable std::once_flag indexOnce_;
    // Dense ids (a range not much wider than B): positions grouped by id with a counting
    // sort, the group of id k starting at denseStart_[k - denseMin_].
    mutable bool dense_ = false;
    mutable std::int64_t denseMin_ = 0;
    mutable std::vector<std::int64_t> denseStart_;
    mutable std::vector<std::int64_t> positions_;
    // Sparse ids: (id, position) sorted by id then position.
    mutable std::vector<std::pair<std::int64_t, std::int64_t>> index_;
};

// The work of one interpolation, as the sequence hands it over.
struct InterpolationJob {
    std::uint32_t mode = SNAP_INTERPOLATE_LINEAR;  // A's InterpolateType: 0 linear, 1 Hermite, 2 none
    std::uint32_t pairing = PAIRING_BY_INDEX;
    std::uint32_t searchDepth = 0;                 // A's SearchLimit: 0 all, 1 10000, 2 100
    std::int64_t countA = 0;
    std::int64_t countB = 0;
    float dt = 1.0f;                               // never 0 (a 0 becomes 1)
    SnapDataView viewA;
    SnapDataView viewB;
    InterpolationPeriodic periodic;
};

class ThreadInterpolator_cls {
public:
    // `interpolatedByte` is A's slot Interpolated byte (may be null in tests). `finished`
    // runs on the interpolator's thread after the byte is set: the sequence sets its done
    // flag, clears its running pointer and posts the time-control refresh there.
    ThreadInterpolator_cls(std::atomic<std::uint8_t>* interpolatedByte, const InterpolationJob& job,
                           std::function<void()> finished = nullptr);
    ~ThreadInterpolator_cls();  // joins a started thread
    ThreadInterpolator_cls(const ThreadInterpolator_cls&) = delete;
    ThreadInterpolator_cls& operator=(const ThreadInterpolator_cls&) = delete;

    // Runs the interpolation on a thread of its own. False, with a log line, when the
    // thread cannot be created (nothing is marked done then).
    bool Start();
    // Waits for a started thread.
    void Join();
    // The whole interpolation on the calling thread: blocks, done byte, finished hook.
    void Run();

    // Workers for A's count: 1 up to 100000, 2 up to 300000, 3 up to 1000000, 4 up to
    // 3000000, 5 up to 10000000, 6 above.
    static std::int32_t WorkerCount(std::int64_t count);

    // The coefficients of A's particles [begin, end): what one block worker does.
    static void RunBlock(const InterpolationJob& job, const ThreadInterporateCommon_cls& lookup,
                         std::int64_t begin, std::int64_t end);

private:
    std::atomic<std::uint8_t>* done_;
    InterpolationJob job_;
    std::function<void()> finished_;
    std::thread thread_;
};
