// What a user waits for when a snapshot opens: the header pass, the allocation of the
// default Hermite load's arrays and the body pass, through the sequence's own calls
// (PrepareSnap on a loaded-nothing sequence), on files written once and loaded fresh each
// iteration. Every iteration also times its reference right before the load, so each
// ratio compares two figures of the same moment on a shared machine:
//  - `cat` and `zcat` of the same file, run as programs;
//  - a parallel first touch of fresh memory, one thread per processor with huge pages
//    advised: the machine's limit for memory it has not mapped yet, of the file's bytes
//    (`touch_file`) and of the bytes the load allocates (`touch_arrays`);
//  - numpy's `loadtxt` of the ASCII file when python3 has numpy (else only MB/s).
// Counters: `*_ms` the references, `x_*` reference time / load time (above 1: the load is
// faster than the reference). Run with --benchmark_repetitions=5 and read the medians.
// The allocator keeps freed memory as the program does from its start, so a load after the
// first finds the previous load's arrays in the process (as loads during playback do);
// `touch_arrays` stays the figure for memory the process has not mapped yet.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFiles.h"
#include "core/Platform.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/ThreadFileReader.h"

namespace {

using namespace benchfiles;

using Clock = std::chrono::steady_clock;

const bool HeapKeptAsInProgram = (platform::KeepFreedMemoryInProcess(), true);

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

enum class Format { Binary, Gzip, Ascii };

std::string Folder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/tv3loadbench-XXXXXX";
        return mkdtemp(dir.data()) ? dir : std::string();
    }();
    return folder;
}

// Numbered files of a format and size: two written on first use (a load and its
// successor), then links to them up to kNames names, so a play step can skip some; all
// removed at exit. Returns the first name; empty when they could not be written.
constexpr unsigned kNames = 6;
std::string Files(Format format, std::int64_t particles) {
    static std::map<std::pair<int, std::int64_t>, std::string> made;
    static struct Cleanup {
        ~Cleanup() {
            for (const auto& entry : made) {
                for (unsigned i = 0; i < kNames; ++i) {
                    std::string name = entry.second;
                    name.replace(name.find("_0000"), 5, "_000" + std::to_string(i));
                    ::unlink(name.c_str());
                }
            }
            if (!Folder().empty()) ::rmdir(Folder().c_str());
        }
    } cleanup;
    const auto key = std::make_pair(static_cast<int>(format), particles);
    const auto found = made.find(key);
    if (found != made.end()) return found->second;
    if (Folder().empty()) return std::string();
    const char* ext = format == Format::Binary ? ".bin" : format == Format::Gzip ? ".bin.gz" : ".txt";
    std::string first;
    std::vector<std::string> written;
    for (unsigned i = 0; i < kNames; ++i) {
        const std::string name = Folder() + "/s" + std::to_string(particles) + "_000" + std::to_string(i) + ext;
        const bool ok = i >= 2                   ? ::symlink(written[i % 2].c_str(), name.c_str()) == 0
                        : format == Format::Ascii ? WritePlainFile(name, AsciiSnapshotText(particles, i))
                        : format == Format::Gzip  ? WriteGzFile(name, BinarySnapshotBytes(particles, i))
                                                  : WritePlainFile(name, BinarySnapshotBytes(particles, i));
        if (!ok) return std::string();
        written.push_back(name);
    }
    first = written.front();
    made[key] = first;
    return first;
}

// Seconds of a program run; negative when it failed.
double TimeProgram(std::vector<std::string> args) {
    const Clock::time_point start = Clock::now();
    return RunToNull(std::move(args)) ? Seconds(start) : -1.0;
}

// The python that has numpy (the one on the path, else the system's); empty when none.
const std::string& NumpyPython() {
    static const std::string python = [] {
        for (const char* candidate : {"python3", "/usr/bin/python3"}) {
            if (RunToNull({candidate, "-c", "import numpy"})) return std::string(candidate);
        }
        return std::string();
    }();
    return python;
}

