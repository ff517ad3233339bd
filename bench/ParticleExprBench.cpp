// Per-particle expressions: evaluations per second per thread over 1M particles, with 1 to
// 8 threads each taking its share in its own slot as a frame build does (compile, evaluate,
// close). BM_BareLuaCall is the limit measured in the same run: a sandboxed state calling an
// empty Lua function once per particle, which no expression evaluation can beat.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "core/LuaBase.h"
#include "render/GLAttribute.h"

namespace {

// Need not divide evenly by the thread count; Split gives the remainder to the last thread.
constexpr int kParticles = 1000000;

// One array per property, three floats per position. value1 repeats every 100 particles: particle
// 250 gets 50 * 0.01 = 0.5.
struct Particles {
    std::vector<float> positions, value1, radius, out;
    std::vector<std::int32_t> ids;
    std::vector<std::uint8_t> types;
    Particles()
        : positions(3 * kParticles), value1(kParticles), radius(kParticles, 1.0f), out(kParticles),
          ids(kParticles), types(kParticles, 0) {
        for (int i = 0; i < kParticles; ++i) {
            positions[3 * i] = i * 1e-3f;
            positions[3 * i + 1] = 1.0f;
            positions[3 * i + 2] = -1.0f;
            ids[i] = i;
            value1[i] = i % 100 * 0.01f;
        }
    }
};

// Built once on first use and const afterwards, so the threads read it together without locks.
const Particles& Shared() {
    static const Particles particles;
    return particles;
}

// Runs fn(worker, first, end) on `threads` threads over the particles.
template <typename Fn>
void Split(int threads, Fn&& fn) {
    std::vector<std::thread> workers;
    // With 3 threads the share is 333,333 and the last thread runs from 666,666 to the end, taking
    // 333,334.
    const int share = kParticles / threads;
    for (int w = 0; w < threads; ++w) {
        const int first = w * share;
        const int end = w == threads - 1 ? kParticles : first + share;
        // The range is captured by value because the loop moves on while the thread runs; fn can
        // be a reference because the threads are joined before Split returns.
        workers.emplace_back([&fn, w, first, end] { fn(w, first, end); });
    }
    for (std::thread& worker : workers) worker.join();
}

void Report(benchmark::State& state, int threads) {
    state.counters["per_thread"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles / threads,
                                                      benchmark::Counter::kIsRate);
}

// The threads share one attribute and are told apart by the worker number in their block. The
// array pointers are the same for all of them; first and end alone select a thread's particles.
void AlphaExpression(benchmark::State& state, const char* expression) {
    const int threads = static_cast<int>(state.range(0));
    const Particles& p = Shared();
    std::vector<float> out(kParticles);
    GLAttribute_cls attribute(nullptr, 0, 0);
    attribute.ExpAlpha.valueText = expression;
    for (auto _ : state) {
        Split(threads, [&](int w, int first, int end) {
            AlphaExpressionBlock block;
            block.worker = w;
            block.first = first;
            block.end = end;
            block.out = out.data();
            block.positions = p.positions.data();
            block.ids = p.ids.data();
            block.value1 = p.value1.data();
            block.radius = p.radius.data();
            block.types = p.types.data();
            block.alpha = 0.5f;
            attribute.EvaluateAlpha(block);
        });
        benchmark::DoNotOptimize(out[kParticles - 1]);
    }
    Report(state, threads);
}

void BM_ReturnAlpha(benchmark::State& state) { AlphaExpression(state, "return alpha"); }
BENCHMARK(BM_ReturnAlpha)->DenseRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

// Reads four per-particle values where BM_ReturnAlpha reads none of them, so the gap between the
// two shows what naming them costs.
void BM_NamingPositionAndId(benchmark::State& state) {
    AlphaExpression(state, "return (x + y + z + id % 7) * 0.01");
}
BENCHMARK(BM_NamingPositionAndId)->DenseRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareLuaCall(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Split(threads, [](int, int first, int end) {
            // A Lua state must not be used by two threads at once, so each thread makes its own,
            // inside the timed loop.
            LuaBase_cls lua;
            lua.CompileScript("", "", nullptr);
            lua_State* L = lua.State();
            // The loop below copies the function from stack index 1, so the stack must be empty
            // before this push.
            lua_getglobal(L, "script");
            for (int i = first; i < end; ++i) {
                lua_pushvalue(L, 1);
                lua_pcall(L, 0, 1, 0);
                // lua_pcall leaves one value, a result or an error message. Without this pop the
                // stack would grow by one slot per particle.
                lua_pop(L, 1);
            }
        });
    }
    Report(state, threads);
}
BENCHMARK(BM_BareLuaCall)->DenseRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
