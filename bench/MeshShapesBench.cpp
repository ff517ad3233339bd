// The adjacency search over growing meshes: it must stay linear in the triangle count (the
// fitted complexity), as the views build it for imported meshes too; and the sphere, the
// costliest built-in shape. (Past ~32 MB of scratch the first write to fresh pages, slow on
// these machines, dominates: the range stops below that.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/MeshShapes.h"

namespace {

// A wavy k x k grid of quads with shared vertices: 2 k^2 triangles, every inner edge shared.
void MakeGrid(int k, std::vector<float>& positions, std::vector<std::uint32_t>& triangles) {
    positions.clear();
    triangles.clear();
    for (int y = 0; y <= k; ++y) {
        for (int x = 0; x <= k; ++x) {
            positions.insert(positions.end(), {float(x), float(y), std::sin(0.1f * x) * std::cos(0.1f * y)});
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(k + 1);
    for (std::uint32_t y = 0; y < std::uint32_t(k); ++y) {
        for (std::uint32_t x = 0; x < std::uint32_t(k); ++x) {
            const std::uint32_t v = y * row + x;
            triangles.insert(triangles.end(), {v, v + 1, v + row + 1, v + row + 1, v + row, v});
        }
    }
}

}  // namespace

static void BM_AdjacencyOfGrid(benchmark::State& state) {
    std::vector<float> positions;
    std::vector<std::uint32_t> triangles;
    MakeGrid(static_cast<int>(state.range(0)), positions, triangles);
    for (auto _ : state) benchmark::DoNotOptimize(BuildAdjacencyIndices(positions, triangles));
    state.SetComplexityN(static_cast<std::int64_t>(triangles.size() / 3));
}
BENCHMARK(BM_AdjacencyOfGrid)->RangeMultiplier(4)->Range(16, 256)->Complexity(benchmark::oN);

static void BM_SphereShape(benchmark::State& state) {
    const Icosahedron icosahedron;
    for (auto _ : state) benchmark::DoNotOptimize(MakeShapeArrays(PrimitiveShape::Sphere, true, icosahedron));
}
BENCHMARK(BM_SphereShape);
