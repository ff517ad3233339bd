// Group evaluations: EvaluateRGBA is what colour passes called per particle on worker
// threads, BM_PreparedRGBA the same through tracks prepared once per pass (what they call
// now); GetValues with the Lua expression is what every frame calls per animated group (the
// script is compiled once per text, then only called).
#include <benchmark/benchmark.h>

#include <vector>

#include "params/ParamGroup.h"
#include "params/PreparedTrack.h"

namespace {

void KeyTracks(ParamGroup_cls& group) {
    for (Parameter_cls& track : group.tracks) {
        track.keys.clear();
        for (int i = 0; i < 16; ++i) {
            ParamKey key;
            key.type = i % KeyInterpolationCount;
            key.position = i / 15.0;
            key.value = (i * 7 + track.componentIndex) % 10 / 10.0;
            track.keys.push_back(key);
        }
        track.UpdateAutoSlopes();
    }
}

void BM_EvaluateRGBA(benchmark::State& state) {
    ParamGroup_cls group("Bench ColorCurve", 4, {"R", "G", "B", "A"}, 0, true);
    KeyTracks(group);
    float rgba[4];
    double x = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(group.EvaluateRGBA(rgba, x, true));
        x += 0.000731;
    }
}
BENCHMARK(BM_EvaluateRGBA);

// The same values through tracks prepared once, as a frame's colour pass reads them.
void BM_PreparedRGBA(benchmark::State& state) {
    ParamGroup_cls group("Bench ColorCurve", 4, {"R", "G", "B", "A"}, 0, true);
    KeyTracks(group);
    const PreparedRGBA prepared(group.tracks);
    float rgba[4];
    double x = 0.0;
    for (auto _ : state) {
        prepared.Evaluate(rgba, x, true);
        benchmark::DoNotOptimize(rgba[3]);
        x += 0.000731;
    }
}
BENCHMARK(BM_PreparedRGBA);

void BM_GetValuesWithExpression(benchmark::State& state) {
    ParamGroup_cls group("Bench Translate", 3, {"x", "y", "z"}, 0, true);
    KeyTracks(group);
    group.expression.value = state.range(0) != 0;
    group.strExpression.valueText = "return 2*x, y + math.sin(nt), z";
    double t = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(group.GetValues(t));
        t = t < 1.0 ? t + 0.001 : 0.0;
    }
}
BENCHMARK(BM_GetValuesWithExpression)->Arg(0)->Arg(1);

}  // namespace
