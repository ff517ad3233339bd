/*
 * Draws a row of icon cells and turns clicks into a selection. Construction and later icon changes
 * both go through SetIcons, which sets the cell count that painting and hit testing share. A click
 * changes the selection, queues a notice to the parent and asks for a repaint.
 */
#include "widgets/IconSelector.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

namespace {
constexpr int kTextHeight = 14;
}

IconSelector_cls::IconSelector_cls(wxWindow* parent, wxWindowID, int selectedIndex, int cellCount,
                                   const wxImageList* icons, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, wxID_ANY, pos, size, wxNO_BORDER | wxTAB_TRAVERSAL, "panel"),
      selected(selectedIndex),
      count(cellCount),
      imageList(16, 16, true, 1) {
    forwardMode = 1;
    SetBackgroundColour(wxColour(216, 216, 216));
    // wxAutoBufferedPaintDC needs this style; the paint handler fills the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &IconSelector_cls::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &IconSelector_cls::OnLeftDown, this);
    SetIcons(icons);
}

void IconSelector_cls::SetIcons(const wxImageList* icons) {
    imageList.RemoveAll();
    // Null icons give an empty row: count is 0 and no click selects.
    const int n = icons ? icons->GetImageCount() : 0;
    for (int i = 0; i < n; ++i) imageList.Add(icons->GetBitmap(i));
    count = n;
    Refresh(false);
}

wxString IconSelector_cls::CounterText() const { return wxString::Format("%d/%d", selected, count); }

void IconSelector_cls::OnPaint(wxPaintEvent& event) {
    event.Skip();
    wxAutoBufferedPaintDC dc(this);
    if (clientWidth_ < 0) {
        const wxSize client = GetClientSize();
        clientWidth_ = client.x;
        clientHeight_ = client.y;
    }
    dc.SetBackground(wxBrush(wxColour(216, 216, 216)));
    dc.Clear();
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetPen(*wxTRANSPARENT_PEN);

    const int top = (clientHeight_ - 20) / 2;
    dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
    dc.DrawRectangle(0, top, count * kCellWidth, 20);
    const int images = imageList.GetImageCount();
    for (int i = 0; i < count; ++i) {
        // Icons sit 2 pixels inside their cell: cell 3 starts at 60, its icon at 62.
        const int x = 2 + kCellWidth * i;
        dc.SetBrush(wxBrush(wxColour(255, 255, 0)));
        if (i == selected) dc.DrawRectangle(x - 2, top, 20, 20);
        if (images == 1) {
            imageList.Draw(0, dc, x, top + 2, wxIMAGELIST_DRAW_TRANSPARENT);
        } else if (images == count) {
            imageList.Draw(i, dc, x, top + 2, wxIMAGELIST_DRAW_TRANSPARENT);
        }
    }
    dc.SetTextForeground(*wxBLACK);
    // Near the right edge unless the cells reach that far: width 200 gives x 176 with 5 cells, 204
    // with 10.
    dc.DrawText(CounterText(), std::max(clientWidth_ - 24, count * kCellWidth + 4), (20 - kTextHeight) / 2);
}

void IconSelector_cls::OnLeftDown(wxMouseEvent& event) {
    const int cell = event.GetX() / kCellWidth;
    // Division truncates toward zero, so x = -5 would give cell 0; hence the test on x itself.
    // With 3 cells, x = 45 picks cell 2 and x = 60 is ignored.
    if (event.GetX() < 0 || cell >= count) return;
    selected = cell;
    if (GetParent()) {
        wxCommandEvent notice(wxEVT_COMBOBOX, GetId());
        notice.SetEventObject(this);
        GetParent()->GetEventHandler()->QueueEvent(notice.Clone());
    }
    Refresh(false);
}
