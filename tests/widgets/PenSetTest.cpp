// The curve panel's dashed pens, drawn and read back: colour and on/off share of each.
#include "widgets/PenSet.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Paints a line with each pen of the set into an off-screen bitmap and reads the pixels back. A
// pen is checked first by its attributes, then by what the toolkit really paints with it, so
// settings that read correctly but draw wrongly still fail. Table rows are matched to pens by
// index, so both must keep the same order.
TEST(PenSet, PensDrawTheirColoursAndDashes) {
    struct Case {
        unsigned char r, g, b;
        int on, off;
    };
    const Case cases[PenSet::kPenCount] = {
        {96, 96, 96, 6, 4}, {96, 96, 96, 3, 2}, {128, 128, 128, 2, 3}, {255, 0, 0, 2, 3}};
    PenSet pens;
    for (int i = 0; i < PenSet::kPenCount; ++i) {
        SCOPED_TRACE(i);
        const wxPen& pen = pens.Pen(i);
        ASSERT_TRUE(pen.IsOk());
        EXPECT_EQ(pen.GetWidth(), 1);
        EXPECT_EQ(pen.GetStyle(), wxPENSTYLE_USER_DASH);
        EXPECT_EQ(pen.GetColour(), wxColour(cases[i].r, cases[i].g, cases[i].b));
        wxDash* dashes = nullptr;
        // An assert, since the two reads below need exactly two entries.
        ASSERT_EQ(pen.GetDashes(&dashes), 2);
        EXPECT_EQ(dashes[0], cases[i].on);
        EXPECT_EQ(dashes[1], cases[i].off);

        const int length = 200;
        wxBitmap target(length + 20, 5, 24);
        {
            // The inner scope ends the DC, which releases the bitmap before it is converted.
            wxMemoryDC dc(target);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetPen(pen);
            dc.DrawLine(10, 2, 10 + length, 2);
        }
        const wxImage drawn = target.ConvertToImage();
        // Dash ends may fall inside a pixel, so the ink is measured as coverage.
        const double penLevel = (cases[i].r + cases[i].g + cases[i].b) / 3.0;
        double coverage = 0;
        int darkest = 3 * 255, darkestX = 10;
        for (int x = 10; x < 10 + length; ++x) {
            const int sum = drawn.GetRed(x, 2) + drawn.GetGreen(x, 2) + drawn.GetBlue(x, 2);
            // White adds 0 and full pen colour adds 1: for red, penLevel is 85 and (255 - 85) /
            // 170 = 1.
            coverage += (255.0 - sum / 3.0) / (255.0 - penLevel);
            if (sum < darkest) {
                darkest = sum;
                darkestX = x;
            }
        }
        // The toolkit draws gaps of less than 3 pixels 3 pixels wide.
        const double share = double(cases[i].on) / (cases[i].on + std::max(cases[i].off, 3));
        // The expected shares are 0.6, 0.5, 0.4 and 0.4.
        EXPECT_NEAR(coverage / length, share, 0.08);
        EXPECT_NEAR(drawn.GetRed(darkestX, 2), cases[i].r, 8);
        EXPECT_NEAR(drawn.GetGreen(darkestX, 2), cases[i].g, 8);
        EXPECT_NEAR(drawn.GetBlue(darkestX, 2), cases[i].b, 8);
    }
}

}  // namespace
