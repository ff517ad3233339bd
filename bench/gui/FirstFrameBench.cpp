// From the start of the program to the first frame with particles, with a 1M and a 10M
// particle project: each iteration starts this program again (--first-frame), which does
// what the program's start does (the toolkit, the core and its main frame shown), opens the
// project as the File menu's Open does, and turns the event loop until view 0 has painted
// the snapshot's particles; the parent times it from the spawn to that frame (the child
// notes the moment on the machine's monotonic clock, which both processes read).
// The limit of the same run: the load's own time (the load benchmark's fresh-process load
// of the same file, bench_LoadBench --cold-load), plus one frame (the child's next paint of
// the same scene), plus one second. x_limit = limit / start-to-first-frame (at least 1
// wanted), for an ordinary start: the GL driver's shader cache (on by default, in the
// user's cache folder; here a folder of the benchmark's own) holds what earlier starts
// compiled. x_limit_first_start is the program's first start, with that cache empty.
// Counters also give the child's own steps and the machine's one-minute load average.
//
// Needs a display and bench_LoadBench beside it:
//   bash -c 'source scripts/common.sh; tv3_with_display build/bin/bench_FirstFrameBench'
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "bench/BenchFiles.h"
#include "bench/gui/BenchToolkit.h"
#include "render/ParticleDrawer.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

std::string Folder() {
    static const std::string folder = benchfiles::MakeTempFolder("tv3firstframe");
    return folder;
}

// The load benchmark's fresh-process load reads a sequence of six names.
constexpr unsigned kNames = 6;

std::string SnapName(std::int64_t particles, unsigned i) {
    return Folder() + "/s" + std::to_string(particles) + "_000" + std::to_string(i) + ".bin";
}

// The project of the format tests (one binary sequence, the default views), pointed at a
// sequence of `particles` in the default grammar; its path, empty when it could not be made.
std::string MakeProject(std::int64_t particles) {
    static std::map<std::int64_t, std::string> made;
    // Everything written goes with the folder at exit. The folder is made before this
    // object, so it is still there when this object goes.
    static struct Cleanup {
        const std::string folder = Folder();
        ~Cleanup() {
            std::error_code ignored;
            if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
        }
    } cleanup;
    const auto found = made.find(particles);
    if (found != made.end()) return found->second;
    if (Folder().empty()) return std::string();
    for (unsigned i = 0; i < kNames; ++i) {
        const bool ok = i >= 2 ? ::symlink(SnapName(particles, i % 2).c_str(), SnapName(particles, i).c_str()) == 0
                               : benchfiles::WritePlainFile(SnapName(particles, i),
                                                            benchfiles::BinarySnapshotBytes(particles, i));
        if (!ok) return std::string();
    }
    gzFile in = gzopen(TV3_SOURCE_DIR "/tests/fixtures/formats/binary-three.kvp.gz", "rb");
    if (!in) return std::string();
    std::string text;
    char buffer[65536];
    for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    gzclose(in);
    std::istringstream lines(text);
    std::string project;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("DataLoadGrammerBody=", 0) == 0) line = "DataLoadGrammerBody=0 1 5 6 7 8";
        if (line == "binary-three_0000.bin") line = SnapName(particles, 0);
        project += line + "\n";
    }
    const std::string path = Folder() + "/first-frame-" + std::to_string(particles) + ".kvp";
    if (!benchfiles::WritePlainFile(path, project)) return std::string();
    made[particles] = path;
    return path;
}

// The environment of a program start: this one's, with the GL driver's shader cache on and
// kept in `shaderCache` (the test scripts turn the cache off for every program they run).
std::vector<std::string> StartEnvironment(const std::string& shaderCache) {
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) {
        const std::string variable = *v;
        if (variable.rfind("MESA_SHADER_CACHE_", 0) != 0) variables.push_back(variable);
    }
    variables.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache);
    return variables;
}

