// The depth sort of a frame and the take-over of a prepared frame, each against its limit
// measured in the same run:
// - BM_DepthSort: 1M and 10M records of each key distribution. Each iteration sorts the
//   same records with std::sort on one thread (the limit) and with the draw's sort;
//   x_std_sort = std::sort time / draw sort time (at least 3 wanted). Every result is
//   compared with std::stable_sort of the same input (mismatches, 0 wanted). Uniform keys
//   come from random positions (their preparation timed apart, prepare_ms); the others
//   are 16 distinct values, lognormal, already ascending, and the last frame's order: the
//   records of a frame one step of motion on (every particle moved by up to 0.1 % of the
//   box on each axis) in the order of the sorted frame before, as playback meets them.
// - BM_TakeOverPreparedFrame: a paint during playback that takes over a prepared 1M frame
//   and its sort; x_limit = 1 ms / paint time (at least 1 wanted). The worker's own build
//   of the following step is waited for outside the timing.
// Each reports the one-minute load average of the machine (load) and the bytes a particle
// costs: the frame's arrays, the two key arrays and the sort's second array.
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

enum KeyDistribution { UNIFORM_KEYS, SIXTEEN_VALUES, LOGNORMAL_KEYS, ASCENDING_KEYS, LAST_FRAME_ORDER };

SortKeyInput ProjectionInput(const std::vector<float>& positions) {
    SortKeyInput input;
    input.count = static_cast<std::int32_t>(positions.size() / 3);
    input.positions = positions.data();
    input.sortOrder = SORT_DESCENDING;
    input.keyMode = 1;
    input.direction[0] = 0.3f;
    input.direction[1] = -0.4f;
    input.direction[2] = 0.866f;
    return input;
}

std::vector<SortKey> StableSorted(const SortKey* records, std::int32_t n) {
    std::vector<SortKey> sorted(records, records + n);
    std::stable_sort(sorted.begin(), sorted.end(), [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
    return sorted;
}

std::int64_t Mismatches(const SortKey* result, const std::vector<SortKey>& expected) {
    std::int64_t wrong = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        wrong += result[i].index != expected[i].index || result[i].key != expected[i].key ||
                 result[i].weight != expected[i].weight;
    }
    return wrong;
}

// One timed round: std::sort of the input (the limit), then the draw's sort of it,
// whose result is checked.
struct SortRound {
    double stdMs = 0, drawMs = 0;
    std::int64_t mismatches = 0;
    void Run(const SortKey* input, std::int32_t n, const std::vector<SortKey>& expected, SortKey* keys,
             SortScratch& scratch) {
        std::copy(input, input + n, keys);
        Clock::time_point start = Clock::now();
        std::sort(keys, keys + n, [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
        stdMs += MsSince(start);
        benchmark::DoNotOptimize(keys[0]);

        std::copy(input, input + n, keys);
        start = Clock::now();
        SortKeysForDraw(keys, n, &scratch);
        drawMs += MsSince(start);
        mismatches += Mismatches(keys, expected);
    }
    void Report(benchmark::State& state, double sorts) const {
        state.counters["std_sort_ms"] = stdMs / sorts;
        state.counters["sort_ms"] = drawMs / sorts;
        state.counters["x_std_sort"] = stdMs / drawMs;
        state.counters["mismatches"] = static_cast<double>(mismatches);
        state.counters["load"] = benchparticles::LoadAverage();
        // Each key array holds count div k + 1 records; the scratch as many as are sorted.
        state.counters["key_arrays_B_per_particle"] = 2.0 * sizeof(SortKey);
        state.counters["scratch_B_per_particle"] = sizeof(SortKey);
    }
};

void BM_DepthSort(benchmark::State& state) {
    const std::int32_t n = static_cast<std::int32_t>(state.range(0));
    const auto distribution = static_cast<KeyDistribution>(state.range(1));
    const std::vector<float> positions = RandomPositions(n, 7);
    const SortKeyInput input = ProjectionInput(positions);
    std::unique_ptr<SortKey[]> unsorted = AllocateSortKeys(SortKeyCapacity(n, 1, false));
    std::unique_ptr<SortKey[]> keys = AllocateSortKeys(SortKeyCapacity(n, 1, false));
    PrepareSortKeys(unsorted.get(), input);
    std::mt19937 random(11);
    std::lognormal_distribution<float> lognormal(0.0f, 1.0f);
    for (std::int32_t i = 0; i < n; ++i) {
        if (distribution == SIXTEEN_VALUES) unsorted[i].key = 0.25f * static_cast<float>(random() % 16) - 2.0f;
        if (distribution == LOGNORMAL_KEYS) unsorted[i].key = lognormal(random);
    }
    if (distribution == LAST_FRAME_ORDER) {
        // The sorted frame before, then this frame's records in that order.
        std::vector<float> moved = positions;
        std::uniform_real_distribution<float> step(-0.02f, 0.02f);  // the box is 20 wide
        for (float& p : moved) p += step(random);
        const std::vector<SortKey> before = StableSorted(unsorted.get(), n);
        PrepareSortKeys(keys.get(), ProjectionInput(moved));
        for (std::int32_t i = 0; i < n; ++i) unsorted[i] = keys[before[static_cast<std::size_t>(i)].index];
    }
    if (distribution == ASCENDING_KEYS) {
        std::vector<float> ascending(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) ascending[static_cast<std::size_t>(i)] = unsorted[i].key;
        std::sort(ascending.begin(), ascending.end());
        for (std::int32_t i = 0; i < n; ++i) unsorted[i].key = ascending[static_cast<std::size_t>(i)];
    }
    const std::vector<SortKey> expected = StableSorted(unsorted.get(), n);
    // The drawer keeps its sort's second array from frame to frame: touched once here.
    SortScratch scratch;
    std::copy(unsorted.get(), unsorted.get() + n, keys.get());
    SortKeysForDraw(keys.get(), n, &scratch);
    double prepareMs = 0;
    SortRound round;
    for (auto _ : state) {
        if (distribution == UNIFORM_KEYS) {
            const Clock::time_point start = Clock::now();
            PrepareSortKeys(keys.get(), input);
            prepareMs += MsSince(start);
        }
        round.Run(unsorted.get(), n, expected, keys.get(), scratch);
    }
    const double iterations = static_cast<double>(state.iterations());
    round.Report(state, iterations);
    if (distribution == UNIFORM_KEYS) state.counters["prepare_ms"] = prepareMs / iterations;
}
BENCHMARK(BM_DepthSort)
    ->ArgNames({"n", "keys"})
    ->ArgsProduct({{1000000, 10000000}, {UNIFORM_KEYS, SIXTEEN_VALUES, LOGNORMAL_KEYS, ASCENDING_KEYS, LAST_FRAME_ORDER}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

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
