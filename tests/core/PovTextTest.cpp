#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/PovText.h"

namespace {

TEST(PovText, FixedDecimalsAsTheCLibraryRounds) {
    struct Case {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.25f, 3, "1.250"},  {-0.0001f, 3, "-0.000"}, {2.0f, 0, "2"},
        {1e7f, 4, "10000000.0000"},  // never an exponent
        {NAN, 4, "0.0000"},   {INFINITY, 2, "0.00"},   {-INFINITY, 0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(PovFloat(c.value, c.decimals), c.text) << c.value;
    // The float is widened: its own digits show, not the double's.
    EXPECT_EQ(PovFloat(0.1f, 9), "0.100000001");
    EXPECT_EQ(PovFixed(0.1, 9), "0.100000000");
}

TEST(PovText, VectorsHaveNoSpacesAndNoNotANumber) {
    EXPECT_EQ(PovVector3d("\tscale", 2, 1, 1), "\tscale<2.0000,1.0000,1.0000>");
    EXPECT_EQ(PovVector3d("", -0.00001, 1e9, NAN), "<-0.0000,1000000000.0000,0.0000>");
    EXPECT_EQ(PovVector3f("rgb", 1.0f, 0.5f, 0.0f, 3), "rgb<1.000,0.500,0.000>");
    EXPECT_EQ(PovVector3f("", 1.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f, 1), "<1.0,0.0,2.0>");
}

TEST(PovText, TabsAndTrimming) {
    EXPECT_EQ(PovTabs(0), "");
    EXPECT_EQ(PovTabs(-1), "");
    EXPECT_EQ(PovTabs(8), "");
    EXPECT_EQ(PovTabs(1), "\t");
    EXPECT_EQ(PovTabs(7), "\t\t\t\t\t\t\t");
    EXPECT_EQ(TrimTrailingZeros("2.500"), "2.5");
    EXPECT_EQ(TrimTrailingZeros("2.000"), "2");
    EXPECT_EQ(TrimTrailingZeros("-0.000"), "-0");
    EXPECT_EQ(TrimTrailingZeros("100"), "100");
    EXPECT_EQ(TrimTrailingZeros("0.1"), "0.1");
}

TEST(PovText, ColorForms) {
    struct Case {
        float rgba[4];
        bool keyword, filterAlpha;
        const char* text;
    } cases[] = {
        {{1, 0.5f, 0, 1}, true, false, "rgb <1.000,0.500,0.000>"},
        {{1, 0.5f, 0, 0.25f}, true, false, "rgbt <1.000,0.500,0.000,0.750>"},
        {{1, 0.5f, 0, 0.25f}, true, true, "rgbt <1.000,0.500,0.000,1-0.250*FilterAlpha>"},
        {{1, 0.5f, 0, 1}, false, false, "<1.000,0.500,0.000>"},
        {{1, 0.5f, 0, 0.25f}, false, true, "<1.000,0.500,0.000,1-0.250*FilterAlpha>"},
        {{0, 0, 0, NAN}, true, false, "rgbt <0.000,0.000,0.000,0.000>"},  // never "nan"
    };
    for (const Case& c : cases) EXPECT_EQ(PovColor(c.rgba, 3, c.keyword, c.filterAlpha), c.text) << c.text;
}

}  // namespace
