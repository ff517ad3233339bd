/*
 * Passes marker drawing on to a borrowed wxDC, whose pen and brush stay as last set here, so code
 * drawing on it afterwards must choose its own.
 */
#include "params/gui/KeyMarkerDC.h"

#include <vector>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

void KeyMarkerDC::SetPen(Pen pen) {
    dc_.SetPen(pen == Pen::Grey ? *wxGREY_PEN : *wxLIGHT_GREY_PEN);
}

void KeyMarkerDC::SetBrush(Brush brush) {
    switch (brush) {
    case Brush::Yellow:
        dc_.SetBrush(wxBrush(wxColour("YELLOW"), wxBRUSHSTYLE_SOLID));
        break;
    case Brush::Grey:
        dc_.SetBrush(*wxGREY_BRUSH);
        break;
    case Brush::Transparent:
        dc_.SetBrush(*wxTRANSPARENT_BRUSH);
        break;
    }
}

// The points are copied because the toolkit takes wxPoint. A count of zero or less leaves the list
// empty, and nothing is drawn.
void KeyMarkerDC::DrawPolygon(const Point* points, int count) {
    std::vector<wxPoint> corners;
    corners.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) corners.emplace_back(points[i].x, points[i].y);
    if (!corners.empty()) dc_.DrawPolygon(static_cast<int>(corners.size()), corners.data());
}

void KeyMarkerDC::DrawRectangle(int x, int y, int width, int height) { dc_.DrawRectangle(x, y, width, height); }

void KeyMarkerDC::DrawRoundedRectangle(int x, int y, int width, int height, double radius) {
    dc_.DrawRoundedRectangle(x, y, width, height, radius);
}
