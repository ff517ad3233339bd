// Frame time of view 0 at 1280 x 960 with the default settings (one 2048 face, composite,
// swap), in frame-buffer and in Direct Display Mode: an empty scene, and one million points
// drawn from one vertex buffer in the face pass. The ceiling of the same run is one
// glDrawArrays of those points from that buffer into the window with no other work; every
// view figure is also reported as a multiple of it ("x_ceiling").
// The non-planar projections (Fisheye 4 faces, FisheyeB 3, Equirectangular 6, Dual Fisheye
// 6) draw the same points in every face at the default buffer sizes; the fisheye warp alone
// (its lists built) is reported against the planar frame of one face ("x_planar_frame").
//
// Needs a display: bash -c 'source scripts/common.sh; tv3_with_display build/bin/bench_ViewFrameBench'
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CommandItem.h"
#include "core/LongTaskAbort.h"
#include "bench/gui/BenchToolkit.h"
#include "core/Preference.h"
#include "core/Random15.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ExposureSettings.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "view/GLCanvasCtrl.h"
#include "view/FrameBufferObject.h"
#include "view/GLProcAddress.h"
#include "view/MainGLCanvas.h"
#include "view/ProjectionPass.h"
#include "view/StereoSettings.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr int kPoints = 1 << 20;

struct Scene {
    TimeLine_cls line;
    CameraPath_cls camera;
    AnchorPath_cls anchor;
    Preference_cls prefs;
    LightSRCCtrl_cls lights;
    StereoSettings stereo;
    ExposureSettings exposure;
    std::string memo;
    std::atomic<bool> startup{false};
    ViewServices services;
    wxFrame* frame = nullptr;
    GLCanvasCtrl_cls* bar = nullptr;
    GLuint pointBuffer = 0;
};
Scene* TheScene = nullptr;
double CeilingSeconds = 0;
// The view's camera in the window (Direct Display Mode): the ceiling draws the points with it,
// so both cover the same pixels.
double ViewModelview[16];
double ViewProjection[16];

void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

MainGLCanvas_cls* View() { return TheScene->bar->view; }

void MakeCurrent() { SharedGLContext->SetCurrent(*View()); }
void ViewFrame();

