// Pixels and resolution on a desktop the toolkit scales: the device pixels a GL canvas has
// for its logical size, and the logical resolution the program's fonts are sized from, so
// that they keep their size beside the widgets at any scale.
#include "core/ScreenScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

TEST(ScreenScaleTest, DevicePixelsAreTheLogicalOnesTimesTheScale) {
    struct Case {
        int logical;
        double scale;
        int device;
    };
    const Case cases[] = {
        {919, 1.0, 919},  {919, 2.0, 1838}, {714, 2.0, 1428}, {100, 1.5, 150}, {7, 1.5, 11},  // 10.5 rounds up
        {0, 2.0, 0},
        // No usable scale reported: as 1.
        {640, 0.0, 640},  {640, -2.0, 640}, {640, std::numeric_limits<double>::quiet_NaN(), 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.logical) + " at " + std::to_string(c.scale));
        EXPECT_EQ(DevicePixels(c.logical, c.scale), c.device);
    }
    // A mouse position lands on the device pixel its logical pixel starts at.
    EXPECT_DOUBLE_EQ(DevicePosition(400, 2.0), 800);
    EXPECT_DOUBLE_EQ(DevicePosition(400, 1.0), 400);
    EXPECT_DOUBLE_EQ(DevicePosition(400, std::numeric_limits<double>::infinity()), 400);
}

// What a view draws in pixels of its own is drawn a whole number of times its size: 1 at
// scale 1 and on anything unusable, 2 on a desktop scaled by two, never 0 nor millions.
TEST(ScreenScaleTest, AViewsOwnDrawingsScaleByWholePixels) {
    const std::pair<double, int> cases[] = {
        {1.0, 1}, {2.0, 2}, {3.0, 3}, {1.25, 1}, {1.5, 2}, {0.4, 1}, {0.0, 1}, {-2.0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1}, {std::numeric_limits<double>::infinity(), 1}, {1e12, 8},
    };
    for (const auto& [scale, whole] : cases) EXPECT_EQ(WholePixelScale(scale), whole) << scale;
}

// The screen reports device pixels per inch; the fonts are sized from logical ones. At scale
// 1 nothing changes (9, 12, ... points at 96 pixels per inch); a desktop scaled by two,
// reporting 192, gets the same points, which the toolkit draws twice as large.
TEST(ScreenScaleTest, FontsAreSizedFromTheLogicalResolution) {
    struct Case {
        int devicePPI;
        double scale;
        int logicalPPI;
        int points0, points1, points7;  // UiFonts 0, 1 and 7: 864, 1152 and 4608 / PPI
    };
    const Case cases[] = {
        {96, 1.0, 96, 9, 12, 48},   {192, 2.0, 96, 9, 12, 48},  {144, 1.5, 96, 9, 12, 48},
        {144, 1.0, 144, 6, 8, 32},  {288, 2.0, 144, 6, 8, 32},  {120, 1.0, 120, 7, 9, 38},
        {192, 0.0, 192, 4, 6, 24},  // no usable scale reported: as 1
        {0, 2.0, 0, 9, 12, 48},     // no resolution reported: as 96
        {-5, 2.0, -5, 9, 12, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.devicePPI) + " at " + std::to_string(c.scale));
        const int ppi = LogicalPPI(c.devicePPI, c.scale);
        EXPECT_EQ(ppi, c.logicalPPI);
        EXPECT_EQ(UiFontPoints(864, ppi), c.points0);
        EXPECT_EQ(UiFontPoints(1152, ppi), c.points1);
        EXPECT_EQ(UiFontPoints(4608, ppi), c.points7);
    }
    // Never a font of 0 points.
    EXPECT_EQ(UiFontPoints(864, 2000), 1);
    EXPECT_EQ(UiFontPoints(768, 96), 8);
}

}  // namespace
