// Building the arrays the particle draw paths hand to the GL, for a frame of 1M particles in
// a 100-unit box: the point buffers (positions, colour bytes, sizes), the squares of Low
// (screen-aligned) and Middle (facing) billboards and the point-sprite attributes. Each
// figure is also given per particle and in bytes per particle written; the limit of the same
// run is one pass that copies the positions once ("x_copy").
// Run on 4 cores: taskset -c 0-3 build/bin/bench_ParticleArraysBench
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchParticles.h"
#include "core/ParallelFor.h"
#include "core/Random15.h"
#include "core/ThreadCount.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "render/GLAttribute.h"
#include "render/ParticleGeometry.h"
#include "render/SortKeys.h"

namespace {

// Report divides by this count, which is 1,048,576 and not a round million.
constexpr std::int32_t kCount = 1 << 20;

// Input shared by the benchmarks of this file. The frame is built from the snapshot and the raw
// attribute pointers, so the owners of both sit beside it and outlive it.
struct Fixture {
    std::array<std::unique_ptr<GLAttribute_cls>, 4> attributes;
    FrameAttributes pointers{};
    std::unique_ptr<SnapData_cls> snapshot;
    SnapFrame_cls* frame = nullptr;
    std::unique_ptr<SortKey[]> keys;

    Fixture() {
        for (int t = 0; t < 4; ++t) {
            attributes[static_cast<std::size_t>(t)] = std::make_unique<GLAttribute_cls>(nullptr, 0, t);
            pointers[static_cast<std::size_t>(t)] = attributes[static_cast<std::size_t>(t)].get();
        }
        snapshot = std::make_unique<SnapData_cls>();
        snapshot->Kind = SNAP_INTERPOLATION_STEP;
        snapshot->Allocate(kCount);
        // The fixed seed gives each run the same box. The scale maps a draw of 0 to 0 and one of
        // 32767 to 100.
        Random15 random(1);
        for (std::int64_t i = 0; i < 3 * static_cast<std::int64_t>(kCount); ++i) {
            snapshot->Positions[i] = static_cast<float>(random.Next()) * (100.0f / 32767.0f);
        }
        for (std::int32_t i = 0; i < kCount; ++i) snapshot->Radius[i] = 0.1f;
        FrameSettings settings;
        settings.classify = 0;
        frame = SnapFrame_cls::Build(snapshot.get(), pointers, 0.0f, 1, 0.0, 0, false, settings);
        keys = AllocateSortKeys(kCount);
        // Identity order: key i draws particle i, so the builders walk the frame's arrays straight
        // through and no cost of a shuffled draw list enters the figures.
        for (std::int32_t i = 0; i < kCount; ++i) keys[i].index = i;
    }
    // The destructor body runs before the members are destroyed, so the frame is released while
    // its snapshot and attributes still exist.
    ~Fixture() { SnapFrame_cls::Release(frame); }
};

// Built on the first call and then reused. Callers fetch it before they start timing, so the setup
// stays out of the results.
Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// Mean time of one copy pass, set by BM_CopyPositions and read by Report. It is 0 until that
// benchmark has run, which is why it is registered first; when a filter leaves it out, x_copy is
// not reported.
double CopySeconds = 0;

// Takes the seconds of one pass over all particles. With 0.002 s, ns_per_particle is about 1.9; if
// the copy took 0.001 s, x_copy is 2.
void Report(benchmark::State& state, double seconds, double bytesPerParticle) {
    state.counters["ns_per_particle"] = seconds / kCount * 1e9;
    state.counters["bytes_per_particle"] = bytesPerParticle;
    if (CopySeconds > 0) state.counters["x_copy"] = seconds / CopySeconds;
}

// Keeps its own clock beside the library's, because Report needs the mean seconds while the
// benchmark function is still running. MsSince gives milliseconds, hence the division by 1e3.
template <typename Fn>
double Time(benchmark::State& state, Fn&& fn) {
    double total = 0;
    for (auto _ : state) {
        const benchparticles::Clock::time_point start = benchparticles::Clock::now();
        fn();
        total += benchparticles::MsSince(start) / 1e3;
    }
    return state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
}

// The limit: the positions copied once, on the same workers.
void BM_CopyPositions(benchmark::State& state) {
    Fixture& f = TheFixture();
    // The vector zeroes its memory here, so the first touch of the pages is not part of the timed
    // copy.
    std::vector<float> out(3 * static_cast<std::size_t>(kCount));
    CopySeconds = Time(state, [&] {
        ParallelFor(kCount, WorkersForItems, [&](std::int64_t begin, std::int64_t end, std::int32_t) {
            // begin and end count particles, each three floats or 12 bytes. The workers' ranges do
            // not overlap, so they write without locks.
            std::memcpy(out.data() + 3 * begin, f.frame->Positions + 3 * begin,
                        static_cast<std::size_t>(end - begin) * 12);
        });
    });
    Report(state, CopySeconds, 12);
}
// Real time is used because the work runs on several threads, and the main thread's CPU time would
// miss part of it.
BENCHMARK(BM_CopyPositions)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PointBuffers(benchmark::State& state) {
    Fixture& f = TheFixture();
    std::vector<float> positions(3 * static_cast<std::size_t>(kCount)), sizes(kCount);
    std::vector<std::uint8_t> colors(4 * static_cast<std::size_t>(kCount));
    PointBufferJob job;
    job.keys = f.keys.get();
    job.frame = f.frame;
    job.keyCount = kCount;
    job.size = 2.0f;
    job.radiusSizes = true;
    const double seconds = Time(state, [&] { BuildPointBuffers(job, positions.data(), colors.data(), sizes.data()); });
    // 12 bytes of position, 4 of colour and 4 of size make 20 per particle.
    Report(state, seconds, 12 + 4 + 4);
}
BENCHMARK(BM_PointBuffers)->Unit(benchmark::kMillisecond)->UseRealTime();

// Squares as the worker form builds them: the batch split over the shared pool's workers.
void Squares(benchmark::State& state, bool facing) {
    Fixture& f = TheFixture();
    const std::size_t n = kCount;
    // Four corners per particle: 12 floats of position and 16 of colour. Normals and rights stay
    // empty unless the squares face the eye.
    std::vector<float> vertices(12 * n), colors(16 * n), normals(facing ? 12 * n : 0), rights(facing ? 12 * n : 0);
    const float corners[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const float eye[3] = {50, 50, 300}, up[3] = {0, 1, 0};
    BillboardJob job;
    job.keys = f.keys.get();
    job.frame = f.frame;
    job.fixedCorners = facing ? nullptr : corners;
    // The job holds pointers to these local arrays, so they must live until the timed passes end.
    job.eye = eye;
    job.up = up;
    job.baseSize = 1.0f;
    job.constantSize = false;
    const double seconds = Time(state, [&] {
        ParallelFor(kCount, WorkersForItems, [&](std::int64_t begin, std::int64_t end, std::int32_t) {
            // Each worker's output starts at its own first particle: a range from 262,144 writes
            // vertices from float 3,145,728. The offset is added only when facing, so the empty
            // arrays are passed as null.
            BillboardArrays out{vertices.data() + 12 * begin, nullptr, colors.data() + 16 * begin,
                                facing ? normals.data() + 12 * begin : nullptr,
                                facing ? rights.data() + 12 * begin : nullptr};
            BuildBillboards(job, static_cast<std::int32_t>(begin), static_cast<std::int32_t>(end - begin), out);
        });
    });
    // Facing squares write 52 floats or 208 bytes per particle, the others 28 floats or 112 bytes.
    Report(state, seconds, facing ? (12 + 16 + 12 + 12) * 4 : (12 + 16) * 4);
}
void BM_LowSquares(benchmark::State& state) { Squares(state, false); }
void BM_MiddleSquares(benchmark::State& state) { Squares(state, true); }
BENCHMARK(BM_LowSquares)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MiddleSquares)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes one set of attributes per particle instead of four corners: 13 floats or 52 bytes, a
// quarter of what a facing square takes.
void BM_SpriteAttributes(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::size_t n = kCount;
    std::vector<float> positions(3 * n), normals(3 * n), rights(3 * n), colors(4 * n);
    const float eye[3] = {50, 50, 300}, up[3] = {0, 1, 0};
    SpriteJob job;
    job.keys = f.keys.get();
    job.frame = f.frame;
    job.eye = eye;
    job.up = up;
    const double seconds = Time(state, [&] {
        ParallelFor(kCount, WorkersForItems, [&](std::int64_t begin, std::int64_t end, std::int32_t) {
            BuildSpriteAttributes(job, static_cast<std::int32_t>(begin), static_cast<std::int32_t>(end - begin),
                                  positions.data() + 3 * begin, normals.data() + 3 * begin,
                                  rights.data() + 3 * begin, colors.data() + 4 * begin);
        });
    });
    Report(state, seconds, (3 + 3 + 3 + 4) * 4);
}
BENCHMARK(BM_SpriteAttributes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
