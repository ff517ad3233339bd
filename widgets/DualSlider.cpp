/*
 * Draws two handles on one track and lets the user drag either, or type the range and both values
 * into a dialog after a double-click. Values are kept as integers, and XOfValue and ValueOfX
 * convert between them and pixels. A drag opens a command block on left-down, posts a scroll event
 * to the parent for each changed value, and ends on left-up or loss of the capture, when EndDrag
 * has the block closed behind the queued events.
 */
#include "widgets/DualSlider.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstdio>

#include "core/CommandItem.h"
#include "core/SaturatingCast.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputItem.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/MouseEventTypes.h"

DualSlider_cls::DualSlider_cls(wxWindow* parent, MultiInputItem* formItem, wxWindowID, int low, int high,
                               int minimum, int maximum, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, wxID_ANY, pos, size, wxNO_BORDER, "panel"),
      item(formItem),
      minValue(minimum),
      maxValue(maximum) {
    values[0] = low;
    values[1] = high;
    SetBackgroundColour(wxColour("WHEAT"));
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Keys typed on it are consumed and reach nobody.
    Bind(wxEVT_KEY_DOWN, [](wxKeyEvent&) {});
    Bind(wxEVT_PAINT, &DualSlider_cls::OnPaint, this);
    for (const auto& type : AllMouseEventTypes()) Bind(type, &DualSlider_cls::OnMouse, this);
    // Losing the capture has to end the drag as a release does, or the command block would stay
    // open.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(); });
}

DualSlider_cls::~DualSlider_cls() {
    // A control that goes in the middle of a drag must not leave its block open.
    if (dragging) CloseComBlock("");
}

// The track is inset by 5 pixels at each end. For a range of 0 to 100 and a width of 210, value 25
// lands at 200 * 0.25 + 5 = 55. Equal ends would divide by zero, so they map to the left end.
int DualSlider_cls::XOfValue(int value, int width) const {
    if (maxValue == minValue) return 5;
    const float x = static_cast<float>(width - 10) * (static_cast<float>(value) - static_cast<float>(minValue)) /
                        (static_cast<float>(maxValue) - static_cast<float>(minValue)) + 5.0f;
    return SaturatingCast<int>(x);
}

// The inverse of XOfValue: with the same range and width, x = 55 gives 100 * 50 / 200 = 25. A
// pointer left of the track, x = 0, gives -2.5 and is clamped to 0. A panel of 10 pixels or less
// has no track and yields the minimum.
int DualSlider_cls::ValueOfX(int x, int width) const {
    int value = minValue;
    if (width > 10) {
        const double v =
            (static_cast<double>(maxValue) - minValue) * (x - 5) / (width - 10) + static_cast<double>(minValue);
        value = SaturatingCast<int>(v);
    }
    // The ends may be stored in either order, and std::clamp needs its lower bound first.
    return std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

wxString DualSlider_cls::LabelOf(int handle) const {
    char text[64];
    if (floatLabels) {
        std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(values[handle]) / EffectiveScale());
    } else {
        std::snprintf(text, sizeof text, "%d", values[handle]);
    }
    return wxString::FromUTF8(text);
}

void DualSlider_cls::OnPaint(wxPaintEvent& event) {
    event.Skip();
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    const int w = client.x;
    paintedWidth = client.x;
    paintedHeight = client.y;

    dc.SetBackground(wxBrush(wxColour(191, 216, 216)));
    dc.Clear();

    const wxColour grey(128, 128, 128);
    dc.SetPen(wxPen(grey));
    dc.SetBrush(wxBrush(grey));
    dc.DrawRectangle(5, 7, w - 10, 3);
    dc.SetPen(wxPen(wxColour(192, 192, 192)));
    dc.DrawRectangle(6, 8, w - 11, 2);

    dc.SetPen(wxPen(grey));
    dc.SetBrush(*wxWHITE_BRUSH);
    const int s = EffectiveScale();
    // One mark for each whole display unit from 0 up: with a scale of 100 and a maximum of 250 the
    // marks stand at 0, 100 and 200.
    for (int i = 0; i <= maxValue / s; ++i) {
        dc.DrawRectangle(XOfValue(i * s, w) - 1, 7, 3, 3);
    }

    const bool enabled = IsEnabled();
    const wxPoint triangle[3] = {wxPoint(0, 0), wxPoint(-5, 10), wxPoint(5, 10)};
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Smaller());
    for (int handle = 0; handle < 2; ++handle) {
        const int x = XOfValue(values[handle], w);
        const bool active = handle == activeHandle;
        if (enabled) {
            dc.SetPen(wxPen(active ? *wxRED : *wxBLACK));
            dc.SetBrush(handle == 0 ? *wxBLACK_BRUSH : *wxWHITE_BRUSH);
        } else {
            dc.SetPen(wxPen(grey));
            dc.SetBrush(wxBrush(grey));
        }
        dc.DrawPolygon(3, triangle, x, 8, wxODDEVEN_RULE);
        dc.SetTextForeground(enabled ? (active ? *wxRED : *wxBLACK) : grey);
        // The label turns inward, to the right of a handle in the left half and to the left of one
        // in the right half, away from the nearer edge.
        dc.DrawText(LabelOf(handle), x <= w / 2 ? x + 8 : x - 32, 8);
    }
}

