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

// Lays a notebook page out at no less than its best width and returns its best size. A page
// never shown is still a few pixels wide, and laid out at that width its rows would be
// squeezed below what the toolkit can draw (pages that do not lay out by themselves keep it).
wxSize LayOutAtBestWidth(wxWindow* page);
