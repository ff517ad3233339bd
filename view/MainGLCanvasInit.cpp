// The views' GL start-up: the shared part on the first frame any view draws (again after
// every view was gone), each view's own part on its first frame, and the release of the
// shared objects after the last view.
#include <wx/dcmemory.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/Platform.h"
#include "core/Preference.h"
#include "render/CanvasSettings.h"
#include "render/ExposureSettings.h"
#include "render/ShadowSettings.h"
#include "view/FrameBufferObject.h"
#include "view/GL20Functions.h"
#include "view/GLDrawUtil.h"
#include "view/GLInfo.h"
#include "view/GLMesh.h"
#include "view/GLProcAddress.h"
#include "view/GLTexture.h"
#include "view/MainGLCanvas.h"
#include "view/OverlayDrawer.h"
#include "view/ProjectionPass.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderProgram.h"
#include "view/StereoSettings.h"

// The views' shadow-cylinder lists (plain and reversed).
GLuint ShadowCylinderLists[2] = {0, 0};

namespace {

bool ShadowCylinderListsBuilt = false;
// The shared part is started (programs, projection pass, shared textures); cleared with
// the last view, whether or not its context could be made current for the deletes.
bool SharedGLReady = false;

platform::HeapPrefault& FirstTargetsHeap() {
    static platform::HeapPrefault heap;
    return heap;
}

// The storage of the targets a plain first frame makes: the face target and each eye's
// image, colour (four channels of 8 or 16 bits) and depth-stencil (4 bytes) each.
std::size_t FirstTargetsBytes(const Preference_cls* prefs, const StereoSettings* stereo) {
    if (!TheCanvasSettings || (prefs && prefs->useFbo.value == 0)) return 0;
    const std::size_t edge = static_cast<std::size_t>(TheCanvasSettings->EyeBufferEdge());
    const std::size_t colourBytes = prefs && prefs->useFbo.value != 1 ? 4 : 8;
    const std::size_t targets = 1 + (stereo ? stereo->EyePassCount() : 1);
    return targets * edge * edge * (colourBytes + 4);
}

// Resources sit next to the executable (next to the shader sources' folder in tests).
wxString ResourcePath(const char* relative) {
    const std::string base = TheShaderCtrl ? TheShaderCtrl->baseFolder : DefaultShaderBaseFolder();
    return wxString::FromUTF8((std::filesystem::path(base) / relative).string());
}

void LoadSharedTexture(GLTexture& texture, const char* relative) {
    texture.wrap = GL_REPEAT;
    texture.minFilter = texture.magFilter = GL_LINEAR;
    if (relative) texture.LoadFile(ResourcePath(relative), false);
}

void InitSharedGL(wxWindow* view, ExposureSettings* exposure) {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    gl.Load(glproc::GLCapabilities::FromCurrentContext());
    InitGlutOnce();
    FrameBufferObject::CheckSupport();
    ReportGLError("INITIALISE FBO");

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (!SymbolListsBuilt) {
        WireCubeList = BuildSymbolList(0);
        AxisCrossList = BuildSymbolList(2);
        BuildSymbolList(3);
        ArrowHeadList = BuildArrowHeadList();
        SymbolListsBuilt = true;
    }
    if (!ShadowCylinderListsBuilt) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            ShadowCylinderLists[reversed] = glGenLists(1);
            glNewList(ShadowCylinderLists[reversed], GL_COMPILE);
            DrawShadowCylinderArrays(reversed == 1, 0.0f, 0.0f, 20.0f);
            glEndList();
        }
        ShadowCylinderListsBuilt = true;
    }
    glPopAttrib();
    ReportGLError("INITIALISE PRIMITIVES");

    TheGLInfo().Collect();
    ReportGLError("INITIALIZE GLINFO");
    // The second group of entry points came with the first (one table, one load).
    ReportGLError("INITIALIZE SHADER BEGIN");

    const bool shaderSupport = LoadGL20Functions() == 0;
    if (exposure) exposure->InitShader(shaderSupport);
    InitShadowSettings();
    if (TheShaderCtrl) TheShaderCtrl->RegisterPrograms(view, shaderSupport);
    ReportGLError("INITIALIZE GLATTRIB SHADER");

    BuildCircleAndIndexBuffers();

    glEnable(GL_TEXTURE_2D);
    MakeOverlayTextures();
    LoadSharedTexture(WhiteTexture, "Resource/White.png");
    LoadSharedTexture(DefaultMaskTexture, "Resource/DefaultMask.png");
    LoadSharedTexture(CheckerboardTexture, "Resource/Checkerboard.png");
    // ManipulatorMode order: move, scale, rotate.
    ManipulatorIcons[0].Load(ResourcePath("ICONS/Translation.png"));
    ManipulatorIcons[1].Load(ResourcePath("ICONS/Scale.png"));
    ManipulatorIcons[2].Load(ResourcePath("ICONS/Rotation.png"));
    glDisable(GL_TEXTURE_2D);
    if (gl.ClampColor) {
        gl.ClampColor(GL_CLAMP_READ_COLOR, GL_FALSE);
        gl.ClampColor(GL_CLAMP_VERTEX_COLOR, GL_FALSE);
        gl.ClampColor(GL_CLAMP_FRAGMENT_COLOR, GL_FALSE);
    }
}

}  // namespace

