// The Stick filter's pair search on particles at lattice density (a jittered cubic lattice
// of spacing 1, "Step" with A = 1.1: about six neighbours each), 10^4 to 10^6 visible
// particles, searched again for each new frame as the filter does. x_sort = the time of a depth sort of as many draw-order records (the work
// every frame of the same particles already does) / the search's time: above 1 the search
// costs less than the sort. rebuilt_ms: the same frame built again (a new stamp, the same
// particles), which is not searched again; x_rebuilt = the search's time / that time.
//
// BM_StickRepaintCheck: what every paint's first pass with a Stick filter costs when nothing
// changed, 10^6 and 10^7 particles: the fingerprint of what the search reads (positions,
// types, the visible particles), compared whatever the frame's stamp. x_sort = the time of
// a depth sort of as many records (which that pass makes anyway) / the check's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/BenchParticles.h"
#include "core/LongTaskAbort.h"
#include "filters/StickList.h"

namespace {

using benchparticles::Clock;
using benchparticles::MsSince;

// A jittered cubic lattice of n particles, all visible, in a shuffled draw order.
void Lattice(std::int64_t n, std::vector<float>& positions, std::vector<SortKey>& drawList) {
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(n))));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
    for (std::int64_t i = 0; i < n; ++i) {
        const int x = static_cast<int>(i % side), y = static_cast<int>((i / side) % side), z = static_cast<int>(i / side / side);
        positions.insert(positions.end(), {x + jitter(random), y + jitter(random), z + jitter(random)});
        drawList.push_back(SortKey{static_cast<std::int32_t>(i), 0.0f, kFullSortWeight});
    }
    std::shuffle(drawList.begin(), drawList.end(), random);
}

// The depth sort of n draw-order records, in ms.
double SortMs(const std::vector<float>& positions, std::int64_t n, std::vector<SortKey>& keys, SortScratch& scratch) {
    for (std::int64_t i = 0; i < n; ++i) {
        keys[static_cast<std::size_t>(i)] = SortKey{static_cast<std::int32_t>(i), positions[3 * i + 2] * 7.3f - positions[3 * i], kFullSortWeight};
    }
    const Clock::time_point start = Clock::now();
    SortKeysForDraw(keys.data(), static_cast<std::int32_t>(n), &scratch);
    return MsSince(start);
}

void BM_StickSearchLattice(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    std::vector<float> positions;
    std::vector<SortKey> drawList;
    Lattice(n, positions, drawList);
    // Two frames of moving particles, taken in turn.
    std::vector<float> moved(positions);
    for (std::size_t i = 0; i < moved.size(); i += 3) moved[i] += 0.001f;
    StickFrameInput frame;
    frame.positions = positions.data();
    frame.count = static_cast<std::int32_t>(n);
    frame.drawList = drawList.data();
    frame.drawCount = static_cast<std::int32_t>(n);
    StickSearchKey key;
    key.distanceA = 1.1f;
    double searchMs = 0, sortMs = 0, rebuiltMs = 0;
    std::int64_t sticks = 0;
    std::vector<SortKey> keys(static_cast<std::size_t>(n));
    SortScratch scratch;
    // One list, as a filter keeps it, searching a new frame each time.
    StickList_cls list;
    for (auto _ : state) {
        frame.stamp += 1;
        frame.positions = frame.positions == positions.data() ? moved.data() : positions.data();
        Clock::time_point start = Clock::now();
        list.Compute(frame, key);
        searchMs += MsSince(start);
        sticks = list.Size();
        frame.stamp += 1;
        start = Clock::now();
        list.Compute(frame, key);
        rebuiltMs += MsSince(start);
        sortMs += SortMs(positions, n, keys, scratch);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["search_ms"] = searchMs / iterations;
    state.counters["sticks_per_particle"] = static_cast<double>(sticks) / static_cast<double>(n);
    state.counters["x_sort"] = sortMs / searchMs;
    state.counters["rebuilt_ms"] = rebuiltMs / iterations;
    state.counters["x_rebuilt"] = searchMs / rebuiltMs;
}
BENCHMARK(BM_StickSearchLattice)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StickRepaintCheck(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    std::vector<float> positions;
    std::vector<SortKey> drawList;
    Lattice(n, positions, drawList);
    StickFrameInput frame;
    frame.positions = positions.data();
    frame.count = static_cast<std::int32_t>(n);
    frame.drawList = drawList.data();
    frame.drawCount = static_cast<std::int32_t>(n);
    frame.stamp = 1;
    StickSearchKey key;
    key.distanceA = 1.1f;
    // The search stopped by Abort at its first check, so that its repaints make the check
    // alone, as after a whole search, without seconds of searching first.
    StickList_cls list;
    AbortRequested = true;
    list.Compute(frame, key);
    AbortRequested = false;
    std::vector<SortKey> keys(static_cast<std::size_t>(n));
    SortScratch scratch;
    double checkMs = 0, sortMs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        list.Compute(frame, key);
        checkMs += MsSince(start);
        sortMs += SortMs(positions, n, keys, scratch);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["check_ms"] = checkMs / iterations;
    state.counters["x_sort"] = sortMs / checkMs;
}
BENCHMARK(BM_StickRepaintCheck)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
