// The PARTICLES union of a scene: 1M and 10M particles of the value-map form with a colour
// modifier (the longest lines), on four workers and on one, against the C library's
// snprintf writing the same lines on one thread (the reference of this run). Counters:
// MB/s of union text, its size, and the peak resident memory above the text itself
// (VmHWM after resetting it, minus the resident memory before and the text's size).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/Random15.h"
#include "pov/PovParticles.h"
#include "render/SortKeys.h"

namespace {

// Owns the arrays of a synthetic scene and the input that points into them. A copied object's
// input would still point at the original's vectors, so the benchmarks build it in place and keep
// it const.
struct UnionFrame {
    explicit UnionFrame(std::int32_t n)
        : positions(3 * static_cast<std::size_t>(n)), radius(n), values(3 * static_cast<std::size_t>(n)),
          colors(4 * static_cast<std::size_t>(n)), classes(n), list(n) {
        // The fixed seed makes BM_Union and BM_SnprintfReference see the same particles when their
        // counts are equal.
        Random15 random(11);
        for (std::int32_t i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) {
                // Centres the draws on zero: a draw of 0 gives about -168.9, so negative
                // coordinates are written too.
                positions[3 * static_cast<std::size_t>(i) + k] = (random.Next() - 16384) / 97.0f;
                values[3 * static_cast<std::size_t>(i) + k] = random.Next() / 32768.0f;
            }
            // Colours are in 4096ths; the remainder by 4097 lets the full value 4096 occur.
            for (int k = 0; k < 4; ++k) colors[4 * static_cast<std::size_t>(i) + k] = static_cast<std::uint16_t>(random.Next() % 4097);
            radius[i] = random.Next() / 3000.0f;
            classes[i] = static_cast<std::uint8_t>(i % 4);
            // The weight runs from 1 to 4096 and is never 0.
            list[i] = {i, 0.0f, static_cast<std::uint16_t>(1 + random.Next() % 4096)};
        }
        input.positions = positions.data();
        input.radius = radius.data();
        input.colors = colors.data();
        input.classes = classes.data();
        input.drawList = list.data();
        input.count = n;
        for (int t = 0; t < 4; ++t) {
            PovParticleType& type = input.types[static_cast<std::size_t>(t)];
            type.written = true;
            type.constantRadius = false;
            type.allConstant = false;
            type.plain = false;
            type.colorModifier = true;
            // The types share three runs of n values each: with n = 1,000,000 the third starts at
            // 2,000,000. The random fill above covers all 3n slots, so its own index order does
            // not matter.
            for (int k = 0; k < 3; ++k) type.values[static_cast<std::size_t>(k)] = values.data() + static_cast<std::size_t>(k) * n;
        }
    }
    std::vector<float> positions, radius, values;
    std::vector<std::uint16_t> colors;
    std::vector<std::uint8_t> classes;
    std::vector<SortKey> list;
    PovUnionInput input;
};

// Scans the file word by word for the key with its colon and takes the next word as kilobytes:
// 2048 becomes 2,097,152 bytes. Returns 0 when the file or the key is absent.
double StatusBytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word) {
        if (word == std::string(key) + ":") {
            double kb = 0;
            in >> kb;
            return kb * 1024.0;
        }
    }
    return 0;
}

// On Linux, writing 5 here resets the peak resident size to the current one. The temporary stream
// closes at the end of the statement, so the reset is done before the caller goes on.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Union(benchmark::State& state) {
    const UnionFrame frame(static_cast<std::int32_t>(state.range(0)));
    const int workers = static_cast<int>(state.range(1));
    double bytes = 0, extra = 0;
    for (auto _ : state) {
        // Timing is paused around the reads of /proc so that they do not count as writing time.
        state.PauseTiming();
        ResetPeak();
        const double before = StatusBytes("VmRSS");
        state.ResumeTiming();
        std::string text;
        WriteParticlesUnion(text, frame.input, workers);
        state.PauseTiming();
        bytes = static_cast<double>(text.size());
        // With 300 MB resident before, a peak of 420 MB and a text of 100 MB, extra is 20 MB and
        // peak_over_union 0.2. The counters keep the last iteration's values.
        extra = StatusBytes("VmHWM") - before - bytes;
        benchmark::DoNotOptimize(text.data());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["union_MB"] = bytes / 1e6;
    state.counters["peak_over_union"] = extra / bytes;
}

// The same lines by snprintf on one thread.
void BM_SnprintfReference(benchmark::State& state) {
    const UnionFrame frame(static_cast<std::int32_t>(state.range(0)));
    const PovUnionInput& in = frame.input;
    double bytes = 0;
    for (auto _ : state) {
        std::string text;
        char line[512];
        for (std::int32_t i = 0; i < in.count; ++i) {
            // The draw list supplies the particle's index and weight; the other values are looked
            // up by that index.
            const SortKey& entry = in.drawList[i];
            const std::size_t p = static_cast<std::size_t>(entry.index);
            const PovParticleType& type = in.types[in.classes[p]];
            const float* xyz = in.positions + 3 * p;
            const std::uint16_t* c = in.colors + 4 * p;
            const int length = std::snprintf(
                line, sizeof line, "SP%d(<%.3f,%.3f,%.3f>,%.3f, %.3f, %.3f,%.3f,%.3f,<%.3f,%.3f,%.3f,%.3f>)\n",
                in.classes[p], xyz[0], xyz[1], xyz[2], type.values[0][p], type.values[1][p], type.values[2][p],
                type.radius * in.radius[p], entry.weight / 4096.0f, c[0] / 4096.0f, c[1] / 4096.0f, c[2] / 4096.0f,
                c[3] / 4096.0f);
            // snprintf returns the length without the terminator, so exactly the line is appended.
            // This relies on lines shorter than the 512-byte buffer.
            text.append(line, static_cast<std::size_t>(length));
        }
        benchmark::DoNotOptimize(text.data());
        bytes = static_cast<double>(text.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

}  // namespace

// The arguments are particles and workers; the 1M rows compare with the snprintf reference, which
// uses the same count.
BENCHMARK(BM_Union)->Args({1000000, 4})->Args({1000000, 1})->Args({10000000, 4})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SnprintfReference)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