void MainGLCanvas_cls::InitGL() {
    if (glReady) return;
    if (!SharedGLReady) {
        // The first frame's targets are made in heap faulted in meanwhile.
        FirstTargetsHeap().Start(FirstTargetsBytes(services.preferences, services.stereo));
        EnsureSharedViewObjects(ResourcePath("Resource/distortion.obj").utf8_string());
        EnsureProjectionPass();
        InitSharedGL(this, services.exposure);
        SharedGLReady = true;
    }
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glLineStipple(2, 0xAAAA);
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    mouseInput = std::make_unique<MouseInput>();
    if (TheCanvasSettings) {
        for (int kind = 0; kind < 3; ++kind) manipulatorSet.manipulators[kind] = &TheCanvasSettings->manipulators[kind];
    }
    glDepthFunc(GL_LEQUAL);
    glReady = true;
    ReportGLError("INITIALISE END");
}

void FinishFirstTargetsHeap() { FirstTargetsHeap().Finish(); }

void BuildFisheyeGridTexture() {
    // Drawn the first time a fisheye view shows its grid (again after the shared objects
    // were released), not at every program start.
    if (FisheyeGridTexture.Name() != 0) return;
    FisheyeGridTexture.wrap = GL_REPEAT;
    FisheyeGridTexture.minFilter = FisheyeGridTexture.magFilter = GL_LINEAR;
    const int edge = 1024;
    const double centre = 512.0;
    wxMemoryDC& dc = FisheyeGridTexture.BeginDrawing(edge, edge);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(*wxWHITE, 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    auto point = [centre](double radius, int degrees) {
        const double a = degrees * 3.14159 / 180.0;
        return wxPoint(static_cast<int>(centre + radius * std::cos(a)), static_cast<int>(centre + radius * std::sin(a)));
    };
    bool first = true;
    for (double r = 1.0; r > 0.0; r -= 0.11111111111111112) {
        const double radius = centre * (first ? 0.997 : r);
        first = false;
        wxPoint ring[73];
        for (int i = 0; i < 73; ++i) ring[i] = point(radius, i * 5);
        dc.DrawLines(73, ring);
    }
    for (int degrees = 0; degrees <= 360; degrees += 15) {
        dc.DrawLine(wxPoint(static_cast<int>(centre), static_cast<int>(centre)), point(centre * 0.997, degrees));
    }
    FisheyeGridTexture.FinishDrawing(true);
}

void MainGLCanvas_cls::ReleaseSharedGL() {
    // The last view is still a window here: its context can be made current for the
    // deletes. The next view made starts everything again.
    // A window never realised (a view never shown) has no X window to be current on: the
    // shared textures then keep their names in the shared context, which lives on, and the
    // next start loads into them again.
    SharedGLReady = false;
    if (SharedGLContext && GetXWindow() != 0 && SharedGLContext->SetCurrent(*this)) {
        for (GLTexture* texture : {&WhiteTexture, &DefaultMaskTexture, &CheckerboardTexture, &FisheyeGridTexture}) {
            texture->DeleteTexture();
        }
        if (ProjectionPass* pass = SharedProjectionPass()) pass->ReleaseGLObjects();
        if (services.stereo) services.stereo->ReleaseGLObjects();
        ThePickState.ReleaseGLObjects();
    }
    ReleaseSharedViewObjects();
    ReleaseProjectionPass();
}

void MainGLCanvas_cls::ReleaseViewGL() {
    // Without a current context the GL names go with the context; the records are freed.
    if (SharedGLContext && GetXWindow() != 0) SharedGLContext->SetCurrent(*this);
    navigator.ReleaseGLObjects();
    FrameBufferObject::Delete(compositeTarget);
    FrameBufferObject::Delete(shadowScratchTarget);
    compositeTarget = shadowScratchTarget = nullptr;
}
