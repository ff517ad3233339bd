// Load-time adjustment and bit reduction over a large snapshot.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/BitReduction.h"
#include "data/ThreadAdjust.h"

namespace {

// Times two passes over float arrays filled once before the loop; every iteration gets the same
// buffers, so it starts from whatever the previous one left in them.
void BM_AdjustTranslateScaleJitter(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    std::vector<float> positions(count * 3, 1.0f), velocities(count * 3, 1.0f), radius(count, 1.0f);
    SnapDataView view;
    view.Positions = positions.data();
    view.Velocities = velocities.data();
    view.Radius = radius.data();
    LoaderAdjustSettings settings;
    settings.translateOn = true;
    settings.translate[0] = 0.5f;
    settings.scaleOn = true;
    settings.scale[1] = 2.0f;
    settings.jitter = 0.01f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AdjustParticles(view, count, settings));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// Real time bases the rate on wall-clock time; the default CPU time covers the calling thread
// alone and would miss work done on others.
BENCHMARK(BM_AdjustTranslateScaleJitter)->Arg(10000)->Arg(1000000)->Arg(10000000)->UseRealTime();

void BM_ReduceFloatBits(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    std::vector<float> values(count * 3, 1.2345678f);
    for (auto _ : state) {
        ReduceFloatBits(values.data(), count * 3, BitReductionMask(8));
        benchmark::ClobberMemory();
    }
    // Items are particles, not floats: at 1000000 an iteration passes 3000000 floats but counts
    // 1000000.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReduceFloatBits)->Arg(1000000);

}  // namespace
