// Frame rate of the particle drawer at 1280 x 960: 1M particles in a 100-unit box, the
// camera orbiting the box 3.6 degrees a frame, glFinish each frame, the median frame time of
// TV3_BENCH_FRAMES frames (default 100). The ceiling is one glDrawArrays of the points from
// one buffer with the same camera, drawn before every frame of each benchmark (a load that
// drifts meets both alike); every drawer figure is reported as its frame rate over the
// ceiling's ("x_ceiling_fps", the ratio of the medians) and in frames per second. Each benchmark
// checks once that the picture holds at least the lit pixels the ceiling's points light, so
// a path that draws nothing fails. Each drawer frame starts the abort checks as the view's
// paint does, so the checks between the drawer's batches cost what they cost there.
//
// Needs a display: bash -c 'source scripts/common.sh; tv3_with_display build/bin/bench_ParticleDrawBench'
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/init.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <array>
#include <memory>
#include <vector>

#include "bench/gui/BenchToolkit.h"
#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "core/Random15.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "view/GL20Functions.h"
#include "view/GLInfo.h"
#include "view/FrameBufferObject.h"
#include "view/GLProcAddress.h"
#include "view/ShaderCtrl.h"
#include "viewmodel/Pose.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr std::int32_t kCount = 1000000;

struct Scene {
    wxFrame* frame = nullptr;
    wxGLCanvas* canvas = nullptr;
    std::unique_ptr<wxGLContext> context;
    std::unique_ptr<ShaderCtrl_cls> shaders;
    std::array<std::unique_ptr<GLAttribute_cls>, 4> attributes;
    FrameAttributes pointers{};
    std::unique_ptr<SnapData_cls> snapshot;
    DrawOptionSettings options;
    Preference_cls preferences;
    std::unique_ptr<ParticleDrawer_cls> drawer;
    GLuint pointBuffer = 0;
    int frameNumber = 0;
    int ceilingLit = 0;
};
Scene* TheScene = nullptr;

int FramesWanted() {
    const char* text = std::getenv("TV3_BENCH_FRAMES");
    const int n = text ? std::atoi(text) : 100;
    return n > 0 ? n : 100;
}

// The camera of frame f: on a circle of radius 200 around the box's centre, 3.6 degrees on.
void Camera(int f, float eye[3]) {
    const double angle = f * 3.6 * 3.14159 / 180.0;
    eye[0] = static_cast<float>(50 + 200 * std::sin(angle));
    eye[1] = 50;
    eye[2] = static_cast<float>(50 + 200 * std::cos(angle));
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35, static_cast<double>(kWidth) / kHeight, 1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], 50, 50, 50, 0, 1, 0);
}

int LitPixels() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] > 0 || pixels[i + 1] > 0 || pixels[i + 2] > 0;
    return lit;
}

