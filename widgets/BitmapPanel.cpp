/*
 * Turns raw mouse events into presses and completed clicks, and paints the image that the current
 * state selects. OnMouse keeps track of the press and hands a finished click to CompleteClick,
 * which advances the state, asks for a repaint and posts the notifications. Painting and counting
 * both prefer the bitmaps and fall back to the art ids when there are none.
 */
#include "widgets/BitmapPanel.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/pen.h>

#include "widgets/CommandEvents.h"
#include "widgets/MouseEventTypes.h"

BitmapPanel_cls::BitmapPanel_cls(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxNO_BORDER, "panel") {
    forwardMode = 1;
    Bind(wxEVT_KEY_DOWN, &WidgetEX_cls::OnForwardEvent, static_cast<WidgetEX_cls*>(this), GetId());
    // The toolkit takes a capture away (another window grabbed the pointer): the press
    // is over without a click.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        pressed = false;
        Refresh();
    });
    Bind(wxEVT_PAINT, &BitmapPanel_cls::OnPaint, this);
    for (const auto& type : AllMouseEventTypes()) Bind(type, &BitmapPanel_cls::OnMouse, this);
}

void BitmapPanel_cls::AddArt(const wxString& artId) { artIds.push_back(artId); }

void BitmapPanel_cls::SetArt(const wxString& artId) {
    if (artIds.empty()) return;
    artIds[0] = artId;
    Refresh(true);
}

unsigned BitmapPanel_cls::StateCount() const {
    return static_cast<unsigned>(!bitmaps.empty() ? bitmaps.size() : artIds.size());
}

wxSize BitmapPanel_cls::InnerSize() const {
    const wxSize client = GetClientSize();
    // A 24 by 24 client area with a margin of 2 leaves 20 by 20 for the image.
    return wxSize(client.x - 2 * margin.x, client.y - 2 * margin.y);
}

void BitmapPanel_cls::OnPaint(wxPaintEvent& event) {
    // The paint DC must exist before any early return: on Windows it is what marks the area as
    // painted, and without it paint events would keep coming.
    wxPaintDC dc(this);
    event.Skip();
    const wxSize client = GetClientSize();
    if (client.x == 0 || client.y == 0) return;
    const wxSize inner = InnerSize();

    auto drawFrame = [&] {
        dc.SetPen(wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_SOLID));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, client.x - 1, client.y - 1);
    };
    auto drawArt = [&](const wxString& id) {
        const wxBitmap art = wxArtProvider::GetBitmap(id, wxART_OTHER, inner);
        if (art.IsOk()) dc.DrawBitmap(art, margin.x, margin.y, true);
    };

    if (!bitmaps.empty()) {
        if (!IsEnabled() && disabledBitmap.IsOk()) {
            dc.DrawBitmap(disabledBitmap, margin.x, margin.y, true);
            return;
        }
        // The state is a public field and may lie beyond the list; then nothing is drawn.
        if (state >= bitmaps.size()) return;
        if (bitmaps[state].IsOk()) {
            dc.DrawBitmap(bitmaps[state], margin.x, margin.y, true);
        } else if (frameWhenEmpty) {
            drawFrame();
            if (!label.empty()) {
                dc.SetFont(GetFont());
                const wxSize text = dc.GetTextExtent(label);
                dc.DrawText(label, (client.x - text.x) / 2, (client.y - text.y) / 2);
            }
        }
        return;
    }
    if (artIds.empty()) return;
    if (!IsEnabled() && !disabledArtId.empty()) {
        drawArt(disabledArtId);
        return;
    }
    if (state >= artIds.size()) return;
    if (artIds[state].empty()) {
        if (frameWhenEmpty) drawFrame();
        return;
    }
    drawArt(!pressedArtId.empty() && pressed ? pressedArtId : artIds[state]);
}

void BitmapPanel_cls::CompleteClick() {
    const unsigned count = StateCount();
    ++state;
    // With two states, 1 becomes 2 and wraps to 0; with one state or none the result is 0 each
    // time.
    if (state >= count) state = 0;
    pressed = false;
    Refresh();
    wxWindow* target = notifyTarget ? notifyTarget : GetParent();
    SendMouseEvent(target, wxEVT_LEFT_UP, GetId());
    // The button event goes to the parent even when notifyTarget receives the mouse events.
    if (sendButtonEvent) SendButtonEvent(GetParent(), GetId());
}

void BitmapPanel_cls::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    // Without capture, leaving cancels the press. With capture the press survives, so a release
    // outside the panel still completes the click.
    if (type == wxEVT_LEAVE_WINDOW && !captureMouse) {
        pressed = false;
        Refresh();
    }
    if (type == wxEVT_LEFT_DOWN) {
        pressed = true;
        if (captureMouse && !HasCapture()) CaptureMouse();
        SendMouseEvent(notifyTarget ? notifyTarget : GetParent(), wxEVT_LEFT_DOWN, GetId());
        Refresh();
    }
    if (type == wxEVT_LEFT_UP && captureMouse && HasCapture()) ReleaseMouse();
    // The second press of a double-click arrives as a double-click event, not as left-down, and is
    // completed at once. CompleteClick clears the press, so the release that follows does not
    // count again.
    if ((type == wxEVT_LEFT_UP && pressed) || type == wxEVT_LEFT_DCLICK) CompleteClick();
    event.Skip();
}
