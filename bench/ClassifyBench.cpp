// Classification of 1M particles with "return index % 4": particles per second per worker
// thread through ClassifyParticlesParallel (compile, classify, close per worker, as a frame
// build does). BM_BareLuaClassifyCall is the limit measured in the same run: one sandboxed
// state calling an empty Lua function once per particle on one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchScriptFrame.h"
#include "core/ThreadCount.h"
#include "render/DrawOptionSettings.h"
#include "scripting/ThreadLuaClassify.h"

namespace {

constexpr int kParticles = 1000000;

void BM_ClassifyIndexModFour(benchmark::State& state) {
    ReadProcessorCount();
    benchscript::ScriptFrame fixture(kParticles);
    std::vector<std::uint8_t> classes(kParticles, 0);
    DrawOptionSettings options;
    options.InitConfig();
    options.ClassifyExpression.valueText = "return index % 4";
    for (auto _ : state) ClassifyParticlesParallel(options, *fixture.frame, classes.data());
    const int workers = WorkersForItems(kParticles);
    state.counters["workers"] = workers;
    state.counters["per_thread"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles / workers,
                                                      benchmark::Counter::kIsRate);
    if (classes[5] != 1) state.SkipWithError("classes not as expected");
}
BENCHMARK(BM_ClassifyIndexModFour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLuaClassifyCall(benchmark::State& state) { benchscript::EmptyLuaCallPerParticle(state, kParticles); }
BENCHMARK(BM_BareLuaClassifyCall)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
