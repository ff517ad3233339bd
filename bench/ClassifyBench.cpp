// Classification of 1M particles with "return index % 4": particles per second per worker
// thread through ClassifyParticlesParallel (compile, classify, close per worker, as a frame
// build does). BM_BareLuaClassifyCall is the limit measured in the same run: one sandboxed
// state calling an empty Lua function once per particle on one thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "core/LuaSandbox.h"
#include "core/ThreadCount.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "scripting/ThreadLuaClassify.h"

namespace {

constexpr int kParticles = 1000000;

struct ClassifyFixture {
    std::unique_ptr<SnapData_cls> snap = std::make_unique<SnapData_cls>();
    std::array<std::unique_ptr<GLAttribute_cls>, 4> owned;
    FrameAttributes attributes{};
    SnapFrame_cls* frame = nullptr;
    std::vector<std::uint8_t> classes = std::vector<std::uint8_t>(kParticles, 0);
    ClassifyFixture() {
        snap->Allocate(kParticles);
        for (int i = 0; i < kParticles; ++i) {
            snap->Positions[3 * i] = i * 1e-3f;
            snap->Ids[i] = i;
        }
        for (int t = 0; t < 4; ++t) {
            owned[static_cast<std::size_t>(t)] = std::make_unique<GLAttribute_cls>(nullptr, 0, t);
            attributes[static_cast<std::size_t>(t)] = owned[static_cast<std::size_t>(t)].get();
        }
        frame = SnapFrame_cls::Build(snap.get(), attributes, 0.0f, 1, 0.0, 0, true, {});
    }
    ~ClassifyFixture() { SnapFrame_cls::Release(frame); }
};

void BM_ClassifyIndexModFour(benchmark::State& state) {
    ReadProcessorCount();
    ClassifyFixture fixture;
    DrawOptionSettings options;
    options.InitConfig();
    options.ClassifyExpression.valueText = "return index % 4";
    for (auto _ : state) ClassifyParticlesParallel(options, *fixture.frame, fixture.classes.data());
    const int workers = WorkersForItems(kParticles);
    state.counters["workers"] = workers;
    state.counters["per_thread"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles / workers,
                                                      benchmark::Counter::kIsRate);
    if (fixture.classes[5] != 1) state.SkipWithError("classes not as expected");
}
BENCHMARK(BM_ClassifyIndexModFour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLuaClassifyCall(benchmark::State& state) {
    lua_State* L = luasandbox::NewState();
    luasandbox::LoadText(L, "function script() end");
    lua_pcall(L, 0, 0, 0);
    for (auto _ : state) {
        lua_getglobal(L, "script");
        for (int i = 0; i < kParticles; ++i) {
            lua_pushvalue(L, -1);
            lua_pcall(L, 0, 0, 0);
        }
        lua_pop(L, 1);
    }
    lua_close(L);
    state.counters["per_thread"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareLuaClassifyCall)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
