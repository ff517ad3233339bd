// The colour curve painted on a device context: the swatch buttons, the editor and the
// legend all show a curve this way.
#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include "render/ColorCurve.h"
#include "widgets/ArtIds.h"

namespace {

wxColour ToColour(DisplayRGB c) { return wxColour(c.r, c.g, c.b); }

}  // namespace

// With the curve off, one flat colour fills the box; with it on, each pixel column gets its own
// colour. The frame and the icon are drawn last, over the columns.
void ColorCurve_cls::DrawGradient(wxDC& dc, bool withIcon, const wxRect& rect, int startX, bool opaque) {
    const int right = rect.x + rect.width;
    int bottom = rect.y + rect.height - 1;
    if (withIcon) {
        const wxBitmap icon = wxArtProvider::GetBitmap(wxART_GRAPH_P, wxART_OTHER);
        // The box shrinks to the icon's height: a rect 20 high at y 0 gives bottom 19, and an icon
        // of 16 lowers it to 15.
        if (icon.IsOk() && icon.GetHeight() < bottom) bottom = icon.GetHeight() - 1;
    }
    dc.Clear();
    if (!UseColorCurve.value) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(ToColour(GetDisplayColour(0.0, DisplayRGB{}, false))));
        dc.DrawRectangle(0, 0, right, bottom + 1);
        if (withIcon) dc.DrawBitmap(wxArtProvider::GetBitmap(wxART_GRAPH_N, wxART_OTHER), 0, 0, true);
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    const DisplayRGB dark{64, 64, 64}, light{192, 192, 192}, black{0, 0, 0};
    // With bottom 19 each half is 9 rows, 1 to 9 and 10 to 18, leaving rows 0 and 19 to the frame.
    const int half = bottom / 2;
    for (int x = startX; x <= right - 2; ++x) {
        // The loop runs only when right is at least startX + 2, so the divisor is never below 1.
        const float s = static_cast<float>(static_cast<double>(x - startX) / (right - startX - 1));
        const float value = gradientMinimum + (gradientMaximum - gradientMinimum) * s;
        // A checkerboard of 11 and 9 columns shows through the curve's alpha.
        DisplayRGB upper = black, lower = black;
        if (!opaque) {
            // Counted from the window's edge, not from startX: column 5 is dark above light,
            // column 15 light above dark.
            const bool first = x % 20 <= 10;
            upper = first ? dark : light;
            lower = first ? light : dark;
        }
        dc.SetBrush(wxBrush(ToColour(GetDisplayColour(value, upper, opaque))));
        dc.DrawRectangle(x, 1, 1, half);
        dc.SetBrush(wxBrush(ToColour(GetDisplayColour(value, lower, opaque))));
        dc.DrawRectangle(x, half + 1, 1, half);
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, right, bottom + 1);
    if (withIcon) dc.DrawBitmap(wxArtProvider::GetBitmap(wxART_GRAPH_P, wxART_OTHER), 0, 0, true);
}