// The event carries position 0 and not the new value, so a receiver has to read the values from
// the control.
void DualSlider_cls::NotifyParent() {
    if (!GetParent()) return;
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, GetId(), 0, wxHORIZONTAL);
    release.SetEventObject(this);
    GetParent()->GetEventHandler()->QueueEvent(release.Clone());
}

void DualSlider_cls::EndDrag() {
    // A release and a lost capture can both lead here; the check lets only the first one close the
    // block.
    if (!dragging) return;
    dragging = false;
    activeHandle = -1;
    NotifyParent();
    // The form applies the posted notifications later; the block closes after the last of
    // them (the parent's queue is first in, first out), so the whole drag undoes as one.
    if (wxWindow* parent = GetParent()) {
        // The call is queued on the parent and captures nothing, so it still runs if the slider is
        // destroyed in the meantime.
        parent->GetEventHandler()->CallAfter([] { CloseComBlock(""); });
    } else {
        CloseComBlock("");
    }
}

void DualSlider_cls::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    // Hit tests use the width of the last paint, so they match the handles the user sees.
    const int width = paintedWidth > 0 ? paintedWidth : GetClientSize().x;
    if (type == wxEVT_LEFT_DCLICK) EditRange(event.GetX(), event.GetY());
    if (type == wxEVT_LEFT_DOWN) {
        activeHandle = -1;
        for (int handle = 0; handle < 2; ++handle) {
            const int x = XOfValue(values[handle], width);
            if (event.GetX() > x - 4 && event.GetX() < x + 4) activeHandle = handle;  // high wins
        }
        // A further left-down during a drag must not open a second block, since EndDrag closes
        // only one.
        if (activeHandle != -1 && !dragging) {
            if (!HasCapture()) CaptureMouse();
            dragging = true;
            OpenComBlock("");
        }
    }
    if (type == wxEVT_MOTION && event.ButtonIsDown(wxMOUSE_BTN_ANY) && activeHandle != -1) {
        const int value = ValueOfX(event.GetX(), width);
        // Motion that stays within the same value posts nothing.
        if (value != values[activeHandle]) {
            values[activeHandle] = value;
            NotifyParent();
            Refresh(true);
            FlushRefreshFlags();
        }
    }
    if (type == wxEVT_LEFT_UP && dragging) {
        if (HasCapture()) ReleaseMouse();
        EndDrag();
    }
    event.Skip();
    Refresh(false);
}

void DualSlider_cls::EditRange(int x, int y) {
    const int s = EffectiveScale();
    double low = static_cast<double>(values[0]) / s;
    double high = static_cast<double>(values[1]) / s;
    // The ends are shown in whole units.
    double minimum = minValue / s;
    double maximum = maxValue / s;

    const wxPoint at = GetScreenPosition() + wxPoint(x - 40, y - 20);
    MultiInputDialog_cls dialog(this, wxID_ANY, item ? item->label : wxString(), at);
    MultiInputPanel_cls* form = dialog.panel;
    form->labelWidth = 60;
    form->AddRow(2, wxGetTranslation("Min/Max"));
    // The items receive the addresses of these locals, which are read back after OK, so the locals
    // must outlive the dialog. They are declared before it and therefore destroyed after it.
    form->AddItem(KindDoubleText, &minimum, wxString());
    form->AddItem(KindDoubleText, &maximum, wxString());
    form->AddRow(2, wxGetTranslation("value"));
    form->AddItem(KindDoubleText, &low, wxString());
    form->AddItem(KindDoubleText, &high, wxString());
    form->Build();
    dialog.Fit();
    dialog.Refresh();
    if (dialog.ShowModal() != wxID_OK) return;

    // Ends typed in reverse order are swapped. Display units are then scaled back to stored
    // integers: with a scale of 100, 1.5 becomes 150.
    if (minimum > maximum) std::swap(minimum, maximum);
    maxValue = SaturatingCast<int>(s * maximum);
    minValue = SaturatingCast<int>(s * minimum);
    values[0] = SaturatingCast<int>(s * low);
    values[1] = SaturatingCast<int>(s * high);
    // Applied directly through the form item, without the posted event and command block that a
    // drag uses.
    if (item) item->Apply();
    Refresh(true);
}
