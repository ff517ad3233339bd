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

}  // namespace tv3test
