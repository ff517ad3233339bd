// Pairing and frame evaluation at a million particles: pairing with shuffled identifiers
// through the id index (the plain window search is quadratic there; it is measured on a
// smaller snapshot for comparison), and the step, linear and Hermite frame passes with and
// without the colour pass. Items per second give the cost per particle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <random>

#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "data/ThreadInterpolator.h"
#include "render/GLAttribute.h"

namespace {

// Every kind except Hermite, step included, gets the linear interpolation type. The same seed
// reproduces the same snapshot for a given kind and size.
std::unique_ptr<SnapData_cls> MakeSnap(std::int32_t kind, std::int64_t n, unsigned seed, bool shuffleIds) {
    auto snap = std::make_unique<SnapData_cls>();
    snap->Kind = kind;
    snap->InterpolateType = kind == SNAP_INTERPOLATION_HERMITE ? SNAP_INTERPOLATE_HERMITE : SNAP_INTERPOLATE_LINEAR;
    snap->Allocate(n);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    for (std::int64_t i = 0; i < 3 * n; ++i) {
        snap->Positions[i] = u(random);
        // Velocities can be null after Allocate. Where they exist, their draws alternate with
        // those of the positions, so one seed gives different positions with and without
        // velocities.
        if (snap->Velocities) snap->Velocities[i] = u(random);
    }
    for (std::int64_t i = 0; i < n; ++i) {
        // Identifiers are 0 to n - 1 without duplicates, so two snapshots of equal size hold the
        // same set and every particle has a partner. The count must fit 32 bits.
        snap->Ids[i] = static_cast<std::int32_t>(i);
        snap->Radius[i] = 1.0f;
        snap->Value1[i] = u(random);
    }
    // Only the identifiers are permuted; the other arrays stay where they are. Snapshots made with
    // different seeds therefore hold the same identifier at unrelated indices.
    if (shuffleIds) std::shuffle(snap->Ids.get(), snap->Ids.get() + n, random);
    return snap;
}

// The mode is taken from the first snapshot alone, so both should be made with the same kind.
InterpolationJob JobOf(SnapData_cls& a, SnapData_cls& b, std::uint32_t pairing) {
    InterpolationJob job;
    job.mode = a.InterpolateType;
    job.pairing = pairing;
    job.searchDepth = 0;
    job.countA = a.Count;
    job.countB = b.Count;
    job.dt = 1.0f;
    job.viewA = *a.View;
    job.viewB = *b.View;
    return job;
}

void BM_PairShuffledIds(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    auto a = MakeSnap(SNAP_INTERPOLATION_LINEAR, n, 1, true);
    auto b = MakeSnap(SNAP_INTERPOLATION_LINEAR, n, 2, true);
    for (auto _ : state) {
        // A new interpolator is made in each pass, so its construction and destruction are timed
        // along with the pairing.
        ThreadInterpolator_cls interpolator(nullptr, JobOf(*a, *b, PAIRING_BY_ID_WINDOWS));
        interpolator.Run();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// Real time is used because the default processor time covers only the benchmark's own thread and
// would miss work done by others.
BENCHMARK(BM_PairShuffledIds)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain window search per particle, as the trails use it: quadratic on shuffled ids.
void BM_PlainSearchShuffledIds(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    auto a = MakeSnap(SNAP_INTERPOLATION_LINEAR, n, 1, true);
    auto b = MakeSnap(SNAP_INTERPOLATION_LINEAR, n, 2, true);
    const ThreadInterporateCommon_cls lookup(b->Ids.get(), nullptr, n);
    for (auto _ : state) {
        std::int64_t found = 0;
        // The search in b starts at the particle's own index in a, and a result of zero or more
        // counts as found. Summing the hits keeps the calls from being optimised away.
        for (std::int64_t i = 0; i < n; ++i) found += lookup.FindId32(i, a->Ids[i], 0) >= 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// With quadratic cost, a million particles would take (1000000 / 20000)² = 2500 times as long as
// this size, so compare costs per item with care.
BENCHMARK(BM_PlainSearchShuffledIds)->Arg(20000)->Unit(benchmark::kMillisecond);

// Unshuffled identifiers equal their indices, so each partner sits at the same index in both
// snapshots. The snapshots here are Hermite and those of the shuffled run linear, so order is not
// the only difference between the two timings.
void BM_PairSameOrder(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    auto a = MakeSnap(SNAP_INTERPOLATION_HERMITE, n, 1, false);
    auto b = MakeSnap(SNAP_INTERPOLATION_HERMITE, n, 2, false);
    for (auto _ : state) {
        ThreadInterpolator_cls interpolator(nullptr, JobOf(*a, *b, PAIRING_BY_ID_WINDOWS));
        interpolator.Run();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PairSameOrder)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pointers array borrows from owned, so it is valid only while this object lives.
struct Attributes {
    std::array<std::unique_ptr<GLAttribute_cls>, 4> owned;
    FrameAttributes pointers{};
    Attributes() {
        for (int t = 0; t < 4; ++t) {
            owned[static_cast<std::size_t>(t)] = std::make_unique<GLAttribute_cls>(nullptr, 0, t);
            pointers[static_cast<std::size_t>(t)] = owned[static_cast<std::size_t>(t)].get();
        }
    }
};

// range(0): kind (0 linear, 1 Hermite, 2 step); range(1): 0 positions only, 1 with
// constant colours, 2 with a colour curve on Position(X).
void BM_Frame(benchmark::State& state) {
    const std::int64_t n = 1000000;
    const auto kind = static_cast<std::int32_t>(state.range(0));
    const auto colours = state.range(1);
    auto a = MakeSnap(kind, n, 3, false);
    auto b = MakeSnap(kind, n, 4, false);
    // A step frame is built without pairing. For the other kinds it runs once, before the frame is
    // built and outside the timing; pairing by index suffices because the identifiers are not
    // shuffled.
    if (kind != SNAP_INTERPOLATION_STEP) {
        ThreadInterpolator_cls interpolator(nullptr, JobOf(*a, *b, PAIRING_BY_INDEX));
        interpolator.Run();
    }
    Attributes attributes;
    // The curve is switched on for all four attributes before Build, so the first frame already
    // uses it.
    if (colours == 2) {
        for (const auto& attribute : attributes.owned) {
            attribute->Curve(CURVE_COLOR).UseColorCurve.value = true;
            attribute->Curve(CURVE_COLOR).DependType.value = DEPEND_POSITION_X;
        }
    }
    FrameSettings settings;
    SnapFrame_cls* frame = SnapFrame_cls::Build(a.get(), attributes.pointers, 0.5f, 1, 0.0, 0, true, settings);
    // x climbs in steps of 0.01 and returns to 0.1 once it has reached 0.9. Successive passes thus
    // never ask for the same x, and the ends 0 and 1 are not touched.
    float x = 0.25f;
    // Read after Build, so that making the snapshots, pairing and the first frame stay out of
    // cpu_ms. For example, 3 s of processor time over 100 iterations gives 30 ms.
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        if (colours == 0) {
            frame->Interpolate(attributes.pointers, x);
        } else {
            frame->Update(a.get(), attributes.pointers, x, 1, 0.0, 0, true, settings);
        }
        x = x < 0.9f ? x + 0.01f : 0.1f;
    }
    // The processor time of all workers, which a busy machine stretches less than the
    // wall-clock time.
    state.counters["cpu_ms"] = benchmark::Counter(1000.0 * static_cast<double>(std::clock() - cpuStart) /
                                                      CLOCKS_PER_SEC / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(frame->Positions[0]);
    // Frames from Build are given back through Release, so the frame must not be read after this
    // line.
    SnapFrame_cls::Release(frame);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Frame)
    ->ArgNames({"kind", "colours"})
    ->ArgsProduct({{SNAP_INTERPOLATION_STEP, SNAP_INTERPOLATION_LINEAR, SNAP_INTERPOLATION_HERMITE}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
