/*
 * Carries out a ruler's drawing calls on a wx device context, held by reference and so required to
 * outlive this object. Font and colours are state of that context: each stays in force for later
 * drawing until it is set again.
 */
#include "widgets/TicsDC.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "widgets/UiFonts.h"

namespace {

wxColour ToColour(TicsColour colour) { return wxColour(colour.r, colour.g, colour.b); }

}  // namespace

void TicsDC::Clear(TicsColour colour) {
    const wxBrush brush(ToColour(colour), wxBRUSHSTYLE_SOLID);
    dc_.SetBackground(brush);
    dc_.Clear();
}

void TicsDC::SetFont(int index) {
    const wxFont& font = UiFonts[index >= 0 && index < kUiFontCount ? index : 0];
    // Covers use before the fonts are set up, when the table still holds empty fonts.
    dc_.SetFont(font.IsOk() ? font : *wxNORMAL_FONT);
}

void TicsDC::SetPenColour(TicsColour colour) {
    dc_.SetPen(wxPen(ToColour(colour), 1, wxPENSTYLE_SOLID));
    // Pen and brush share the colour so that a rectangle's outline matches its inside.
    dc_.SetBrush(wxBrush(ToColour(colour), wxBRUSHSTYLE_SOLID));
}

void TicsDC::SetTextColour(TicsColour colour) { dc_.SetTextForeground(ToColour(colour)); }

void TicsDC::TextExtent(const std::string& text, int& width, int& height) {
    wxCoord w = 0;
    wxCoord h = 0;
    dc_.GetMultiLineTextExtent(wxString::FromUTF8(text), &w, &h);
    width = w;
    height = h;
}

void TicsDC::DrawText(const std::string& text, int x, int y) { dc_.DrawText(wxString::FromUTF8(text), x, y); }

void TicsDC::FillRectangle(int x, int y, int width, int height) {
    // DrawLine leaves out its end point, so a line to y + height covers exactly height pixels.
    if (width == 1) {
        dc_.DrawLine(x, y, x, y + height);
    } else if (height == 1) {
        dc_.DrawLine(x, y, x + width, y);
    } else {
        dc_.DrawRectangle(x, y, width, height);
    }
}
