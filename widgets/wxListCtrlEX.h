#pragma once
// The program's list control: a report list whose rows can be dragged to a new place.
// It never moves rows itself: the left-button release (posted to the parent with the
// list's id) tells the owner the source and target rows, and the owner moves its
// entries and resets dragSourceRow to -1. Right presses go to the parent too (context
// menus), and so do the list's key events.
#include <wx/listctrl.h>

#include <vector>

class wxListCtrlEX : public wxListCtrl {
public:
    wxListCtrlEX(wxWindow* parent, const wxSize& size);

    // Inserts a row holding one text per column before the first selected row, or at
    // the end when none is selected. Returns the row, -1 for an empty list of texts.
    long InsertRow(const std::vector<wxString>& texts);
    void SetRowTexts(long row, const std::vector<wxString>& texts);

    int dragSourceRow = -1;  // row pressed with the left button, -1 when none
    int dropTargetRow = -1;  // row under the release after a press on a row

    // Shared by every list control: the drag cursor is shown.
    static bool dragCursorShown;

private:
    void OnMouse(wxMouseEvent& event);
    void OnListKey(wxListEvent& event);
    long RowAt(const wxPoint& point);
    void ColourRows(long highlighted);
    void PostToParent(wxMouseEvent& event);
};
