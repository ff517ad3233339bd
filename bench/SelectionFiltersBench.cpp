// The selection list's per-frame work, each against a limit measured in the same run:
// - BM_SoftBooleanPass: one soft Boolean box over 1M and 10M records on 1 to 8 workers.
//   The limit is one thread's sweep that reads every record's position and writes its
//   weight (the least any region test must touch); x_sweep = sweep time / pass time, and
//   particles_per_s the pass's rate.
// - BM_VisibilityPass: the whole pass (weights, Boolean, compaction, signature) on 1M and
//   10M records with the program's worker count; x_sweep as above.
// - BM_MarksAndWrap: the BoxCulling marks and the Periodic wrap of 1M particles (ms each);
//   x_sweep as above, against the same sweep over the positions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchParticles.h"
#include "core/ParallelFor.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterBoolean.h"
#include "filters/FilterBoxCulling.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterPeriodic.h"
#include "filters/FilterVisibility.h"
#include "params/ParamGroup.h"
#include "render/GLAttribute.h"
#include "render/SortKeys.h"
#include "render/ZSortState.h"

namespace {

using benchparticles::Clock;
using benchparticles::MsSince;
using benchparticles::RandomPositions;

// Record i names particle i at full weight, so passes read the positions in memory order. The
// index is 32-bit, which bounds n.
std::vector<SortKey> Records(std::int64_t n) {
    std::vector<SortKey> records(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) records[static_cast<std::size_t>(i)] = {static_cast<std::int32_t>(i), 0.0f, kFullSortWeight};
    return records;
}

// The limit: one thread reads each record's position and writes a weight from it.
double SweepMs(const std::vector<SortKey>& records, const std::vector<float>& positions, std::vector<float>& weights) {
    const Clock::time_point start = Clock::now();
    for (std::size_t r = 0; r < records.size(); ++r) {
        const float* p = &positions[3 * static_cast<std::size_t>(records[r].index)];
        // Multiplying makes the sweep read the weight as well as write it. Weights carry over
        // between iterations, but the small fixed iteration counts keep the sweep's halvings few:
        // ten of them turn 1 into 1/1024.
        weights[r] *= p[0] + p[1] + p[2] > 100.0f ? 0.5f : 1.0f;
    }
    // Makes the compiler treat the weights as used, so the loop cannot be dropped.
    benchmark::DoNotOptimize(weights.data());
    return MsSince(start);
}

// The three lists registered for the run, a soft Boolean box in list 0.
struct SelectionLists {
    SelectionLists() {
        for (int i = 0; i < 3; ++i) lists[static_cast<std::size_t>(i)] = std::make_unique<FilterCtrl>(i);
        cell.InitConfig();
        lists[0]->periodicBoundary = &cell;
        SetFilterLists({lists[0].get(), lists[1].get(), lists[2].get()});
    }
    ~SelectionLists() { SetFilterLists({}); }
    // Creates a filter in list 0, gives it a fixed translation and rotation and the caller's
    // scale, and evaluates the list. Callers downcast the result with static_cast, which is
    // unchecked, so kind must match the class they name.
    FilterBase_cls& Add(int kind, std::vector<double> scale) {
        FilterBase_cls& filter = *lists[0]->At(lists[0]->Create(kind, -1));
        filter.GetData()->translateGroup->SetKeyFrame({1, 2, 3}, 0.0);
        filter.GetData()->rotationGroup->SetKeyFrame({10, 20, 30}, 0.0);
        filter.GetData()->scaleGroup->SetKeyFrame(scale, 0.0);
        // Evaluated at time 0, where the keys were just set and where the benchmarks also run the
        // filters.
        lists[0]->EvaluateAll(0.0);
        return filter;
    }
    PeriodicBoundary_cls cell;
    std::array<std::unique_ptr<FilterCtrl>, 3> lists;
};

void BM_SoftBooleanPass(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const int workers = static_cast<int>(state.range(1));
    SelectionLists lists;
    auto& filter = static_cast<FilterBoolean_cls&>(lists.Add(FILTER_BOOLEAN, {12, 12, 12}));
    // The border is set before the region test is made from the filter; the test is then reused
    // for all iterations.
    filter.Data().BorderFactor.value = 0.2f;
    const BooleanRegionTest test = filter.RegionTest(0.0);
    const std::vector<float> positions = RandomPositions(n, 1);
    const std::vector<SortKey> records = Records(n);
    std::vector<float> weights(static_cast<std::size_t>(n), 1.0f);
    double sweep = 0, pass = 0;
    for (auto _ : state) {
        // Sweep and pass alternate within each iteration, so both meet the same machine conditions
        // and their ratio is steadier than either time.
        sweep += SweepMs(records, positions, weights);
        const Clock::time_point start = Clock::now();
        RunWorkers(workers, [&](int w) {
            // Each worker gets the whole arrays and works only on its own range of records.
            const WorkerItemRange range = ItemRangeOfWorker(n, workers, w);
            test.Apply(records.data(), positions.data(), weights.data(), range.begin, range.end);
        });
        pass += MsSince(start);
        benchmark::DoNotOptimize(weights.data());
    }
    state.counters["pass_ms"] = pass / static_cast<double>(state.iterations());
    // pass is a total in milliseconds: five passes over 1M records in 40 ms give 8 ms per pass and
    // 125M particles per second.
    state.counters["particles_per_s"] = static_cast<double>(n) * static_cast<double>(state.iterations()) / (pass / 1000.0);
    // Above 1 the pass beats the single-threaded sweep, which several workers can do; a sweep of
    // 10 ms against a pass of 40 ms gives 0.25.
    state.counters["x_sweep"] = sweep / pass;
}
// Eight combinations of size and workers. The library's own time per iteration includes the sweep,
// so the pass is to be read from the counters.
BENCHMARK(BM_SoftBooleanPass)
    ->ArgsProduct({{1000000, 10000000}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_VisibilityPass(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    SelectionLists lists;
    auto& filter = static_cast<FilterBoolean_cls&>(lists.Add(FILTER_BOOLEAN, {12, 12, 12}));
    filter.Data().BorderFactor.value = 0.2f;
    const std::vector<float> positions = RandomPositions(n, 2);
    const std::vector<SortKey> original = Records(n);
    std::vector<SortKey> records = original;
    std::vector<float> weights(static_cast<std::size_t>(n), 1.0f);
    ZSortState_cls sortState;
    double sweep = 0, pass = 0;
    std::int32_t kept = 0;
    for (auto _ : state) {
        sweep += SweepMs(original, positions, weights);
        // The pass compacts the records in place, so each iteration starts again from the full
        // list. The copy is made before the clock starts and stays out of pass_ms.
        records = original;
        const Clock::time_point start = Clock::now();
        // No filter list is passed in; the pass relies on the lists that SelectionLists
        // registered. It returns the number of records kept.
        kept = ApplyVisibilityFilters(records.data(), positions.data(), static_cast<std::int32_t>(n),
                                      static_cast<std::int32_t>(n), 0.0, sortState, nullptr, nullptr);
        pass += MsSince(start);
    }
    state.counters["pass_ms"] = pass / static_cast<double>(state.iterations());
    state.counters["particles_per_s"] = static_cast<double>(n) * static_cast<double>(state.iterations()) / (pass / 1000.0);
    state.counters["x_sweep"] = sweep / pass;
    state.counters["kept"] = kept;
}
BENCHMARK(BM_VisibilityPass)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both filters work on a frame built from the snapshot. Marking and wrapping are timed separately
// and each is set against the same sweep.
void BM_MarksAndWrap(benchmark::State& state) {
    constexpr std::int64_t n = 1000000;
    SelectionLists lists;
    auto& culling = static_cast<FilterBoxCulling_cls&>(lists.Add(FILTER_BOX_CULLING, {1, 1, 1}));
    auto& periodic = static_cast<FilterPeriodic_cls&>(lists.Add(FILTER_PERIODIC, {1, 1, 1}));
    std::vector<float> positions = RandomPositions(n, 3);
    SnapData_cls snap;
    snap.Allocate(n);
    std::copy(positions.begin(), positions.end(), snap.Positions.get());
    std::array<std::unique_ptr<GLAttribute_cls>, 4> attributes;
    FrameAttributes pointers{};
    for (int t = 0; t < 4; ++t) {
        attributes[static_cast<std::size_t>(t)] = std::make_unique<GLAttribute_cls>(nullptr, 0, t);
        pointers[static_cast<std::size_t>(t)] = attributes[static_cast<std::size_t>(t)].get();
    }
    SnapFrame_cls* frame = SnapFrame_cls::Build(&snap, pointers, 0.0f, 1, 0.0, 0, true, {});
    const std::vector<SortKey> records = Records(n);
    std::vector<float> weights(static_cast<std::size_t>(n), 1.0f);
    double sweep = 0, marks = 0, wrap = 0;
    for (auto _ : state) {
        sweep += SweepMs(records, positions, weights);
        Clock::time_point start = Clock::now();
        culling.MarkParticles(*frame);
        marks += MsSince(start);
        // The wrap changes the positions in place, so they are restored first; otherwise later
        // iterations would wrap positions already inside. The copy falls between the two timed
        // spans.
        std::copy(positions.begin(), positions.end(), frame->Positions);
        start = Clock::now();
        periodic.Apply(frame->Positions, n);
        wrap += MsSince(start);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["marks_ms"] = marks / iterations;
    state.counters["wrap_ms"] = wrap / iterations;
    state.counters["marks_x_sweep"] = sweep / marks;
    state.counters["wrap_x_sweep"] = sweep / wrap;
    // Released here, while the snapshot and the attributes it was built from are still in scope.
    SnapFrame_cls::Release(frame);
}
BENCHMARK(BM_MarksAndWrap)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
