#pragma once
// A row of controls in a horizontal box sizer, narrower than its controls ask for, gives up
// whole pieces of itself (a field with its label, a choice with its icon) instead of
// squeezing them: a label without its field says nothing, and GTK complains on the console
// about every control given less than its least width. Which pieces show is decided before
// the row is laid out: inside the toolkit's own allocation (a window manager's resize) a
// control is allocated as soon as a layout step places it, even one a later step would hide.
#include <vector>

class wxSizer;
class wxSizerItem;

struct RowPiece {
    std::vector<wxSizerItem*> items;  // windows and spacers, shown and hidden together
    bool wanted = true;               // false: hidden at any width
};

// The width an item of a horizontal row asks for, its borders included, shown or not.
int RowItemMinWidth(const wxSizerItem& item);

// Shows the wanted pieces of `row` and hides the others, then hides wanted pieces in the
// order listed (the first gives way first) until the row asks for no more than `width`.
// The row's items in no piece keep their state. Only a piece whose state changes is touched.
// Returns the width the row's shown items ask for: above `width` only when the items in no
// piece do not fit alone.
int ShowRowPiecesThatFit(wxSizer& row, const std::vector<RowPiece>& pieces, int width);
