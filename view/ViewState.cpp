/*
 * Holds the single instances of the state the views share, with the values that apply before any
 * view has painted, and makes the shared GL context current on request.
 */
#include "view/ViewState.h"

#include <wx/glcanvas.h>
#include <wx/stopwatch.h>

bool NumericEntryActive = false;
int ManipulatorMode = 0;
int DragAxisLock = -1;
bool PaintInProgress = false;
ViewCommandTarget* MainView = nullptr;
wxGLContext* SharedGLContext = nullptr;
wxGLCanvas* SharedGLCanvas = nullptr;

bool MakeSharedGLContextCurrent() {
    // A canvas without an X window yet cannot take the context.
    if (!SharedGLContext || !SharedGLCanvas || SharedGLCanvas->GetXWindow() == 0) return false;
    return SharedGLContext->SetCurrent(*SharedGLCanvas);
}

bool FirstSwapDone = false;
bool TextureEditorRefreshPending = false;
std::uint32_t FrameBlendType = 0;
std::uint32_t FrameUseFBO = 0;
std::int64_t ViewLastPaintMs[5] = {};
int EyeCount = 1;
int CurrentEye = 0;
int FaceCount = 1;
int CurrentFace = 0;
bool FBOModeActive = true;

wxStopWatch& PaintStopWatch() {
    // Created, and thereby started, on the first call.
    static wxStopWatch watch;
    return watch;
}
