/*
 * Tracks a left-button drag over the rows of a report list and reports its end to the parent. The
 * press records the source row, motion with a button held highlights the row under the pointer,
 * and the release records the target, clears the highlight and queues a copy of the event. The row
 * fields are set before that copy is queued, so the parent can read both when it handles it.
 * Separate helpers insert and rewrite rows of text.
 */
#include "widgets/wxListCtrlEX.h"

#include <wx/artprov.h>
#include <wx/cursor.h>
#include <wx/image.h>

#include "widgets/ArtIds.h"

bool wxListCtrlEX::dragCursorShown = false;

namespace {

const wxColour kRowWhite(255, 255, 255);
const wxColour kRowHighlight(255, 255, 216);

}  // namespace

wxListCtrlEX::wxListCtrlEX(wxWindow* parent, const wxSize& size)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, size, wxLC_REPORT | wxSUNKEN_BORDER,
                 wxDefaultValidator, "listCtrl") {
    // The rows are drawn by an inner window, which is where the pointer events arrive.
    wxWindow* rows = GetTargetWindow() ? GetTargetWindow() : this;
    for (wxEventType type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
          wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK,
          wxEVT_AUX1_DOWN, wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP,
          wxEVT_AUX2_DCLICK, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW,
          wxEVT_MOUSEWHEEL, wxEVT_MAGNIFY}) {
        rows->Bind(wxEventTypeTag<wxMouseEvent>(type), &wxListCtrlEX::OnMouse, this);
    }
    Bind(wxEVT_LIST_KEY_DOWN, &wxListCtrlEX::OnListKey, this);
}

long wxListCtrlEX::RowAt(const wxPoint& point) {
    int flags = 0;
    const long row = HitTest(point, flags);
    return (flags & wxLIST_HITTEST_ONITEM) ? row : -1;
}

// Passing -1 matches no row and so turns every row white. Colours are compared first because this
// runs on each drag motion, and unchanged rows need no update.
void wxListCtrlEX::ColourRows(long highlighted) {
    const int count = GetItemCount();
    for (long row = 0; row < count; ++row) {
        const wxColour& wanted = row == highlighted ? kRowHighlight : kRowWhite;
        if (GetItemBackgroundColour(row) != wanted) SetItemBackgroundColour(row, wanted);
    }
}

void wxListCtrlEX::PostToParent(wxMouseEvent& event) {
    if (GetParent() == nullptr) return;
    wxMouseEvent copy(event);
    // The event came from the inner window, so the copy is relabelled with the list's own id and
    // object for the parent's handlers to match.
    copy.SetId(GetId());
    copy.SetEventObject(this);
    GetParent()->GetEventHandler()->QueueEvent(copy.Clone());
}

void wxListCtrlEX::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    wxWindow* rows = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (rows == nullptr) rows = this;

    if (type == wxEVT_LEFT_DOWN) {
        dragSourceRow = static_cast<int>(RowAt(event.GetPosition()));
    } else if (type == wxEVT_LEFT_UP && dragSourceRow != -1) {
        const long row = RowAt(event.GetPosition());
        // A release that hits no row counts as a drop on the last one: with 5 rows the target
        // becomes 4.
        dropTargetRow = static_cast<int>(row != -1 ? row : GetItemCount() - 1);
    }

    if (type == wxEVT_MOTION && event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        // Only the left button brings up the drag cursor, and the flag keeps it from being built
        // again on every motion.
        if (event.LeftIsDown() && !dragCursorShown) {
            const wxBitmap art = wxArtProvider::GetBitmap(wxART_DRAG_ITEM, wxART_OTHER);
            if (art.IsOk()) rows->SetCursor(wxCursor(art.ConvertToImage()));
            dragCursorShown = true;
        }
        ColourRows(RowAt(event.GetPosition()));
    } else if (dragCursorShown) {
        rows->SetCursor(wxNullCursor);
        rows->WarpPointer(event.GetX(), event.GetY());
        dragCursorShown = false;
    }

    if (type == wxEVT_LEFT_UP || type == wxEVT_LEAVE_WINDOW) ColourRows(-1);

    if (type == wxEVT_RIGHT_DOWN || type == wxEVT_LEFT_UP) {
        PostToParent(event);
        // Returning without Skip keeps these two events from the inner window's own handling; the
        // parent gets the queued copy instead.
        return;
    }
    event.Skip();
}

void wxListCtrlEX::OnListKey(wxListEvent& event) {
    if (GetParent()) GetParent()->GetEventHandler()->QueueEvent(event.Clone());
}

long wxListCtrlEX::InsertRow(const std::vector<wxString>& texts) {
    if (texts.empty()) return -1;
    long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row == -1) row = GetItemCount();
    // Inserting pushes the selected row down: with row 2 selected, the new row becomes 2 and the
    // old one 3.
    row = InsertItem(row, texts[0]);
    if (row == -1) return -1;
    SetItemData(row, 0);
    for (size_t column = 1; column < texts.size(); ++column) {
        SetItem(row, static_cast<long>(column), texts[column]);
    }
    return row;
}

// Text 0 goes to column 0, text 1 to column 1 and so on; columns beyond the given texts keep what
// they had.
void wxListCtrlEX::SetRowTexts(long row, const std::vector<wxString>& texts) {
    for (size_t column = 0; column < texts.size(); ++column) {
        SetItem(row, static_cast<long>(column), texts[column]);
    }
}
