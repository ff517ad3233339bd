// The screen fonts and the default panel font by resolution, text measuring, and the
// start-up entry that sets them up with the font catalogue.
#include "widgets/UiFonts.h"

#include "core/FontCatalog.h"

#include <gtest/gtest.h>
#include <wx/font.h>

namespace {

class UiFontsTest : public ::testing::Test {
protected:
    // The fonts and ScreenPPI are globals that the tests overwrite with made-up resolutions.
    // TearDown also runs after a failed ASSERT, so later tests find the real set-up again.
    void TearDown() override { SetupUiFonts(); }
};

TEST_F(UiFontsTest, SizesFollowTheResolutionByIntegerDivision) {
    struct Case {
        int ppi;
        int sizes[kUiFontCount];
        int defaultSize;
    };
    // A size is its value at 96 times 96, divided by the resolution with the remainder dropped.
    // The fifth font has 16 * 96 = 1536, so 144 gives 10 and 72 gives 21. The panel font has 8 *
    // 96 = 768, so 144 gives 5.
    const Case cases[] = {
        {96, {9, 12, 9, 12, 16, 24, 36, 48}, 8},
        {144, {6, 8, 6, 8, 10, 16, 24, 32}, 5},
        {72, {12, 16, 12, 16, 21, 32, 48, 64}, 10},
        {0, {9, 12, 9, 12, 16, 24, 36, 48}, 8},        // no resolution reported: as 96
        {2000, {1, 1, 1, 1, 1, 1, 1, 2}, 1},           // never a font of 0 points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppi);
        SetupUiFontsForPPI(c.ppi);
        // The resolution is stored as given: 0 stays 0 although the sizes are worked out as for
        // 96.
        EXPECT_EQ(ScreenPPI, c.ppi);
        for (int i = 0; i < kUiFontCount; ++i) {
            ASSERT_TRUE(UiFonts[i].IsOk()) << i;
            EXPECT_EQ(UiFonts[i].GetPointSize(), c.sizes[i]) << i;
        }
        wxFont panelFont;
        MakeDefaultFont(panelFont);
        ASSERT_TRUE(panelFont.IsOk());
        EXPECT_EQ(panelFont.GetPointSize(), c.defaultSize);
        EXPECT_EQ(panelFont.GetFaceName(), UiFaceName());
    }
}

TEST_F(UiFontsTest, FirstTwoUseTheGuiFaceAllArePlain) {
    SetupUiFontsForPPI(96);
    // Without this check, two empty names would compare equal below and prove nothing.
    ASSERT_FALSE(UiFaceName().empty());
    EXPECT_EQ(UiFonts[0].GetFaceName(), UiFaceName());
    EXPECT_EQ(UiFonts[1].GetFaceName(), UiFaceName());
    for (int i = 0; i < kUiFontCount; ++i) {
        EXPECT_EQ(UiFonts[i].GetStyle(), wxFONTSTYLE_NORMAL) << i;
        EXPECT_EQ(UiFonts[i].GetWeight(), wxFONTWEIGHT_NORMAL) << i;
        EXPECT_FALSE(UiFonts[i].GetUnderlined()) << i;
    }
}

TEST_F(UiFontsTest, TextWidthGrowsWithTheTextAndTheFont) {
    SetupUiFontsForPPI(96);
    EXPECT_EQ(TextPixelWidth(""), 0);
    const int one = TextPixelWidth("M");
    const int four = TextPixelWidth("MMMM");
    EXPECT_GT(one, 0);
    // Asks for more than three widths, not exactly four, which leaves room for rounding and glyph
    // spacing.
    EXPECT_GT(four, 3 * one);
    EXPECT_GT(TextPixelWidth("WWWW"), TextPixelWidth("iiii"));
    SetupUiFontsForPPI(48);  // twice the points
    EXPECT_GT(TextPixelWidth("MMMM"), four + four / 2);
}

TEST_F(UiFontsTest, StartUpReadsTheScreenAndTheCatalogue) {
    // Emptied first, so entries found at the end were put there by the start-up call.
    FontCatalog::Clear();
    SetupFontsAtStartUp();
    EXPECT_GT(ScreenPPI, 0);
    ASSERT_TRUE(UiFonts[0].IsOk());
    // 864 is 9 points times 96, so a screen of 96 gives 9.
    EXPECT_EQ(UiFonts[0].GetPointSize(), std::max(1, 864 / ScreenPPI));
    // A machine without TrueType fonts has nothing to list, so the catalogue is checked only when
    // the scan finds some.
    if (!FontCatalog::ScanTrueTypeFonts().empty()) EXPECT_FALSE(FontCatalog::Entries().empty());
}

}  // namespace
