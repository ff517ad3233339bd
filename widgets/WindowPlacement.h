#pragma once
// Keeping rectangles and windows inside the primary display's work area. Only the right
// and bottom edges are brought in: a rectangle first moves left (up) as far as its
// origin allows, then shrinks evenly on both sides. One sticking out to the left or top
// is left as it is.
#include <wx/gdicmn.h>

class wxBookCtrlBase;
class wxTopLevelWindow;
class wxWindow;

// Against a given work area; returns the changed rectangle, also written back.
wxRect FitRectToArea(wxRect& rect, const wxRect& area);
// Against the primary display's work area.
wxRect FitRectToDisplay(wxRect& rect);
// Moves the window so that it fits; its size is not changed.
void KeepWindowInsideDisplay(wxWindow* window);

// The toolkit centres a native dialog (the file and colour choosers) on its parent at its
// first show only; hidden, the wrapper moves it to a place it never tracked (the screen's
// corner, over the menu bar, without a window manager). Called before each later show, this
// centres it on the parent as the first show did, inside the display.
void CentreNativeDialogOnParent(wxWindow* dialog, const wxWindow* parent);

// Every page of the notebook laid out at no less than its best size (squeezed, GTK complains
// about the check boxes and spin buttons it cannot fit), and the notebook left to take its
// best size: its largest page with the tabs and borders as the toolkit draws them (a margin
// of our own falls short where the theme draws them taller, and the pages' rows are
// squeezed and cut).
void FitNotebookToPages(wxBookCtrlBase* notebook);

// Under a window manager the toolkit shows a top-level window the first time only once
// the manager has told it the size of the window's frame, and lays it out at 2 x 1 pixels
// until then, unless a window of its kind had been shown before the window was made. A
// frame of the toolkit's own with a menu bar (the log window) cannot be laid out in that
// and the toolkit complains, and a window hidden while its show waits is shown all the
// same when the answer comes; this one is shown at once instead, at the size it was given.
void ShowWithoutWaitingForFrameSize(wxTopLevelWindow* top);

// A control made with a fixed width takes the width its text needs when that is more (its
// height stays): GTK's themes draw wider than the widths the windows were laid out for,
// and a control narrower than its text shows it cut. A button is measured by its text and
// padding, not by the toolkit's default button width; a choice by its longest entry.
void KeepTextWhole(wxWindow* control);
// The same for an entry and a text it is to show whole (an entry's own best width does
// not depend on its text).
void KeepTextWhole(wxWindow* entry, const wxString& text);

// GTK styles controls only once they are shown on screen, and many then need a few pixels
// more than they asked for before. Every control below the window that was given a
// minimum width narrower than its text needs now gets that width as its minimum.
void RaiseMinWidthsToTexts(wxWindow* window);
// The same for a top-level window, which then grows to what its sizer needs now (it
// never shrinks) and is laid out.
void RefitToStyledControls(wxWindow* top);
// Does so after the window is shown and after each page change of its notebooks, once the
// toolkit has styled what came on screen (kStylingDelayMs later).
void RefitWhenStyled(wxWindow* top);
constexpr int kStylingDelayMs = 100;