double Median(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// One frame of `draw` at orbit position f, cleared first and finished; its seconds.
double TimedFrame(int f, const std::function<void(const float eye[3])>& draw) {
    float eye[3];
    Camera(f, eye);
    const auto start = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(eye);
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void DrawCeiling(const float*);

// Median frame time of `draw` over the orbit. With `withCeiling` every frame is preceded by
// a ceiling frame at the same camera, so the ratio holds under a load that drifts.
void RunFrames(benchmark::State& state, const std::function<void(const float eye[3])>& draw, bool withCeiling,
               double& median, double& ceilingMedian, int& lit) {
    std::vector<double> times, ceiling;
    const int frames = FramesWanted();
    for (auto _ : state) {
        times.clear();
        ceiling.clear();
        for (int f = 0; f < frames; ++f) {
            if (withCeiling) ceiling.push_back(TimedFrame(f, DrawCeiling));
            times.push_back(TimedFrame(f, draw));
            if (f == 0) lit = LitPixels();
        }
    }
    median = Median(times);
    ceilingMedian = Median(ceiling);
    state.counters["median_ms"] = median * 1e3;
    state.counters["fps"] = median > 0 ? 1.0 / median : 0;
    state.counters["lit_pixels"] = lit;
    if (withCeiling) {
        state.counters["ceiling_ms"] = ceilingMedian * 1e3;
        if (median > 0) state.counters["x_ceiling_fps"] = ceilingMedian / median;
    }
}

void DrawCeiling(const float*) {
    Scene& s = *TheScene;
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glPointSize(2);
    glColor4f(1, 1, 1, 1);
    gl.BindBuffer(GL_ARRAY_BUFFER, s.pointBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, kCount);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

void BM_CeilingDrawArrays(benchmark::State& state) {
    Scene& s = *TheScene;
    double median = 0, unused = 0;
    int lit = 0;
    RunFrames(state, DrawCeiling, false, median, unused, lit);
    s.ceilingLit = lit;
}

// The drawer with attribute 0 set up by `configure`; `minimumLit` of the ceiling's lit pixels.
// `downSizing` k draws every k-th particle; `classify` sends them to the classified path.
void RunDrawer(benchmark::State& state, const std::function<void(GLAttribute_cls&, Preference_cls&)>& configure,
               double minimumLit, std::int32_t downSizing = 1, std::uint32_t classify = 0) {
    Scene& s = *TheScene;
    GLAttribute_cls& a = *s.attributes[0];
    a.DrawType.value = DRAW_POINT;
    a.DrawQuality.value = 0;
    a.PointSize.value = 2;
    a.RadiusType.value = 0;
    a.RadiusFactor.value = 1;
    a.texture.GasShader.value = 0;
    a.Curve(CURVE_COLOR).UseColorCurve.value = false;
    s.preferences.useDisplayList.value = 0;
    s.preferences.billboardMulti.value = 0;
    s.options.Classify.value = classify;
    s.options.DownSizing.value = downSizing;
    configure(a, s.preferences);
    // Pseudo spheres draw the texture the views bake each frame: baked once here.
    if (a.DrawType.value == DRAW_PSEUDO_SPHERE) a.BakePseudoTextures(Pose(), nullptr, 0.0, nullptr);
    // The frame's colours follow the attribute: built once, outside the timing.
    s.drawer->ReleaseFrames();
    FrameSettings settings;
    settings.classify = classify;
    DisplayedFrame = SnapFrame_cls::Build(s.snapshot.get(), s.pointers, 0.0f, downSizing, 0.0, 0, true, settings);
    ParticleAttributeSet set{};
    for (int t = 0; t < 4; ++t) set[static_cast<std::size_t>(t)] = s.attributes[static_cast<std::size_t>(t)].get();
    double median = 0, ceilingMedian = 0;
    int lit = 0;
    RunFrames(state, [&](const float eye[3]) {
        const float direction[3] = {50 - eye[0], 50 - eye[1], 50 - eye[2]};
        const float up[3] = {0, 1, 0};
        s.drawer->SetSortView(eye, direction, direction, up);
        BeginLongTaskAbortChecks();
        // As the view's particle pass: the drawer leaves depth writes as the type wants them.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        s.drawer->Draw(0, 0, false, set);
        glPopAttrib();
    }, true, median, ceilingMedian, lit);
    s.options.Classify.value = 0;
    s.options.DownSizing.value = 1;
    if (lit < minimumLit * s.ceilingLit) {
        state.SkipWithError("the picture holds too few lit pixels: the path drew (almost) nothing");
    }
}

void OneColour(GLAttribute_cls&, Preference_cls&) {}
void ByCurve(GLAttribute_cls& a, Preference_cls&) {
    a.Curve(CURVE_COLOR).UseColorCurve.value = true;
    a.Curve(CURVE_COLOR).DependType.value = DEPEND_VALUE1;
}

void BM_PointsOneColourDirect(benchmark::State& state) { RunDrawer(state, OneColour, 0.9); }
void BM_PointsOneColourDisplayList(benchmark::State& state) {
    RunDrawer(state, [](GLAttribute_cls&, Preference_cls& p) { p.useDisplayList.value = 1; }, 0.9);
}
void BM_PointsOneColourBuffers(benchmark::State& state) {
    RunDrawer(state, [](GLAttribute_cls&, Preference_cls& p) { p.useDisplayList.value = 2; }, 0.9);
}
// Points of one colour from the index list in few calls (every fourth particle, 250,000,
// which the GL takes at once), at the point size the argument gives.
void BM_PointsOneColourIndexed(benchmark::State& state) {
    const auto size = static_cast<std::uint32_t>(state.range(0));
    RunDrawer(state, [size](GLAttribute_cls& a, Preference_cls&) { a.PointSize.value = size; }, 0.2, 4);
}
// Points sent one by one (a colour each) at the point size the argument gives.
void BM_PointsCurveDirectSized(benchmark::State& state) {
    const auto size = static_cast<std::uint32_t>(state.range(0));
    RunDrawer(state, [size](GLAttribute_cls& a, Preference_cls& p) {
        ByCurve(a, p);
        a.PointSize.value = size;
    }, 0.9);
}
void BM_PointsCurveDirect(benchmark::State& state) { RunDrawer(state, ByCurve, 0.9); }
void BM_PointsCurveDisplayList(benchmark::State& state) {
    RunDrawer(state, [](GLAttribute_cls& a, Preference_cls& p) { ByCurve(a, p); p.useDisplayList.value = 1; }, 0.9);
}
void BM_PointsCurveBuffers(benchmark::State& state) {
    RunDrawer(state, [](GLAttribute_cls& a, Preference_cls& p) { ByCurve(a, p); p.useDisplayList.value = 2; }, 0.9);
}
void Billboards(benchmark::State& state, std::uint32_t quality, bool workers) {
    RunDrawer(state, [&](GLAttribute_cls& a, Preference_cls& p) {
        a.DrawType.value = DRAW_BILLBOARD;
        a.DrawQuality.value = quality;
        a.RadiusFactor.value = 1.0f;
        p.billboardMulti.value = workers ? 1 : 0;
    }, 0.9);
}
void BM_BillboardsLowChunks(benchmark::State& state) { Billboards(state, 0, false); }
void BM_BillboardsLowWorkers(benchmark::State& state) { Billboards(state, 0, true); }
void BM_BillboardsMiddleChunks(benchmark::State& state) { Billboards(state, 1, false); }
void BM_BillboardsMiddleWorkers(benchmark::State& state) { Billboards(state, 1, true); }
// Pseudo spheres with the point-sprite program: as GL points where they fit the GL's point
// sizes (all of them here), and all as the program's squares, as before points were used.
void PseudoSphereSprites(benchmark::State& state, bool asPoints) {
    TheScene->drawer->spritesAsPoints = asPoints;
    TheScene->drawer->counters = ParticleDrawCounters{};
    RunDrawer(state, [](GLAttribute_cls& a, Preference_cls&) {
        a.DrawType.value = DRAW_PSEUDO_SPHERE;
        a.texture.GasShader.value = 4;
        a.RadiusFactor.value = 1.0f;
    }, 0.9);
    const ParticleDrawCounters& counted = TheScene->drawer->counters;
    state.counters["point_share"] =
        static_cast<double>(counted.spritePoints) / std::max<double>(1, counted.spritePoints + counted.spriteSquares);
    TheScene->drawer->spritesAsPoints = true;
}
void BM_PseudoSphereSprites(benchmark::State& state) { PseudoSphereSprites(state, true); }
void BM_PseudoSphereSpritesAsSquares(benchmark::State& state) { PseudoSphereSprites(state, false); }
// Meshes: every thousandth particle as a Low sphere (placing a mesh costs a thousand points'
// time), one material for all, in a headlight.
void BM_SpheresLow(benchmark::State& state) {
    glEnable(GL_LIGHT0);
    RunDrawer(state, [](GLAttribute_cls& a, Preference_cls&) {
        a.DrawType.value = DRAW_SPHERE;
        a.RadiusFactor.value = 1.0f;
    }, 0.5, 1000);
    glDisable(GL_LIGHT0);
}
// The classified path (Classify= 1, every particle of type 0): per-particle points, and
// squares sent in immediate mode.
void BM_ClassifiedPoints(benchmark::State& state) {
    RunDrawer(state, [](GLAttribute_cls&, Preference_cls&) {}, 0.9, 1, 1);
}
// The same at the point size the argument gives: large points the GL fills far more slowly
// than they are sent.
void BM_ClassifiedPointsSized(benchmark::State& state) {
    const auto size = static_cast<std::uint32_t>(state.range(0));
    RunDrawer(state, [size](GLAttribute_cls& a, Preference_cls&) { a.PointSize.value = size; }, 0.9, 1, 1);
}
void BM_ClassifiedBillboards(benchmark::State& state) {
    RunDrawer(state, [](GLAttribute_cls& a, Preference_cls&) {
        a.DrawType.value = DRAW_BILLBOARD;
        a.RadiusFactor.value = 1.0f;
    }, 0.9, 1, 1);
}

BENCHMARK(BM_CeilingDrawArrays)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PointsOneColourDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PointsOneColourDisplayList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PointsOneColourBuffers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PointsOneColourIndexed)->Arg(2)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PointsCurveDirectSized)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PointsCurveDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PointsCurveDisplayList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PointsCurveBuffers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BillboardsLowChunks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BillboardsLowWorkers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BillboardsMiddleChunks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BillboardsMiddleWorkers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PseudoSphereSprites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PseudoSphereSpritesAsSquares)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SpheresLow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ClassifiedPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ClassifiedPointsSized)->Arg(16)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ClassifiedBillboards)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

