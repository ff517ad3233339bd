#pragma once
// What the user sees of a window: its screen rectangle read from the X server, whoever drew
// it (GL swap or toolkit). A wxScreenDC blitted a second time in one process gives back the
// picture of the first blit (the toolkit keeps its copy of the root window), so tests that
// look at the screen more than once read it here.
#include <wx/image.h>

class wxWindow;

namespace tv3test {

// An invalid image when the screen cannot be read.
wxImage CaptureScreenRect(const wxRect& rect);
wxImage CaptureWindow(wxWindow* window);

// The rectangle on the screen, in the device pixels the X server counts, of the innermost
// native window under the middle of `window` (a GL canvas has one of its own). On a scaled
// desktop the toolkit's logical screen positions lose the odd device pixel; this does not.
// Empty when the screen cannot be read.
wxRect NativeScreenRect(const wxWindow* window);

}  // namespace tv3test
