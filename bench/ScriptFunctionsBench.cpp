// Scripts reading and writing particles through table "C", on 1M particles:
//  - the classification "return C.GetDataValue1(index) > 0.5 and 1 or 0" on 1, 2, 4 and 8
//    threads (each compiles its own state and classifies an equal share), particles per
//    second per thread;
//  - the snapshot modifier moving every particle (sixteen workers), particles per second,
//    on 1M particles and on 10000 (where what a run costs beyond its particles shows);
//  - a data script setting every position on one thread, the time of one run.
// BM_EmptyLuaCallPerParticle is the reference measured in the same run: one state calling
// an empty Lua function once per particle on one thread. Compare ratios, not times.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BenchScriptFrame.h"
#include "data/DataLoader.h"
#include "data/SnapSlot.h"
#include "render/ParticleExprStates.h"
#include "scripting/ClassifyScript.h"
#include "scripting/DataScriptFunctions.h"
#include "scripting/LuaReadFunctions.h"
#include "scripting/SnapModifier.h"

namespace {

constexpr int kParticles = 1000000;

void BM_ClassifyWithTableC(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    InstallLuaFunctionProviders();
    benchscript::ScriptFrame fixture(kParticles);
    std::vector<std::uint8_t> classes(kParticles, 0);
    std::vector<std::unique_ptr<ParticleExprStates>> holders;
    for (int t = 0; t < threads; ++t) holders.push_back(std::make_unique<ParticleExprStates>());
    const std::string text = "return C.GetDataValue1(index) > 0.5 and 1 or 0";
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                ExpressionBlock block;
                FillExpressionBlock(block, *fixture.frame, t, std::int64_t{kParticles} * t / threads,
                                    std::int64_t{kParticles} * (t + 1) / threads, nullptr);
                CompileClassifyScript(*holders[static_cast<std::size_t>(t)], t, 1, text);
                RunClassifyScript(*holders[static_cast<std::size_t>(t)], t, block, classes.data());
                holders[static_cast<std::size_t>(t)]->Close(t);
            });
        }
        for (std::thread& worker : workers) worker.join();
    }
    state.counters["per_thread"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles / threads,
                                                      benchmark::Counter::kIsRate);
    if (classes[7] != 1 || classes[3] != 0) state.SkipWithError("classes not as expected");
}
BENCHMARK(BM_ClassifyWithTableC)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModifierMovesEveryParticle(benchmark::State& state) {
    const int particles = static_cast<int>(state.range(0));
    InstallLuaFunctionProviders();
    benchscript::ScriptFrame fixture(particles);
    SnapModifier_cls modifier;
    modifier.SnapModifierExpression.valueText = "local x, y, z = C.GetDataPosition(i) C.SetDataPosition(x, y, z + 1)";
    for (auto _ : state) modifier.Apply(*fixture.frame);
    state.counters["particles"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * particles, benchmark::Counter::kIsRate);
    state.counters["per_core"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * particles /
                               std::min(16u, std::max(1u, std::thread::hardware_concurrency())),
                           benchmark::Counter::kIsRate);
}
// The small frame shows what a run costs beyond its particles (states, threads, copies).
BENCHMARK(BM_ModifierMovesEveryParticle)->Arg(kParticles)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DataScriptSetsEveryPosition(benchmark::State& state) {
    DataLoader_cls loader;
    loader.hooks.addDataFunctions = AddLuaDataFunctions;
    loader.LoaderPostProcessMode.value = 1;
    loader.LoaderPostProcessString.valueText = "for i = 0, PNum - 1 do C.SetDataPosition(i, i, 2 * i, 0) end";
    SnapSlot_cls slot;
    slot.Snapshot = std::make_unique<SnapData_cls>(&slot);
    slot.Snapshot->Allocate(kParticles);
    for (auto _ : state) loader.CompilePostProcessScript(slot.Snapshot.get());
    if (slot.Snapshot->Positions[3 * 7 + 1] != 14.0f) state.SkipWithError("positions not set");
    state.counters["particles"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kParticles, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DataScriptSetsEveryPosition)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyLuaCallPerParticle(benchmark::State& state) { benchscript::EmptyLuaCallPerParticle(state, kParticles); }
BENCHMARK(BM_EmptyLuaCallPerParticle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