// Fresh memory written once by one thread per processor, huge pages advised: the fastest
// this machine maps new memory.
double TimeFirstTouch(std::int64_t bytes) {
    const Clock::time_point start = Clock::now();
    void* memory = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return -1.0;
#ifdef MADV_HUGEPAGE
    ::madvise(memory, static_cast<std::size_t>(bytes), MADV_HUGEPAGE);
#endif
    const int threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([=] {
            const std::int64_t begin = bytes * t / threads, end = bytes * (t + 1) / threads;
            std::memset(static_cast<char*>(memory) + begin, 1, static_cast<std::size_t>(end - begin));
        });
    }
    for (std::thread& w : workers) w.join();
    const double seconds = Seconds(start);
    ::munmap(memory, static_cast<std::size_t>(bytes));
    return seconds;
}

// A sequence of the two files opened as the program opens one: the loader's working copy
// of the default grammar, Hermite interpolation, one reader entry.
class Sequence {
public:
    Sequence(Format format, const std::string& first, std::int32_t budgetMB) : store_(budgetMB) {
        LoaderWorkingSettings& w = loader_.Working;
        w.DataType = format == Format::Ascii ? DATA_FORMAT_SIMPLE_ASCII : DATA_FORMAT_SIMPLE_BINARY;
        w.InterpolateType = SNAP_INTERPOLATE_HERMITE;
        const int head[] = {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER};
        const int body[] = {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_VELOCITY, GRAMMAR_ITEM_RADIUS,
                            GRAMMAR_ITEM_ID,       GRAMMAR_ITEM_TYPE,     GRAMMAR_ITEM_VALUE1};
        w.HeadCodes.count = 2;
        for (int i = 0; i < 2; ++i) w.HeadCodes.values[i] = head[i];
        w.BodyCodes.count = 6;
        for (int i = 0; i < 6; ++i) w.BodyCodes.values[i] = body[i];
        seq().UseStandardServices(loader_, [] { return 1; }, nullptr);
        ok_ = seq().OpenFiles(first, true, 0, 1, kNames, "", kNames) == 1 && seq().SnapshotCount() == kNames;
    }
    ~Sequence() {
        seq().WaitForLoaders();
        WaitForLoaderThreads();
    }
    bool Ok() const { return ok_; }
    DataSequence_cls& seq() { return *store_.Current(); }
    DataSequenceList_cls& store() { return store_; }

    // Opens snapshot `index` and returns when it is ready to show (paired with its
    // successor when `pair`).
    void Load(std::int32_t index, bool pair) {
        seq().PrepareSnap(index, pair ? 0.5 : 0.0, pair, true);
        ReapFinishedReaders();
    }
    std::int64_t Count(std::int32_t index) { return seq().Slot(index).Snapshot->Count; }
    std::int64_t ArrayBytes(std::int32_t index) {
        const SnapData_cls& snap = *seq().Slot(index).Snapshot;
        return snap.Count * snap.BytesPerParticle();
    }
    // Every snapshot and every kept array go.
    void UnloadAll() { seq().ResetSlots(-2, false); }

private:
    DataLoader_cls loader_;
    DataSequenceList_cls store_;
    bool ok_ = false;
};

struct References {
    bool cat = false;         // `cat` (plain) or `zcat` (gzip) of the file
    bool touch = false;       // first touch of the file's and of the arrays' bytes
    bool numpy = false;       // numpy loadtxt of an ASCII file
};

