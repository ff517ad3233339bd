// Key markers drawn on a real device context.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "params/ParamKey.h"
#include "params/gui/KeyMarkerDC.h"

namespace {

wxImage Draw(const ParamKey& key, int mode, int highlight) {
    wxBitmap bitmap(20, 20, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        KeyMarkerDC canvas(dc);
        key.DrawMarker(canvas, 10, 10, mode, highlight);
    }
    return bitmap.ConvertToImage();
}

TEST(KeyMarkerDC, FillsBySelectionAndMode) {
    ParamKey key;
    key.type = KEY_STEP;
    key.selected = 1;
    wxImage selected = Draw(key, 0, 0);
    EXPECT_EQ(wxColour(selected.GetRed(10, 11), selected.GetGreen(10, 11), selected.GetBlue(10, 11)), wxColour("YELLOW"));
    key.selected = 0;
    wxImage plain = Draw(key, 0, 0);
    EXPECT_EQ(wxColour(plain.GetRed(10, 11), plain.GetGreen(10, 11), plain.GetBlue(10, 11)), wxGREY_BRUSH->GetColour());
    // The curve panel's outline marker leaves its inside untouched.
    wxImage outline = Draw(key, 1, 0);
    EXPECT_EQ(outline.GetRed(10, 11), 255);
    EXPECT_EQ(outline.GetBlue(10, 11), 255);
    // Outside the marker nothing is drawn.
    EXPECT_EQ(selected.GetBlue(1, 1), 255);
}

}  // namespace
