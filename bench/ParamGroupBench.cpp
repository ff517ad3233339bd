// Group evaluations: EvaluateRGBA is what colour passes called per particle on worker
// threads, BM_PreparedRGBA the same through tracks prepared once per pass, and
// BM_PreparedRGBAScattered with values scattered as a pass hands them over, one at a time
// or a block per call (what passes call now); GetValues with the Lua expression is what
// every frame calls per animated group (the script is compiled once per text, then only
// called).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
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

// As a colour pass reads them: values scattered over and around the keys, one after the
// other. range(0): keys; 2 are the default curve's (most values fall before or after them).
// range(0): keys; range(1): 1 reads a block of 256 values per call, as the colour pass does.
void BM_PreparedRGBAScattered(benchmark::State& state) {
    ParamGroup_cls group("Bench ColorCurve", 4, {"R", "G", "B", "A"}, 0, true);
    const int keys = static_cast<int>(state.range(0));
    const bool blocks = state.range(1) != 0;
    for (Parameter_cls& track : group.tracks) {
        track.keys.clear();
        for (int i = 0; i < keys; ++i) {
            ParamKey key;
            key.type = KEY_HERMITE_AUTO;
            key.position = i / (keys - 1.0);
            key.value = (i * 7 + track.componentIndex) % 10 / 10.0;
            track.keys.push_back(key);
        }
        track.UpdateAutoSlopes();
    }
    const PreparedRGBA prepared(group.tracks);
    std::mt19937 random(7);
    const double spread = keys == 2 ? 10.0 : 0.7;
    std::uniform_real_distribution<double> u(0.5 - spread, 0.5 + spread);
    std::vector<double> xs(4096);
    for (double& x : xs) x = u(random);
    std::vector<std::array<float, 4>> rgba(xs.size());
    for (auto _ : state) {
        if (blocks) {
            for (std::size_t first = 0; first < xs.size(); first += 256) {
                prepared.EvaluateMany(reinterpret_cast<float(*)[4]>(rgba[first].data()), xs.data() + first, 256, false);
            }
        } else {
            for (std::size_t i = 0; i < xs.size(); ++i) prepared.Evaluate(rgba[i].data(), xs[i], false);
        }
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}
BENCHMARK(BM_PreparedRGBAScattered)->ArgNames({"keys", "blocks"})->ArgsProduct({{2, 16}, {0, 1}});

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
