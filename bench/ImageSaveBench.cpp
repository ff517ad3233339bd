// The image writers at 1920 x 1080 from a view's 2048 x 2048 texture: frames per second of
// one writer (PNG, OpenEXR half PIZ, OpenEXR float ZIP), and a 100-frame run through the
// four-slot ring with and without waiting for each writer. The GPU read is stood in for by
// a copy of the texture's bytes into the writer's buffer (what the pixel-pack read ends in).
#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "view/ImageSaveSettings.h"
#include "view/ThreadHDRISave.h"
#include "view/ThreadSave.h"

namespace {

constexpr int kEdge = 2048, kWidth = 1920, kHeight = 1080;

void StartToolkit() {
    static wxInitializer toolkit;
    static bool handlers = [] {
        wxImage::AddHandler(new wxPNGHandler);
        return true;
    }();
    (void)handlers;
}

std::string BenchFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tv3-bench-images";
    std::filesystem::create_directories(folder);
    return folder.string();
}

const std::vector<unsigned char>& ByteTexture() {
    static const std::vector<unsigned char> texture = [] {
        std::vector<unsigned char> t(static_cast<size_t>(kEdge) * kEdge * 3);
        for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<unsigned char>((i * 7 + i / 6000) & 0xff);
        return t;
    }();
    return texture;
}

const std::vector<float>& FloatTexture() {
    static const std::vector<float> texture = [] {
        std::vector<float> t(static_cast<size_t>(kEdge) * kEdge * 3);
        for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>((i % 5000) * 0.001);
        return t;
    }();
    return texture;
}

void WaitFlag(const std::atomic<bool>& flag) {
    while (!flag.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// One PNG request as a sequence frame makes it: the writer's buffers, the texture's bytes,
// run in the ring's current slot. Returns the seconds spent copying.
double RequestPng(ImageSaveSettings& settings, const std::string& path) {
    SaveSlotRing& ring = settings.imageRing;
    ring.WaitCurrentSlot();
    auto* writer = new ThreadSave_cls;
    writer->Start(&ring.done[ring.currentSlot], &settings, kWidth, kHeight, path, 0, false, 0);
    const auto copyStart = std::chrono::steady_clock::now();
    std::memcpy(writer->AllocateSource(kEdge, kEdge), ByteTexture().data(), ByteTexture().size());
    const double copy = std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStart).count();
    ring.MarkCurrentInUse();
    writer->Run();
    ring.FinishRequest(settings.WaitsForWriters());
    return copy;
}

void BM_OneWriterPng(benchmark::State& state) {
    StartToolkit();
    ImageSaveSettings settings;
    settings.ImageMultiThrad.value = 0;
    const std::string path = BenchFolder() + "/one.png";
    for (auto _ : state) RequestPng(settings, path);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneWriterPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneWriterExr(benchmark::State& state) {
    StartToolkit();
    const int depthMode = static_cast<int>(state.range(0));
    const int compression = static_cast<int>(state.range(1));
    const std::string path = BenchFolder() + "/one.exr";
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::unique_ptr<float[]> buffer(new float[FloatTexture().size()]);
        std::memcpy(buffer.get(), FloatTexture().data(), FloatTexture().size() * sizeof(float));
        auto* writer = new ThreadHDRISave_cls;
        writer->Start(&done, path, std::move(buffer), kEdge, kEdge, kWidth, kHeight, 3, depthMode, compression, 0, 0);
        writer->Run();
        WaitFlag(done);
    }
    state.SetLabel(depthMode == 0 ? "half PIZ" : "float ZIP");
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneWriterExr)->Args({0, 1})->Args({1, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 frames with ImageMultiThrad=1 and then 0, in one run: speedup = time(0) / time(1),
// reported against the limit of 2.5 (on four or more cores); copy_share = the copy's part
// of the frame time with four writers.
void BM_Run100Frames(benchmark::State& state) {
    StartToolkit();
    const std::string folder = BenchFolder();
    double speedup = 0, copyShare = 0;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        double copySeconds = 0;
        for (int multi : {1, 0}) {
            ImageSaveSettings settings;
            settings.ImageMultiThrad.value = static_cast<uint32_t>(multi);
            const auto start = std::chrono::steady_clock::now();
            for (int frame = 0; frame < 100; ++frame) {
                const double copy = RequestPng(settings, folder + "/run" + std::to_string(frame % 8) + ".png");
                if (multi == 1) copySeconds += copy;
            }
            settings.imageRing.WaitAll();
            seconds[multi] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        speedup = seconds[0] / seconds[1];
        copyShare = copySeconds / seconds[1];
    }
    state.counters["speedup"] = speedup;
    state.counters["speedup_over_limit_2.5"] = speedup / 2.5;
    state.counters["copy_share"] = copyShare;
    state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_Run100Frames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
