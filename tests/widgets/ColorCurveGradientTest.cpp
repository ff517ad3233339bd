// A colour curve painted on a real device context.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <string>

#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "widgets/ColorCurveGradient.h"

namespace {

wxImage Paint(ColorCurve_cls& curve, int width, int height, bool opaque) {
    wxBitmap bitmap(width + 10, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        DCGradientCanvas canvas(dc);
        curve.DrawGradient(canvas, false, {0, 0, width, height}, 0, opaque);
    }
    return bitmap.ConvertToImage();
}

// "r g b" of a pixel, so failures show the colour.
std::string At(const wxImage& image, int x, int y) {
    return std::to_string(image.GetRed(x, y)) + " " + std::to_string(image.GetGreen(x, y)) + " " +
           std::to_string(image.GetBlue(x, y));
}

// The black pen as the toolkit draws it on a memory context (nearly black).
bool IsOutline(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) < 40 && image.GetGreen(x, y) < 40 && image.GetBlue(x, y) < 40;
}

TEST(ColorCurveGradient, ColumnsThenTheOutline) {
    ColorCurve_cls curve("P", "label", "1 1 1 1");
    curve.UseColorCurve.value = true;
    const wxImage image = Paint(curve, 100, 20, true);
    // Green on the left, red at column 98 (s = 98/99), the outline in column 99 and in rows
    // 0 and 19; nothing right of the outline but the cleared background.
    EXPECT_EQ(At(image, 1, 5), "2 252 0");
    EXPECT_EQ(At(image, 98, 15), "252 2 0");
    EXPECT_EQ(At(image, 50, 10), At(image, 50, 5));
    for (int y : {0, 10, 19}) EXPECT_TRUE(IsOutline(image, 99, y)) << y;
    for (int x : {0, 40, 98}) {
        EXPECT_TRUE(IsOutline(image, x, 0)) << x;
        EXPECT_TRUE(IsOutline(image, x, 19)) << x;
    }
    EXPECT_EQ(At(image, 104, 10), "255 255 255");
}

TEST(ColorCurveGradient, CheckerboardShowsThroughAlpha) {
    ColorCurve_cls curve("P", "label", "1 1 1 1");
    curve.UseColorCurve.value = true;
    for (ParamKey& key : curve.tracks->tracks[3].keys) key.value = 0.0;  // fully transparent
    const wxImage image = Paint(curve, 100, 21, false);
    // Upper half dark and lower half light in columns 0..10 of every 20, the reverse in 11..19.
    EXPECT_EQ(At(image, 5, 3), "64 64 64");
    EXPECT_EQ(At(image, 5, 15), "192 192 192");
    EXPECT_EQ(At(image, 15, 3), "192 192 192");
    EXPECT_EQ(At(image, 30, 3), "64 64 64");
}

TEST(ColorCurveGradient, OffFillsTheConstantColour) {
    ColorCurve_cls curve("P", "label", "0.2 0.4 1 0.5");
    const wxImage image = Paint(curve, 60, 20, false);
    EXPECT_EQ(At(image, 30, 10), "51 102 255");
    EXPECT_TRUE(IsOutline(image, 0, 10));
}

}  // namespace
