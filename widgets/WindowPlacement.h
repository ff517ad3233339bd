#pragma once
// Keeping rectangles and windows inside the primary display's work area. Only the right
// and bottom edges are brought in: a rectangle first moves left (up) as far as its
// origin allows, then shrinks evenly on both sides. One sticking out to the left or top
// is left as it is.
#include <wx/gdicmn.h>

class wxWindow;

// Against a given work area; returns the changed rectangle, also written back.
wxRect FitRectToArea(wxRect& rect, const wxRect& area);
// Against the primary display's work area.
wxRect FitRectToDisplay(wxRect& rect);
// Moves the window so that it fits; its size is not changed.
void KeepWindowInsideDisplay(wxWindow* window);
