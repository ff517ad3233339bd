// The sticks of a scene: two stick lists of 1.5M sticks each over a 1M-particle frame
// (every particle drawn), written as their eight unions on four workers and on one (the
// reference of this run), and the body of such a scene as the export writes it: the
// PARTICLES union of 1M particles and both stick texts, kept as the workers' pieces, then
// the file, written whole. Counters: MB/s of text and its size. A reference of the same
// run: one thread filling a fresh text of the sticks' size from a prepared one (fresh
// memory is slow to touch on some machines; the workers touch theirs in parallel).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/FileUtil.h"
#include "core/Random15.h"
#include "core/TextPieces.h"
#include "filters/StickList.h"
#include "pov/PovParticles.h"
#include "render/SortKeys.h"

namespace {

constexpr std::int32_t kParticles = 1000000;
constexpr std::int32_t kSticksPerList = 1500000;

struct StickScene {
    StickScene() : positions(3 * static_cast<std::size_t>(kParticles)), list(kParticles) {
        Random15 random(5);
        for (std::int32_t i = 0; i < kParticles; ++i) {
            for (int k = 0; k < 3; ++k) positions[3 * static_cast<std::size_t>(i) + k] = (random.Next() - 16384) / 97.0f;
            list[static_cast<std::size_t>(i)] = {i, 0.0f, static_cast<std::uint16_t>(1 + random.Next() % 4096)};
        }
        for (int l = 0; l < 2; ++l) {
            StickList_cls& s = sticks[l];
            for (std::int32_t i = 0; i < kSticksPerList; ++i) {
                s.first.push_back(static_cast<std::int32_t>((static_cast<std::int64_t>(i) * 7 + l) % kParticles));
                s.second.push_back(static_cast<std::int32_t>((static_cast<std::int64_t>(i) * 13 + 1) % kParticles));
                s.shift.push_back(static_cast<std::uint8_t>(i % 8 == 0 ? random.Next() % 8 : 0));
                s.value.push_back(1.0f);
            }
            float edges[3][3] = {{50, 0, 0}, {0, 50, 0}, {0, 0, 50}};
            s.SetShiftTable(edges);
        }
        frame.positions = positions.data();
        frame.count = kParticles;
        frame.drawList = list.data();
        frame.drawCount = kParticles;
        particles.positions = positions.data();
        particles.drawList = list.data();
        particles.count = kParticles;
        particles.types[0].written = true;
        particles.types[0].radius = 0.5f;
    }
    std::vector<float> positions;
    std::vector<SortKey> list;
    StickList_cls sticks[2];
    StickFrameInput frame;
    PovUnionInput particles;
};

StickScene& Scene() {
    static StickScene scene;
    return scene;
}

void BM_StickUnions(benchmark::State& state) {
    StickScene& scene = Scene();
    const int workers = static_cast<int>(state.range(0));
    double bytes = 0;
    for (auto _ : state) {
        TextPieces text;
        scene.sticks[0].WritePovSticks(text, scene.frame, "", workers);
        scene.sticks[1].WritePovSticks(text, scene.frame, "_1", workers);
        bytes = static_cast<double>(text.Size());
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["text_MB"] = bytes / 1e6;
}

void BM_FreshTextFloor(benchmark::State& state) {
    const std::size_t bytes = 198192000;  // what BM_StickUnions writes
    const std::string prepared(bytes / 8, 'x');
    for (auto _ : state) {
        std::string text;
        text.reserve(bytes);
        for (int code = 0; code < 8; ++code) text += prepared;
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

void BM_SceneBody(benchmark::State& state) {
    StickScene& scene = Scene();
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/bench_scene.pov";
    double bytes = 0;
    for (auto _ : state) {
        TextPieces text;
        WriteParticlesUnion(text, scene.particles, 4);
        scene.sticks[0].WritePovSticks(text, scene.frame, "", 4);
        scene.sticks[1].WritePovSticks(text, scene.frame, "_1", 4);
        if (!WriteFileFromPieces(path, text.Views())) state.SkipWithError("cannot write the scene");
        bytes = static_cast<double>(text.Size());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["scene_MB"] = bytes / 1e6;
}

}  // namespace

BENCHMARK(BM_StickUnions)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreshTextFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneBody)->Unit(benchmark::kMillisecond)->UseRealTime();
