// Simple binary snapshot bodies from the page cache: the default grammar (float records
// 0 1 5 6 7 8, 40 bytes) at ten million particles, plain and gzip, next to `cat` and
// `zcat` of the same files, which are the floor the reader is measured against.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "core/FileUtil.h"
#include "data/BinarySnapReader.h"
#include "data/SnapData.h"

namespace {

// Measures how fast a snapshot body gets from file to arrays, and how fast an outside program
// passes over the same file. Files() writes the plain and gzip files on first use, and the runners
// check Ok() before timing anything. ReadBody and External each serve a plain and a gzip case.
// Their rates count uncompressed body bytes in both cases, so gzip and plain figures can be
// compared directly.
constexpr std::int64_t kParticles = 10000000;

BinaryLayout DefaultLayout(bool vertical) {
    BinaryLayout layout;
    layout.HeadCodes = {0, 1};
    layout.BodyCodes = {0, 1, 5, 6, 7, 8};
    layout.Vertical = vertical;
    return layout;
}

// The files, written once per process and removed at exit.
class BenchFiles {
public:
    // Any failure leaves ok_ false. folder_ is set only once mkdtemp has succeeded, so the
    // destructor never tries to remove a folder that was not made.
    BenchFiles() {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/tv3binbench-XXXXXX";
        if (!mkdtemp(dir.data())) return;
        folder_ = dir;
        plain_ = folder_ + "/snap.bin";
        packed_ = folder_ + "/snap.bin.gz";
        // 8 + 10,000,000 * 40 = 400,000,008 bytes, held only until the constructor returns and so
        // freed before the timed loops start.
        const std::string bytes = benchfiles::BinarySnapshotBytes(kParticles, 0);
        ok_ = benchfiles::WritePlainFile(plain_, bytes) && benchfiles::WriteGzFile(packed_, bytes);
    }
    ~BenchFiles() {
        ::unlink(plain_.c_str());
        ::unlink(packed_.c_str());
        // rmdir removes only an empty folder, so both files have to be unlinked first.
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }
    bool Ok() const { return ok_; }
    const std::string& Plain() const { return plain_; }
    const std::string& Packed() const { return packed_; }

private:
    std::string folder_, plain_, packed_;
    bool ok_ = false;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// Allocates the snapshot once, outside the loop, so an iteration covers reading into existing
// arrays and not the allocation.
void ReadBody(benchmark::State& state, bool gzip) {
    if (!Files().Ok()) {
        state.SkipWithError("could not write the benchmark files");
        return;
    }
    const std::string& path = gzip ? Files().Packed() : Files().Plain();
    const BinaryLayout layout = DefaultLayout(false);
    SnapData_cls snap;
    snap.Kind = SNAP_INTERPOLATION_LINEAR;
    snap.HasColor = 0;
    if (!snap.Allocate(kParticles)) {
        state.SkipWithError("no memory for the snapshot");
        return;
    }
    for (auto _ : state) {
        if (!ReadBinaryBody(path, layout, *snap.View, kParticles, kParticles)) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(snap.Positions.get());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    // 40 bytes are seven floats, id, type and value1 at four bytes each. The 8-byte head is left
    // out, giving 400 MB per iteration.
    state.SetBytesProcessed(state.iterations() * kParticles * 40);
}

void ReadPlain(benchmark::State& state) { ReadBody(state, false); }
void ReadGzip(benchmark::State& state) { ReadBody(state, true); }

// Each iteration includes starting the process, which is looked up on PATH, and waiting for it to
// end. A nonzero exit status counts as failure.
void External(benchmark::State& state, const char* program, bool gzip) {
    if (!Files().Ok()) {
        state.SkipWithError("could not write the benchmark files");
        return;
    }
    const std::string& path = gzip ? Files().Packed() : Files().Plain();
    for (auto _ : state) {
        if (!benchfiles::RunToNull({program, path})) {
            state.SkipWithError("could not run the program");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    state.SetBytesProcessed(state.iterations() * kParticles * 40);
}

void CatPlain(benchmark::State& state) { External(state, "cat", false); }
void ZcatGzip(benchmark::State& state) { External(state, "zcat", true); }

// Header pass of the gzip file: it decompresses the body to learn its real size.
void HeaderGzip(benchmark::State& state) {
    if (!Files().Ok()) {
        state.SkipWithError("could not write the benchmark files");
        return;
    }
    const BinaryLayout layout = DefaultLayout(false);
    for (auto _ : state) benchmark::DoNotOptimize(ReadBinaryHeader(Files().Packed(), layout).Count);
}

}  // namespace

// Wall time matters here because the programs run as child processes, whose CPU time is not in
// this process's own.
BENCHMARK(CatPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ReadPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ZcatGzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(ReadGzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
// Runs exactly two iterations instead of repeating until a minimum time is reached.
BENCHMARK(HeaderGzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
