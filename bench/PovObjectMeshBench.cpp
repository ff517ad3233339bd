// A mesh of about a million triangles: the OBJ file loaded as the Object filter loads it
// (parse, normals, batching, adjacency) and written as mesh2 text, next to the reference of
// reading the same file's bytes (BM_ReadObjBytes) in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "render/PovObjectMesh.h"

namespace {

// A wavy 708 x 708 grid of quads (1,002,528 triangles once cut), written once per run.
const std::string& ObjPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string file = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_mesh_1m.obj";
        const int k = 708;
        std::string text;
        text.reserve(60u * 1024 * 1024);
        for (int y = 0; y <= k; ++y) {
            for (int x = 0; x <= k; ++x) {
                numfmt::AppendFormat(text, "v %d %d %.5f\n", x, y, std::sin(0.1 * x) * std::cos(0.1 * y));
            }
        }
        const int row = k + 1;
        for (int y = 0; y < k; ++y) {
            for (int x = 0; x < k; ++x) {
                const int v = y * row + x + 1;
                numfmt::AppendFormat(text, "f %d %d %d %d\n", v, v + 1, v + row + 1, v + row);
            }
        }
        WriteFileFromString(file, text);
        return file;
    }();
    return path;
}

}  // namespace

static void BM_ReadObjBytes(benchmark::State& state) {
    for (auto _ : state) {
        FileBytes bytes;
        benchmark::DoNotOptimize(ReadFileBytes(bytes, ObjPath()));
    }
}
BENCHMARK(BM_ReadObjBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_LoadObj1M(benchmark::State& state) {
    std::int64_t triangles = 0;
    for (auto _ : state) {
        PovObjectMesh_cls mesh;
        benchmark::DoNotOptimize(mesh.Load(ObjPath()));
        triangles = mesh.TriangleCount();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadObj1M)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_WriteMesh2_1M(benchmark::State& state) {
    PovObjectMesh_cls mesh;
    mesh.Load(ObjPath());
    MaterialColors colors;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        mesh.WritePov(out, "Bench", false, colors, "", "", PovSceneContext{});
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteMesh2_1M)->Unit(benchmark::kMillisecond)->UseRealTime();