// Per iteration: the references, then a fresh load of snapshot 0 (and 1 when paired),
// timed alone. With `reuse` the arrays come back through the cache, as they do while a
// sequence plays with a step of 3: loads alternate between snapshots 2 and 5, which that
// step skips, so the trim before each load unloads the other one and keeps its arrays.
void Load(benchmark::State& state, Format format, std::int64_t particles, References refs, bool pair,
          bool reuse) {
    const std::string first = Files(format, particles);
    if (first.empty()) {
        state.SkipWithError("could not write the benchmark files");
        return;
    }
    if (refs.numpy && NumpyPython().empty()) refs.numpy = false;
    Sequence sequence(format, first, 16384);
    if (!sequence.Ok()) {
        state.SkipWithError("the sequence did not open");
        return;
    }
    const std::int64_t fileBytes = [&] {
        std::FILE* f = std::fopen(first.c_str(), "rb");
        if (!f) return std::int64_t{0};
        std::fseek(f, 0, SEEK_END);
        const std::int64_t size = std::ftell(f);
        std::fclose(f);
        return size;
    }();
    std::int64_t arrayBytes = 0;
    std::int64_t loadedCount = 0;
    double catSum = 0, fileTouchSum = 0, arrayTouchSum = 0, numpySum = 0, loadSum = 0;
    int index = reuse ? 2 : 0;
    if (reuse) sequence.Load(5, false);
    for (auto _ : state) {
        if (!reuse) sequence.UnloadAll();
        if (refs.cat) {
            catSum += TimeProgram({format == Format::Gzip ? "zcat" : "cat", first});
        }
        if (refs.numpy) {
            numpySum += TimeProgram({NumpyPython(), "-c", "import numpy,sys; numpy.loadtxt(sys.argv[1], skiprows=2)", first});
        }
        if (refs.touch) {
            fileTouchSum += TimeFirstTouch(std::max<std::int64_t>(fileBytes, 1));
            if (arrayBytes > 0) arrayTouchSum += TimeFirstTouch(arrayBytes);
        }
        if (reuse) {
            // The other snapshot goes through the cache's trim; this one is loaded anew.
            index = index == 2 ? 5 : 2;
            sequence.store().TrimMemory(index, 3);
        }
        const Clock::time_point start = Clock::now();
        sequence.Load(index, pair);
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        loadSum += seconds;
        loadedCount = sequence.Count(index);
        if (arrayBytes == 0) {
            arrayBytes = sequence.ArrayBytes(index);
            if (refs.touch) arrayTouchSum += TimeFirstTouch(arrayBytes);  // the first iteration's share
        }
    }
    if (loadedCount != particles) state.SkipWithError("the load gave another particle count");
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadSum / n * 1e3;
    if (refs.cat) {
        state.counters[format == Format::Gzip ? "zcat_ms" : "cat_ms"] = catSum / n * 1e3;
        state.counters[format == Format::Gzip ? "x_zcat" : "x_cat"] = catSum / loadSum;
    }
    if (refs.touch) {
        state.counters["touch_file_ms"] = fileTouchSum / n * 1e3;
        state.counters["touch_arrays_ms"] = arrayTouchSum / n * 1e3;
        state.counters["x_cat_touch_arrays"] = (catSum + arrayTouchSum) / loadSum;
        state.counters["x_cat_touch_file"] = (catSum + fileTouchSum) / loadSum;
    }
    if (refs.numpy) {
        state.counters["numpy_ms"] = numpySum / n * 1e3;
        state.counters["x_numpy"] = numpySum / loadSum;
    }
    state.counters["file_MBps"] = static_cast<double>(fileBytes) * n / loadSum / 1e6;
    state.SetItemsProcessed(state.iterations() * particles * (pair ? 2 : 1));
}

void BinaryCold1M(benchmark::State& s) { Load(s, Format::Binary, 1000000, {true, true, false}, false, false); }
void BinaryCold10M(benchmark::State& s) { Load(s, Format::Binary, 10000000, {true, true, false}, false, false); }
void BinaryReused10M(benchmark::State& s) { Load(s, Format::Binary, 10000000, {true, false, false}, false, true); }
void BinaryPaired10M(benchmark::State& s) { Load(s, Format::Binary, 10000000, {true, true, false}, true, false); }
void Gzip1M(benchmark::State& s) { Load(s, Format::Gzip, 1000000, {true, false, false}, false, false); }
void Gzip10M(benchmark::State& s) { Load(s, Format::Gzip, 10000000, {true, false, false}, false, false); }
void Ascii1M(benchmark::State& s) { Load(s, Format::Ascii, 1000000, {false, false, true}, false, false); }

}  // namespace

BENCHMARK(BinaryCold1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BinaryCold10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BinaryReused10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(BinaryPaired10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(Gzip1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(Gzip10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(Ascii1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
