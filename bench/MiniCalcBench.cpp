// The calculator against evaluating each field text in a state built for it alone.
#include <benchmark/benchmark.h>

extern "C" {
#include <lua.h>
}

#include <string>

#include "core/LuaSandbox.h"
#include "core/MiniCalc.h"

// Times one arithmetic expression two ways: through MiniCalc::DoString, and in a Lua state
// created, loaded, called and closed within each iteration.
static void BM_MiniCalcDoString(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MiniCalc::DoString("2*0.25+math.sqrt(2)"));
}
BENCHMARK(BM_MiniCalcDoString);

static void BM_FreshStatePerEvaluation(benchmark::State& state) {
    const std::string wrapper = "function script()\nreturn 2*0.25+math.sqrt(2)\nend\n";
    for (auto _ : state) {
        lua_State* L = luasandbox::NewState();
        luasandbox::LoadText(L, wrapper);
        // Running the chunk only defines the global script; the second lua_pcall evaluates the
        // expression and leaves one value on the stack.
        lua_pcall(L, 0, 0, 0);
        lua_getglobal(L, "script");
        lua_pcall(L, 0, 1, 0);
        benchmark::DoNotOptimize(lua_tonumberx(L, -1, nullptr));
        lua_close(L);
    }
}
BENCHMARK(BM_FreshStatePerEvaluation);
