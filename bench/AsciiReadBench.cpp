// Reading a simple ASCII snapshot of a million particles with the default grammar
// (time, count; x y z vx vy vz radius id type value1): the four-worker body pass, the
// header pass, and a one-thread per-line sscanf scan of the same text for comparison.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "core/FileUtil.h"
#include "core/Random15.h"
#include "data/SnapData.h"
#include "data/ThreadAsciiReader.h"

namespace {

// Times the reader on one generated text and sets it beside a plain sscanf loop. The benchmarks
// share the MillionFile that File() builds on first call, so generating and writing the text stays
// outside the timed loops. The ReadFile and header cases go through the copy on disk; the parse
// and sscanf cases use the copy in memory. Result arrays are allocated before timing, so the
// iterations overwrite the same storage.
constexpr int kParticles = 1000000;

struct MillionFile {
    std::string path;
    std::string text;
    MillionFile() {
        text = benchfiles::AsciiSnapshotText(kParticles, 5);
        path = (std::filesystem::temp_directory_path() / "tv3_ascii_bench.txt").string();
        WriteFileFromString(path, text);
    }
    ~MillionFile() { std::remove(path.c_str()); }
};

// Built on the first call and destroyed at normal exit, which removes the file. Call it before the
// timed loop, or the first iteration would include generating the text.
MillionFile& File() {
    static MillionFile file;
    return file;
}

// The codes must follow the column order AsciiSnapshotText writes. Six body codes cover ten
// columns, as position and velocity take three each: 3 + 3 + 1 + 1 + 1 + 1.
AsciiLayout DefaultLayout() {
    AsciiLayout layout;
    layout.HeadCodes = {0, 1};
    layout.BodyCodes = {0, 1, 5, 6, 7, 8};
    return layout;
}

void BM_AsciiReadFile(benchmark::State& state) {
    MillionFile& file = File();
    const AsciiLayout layout = DefaultLayout();
    SnapData_cls snapshot;
    snapshot.Kind = SNAP_INTERPOLATION_LINEAR;
    snapshot.Allocate(kParticles);
    // No header pass runs here, so the count is filled in by hand; ReadFile has no count argument,
    // while ParseText is handed its counts directly.
    snapshot.CountInFile = kParticles;
    for (auto _ : state) {
        ThreadAsciiReader_cls::ReadFile(file.path, layout, snapshot);
        benchmark::DoNotOptimize(snapshot.Positions[0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.text.size()));
}
// Wall time is used because the parsing runs on worker threads, whose CPU time the main thread's
// clock would not include.
BENCHMARK(BM_AsciiReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Parsing only, the text already in memory.
void BM_AsciiParseText(benchmark::State& state) {
    MillionFile& file = File();
    const AsciiLayout layout = DefaultLayout();
    SnapData_cls snapshot;
    snapshot.Kind = SNAP_INTERPOLATION_LINEAR;
    snapshot.Allocate(kParticles);
    for (auto _ : state) {
        ThreadAsciiReader_cls::ParseText(file.text.data(), file.text.size(), layout, *snapshot.View,
                                         kParticles, kParticles);
        benchmark::DoNotOptimize(snapshot.Positions[0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.text.size()));
}
BENCHMARK(BM_AsciiParseText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AsciiReadHeader(benchmark::State& state) {
    MillionFile& file = File();
    const AsciiLayout layout = DefaultLayout();
    for (auto _ : state) benchmark::DoNotOptimize(ReadAsciiHeader(file.path, layout, 0).Count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.text.size()));
}
BENCHMARK(BM_AsciiReadHeader)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: one sscanf per line on one thread.
void BM_SscanfPerLine(benchmark::State& state) {
    MillionFile& file = File();
    // Eight floats per particle: the seven leading columns, then value1 in slot 7. Id and type go
    // to the integer array, so particle 3 owns floats 24 to 31 and integers 6 and 7.
    std::vector<float> values(static_cast<std::size_t>(kParticles) * 8);
    std::vector<int> ints(static_cast<std::size_t>(kParticles) * 2);
    for (auto _ : state) {
        const char* p = file.text.c_str();
        // Steps over the time and count lines; both must end in a newline, since strchr's result
        // is used without a null test.
        for (int h = 0; h < 2; ++h) p = std::strchr(p, '\n') + 1;
        for (int i = 0; i < kParticles && p; ++i) {
            float* v = &values[static_cast<std::size_t>(i) * 8];
            int* n = &ints[static_cast<std::size_t>(i) * 2];
            // The line alone, as a line reader hands it over (sscanf measures its input).
            const char* lf = std::strchr(p, '\n');
            const std::size_t length = lf ? static_cast<std::size_t>(lf - p) : std::strlen(p);
            char line[256];
            // Keeps at most 255 bytes, leaving room for the terminator: a 300-byte line would be
            // cut to 255.
            const std::size_t kept = length < sizeof(line) - 1 ? length : sizeof(line) - 1;
            std::memcpy(line, p, kept);
            line[kept] = '\0';
            std::sscanf(line, "%f %f %f %f %f %f %f %d %d %f", v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6,
                        n, n + 1, v + 7);
            // A last line without a newline sets p to null, which ends the loop through its
            // condition.
            p = lf ? lf + 1 : nullptr;
        }
        benchmark::DoNotOptimize(values[0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.text.size()));
}
BENCHMARK(BM_SscanfPerLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
