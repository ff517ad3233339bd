// Evaluations per second of a parameter track of 100 keys: ValueAt is what worker
// threads call per particle (colour curves), Evaluate what every frame and every
// exported scene calls per track.
#include <benchmark/benchmark.h>

#include <vector>

#include "params/Parameter.h"

namespace {

Parameter_cls HundredKeys(int period) {
    Parameter_cls track("Bench x", "x", 0, true);
    track.wrapPeriod.value = period;
    track.keys.clear();
    for (int i = 0; i < 100; ++i) {
        ParamKey key;
        key.type = i % KeyInterpolationCount;
        key.position = i / 99.0;
        key.value = (i * 37) % 360;
        key.slope = 1.0;
        key.ease = 0.5;
        track.keys.push_back(key);
    }
    track.UpdateAutoSlopes();
    return track;
}

// Times spread over the axis in an order that defeats branch prediction.
std::vector<double> Times() {
    std::vector<double> times(4096);
    unsigned state = 12345;
    for (double& t : times) {
        state = state * 1103515245u + 12345u;
        t = (state >> 8) / double(1u << 24);
    }
    return times;
}

void BM_ValueAt(benchmark::State& state) {
    const Parameter_cls track = HundredKeys(static_cast<int>(state.range(0)));
    const std::vector<double> times = Times();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.ValueAt(times[i]));
        i = (i + 1) & (times.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValueAt)->Arg(0)->Arg(360)->ArgName("period");

void BM_Evaluate(benchmark::State& state) {
    Parameter_cls track = HundredKeys(0);
    const std::vector<double> times = Times();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.Evaluate(times[i], 0.001));
        i = (i + 1) & (times.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate);

void BM_SlopeAt(benchmark::State& state) {
    const Parameter_cls track = HundredKeys(0);
    const std::vector<double> times = Times();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.SlopeAt(times[i]));
        i = (i + 1) & (times.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlopeAt);

}  // namespace
