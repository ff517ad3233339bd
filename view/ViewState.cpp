#include "view/ViewState.h"

#include <wx/glcanvas.h>

bool NumericEntryActive = false;
int ManipulatorMode = 0;
int DragAxisLock = -1;
bool PaintInProgress = false;
ViewCommandTarget* MainView = nullptr;
wxGLContext* SharedGLContext = nullptr;
wxGLCanvas* SharedGLCanvas = nullptr;

bool MakeSharedGLContextCurrent() {
    if (!SharedGLContext || !SharedGLCanvas) return false;
    return SharedGLContext->SetCurrent(*SharedGLCanvas);
}
