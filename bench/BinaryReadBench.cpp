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

#include "core/FileUtil.h"
#include "data/BinarySnapReader.h"
#include "data/SnapData.h"

extern char** environ;

namespace {

constexpr std::int64_t kParticles = 10000000;

BinaryLayout DefaultLayout(bool vertical) {
    BinaryLayout layout;
    layout.HeadCodes = {0, 1};
    layout.BodyCodes = {0, 1, 5, 6, 7, 8};
    layout.Vertical = vertical;
    return layout;
}

std::string MakeFile(const BinaryLayout& layout) {
    const std::int64_t record = layout.BodyRecordSize();
    std::string bytes(static_cast<std::size_t>(layout.HeadSize() + kParticles * record), '\0');
    char* p = bytes.data();
    const float time = 1.0f;
    const std::int32_t count = static_cast<std::int32_t>(kParticles);
    std::memcpy(p, &time, 4);
    std::memcpy(p + 4, &count, 4);
    p += 8;
    unsigned state = 1;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 9) % 100000) * 0.01f;
    };
    for (std::int64_t i = 0; i < kParticles; ++i) {
        float values[8] = {next(), next(), next(), next(), next(), next(), next(), 0};
        const std::int32_t id = static_cast<std::int32_t>(i);
        const std::int32_t type = static_cast<std::int32_t>(i & 3);
        std::memcpy(p, values, 28);
        std::memcpy(p + 28, &id, 4);
        std::memcpy(p + 32, &type, 4);
        std::memcpy(p + 36, &values[0], 4);
        p += 40;
    }
    return bytes;
}

// The files, written once per process and removed at exit.
class BenchFiles {
public:
    BenchFiles() {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/tv3binbench-XXXXXX";
        if (!mkdtemp(dir.data())) return;
        folder_ = dir;
        plain_ = folder_ + "/snap.bin";
        packed_ = folder_ + "/snap.bin.gz";
        const std::string bytes = MakeFile(DefaultLayout(false));
        ok_ = tv3WriteAll(plain_, bytes) && WriteGz(packed_, bytes);
    }
    ~BenchFiles() {
        ::unlink(plain_.c_str());
        ::unlink(packed_.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }
    bool Ok() const { return ok_; }
    const std::string& Plain() const { return plain_; }
    const std::string& Packed() const { return packed_; }

private:
    static bool tv3WriteAll(const std::string& path, const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok;
    }
    static bool WriteGz(const std::string& path, const std::string& bytes) {
        gzFile gz = gzopen(path.c_str(), "wb1");
        if (!gz) return false;
        bool ok = true;
        for (std::size_t at = 0; at < bytes.size() && ok; at += 1u << 26) {
            const unsigned n = static_cast<unsigned>(std::min<std::size_t>(1u << 26, bytes.size() - at));
            ok = gzwrite(gz, bytes.data() + at, n) == static_cast<int>(n);
        }
        return gzclose(gz) == Z_OK && ok;
    }

    std::string folder_, plain_, packed_;
    bool ok_ = false;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// Runs a program on the file with its output sent to /dev/null; no shell involved.
bool RunToNull(const char* program, const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string file = path;
    char* argv[] = {const_cast<char*>(program), file.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(snap.Positions.get());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    state.SetBytesProcessed(state.iterations() * kParticles * 40);
}

void ReadPlain(benchmark::State& state) { ReadBody(state, false); }
void ReadGzip(benchmark::State& state) { ReadBody(state, true); }

void External(benchmark::State& state, const char* program, bool gzip) {
    if (!Files().Ok()) {
        state.SkipWithError("could not write the benchmark files");
        return;
    }
    const std::string& path = gzip ? Files().Packed() : Files().Plain();
    for (auto _ : state) {
        if (!RunToNull(program, path)) {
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

BENCHMARK(CatPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ReadPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ZcatGzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(ReadGzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(HeaderGzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
