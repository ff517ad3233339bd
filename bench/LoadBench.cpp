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
// The `*Fresh*` benchmarks load in a new process each iteration (this program started
// again with --cold-load), as the first load after the program starts: beside the ratios
// they give the load's page faults (`faults`), its kernel time (`sys_ms`), the process's
// peak resident memory above what it held before the load (`peak_over_arrays_MB`, the
// arrays' own bytes subtracted) and the machine's one-minute load average (`load`).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/BenchParticles.h"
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
    static const std::string folder = benchfiles::MakeTempFolder("tv3loadbench");
    return folder;
}

// Numbered files of a format and size: two written on first use (a load and its
// successor), then links to them up to kNames names, so a play step can skip some; all
// removed at exit. Returns the first name; empty when they could not be written.
constexpr unsigned kNames = 6;
std::string Files(Format format, std::int64_t particles) {
    static std::map<std::pair<int, std::int64_t>, std::string> made;
    // Everything written goes with the folder at exit. The folder is made before this
    // object, so it is still there when this object goes.
    static struct Cleanup {
        const std::string folder = Folder();
        ~Cleanup() {
            std::error_code ignored;
            if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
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

// ---- loads in a fresh process ----

// What one load in a fresh process measured.
struct FreshLoad {
    double seconds = -1.0;
    double faults = 0, kernelSeconds = 0;
    double peakAboveStartBytes = 0;  // peak resident memory above the resident memory before the load
    double arrayBytes = 0, count = 0;
};

// A "VmRSS" or "VmHWM" (peak) line of /proc/self/status in bytes: this process's own
// memory (the rusage peak would also count the parent's, shared until the exec).
double StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    double kB = 0;
    while (status >> name) {
        if (name == field + ":") {
            status >> kB;
            return kB * 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0.0;
}

double KernelSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 1e-6;
}

// The child's side: loads snapshot 0 of the sequence that starts at `first` and writes
// what it measured to `result`, one value a line. Returns the process's exit status.
int ColdLoadChild(Format format, const std::string& first, const std::string& result) {
    std::int64_t count = 0, arrayBytes = 0;
    FreshLoad load;
    {
        Sequence sequence(format, first, 16384);
        if (!sequence.Ok()) return 2;
        const double residentBefore = StatusBytes("VmRSS");
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const Clock::time_point start = Clock::now();
        sequence.Load(0, false);
        load.seconds = Seconds(start);
        ::getrusage(RUSAGE_SELF, &after);
        load.faults = static_cast<double>((after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt));
        load.kernelSeconds = KernelSeconds(after) - KernelSeconds(before);
        load.peakAboveStartBytes = StatusBytes("VmHWM") - residentBefore;
        count = sequence.Count(0);
        arrayBytes = sequence.ArrayBytes(0);
    }
    std::ofstream out(result);
    out << load.seconds << "\n" << load.faults << "\n" << load.kernelSeconds << "\n" << load.peakAboveStartBytes
        << "\n" << arrayBytes << "\n" << count << "\n";
    return out.good() ? 0 : 3;
}

// Runs this program again to load the first file of `first`'s sequence; seconds -1 when
// that failed.
FreshLoad LoadInFreshProcess(Format format, const std::string& first) {
    FreshLoad load;
    const std::string result = Folder() + "/cold-load-result";
    std::vector<std::string> args = {"/proc/self/exe", "--cold-load", std::to_string(static_cast<int>(format)), first,
                                     result};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return load;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return load;
    std::ifstream in(result);
    in >> load.seconds >> load.faults >> load.kernelSeconds >> load.peakAboveStartBytes >> load.arrayBytes >> load.count;
    if (!in) load.seconds = -1.0;
    ::unlink(result.c_str());
    return load;
}

struct References {
    bool cat = false;         // `cat` (plain) or `zcat` (gzip) of the file
    bool touch = false;       // first touch of the file's and of the arrays' bytes
    bool numpy = false;       // numpy loadtxt of an ASCII file
};

std::int64_t FileBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const std::int64_t size = std::ftell(f);
    std::fclose(f);
    return size;
}

// The references' times summed over the iterations, and the loads'.
struct Sums {
    double cat = 0, fileTouch = 0, arrayTouch = 0, numpy = 0, load = 0;

    // One iteration's references (the arrays' first touch once their size is known).
    void TimeReferences(Format format, const References& refs, const std::string& first, std::int64_t fileBytes,
                        std::int64_t arrayBytes) {
        if (refs.cat) cat += TimeProgram({format == Format::Gzip ? "zcat" : "cat", first});
        if (refs.numpy) {
            numpy += TimeProgram({NumpyPython(), "-c", "import numpy,sys; numpy.loadtxt(sys.argv[1], skiprows=2)", first});
        }
        if (refs.touch) {
            fileTouch += TimeFirstTouch(std::max<std::int64_t>(fileBytes, 1));
            if (arrayBytes > 0) arrayTouch += TimeFirstTouch(arrayBytes);
        }
    }

    void Report(benchmark::State& state, Format format, const References& refs, std::int64_t fileBytes) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["load_ms"] = load / n * 1e3;
        if (refs.cat) {
            state.counters[format == Format::Gzip ? "zcat_ms" : "cat_ms"] = cat / n * 1e3;
            state.counters[format == Format::Gzip ? "x_zcat" : "x_cat"] = cat / load;
        }
        if (refs.touch) {
            state.counters["touch_file_ms"] = fileTouch / n * 1e3;
            state.counters["touch_arrays_ms"] = arrayTouch / n * 1e3;
            state.counters["x_cat_touch_arrays"] = (cat + arrayTouch) / load;
            state.counters["x_cat_touch_file"] = (cat + fileTouch) / load;
        }
        if (refs.numpy) {
            state.counters["numpy_ms"] = numpy / n * 1e3;
            state.counters["x_numpy"] = numpy / load;
        }
        state.counters["file_MBps"] = static_cast<double>(fileBytes) * n / load / 1e6;
        state.counters["load"] = benchparticles::LoadAverage();
    }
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
    const std::int64_t fileBytes = FileBytes(first);
    std::int64_t arrayBytes = 0;
    std::int64_t loadedCount = 0;
    Sums sums;
    int index = reuse ? 2 : 0;
    if (reuse) sequence.Load(5, false);
    for (auto _ : state) {
        if (!reuse) sequence.UnloadAll();
        sums.TimeReferences(format, refs, first, fileBytes, arrayBytes);
        if (reuse) {
            // The other snapshot goes through the cache's trim; this one is loaded anew.
            index = index == 2 ? 5 : 2;
            sequence.store().TrimMemory(index, 3);
        }
        const Clock::time_point start = Clock::now();
        sequence.Load(index, pair);
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        sums.load += seconds;
        loadedCount = sequence.Count(index);
        if (arrayBytes == 0) {
            arrayBytes = sequence.ArrayBytes(index);
            if (refs.touch) sums.arrayTouch += TimeFirstTouch(arrayBytes);  // the first iteration's share
        }
    }
    if (loadedCount != particles) state.SkipWithError("the load gave another particle count");
    sums.Report(state, format, refs, fileBytes);
    state.SetItemsProcessed(state.iterations() * particles * (pair ? 2 : 1));
}

// Per iteration: the references, then a load of snapshot 0 in a fresh process.
void LoadFresh(benchmark::State& state, Format format, std::int64_t particles, References refs) {
    const std::string first = Files(format, particles);
    if (first.empty()) {
        state.SkipWithError("could not write the benchmark files");
        return;
    }
    if (refs.numpy && NumpyPython().empty()) refs.numpy = false;
    const std::int64_t fileBytes = FileBytes(first);
    std::int64_t arrayBytes = 0;
    Sums sums;
    double faults = 0, kernelSeconds = 0, peakOverArrays = 0;
    for (auto _ : state) {
        sums.TimeReferences(format, refs, first, fileBytes, arrayBytes);
        const FreshLoad load = LoadInFreshProcess(format, first);
        if (load.seconds < 0 || load.count != static_cast<double>(particles)) {
            state.SkipWithError("the load in a fresh process failed");
            break;
        }
        state.SetIterationTime(load.seconds);
        sums.load += load.seconds;
        faults += load.faults;
        kernelSeconds += load.kernelSeconds;
        peakOverArrays = std::max(peakOverArrays, load.peakAboveStartBytes - load.arrayBytes);
        if (arrayBytes == 0) {
            arrayBytes = static_cast<std::int64_t>(load.arrayBytes);
            if (refs.touch) sums.arrayTouch += TimeFirstTouch(arrayBytes);  // the first iteration's share
        }
    }
    const double n = static_cast<double>(state.iterations());
    if (n == 0 || sums.load <= 0) return;
    sums.Report(state, format, refs, fileBytes);
    state.counters["faults"] = faults / n;
    state.counters["sys_ms"] = kernelSeconds / n * 1e3;
    state.counters["arrays_MB"] = static_cast<double>(arrayBytes) / 1e6;
    state.counters["peak_over_arrays_MB"] = peakOverArrays / 1e6;
    state.SetItemsProcessed(state.iterations() * particles);
}

void BinaryInProcess1M(benchmark::State& s) { Load(s, Format::Binary, 1000000, {true, true, false}, false, false); }
void BinaryInProcess10M(benchmark::State& s) { Load(s, Format::Binary, 10000000, {true, true, false}, false, false); }
void BinaryReused10M(benchmark::State& s) { Load(s, Format::Binary, 10000000, {true, false, false}, false, true); }
void BinaryPaired10M(benchmark::State& s) { Load(s, Format::Binary, 10000000, {true, true, false}, true, false); }
void Gzip1M(benchmark::State& s) { Load(s, Format::Gzip, 1000000, {true, false, false}, false, false); }
void Gzip10M(benchmark::State& s) { Load(s, Format::Gzip, 10000000, {true, false, false}, false, false); }
void Ascii1M(benchmark::State& s) { Load(s, Format::Ascii, 1000000, {false, false, true}, false, false); }
void BinaryFresh1M(benchmark::State& s) { LoadFresh(s, Format::Binary, 1000000, {true, true, false}); }
void BinaryFresh10M(benchmark::State& s) { LoadFresh(s, Format::Binary, 10000000, {true, true, false}); }
void GzipFresh1M(benchmark::State& s) { LoadFresh(s, Format::Gzip, 1000000, {true, false, false}); }
void GzipFresh10M(benchmark::State& s) { LoadFresh(s, Format::Gzip, 10000000, {true, false, false}); }
void AsciiFresh1M(benchmark::State& s) { LoadFresh(s, Format::Ascii, 1000000, {false, false, true}); }

}  // namespace

BENCHMARK(BinaryInProcess1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BinaryInProcess10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BinaryReused10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(BinaryPaired10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(Gzip1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(Gzip10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(Ascii1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BinaryFresh1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BinaryFresh10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(GzipFresh1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(GzipFresh10M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(AsciiFresh1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The benchmarks, or with --cold-load <format> <first file> <result file> one load in this
// fresh process (LoadInFreshProcess).
int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--cold-load") {
        return ColdLoadChild(static_cast<Format>(std::atoi(argv[2])), argv[3], argv[4]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
