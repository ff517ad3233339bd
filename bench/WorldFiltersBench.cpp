// The per-frame work of the World filters, each against a limit measured in the same run:
// - BM_AnalyticsCenter: the Center of 10^6 particles on a new frame each iteration;
//   x_one_pass = one plain summing pass over the positions / the Center's time (the
//   running mean costs divisions, so a fraction is expected). unchanged_ms: the same call
//   on an unchanged frame (the cached result, about 0).
// - BM_CopySortAndCull: 1000 copies (10 x 10 x 10) sorted by depth and each box tested
//   against the view, as one paint does; x_frame = a 60 Hz frame's 16.7 ms / that time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchParticles.h"

#include "data/PeriodicBoundary.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterAnalytics.h"
#include "filters/FilterCopy.h"
#include "filters/FilterCtrl.h"
#include "params/EditRecording.h"
#include "render/GLAttribute.h"

namespace {

using benchparticles::Clock;
using benchparticles::MsSince;

struct Attributes {
    std::array<std::unique_ptr<GLAttribute_cls>, 4> owned;
    FrameAttributes pointers{};
    Attributes() {
        for (int t = 0; t < 4; ++t) {
            owned[t] = std::make_unique<GLAttribute_cls>(nullptr, 0, t);
            pointers[t] = owned[t].get();
        }
    }
};

void BM_AnalyticsCenter(benchmark::State& state) {
    RecordEditHistory = false;
    const std::int64_t n = state.range(0);
    SnapData_cls snap;
    snap.Allocate(n);
    const std::vector<float> positions = benchparticles::RandomPositions(n, 5);
    std::copy(positions.begin(), positions.end(), snap.Positions.get());
    Attributes attributes;
    // Two frames, so each iteration meets a frame the filter has not computed.
    SnapFrame_cls* frames[2] = {SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, true, {}),
                                SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, true, {})};
    FilterCtrl world(2);
    world.Create(FILTER_ANALYTICS, -1);
    double centerMs = 0, passMs = 0, unchangedMs = 0;
    int k = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        world.RunAnalytics(frames[k++ % 2]);
        centerMs += MsSince(start);
        start = Clock::now();
        world.RunAnalytics(frames[(k + 1) % 2]);
        unchangedMs += MsSince(start);
        start = Clock::now();
        double sums[3] = {0, 0, 0};
        const float* p = frames[0]->Positions;
        for (std::int64_t i = 0; i < n; ++i) {
            sums[0] += p[3 * i], sums[1] += p[3 * i + 1], sums[2] += p[3 * i + 2];
        }
        benchmark::DoNotOptimize(sums);
        passMs += MsSince(start);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["center_ms"] = centerMs / iterations;
    state.counters["unchanged_ms"] = unchangedMs / iterations;
    state.counters["x_one_pass"] = passMs / centerMs;
    for (SnapFrame_cls* frame : frames) SnapFrame_cls::Release(frame);
    RecordEditHistory = true;
}
BENCHMARK(BM_AnalyticsCenter)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CopySortAndCull(benchmark::State& state) {
    RecordEditHistory = false;
    PeriodicBoundary_cls cell;
    cell.InitConfig();
    FilterCtrl world(2);
    world.periodicBoundary = &cell;
    auto& copy = static_cast<FilterCopy_cls&>(*world.At(world.Create(FILTER_COPY, -1)));
    for (int axis = 0; axis < 3; ++axis) {
        copy.CopyData()->CopyArrayMin[axis].value = -5;
        copy.CopyData()->CopyArrayMax[axis].value = 5;
    }
    // A camera 200 units back along z looking at the block through a 60-degree frustum.
    const double direction[3] = {0.3, -0.2, -0.93};
    const int viewport[4] = {0, 0, 1280, 960};
    const double f = 1.0 / std::tan(30 * 3.14159 / 180);
    double msTotal = 0;
    int onScreen = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        copy.SortCopiesByDepth(direction, 0);
        const std::array<double, 3> half = copy.BoxHalfExtents();
        onScreen = 0;
        for (const FilterCopy_cls::SortedCopy& record : copy.SortedCopies()) {
            const std::array<float, 3> offset = *copy.GetCopyOffset(record.index, 0);
            double window[8][3];
            for (int i = 0; i < 8; ++i) {
                const double x = offset[0] + ((i & 1) ? half[0] : -half[0]);
                const double y = offset[1] + ((i & 2) ? half[1] : -half[1]);
                const double z = offset[2] + ((i & 4) ? half[2] : -half[2]) - 200;
                const double w = -z;
                window[i][0] = viewport[2] * (0.5 + 0.5 * f * x / (1.3333 * w));
                window[i][1] = viewport[3] * (0.5 + 0.5 * f * y / w);
                window[i][2] = 0.5 + 0.5 * ((-(1000 + 1) / (1000 - 1.0)) * z - 2 * 1000 / (1000 - 1.0)) / w;
            }
            onScreen += FilterCopy_cls::BoxMayBeOnScreen(window, viewport) ? 1 : 0;
        }
        benchmark::DoNotOptimize(onScreen);
        msTotal += MsSince(start);
    }
    const double perFrameMs = msTotal / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = perFrameMs * 1000;
    state.counters["x_frame"] = (1000.0 / 60.0) / perFrameMs;
    state.counters["boxes_on_screen"] = onScreen;
    RecordEditHistory = true;
}
BENCHMARK(BM_CopySortAndCull)->Unit(benchmark::kMicrosecond);

}  // namespace
