// The Locus filter's per-snapshot capture: 100000 chosen particles found by identifier in a
// snapshot of a million whose identifiers are shuffled (through the id index) or in order,
// against a plain copy of the same positions by index as the reference of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "data/SnapData.h"
#include "filters/FilterLocus.h"

namespace {

constexpr std::int64_t kParticles = 1000000;
constexpr std::int64_t kChosen = 100000;

std::unique_ptr<SnapData_cls> MakeSnap(bool shuffled) {
    auto snap = std::make_unique<SnapData_cls>();
    snap->Kind = SNAP_INTERPOLATION_LINEAR;
    snap->Allocate(kParticles);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    for (std::int64_t i = 0; i < 3 * kParticles; ++i) snap->Positions[i] = u(random);
    for (std::int64_t i = 0; i < kParticles; ++i) snap->Ids[i] = static_cast<std::int32_t>(i);
    if (shuffled) std::shuffle(snap->Ids.get(), snap->Ids.get() + kParticles, random);
    return snap;
}

std::vector<std::int64_t> ChosenIds() {
    std::vector<std::int64_t> ids;
    for (std::int64_t k = 0; k < kChosen; ++k) ids.push_back(k * (kParticles / kChosen));
    return ids;
}

void BM_CaptureById(benchmark::State& state) {
    const auto snap = MakeSnap(state.range(0) != 0);
    const std::vector<std::int64_t> ids = ChosenIds();
    for (auto _ : state) {
        LocusSample sample;
        sample.Capture(*snap, ids, true);
        benchmark::DoNotOptimize(sample.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * kChosen);
}
BENCHMARK(BM_CaptureById)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: the same entries copied by index, no lookup.
void BM_CaptureByIndex(benchmark::State& state) {
    const auto snap = MakeSnap(false);
    const std::vector<std::int64_t> indices = ChosenIds();
    for (auto _ : state) {
        LocusSample sample;
        sample.Capture(*snap, indices, false);
        benchmark::DoNotOptimize(sample.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * kChosen);
}
BENCHMARK(BM_CaptureByIndex)->Unit(benchmark::kMillisecond);

}  // namespace
