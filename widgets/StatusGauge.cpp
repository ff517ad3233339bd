/*
 * Draws a framed bar whose filled part follows value over range. Both setters keep the value
 * within 0 and the range, so set the range first: a value above the old range is cut at once.
 */
#include "widgets/StatusGauge.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

StatusGauge::StatusGauge(wxWindow* parent, int range, const wxString& name)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, name), range_(std::max(range, 0)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &StatusGauge::OnPaint, this);
}

void StatusGauge::SetValue(int value) {
    value = std::clamp(value, 0, range_);
    if (value == value_) return;
    value_ = value;
    Refresh(false);
}

void StatusGauge::SetRange(int range) {
    range_ = std::max(range, 0);
    value_ = std::min(value_, range_);
    Refresh(false);
}

// Update runs a pending paint before it returns, so an unchanged paint count means that OnPaint
// was not reached.
bool StatusGauge::RepaintNow() {
    const int before = paints_;
    Refresh(false);
    Update();
    return paints_ != before;
}

void StatusGauge::OnPaint(wxPaintEvent&) {
    ++paints_;
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int inner = std::max(size.x - 2, 0);
    // Multiplied in 64 bits before dividing, so large ranges cannot overflow: inner 100, value 1
    // and range 3 fill 33 pixels.
    const int filled = range_ > 0 ? static_cast<int>(static_cast<long long>(inner) * value_ / range_) : 0;
    if (filled > 0 && size.y > 2) {
        const wxColour fill = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        dc.SetPen(wxPen(fill));
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(1, 1, filled, size.y - 2);
    }
}