// The points: a cube of side 2 around the pivot, one float triple each.
void MakePointBuffer() {
    std::vector<float> points(static_cast<std::size_t>(kPoints) * 3);
    Random15 random(1);
    for (float& v : points) v = static_cast<float>(random.Next()) / 16383.5f - 1.0f;
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    gl.GenBuffers(1, &TheScene->pointBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, TheScene->pointBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(float)), points.data(),
                  GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// What the particle drawer will do at its simplest: the buffer's points, unlit, one call.
void DrawPoints() {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPointSize(1);
    glColor4f(1, 1, 1, 1);
    gl.BindBuffer(GL_ARRAY_BUFFER, TheScene->pointBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, kPoints);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool SetUpScene(int& argc, char** argv) {
    if (!benchgui::StartToolkit(argc, argv, "bench_ViewFrameBench")) return false;
    wxInitAllImageHandlers();
    ResetEditHistory();
    SetMainFrameExists(true);
    TheScene = new Scene;
    Scene& s = *TheScene;
    s.services.timeLine = &s.line;
    s.services.cameraPath = &s.camera;
    s.services.anchorPath = &s.anchor;
    s.services.preferences = &s.prefs;
    s.services.lights = &s.lights;
    s.services.stereo = &s.stereo;
    s.services.exposure = &s.exposure;
    s.services.startupInProgress = &s.startup;
    SharedMemoText = &s.memo;
    InitCanvasSettings("Resource/distortion.obj");

    s.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(kWidth, kHeight + 40));
    auto* column = new wxBoxSizer(wxVERTICAL);
    s.bar = new GLCanvasCtrl_cls(s.frame, s.frame, s.services, "MainGLCanvas 0", 0, VIEW_FREE);
    column->Add(s.bar, 1, wxEXPAND);
    s.frame->SetSizer(column);
    s.frame->Show();
    s.frame->Layout();
    s.bar->building = false;
    Pump(300);
    // The view's client area exactly 1280 x 960.
    const wxSize view = View()->GetClientSize();
    s.frame->SetClientSize(s.frame->GetClientSize() + wxSize(kWidth - view.x, kHeight - view.y));
    s.frame->Layout();
    Pump(300);
    View()->Redraw(true);
    Pump(500);
    if (!SharedGLContext || View()->GetClientSize() != wxSize(kWidth, kHeight)) {
        std::fprintf(stderr, "bench_ViewFrameBench: no %d x %d view (got %d x %d)\n", kWidth, kHeight,
                     View()->GetClientSize().x, View()->GetClientSize().y);
        return false;
    }
    MakeCurrent();
    MakePointBuffer();
    s.prefs.useFbo.value = 0;
    ViewFrame();
    for (int i = 0; i < 16; ++i) {
        ViewModelview[i] = TheManipulatorState.modelview[i];
        ViewProjection[i] = TheManipulatorState.projection[i];
    }
    return true;
}

// One frame of the view as its paint draws it: the scene pass, the swap, and the wait until
// the rasteriser is done.
void ViewFrame() {
    MainGLCanvas_cls* view = View();
    BeginLongTaskAbortChecks();  // as a paint does
    view->width = view->clientWidth = view->previewWidth = kWidth;
    view->height = view->clientHeight = view->previewHeight = kHeight;
    view->UpdateTimeValues();
    view->statusMessage.clear();
    view->RenderScene();
    view->SwapBuffers();
    glFinish();
}

double PlanarFrameSeconds = 0;  // the planar 1M-point frame in frame-buffer mode

void RunView(benchmark::State& state, bool fbo, bool points) {
    MakeCurrent();
    TheScene->prefs.useFbo.value = fbo ? 1 : 0;
    DrawParticlePass = points ? [](const ParticlePassCall&) { DrawPoints(); } : std::function<void(const ParticlePassCall&)>();
    ViewFrame();  // targets made outside the timing
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ViewFrame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    DrawParticlePass = nullptr;
    if (state.iterations() == 0) return;
    const double seconds = total / static_cast<double>(state.iterations());
    if (CeilingSeconds > 0) state.counters["x_ceiling"] = seconds / CeilingSeconds;
    if (fbo && points && View()->GetNonPlanarMode() == NONPLANAR_NONE) PlanarFrameSeconds = seconds;
    if (PlanarFrameSeconds > 0) state.counters["x_planar_frame"] = seconds / PlanarFrameSeconds;
}

void RunProjection(benchmark::State& state, int projection) {
    View()->SetViewDirection(VIEW_FREE, projection);
    RunView(state, true, true);
    View()->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
}

// The fisheye warp of the four faces into the composite target, its lists already built.
void BM_WarpFisheyeListsBuilt(benchmark::State& state) {
    MainGLCanvas_cls* view = View();
    MakeCurrent();
    TheScene->prefs.useFbo.value = 1;
    view->SetViewDirection(VIEW_FREE, PROJECTION_FISHEYE);
    ViewFrame();  // faces, composite target and lists made outside the timing
    ProjectionPass& pass = *SharedProjectionPass();
    FrameBufferObject* composite = view->compositeTarget;
    const double angle = view->eyeProjection.viewAngle;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        composite->Bind(false, false);
        pass.WarpFisheye(angle, composite->width, composite->height, &TheScene->stereo, 0, false, false);
        FrameBufferObject::Unbind();
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    view->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
    state.counters["list_builds"] = pass.fisheyeListBuilds;
    if (state.iterations() > 0 && PlanarFrameSeconds > 0) {
        state.counters["x_planar_frame"] = total / static_cast<double>(state.iterations()) / PlanarFrameSeconds;
    }
}

void BM_CeilingDrawArrays1M(benchmark::State& state) {
    MakeCurrent();
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(ViewProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(ViewModelview);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DrawPoints();
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0) CeilingSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CeilingDrawArrays1M)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ViewFrameEmptyFBO(benchmark::State& state) { RunView(state, true, false); }
void BM_ViewFrameEmptyDirect(benchmark::State& state) { RunView(state, false, false); }
void BM_ViewFrame1MPointsFBO(benchmark::State& state) { RunView(state, true, true); }
void BM_ViewFrame1MPointsDirect(benchmark::State& state) { RunView(state, false, true); }
BENCHMARK(BM_ViewFrameEmptyFBO)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ViewFrameEmptyDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ViewFrame1MPointsFBO)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ViewFrame1MPointsDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ViewFrame1MPointsFisheye(benchmark::State& state) { RunProjection(state, PROJECTION_FISHEYE); }
void BM_ViewFrame1MPointsFisheyeB(benchmark::State& state) { RunProjection(state, PROJECTION_FISHEYE_B); }
void BM_ViewFrame1MPointsEquirect(benchmark::State& state) { RunProjection(state, PROJECTION_EQUIRECTANGULAR); }
void BM_ViewFrame1MPointsDualFisheye(benchmark::State& state) { RunProjection(state, PROJECTION_DUAL_FISHEYE); }
BENCHMARK(BM_ViewFrame1MPointsFisheye)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ViewFrame1MPointsFisheyeB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ViewFrame1MPointsEquirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ViewFrame1MPointsDualFisheye)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WarpFisheyeListsBuilt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!SetUpScene(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