// Runs this folder's `program` with `args` (and `environment`, else this one's) and waits;
// false when it did not exit with 0.
bool RunSibling(const std::string& program, std::vector<std::string> args,
                std::vector<std::string> environment = {}) {
    std::string self(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) return false;
    self.resize(static_cast<std::size_t>(length));
    args.insert(args.begin(), self.substr(0, self.rfind('/') + 1) + program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environment.empty() ? environ : envp.data()) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::int64_t particles = state.range(0);
    const std::string project = MakeProject(particles);
    if (project.empty()) {
        state.SkipWithError("the project and its snapshots could not be written");
        return;
    }
    const std::string result = Folder() + "/first-frame-result";
    const std::string shaderCache = Folder() + "/shader-cache";
    const std::vector<std::string> environment = StartEnvironment(shaderCache);
    // One start: from the spawn to the child's first frame with particles (not to its exit,
    // which hands the snapshot's memory back first), and the child's own steps.
    struct Start {
        double toFrameMs = 0, frameMs = 0, coreMs = 0, openMs = 0, toParticlesMs = 0;
    };
    const auto startOnce = [&](Start& out) {
        const Clock::time_point spawn = Clock::now();
        if (!RunSibling("bench_FirstFrameBench", {"--first-frame", project, result}, environment)) return false;
        double frameAtMs = 0;
        std::ifstream(result) >> out.frameMs >> out.coreMs >> out.openMs >> out.toParticlesMs >> frameAtMs;
        out.toFrameMs = frameAtMs - std::chrono::duration<double, std::milli>(spawn.time_since_epoch()).count();
        return frameAtMs > 0;
    };
    double firstStartMs = 0, startMs = 0, loadMs = 0, frameMs = 0, coreMs = 0, openMs = 0, toParticlesMs = 0;
    for (auto _ : state) {
        // The program's first start on this machine: the driver compiles every drawing state
        // and keeps it in its shader cache. Then an ordinary start, with the cache filled.
        std::error_code ignored;
        std::filesystem::remove_all(shaderCache, ignored);
        Start first, ordinary;
        if (!startOnce(first) || !startOnce(ordinary)) {
            state.SkipWithError("the program did not reach a frame with particles");
            return;
        }
        firstStartMs += first.toFrameMs;
        startMs += ordinary.toFrameMs;
        frameMs += ordinary.frameMs;
        coreMs += ordinary.coreMs;
        openMs += ordinary.openMs;
        toParticlesMs += ordinary.toParticlesMs;
        // The load's own time, cold, in a fresh process of its own.
        if (!RunSibling("bench_LoadBench", {"--cold-load", "0", SnapName(particles, 0), result})) {
            state.SkipWithError("bench_LoadBench --cold-load failed (built beside this program?)");
            return;
        }
        double loadSeconds = 0;
        std::ifstream(result) >> loadSeconds;
        loadMs += 1000.0 * loadSeconds;
    }
    ::unlink(result.c_str());
    const double n = static_cast<double>(state.iterations());
    state.counters["start_to_frame_ms"] = startMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["frame_ms"] = frameMs / n;
    // Inside the child, from the toolkit's start: the core and its frame made, the project
    // read (LoadProject returned), the first paint with particles.
    state.counters["core_ms"] = coreMs / n;
    state.counters["open_ms"] = openMs / n;
    state.counters["to_particles_ms"] = toParticlesMs / n;
    state.counters["x_limit"] = (loadMs + frameMs + 1000.0 * n) / startMs;
    state.counters["first_start_ms"] = firstStartMs / n;
    state.counters["x_limit_first_start"] = (loadMs + frameMs + 1000.0 * n) / firstStartMs;
    state.counters["load"] = LoadAverage();
}

// The child: the program's start, the project opened, the event loop turned until view 0
// painted particles; then one more paint of the same scene, whose milliseconds go to
// `result`. Exits at once (as a stopwatch, not as the program closes).
int FirstFrameChild(int argc, char** argv, const std::string& project, const std::string& result) {
    wxSetAssertHandler(nullptr);  // as the program's release start
    if (!benchgui::StartToolkit(argc, argv, "bench_FirstFrameBench")) return 2;
    // What the program's start does before its core: numbers in the classic convention, the
    // image formats its icons come in.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    wxImage::AddHandler(new wxPNGHandler);
    const Clock::time_point start = Clock::now();
    auto* core = new AppCore;
    const double coreMs = MsSince(start);
    FrameMain_cls* frame = core->frame;
    if (!frame) return 3;
    wxTheApp->SetTopWindow(frame);
    if (frame->IsFrozen()) frame->Thaw();
    const Clock::time_point opening = Clock::now();
    frame->LoadProject(wxString::FromUTF8(project));
    const double projectMs = MsSince(opening);
    MainGLCanvas_cls* view = frame->topHalf->AllViews()[0]->view;
    const auto turn = [] {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(5);
    int painted = view->paintCounter;
    bool particles = false;
    while (!particles && Clock::now() < giveUp) {
        turn();
        if (view->paintCounter != painted) {
            painted = view->paintCounter;
            particles = DrawCount > 0;
        }
    }
    if (!particles) return 4;
    const double toParticlesMs = MsSince(start);
    const double frameAtMs = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    const Clock::time_point next = Clock::now();
    view->Redraw(true);
    while (view->paintCounter == painted && Clock::now() < giveUp) turn();
    std::ofstream(result) << MsSince(next) << "\n" << coreMs << "\n" << projectMs << "\n" << toParticlesMs << "\n"
                        << std::fixed << frameAtMs << "\n";
    std::fflush(nullptr);
    _exit(0);
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)->Arg(1000000)->Arg(10000000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The benchmarks, or with --first-frame <project> <result file> one start in this fresh
// process (FirstFrameChild).
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--first-frame") {
        int toolkitArgc = 1;
        return FirstFrameChild(toolkitArgc, argv, argv[2], argv[3]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
