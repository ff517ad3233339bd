/*
 * Carries out the gradient canvas's drawing calls on a wxDC, which the caller owns and must keep
 * alive as long as the canvas.
 */
#include "widgets/ColorCurveGradient.h"

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include "widgets/ArtIds.h"

void DCGradientCanvas::Clear() { dc_.Clear(); }

void DCGradientCanvas::DrawRectangle(const PixelRect& rect, const DisplayRGB* fill, bool outline) {
    dc_.SetPen(outline ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
    if (fill != nullptr) {
        dc_.SetBrush(wxBrush(wxColour(fill->r, fill->g, fill->b)));
    } else {
        // A null fill leaves what lies inside the rectangle untouched.
        dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    }
    dc_.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
}

void DCGradientCanvas::DrawIcon(bool curveOn) {
    dc_.DrawBitmap(wxArtProvider::GetBitmap(curveOn ? wxART_GRAPH_P : wxART_GRAPH_N, wxART_OTHER), 0, 0, true);
}

// Measured on the "on" icon whichever one is drawn; 0 when the provider has no image.
int DCGradientCanvas::IconHeight() const {
    const wxBitmap icon = wxArtProvider::GetBitmap(wxART_GRAPH_P, wxART_OTHER);
    return icon.IsOk() ? icon.GetHeight() : 0;
}
