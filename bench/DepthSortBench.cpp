// The depth sort of a frame and the take-over of a prepared frame, each against its limit
// measured in the same run:
// - BM_DepthSort: 1M and 10M particles, "SortOrder=" 1. Each iteration sorts the same
//   unsorted records with std::sort on one thread (the limit) and with the draw's sort;
//   x_std_sort = std::sort time / draw sort time (at least 3 wanted). The key preparation
//   is timed apart (prepare_ms).
// - BM_TakeOverPreparedFrame: a paint during playback that takes over a prepared 1M frame
//   and its sort; x_limit = 1 ms / paint time (at least 1 wanted). The worker's own build
//   of the following step is waited for outside the timing.
// Both report the bytes a particle costs: the frame's arrays, the two key arrays and the
// sort's second array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "bench/BenchParticles.h"
#include "core/Preference.h"
#include "data/DataSequence.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "data/SnapSlot.h"
#include "params/TimeLine.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/SortKeys.h"
#include "viewmodel/CameraView.h"

namespace {

using benchparticles::Clock;
using benchparticles::MsSince;
using benchparticles::RandomPositions;

double FrameBytesPerParticle(const SnapFrame_cls& frame) {
    double bytes = 3 * sizeof(float) + 4 * sizeof(std::uint16_t);
    if (frame.Radius) bytes += sizeof(float);
    if (frame.Value1) bytes += sizeof(float);
    if (frame.OwnsTypes) bytes += 1;
    for (std::size_t k = 0; k < frame.Derived.size(); ++k) bytes += frame.OwnsDerived[k] ? sizeof(float) : 0;
    return bytes;
}

void BM_DepthSort(benchmark::State& state) {
    const std::int32_t n = static_cast<std::int32_t>(state.range(0));
    const std::vector<float> positions = RandomPositions(n, 7);
    SortKeyInput input;
    input.count = n;
    input.positions = positions.data();
    input.sortOrder = SORT_DESCENDING;
    input.keyMode = 1;
    input.direction[0] = 0.3f;
    input.direction[1] = -0.4f;
    input.direction[2] = 0.866f;
    std::unique_ptr<SortKey[]> unsorted = AllocateSortKeys(SortKeyCapacity(n, 1, false));
    std::unique_ptr<SortKey[]> keys = AllocateSortKeys(SortKeyCapacity(n, 1, false));
    // The drawer keeps its sort's second array from frame to frame: touched once here.
    SortScratch scratch;
    PrepareSortKeys(keys.get(), input);
    SortKeysForDraw(keys.get(), n, &scratch);
    double prepareMs = 0, stdMs = 0, drawMs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        PrepareSortKeys(unsorted.get(), input);
        prepareMs += MsSince(start);

        std::copy(unsorted.get(), unsorted.get() + n, keys.get());
        start = Clock::now();
        std::sort(keys.get(), keys.get() + n, [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
        stdMs += MsSince(start);
        benchmark::DoNotOptimize(keys[0]);

        std::copy(unsorted.get(), unsorted.get() + n, keys.get());
        start = Clock::now();
        SortKeysForDraw(keys.get(), n, &scratch);
        drawMs += MsSince(start);
        benchmark::DoNotOptimize(keys[0]);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["prepare_ms"] = prepareMs / iterations;
    state.counters["std_sort_ms"] = stdMs / iterations;
    state.counters["sort_ms"] = drawMs / iterations;
    state.counters["x_std_sort"] = stdMs / drawMs;
    // Each key array holds count div k + 1 records; the scratch as many as are sorted.
    state.counters["key_arrays_B_per_particle"] = 2.0 * sizeof(SortKey);
    state.counters["scratch_B_per_particle"] = sizeof(SortKey);
}
BENCHMARK(BM_DepthSort)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TakeOverPreparedFrame(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    constexpr int kSlots = 5;
    DataSequence_cls sequence(0);
    for (int i = 0; i < kSlots; ++i) {
        SnapSlot_cls& slot = sequence.Slot(i);
        slot.Snapshot->Allocate(n);
        const std::vector<float> positions = RandomPositions(n, static_cast<unsigned>(i + 1));
        std::copy(positions.begin(), positions.end(), slot.Snapshot->Positions.get());
        slot.Time = i;
    }
    std::array<std::unique_ptr<GLAttribute_cls>, 4> owned;
    ParticleAttributeSet attributes{};
    for (int t = 0; t < 4; ++t) {
        owned[static_cast<std::size_t>(t)] = std::make_unique<GLAttribute_cls>(nullptr, 0, t);
        attributes[static_cast<std::size_t>(t)] = owned[static_cast<std::size_t>(t)].get();
    }
    DrawOptionSettings options;
    options.InitConfig();
    options.SortOrder.value = SORT_DESCENDING;
    Preference_cls preferences;
    preferences.beforeInterp.value = 1;
    TimeLine_cls timeLine;
    timeLine.TimeMaxFrame.value = 1000;
    timeLine.TimeWorkAreaMax.value = 1000;
    timeLine.playing = true;
    ViewCameraRecord poses;
    auto drawer = std::make_unique<ParticleDrawer_cls>();
    drawer->services.drawOptions = &options;
    drawer->services.preferences = &preferences;

    // Frames 1 .. kSlots - 2 play in turn (the slot is the frame); the step back to 1 is
    // a jump, painted outside the timing.
    auto paint = [&](int frame) {
        timeLine.currentFrame = frame;
        PrepareParticleFrame(*drawer, sequence.Slot(frame).Snapshot.get(), attributes, 0.0,
                             timeLine.GetNormalizedTime(-1, -1, -1), frame, timeLine, poses);
    };
    auto waitForWorker = [&] {
        while (drawer->worker && drawer->workerDone.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    int frame = 1;
    paint(frame);
    waitForWorker();
    double paintMs = 0;
    std::int64_t takenOver = 0;
    for (auto _ : state) {
        if (++frame > kSlots - 2) {
            state.PauseTiming();
            frame = 1;
            paint(frame);
            waitForWorker();
            ++frame;
            state.ResumeTiming();
        }
        const SnapFrame_cls* prepared = drawer->nextFrame;
        const Clock::time_point start = Clock::now();
        paint(frame);
        paintMs += MsSince(start);
        takenOver += DisplayedFrame == prepared ? 1 : 0;
        state.PauseTiming();
        waitForWorker();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["paint_ms"] = paintMs / iterations;
    state.counters["x_limit"] = 1.0 / (paintMs / iterations);
    state.counters["taken_over"] = static_cast<double>(takenOver) / iterations;
    state.counters["frame_B_per_particle"] = DisplayedFrame ? FrameBytesPerParticle(*DisplayedFrame) : 0.0;
    drawer.reset();
}
BENCHMARK(BM_TakeOverPreparedFrame)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
