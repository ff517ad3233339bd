// The data exporter on a million particles of the default grammar, each next to the
// reference it is judged by, measured in the same run: a binary file against `cp` of the
// same bytes, text against printf's "%f" of the same values, gzip against `gzip -1` and
// `gzip -9` of the same bytes. Every exporter figure includes building the file in memory
// and writing it (through a temporary file renamed over the target), which is what holds
// the paint.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/BenchFiles.h"
#include "core/FileUtil.h"
#include "core/Preference.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "dataio/DataExporter.h"

namespace {

// Times the exporter on one synthetic snapshot held in memory and sets each figure beside an
// outside program or a printf loop. The shared Fixture first writes a binary and a text reference
// file with the exporter itself. These files feed cp and gzip, and their sizes give the byte
// rates, so gzip rates count uncompressed bytes. The cases change settings on the one shared
// exporter and therefore have to run one after another.
constexpr std::int64_t kParticles = 1000000;

struct Fixture {
    Fixture() {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tv3export-XXXXXX";
        if (!mkdtemp(folder.data())) folder.clear();
        slot.Time = 3.5;
        snap.Kind = SNAP_INTERPOLATION_LINEAR;
        snap.Allocate(kParticles);
        for (std::int64_t i = 0; i < kParticles; ++i) {
            for (int c = 0; c < 3; ++c) {
                // Coordinates stay within -500 to 500 and velocities within -3 to 3; c shifts the
                // phase so that the three components differ.
                snap.Positions[i * 3 + c] = static_cast<float>(std::sin(0.001 * i + c) * 500.0);
                snap.Velocities[i * 3 + c] = static_cast<float>(std::cos(0.002 * i + c) * 3.0);
            }
            // Radius cycles from 0.5 to 1.49 every 100 particles, and value1 from 0 to about 361
            // every 977. Particle 1234 gets radius 0.84, value1 257 * 0.37 = 95.09 and type 2.
            snap.Radius[i] = 0.5f + static_cast<float>(i % 100) * 0.01f;
            snap.Value1[i] = static_cast<float>(i % 977) * 0.37f;
            snap.Types[i] = static_cast<std::uint8_t>(i % 4);
            snap.Ids[i] = static_cast<std::int32_t>(i);
        }
        // Set before the first write, since the exporter is constructed without preferences.
        exporter.preferences = &preferences;
        // The same bytes as references: the binary image and the text.
        binaryPath = folder + "/reference.dat";
        textPath = folder + "/reference.txt";
        exporter.DataType.value = DATA_FORMAT_SIMPLE_BINARY;
        // The folder test comes first because with an empty folder the path would be
        // "/reference.dat", in the root directory.
        ok = !folder.empty() && exporter.WriteExportFile(binaryPath, &snap, 1);
        exporter.DataType.value = DATA_FORMAT_SIMPLE_ASCII;
        ok = ok && exporter.WriteExportFile(textPath, &snap, 1);
    }
    ~Fixture() {
        // The folder can be removed only when empty, so a benchmark that writes under a new name
        // must add that name here.
        for (const char* name : {"/reference.dat", "/reference.txt", "/out.dat", "/out.txt", "/out.dat.gz", "/copy.dat"}) {
            ::unlink((folder + name).c_str());
        }
        if (!folder.empty()) ::rmdir(folder.c_str());
    }
    std::string folder, binaryPath, textPath;
    // Declaration order matters: snap holds a pointer to slot and exporter one to preferences, and
    // members are destroyed in reverse, so what is pointed to outlives its user.
    SnapSlot_cls slot;
    SnapData_cls snap{&slot};
    Preference_cls preferences;
    DataExporter_cls exporter{nullptr};
    bool ok = false;
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// Runs one export case. name starts with a slash because the folder has no trailing one; sizeOf is
// the reference file whose size is counted per iteration, not the file written.
void Export(benchmark::State& state, int dataType, const char* name, unsigned gzQuality, const std::string& sizeOf) {
    Fixture& f = Data();
    if (!f.ok) {
        state.SkipWithError("cannot write the fixture files");
        return;
    }
    // Both settings are assigned in every case because the fixture keeps whatever the previous one
    // left; after construction the type is still text.
    f.exporter.DataType.value = dataType;
    f.preferences.gzQuality.value = gzQuality;
    const std::string path = f.folder + name;
    for (auto _ : state) {
        if (!f.exporter.WriteExportFile(path, &f.snap, 1)) state.SkipWithError("export failed");
    }
    state.SetBytesProcessed(state.iterations() * FileSize(sizeOf));
}

void BM_ExportBinary(benchmark::State& state) {
    Export(state, DATA_FORMAT_SIMPLE_BINARY, "/out.dat", 0, Data().binaryPath);
}
void BM_CopyBinaryReference(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        if (!benchfiles::RunToNull({"cp", f.binaryPath, f.folder + "/copy.dat"})) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * FileSize(f.binaryPath));
}

void BM_ExportText(benchmark::State& state) {
    Export(state, DATA_FORMAT_SIMPLE_ASCII, "/out.txt", 0, Data().textPath);
}
// One thread printing the same values with "%f" into memory, as the text holds them.
void BM_PrintfTextReference(benchmark::State& state) {
    Fixture& f = Data();
    char line[256];
    for (auto _ : state) {
        std::string text;
        // Reserving the size of the reference text spares the string repeated growth. The string
        // is new in each iteration, so its allocation is part of the time.
        text.reserve(static_cast<std::size_t>(FileSize(f.textPath)));
        for (std::int64_t i = 0; i < kParticles; ++i) {
            const float* p = &f.snap.Positions[i * 3];
            const float* v = &f.snap.Velocities[i * 3];
            // The floats are promoted to double and the type to int, as the format expects. With
            // this data no field exceeds eleven characters, so a line fits the buffer and n is its
            // true length without the terminator.
            const int n = std::snprintf(line, sizeof line, "%f %f %f %f %f %f %f %d %d %f \n", p[0], p[1], p[2], v[0],
                                        v[1], v[2], f.snap.Radius[i], f.snap.Ids[i], f.snap.Types[i], f.snap.Value1[i]);
            text.append(line, static_cast<std::size_t>(n));
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * FileSize(f.textPath));
}

void BM_ExportBinaryGzip1(benchmark::State& state) {
    Export(state, DATA_FORMAT_SIMPLE_BINARY, "/out.dat.gz", 1, Data().binaryPath);
}
// The quality passed is 0, the same value the uncompressed cases pass, and not 9.
void BM_ExportBinaryGzip9(benchmark::State& state) {
    Export(state, DATA_FORMAT_SIMPLE_BINARY, "/out.dat.gz", 0, Data().binaryPath);
}
// With -c gzip writes to standard output, which is discarded, and keeps its input. Without it the
// reference file would be replaced by a compressed one and later cases would miss it. Unlike the
// exporter's figure, this one includes no file write.
void GzipReference(benchmark::State& state, const char* level) {
    Fixture& f = Data();
    for (auto _ : state) {
        if (!benchfiles::RunToNull({"gzip", level, "-c", f.binaryPath})) state.SkipWithError("gzip failed");
    }
    state.SetBytesProcessed(state.iterations() * FileSize(f.binaryPath));
}
void BM_Gzip1Reference(benchmark::State& state) { GzipReference(state, "-1"); }
void BM_Gzip9Reference(benchmark::State& state) { GzipReference(state, "-9"); }

}  // namespace

// Wall time covers the child processes too, whose CPU time this process's clock would not show.
// Each export is registered just before its reference, so the pairs appear together in the output.
BENCHMARK(BM_ExportBinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyBinaryReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrintfTextReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportBinaryGzip1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gzip1Reference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportBinaryGzip9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gzip9Reference)->Unit(benchmark::kMillisecond)->UseRealTime();