bool SetUpScene(int& argc, char** argv) {
    if (!benchgui::StartToolkit(argc, argv, "bench_ParticleDrawBench")) return false;
    TheScene = new Scene;
    Scene& s = *TheScene;
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).Stencil(8).EndList();
    s.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(kWidth, kHeight));
    s.canvas = new wxGLCanvas(s.frame, attributes, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight));
    s.frame->SetClientSize(kWidth, kHeight);
    s.frame->Show();
    s.context = std::make_unique<wxGLContext>(s.canvas);
    for (int i = 0; i < 200 && !(s.canvas->IsShownOnScreen() && s.context->SetCurrent(*s.canvas)); ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(10);
    }
    if (!s.context->SetCurrent(*s.canvas)) {
        std::fprintf(stderr, "bench_ParticleDrawBench: no GL context\n");
        return false;
    }
    glproc::SharedEntryPoints().Load(glproc::GLCapabilities::FromCurrentContext());
    LoadGL20Functions();
    TheGLInfo().Collect();
    s.shaders = std::make_unique<ShaderCtrl_cls>();
    s.shaders->RegisterPrograms(nullptr, true);
    s.shaders->inUse = true;
    TheShaderCtrl = s.shaders.get();
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    FrameBufferObject::CheckSupport();

    for (int t = 0; t < 4; ++t) {
        s.attributes[static_cast<std::size_t>(t)] = std::make_unique<GLAttribute_cls>(nullptr, 0, t);
        s.pointers[static_cast<std::size_t>(t)] = s.attributes[static_cast<std::size_t>(t)].get();
    }
    s.snapshot = std::make_unique<SnapData_cls>();
    s.snapshot->Kind = SNAP_INTERPOLATION_STEP;
    s.snapshot->Allocate(kCount);
    Random15 random(1);
    for (std::int64_t i = 0; i < 3 * static_cast<std::int64_t>(kCount); ++i) {
        s.snapshot->Positions[i] = static_cast<float>(random.Next()) * (100.0f / 32767.0f);
    }
    for (std::int32_t i = 0; i < kCount; ++i) {
        if (s.snapshot->Radius) s.snapshot->Radius[i] = 0.1f;
        if (s.snapshot->Value1) s.snapshot->Value1[i] = static_cast<float>(random.Next()) / 32767.0f;
    }
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    gl.GenBuffers(1, &s.pointBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, s.pointBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(12) * kCount, s.snapshot->Positions.get(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);

    s.options.InitConfig();
    s.options.Classify.value = 0;
    s.options.SortOrder.value = 0;
    s.drawer = std::make_unique<ParticleDrawer_cls>();
    s.drawer->services.drawOptions = &s.options;
    s.drawer->services.preferences = &s.preferences;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!SetUpScene(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
