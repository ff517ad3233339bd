// Where the overlays sit: the corner table, the legends' size for a viewport, their
// stacking, and the time label's text.
#include <gtest/gtest.h>

#include <vector>

#include "viewmodel/OverlayBox.h"
#include "viewmodel/OverlaySettings.h"

namespace {

TEST(OverlayBox, CornersOfAViewportAndRowsStackingAwayFromThem) {
    const struct {
        unsigned corner;
        int row;
        int x, y;
    } cases[] = {
        {0, 0, 20, 564}, {0, 2, 20, 492}, {1, 0, 540, 564}, {1, 1, 540, 528},
        {2, 0, 20, 20},  {2, 1, 20, 56},  {3, 0, 540, 20},  {3, 3, 540, 128},
        {4, 0, 7, 9},    {99, 2, 7, 9},  // any other corner: the box stays where it was
    };
    for (const auto& c : cases) {
        OverlayBox box;
        box.x = 7;
        box.y = 9;
        box.PlaceBox(c.corner, c.row, 800, 600);
        EXPECT_EQ(box.x, c.x) << c.corner << " " << c.row;
        EXPECT_EQ(box.y, c.y) << c.corner << " " << c.row;
    }
}

TEST(OverlayBox, LegendSizeFollowsTheViewport) {
    const struct {
        int width, height;
        int boxWidth, boxHeight;
    } cases[] = {
        {800, 600, 240, 36},    // a quarter is too narrow; 5 % of the height too low
        {2000, 1000, 500, 50},  // 0.15 of 500 would be 75: held to 5 % of the height
        {1000, 400, 250, 37},   // no height cap up to 480 rows
        {1000, 481, 250, 36},   // capped to 24, then raised to the least height
        {100, 100, 240, 36},
    };
    for (const auto& c : cases) {
        OverlayBox box;
        box.SetLegendSize(c.width, c.height);
        EXPECT_EQ(box.boxWidth, c.boxWidth) << c.width << " x " << c.height;
        EXPECT_EQ(box.boxHeight, c.boxHeight) << c.width << " x " << c.height;
    }
}

TEST(OverlayBox, LegendsOfTheShownTypesStackFromTheirCorner) {
    OverlaySettings settings;
    settings.OverLayShowLegend.values[0] = false;
    settings.OverLayShowLegend.values[1] = true;
    settings.OverLayShowLegend.values[3] = true;
    settings.OverLayLegendPos.value = 3;
    OverlayBox start;
    start.x = 20;
    start.y = 80;

    std::vector<LegendPlacement> legends = PlaceLegends(settings, start, 800, 600);
    ASSERT_EQ(legends.size(), 2u);
    EXPECT_EQ(legends[0].type, 1);
    EXPECT_EQ(legends[1].type, 3);
    for (const LegendPlacement& legend : legends) {
        EXPECT_EQ(legend.box.x, 540);
        EXPECT_EQ(legend.box.boxWidth, 240);
        EXPECT_EQ(legend.box.boxHeight, 36);
    }
    EXPECT_EQ(legends[0].box.y, 20);  // 20 pixels above the bottom edge
    EXPECT_EQ(legends[1].box.y, 56);  // directly above

    // A corner outside 0..3 leaves every legend on the start: they overlap.
    settings.OverLayLegendPos.value = 7;
    legends = PlaceLegends(settings, start, 2000, 1000);
    ASSERT_EQ(legends.size(), 2u);
    for (const LegendPlacement& legend : legends) {
        EXPECT_EQ(legend.box.x, 20);
        EXPECT_EQ(legend.box.y, 80);
        EXPECT_EQ(legend.box.boxWidth, 500);
    }

    for (bool& shown : settings.OverLayShowLegend.values) shown = false;
    EXPECT_TRUE(PlaceLegends(settings, start, 800, 600).empty());
}

TEST(OverlaySettings, TimeLabelText) {
    OverlaySettings settings;
    const struct {
        double time;
        const char* text;
    } cases[] = {{1.5, "Time=1.5"}, {-9999.0, "Time=Not Defined"}, {0.0, "Time=0"},
                 {123456789.0, "Time=1.23457e+08"}, {-2.25, "Time=-2.25"}};
    for (const auto& c : cases) EXPECT_EQ(settings.TimeText(c.time), c.text) << c.time;
    settings.OverLayTimeTag.valueText = "t = ";
    EXPECT_EQ(settings.TimeText(3.0), "t = 3");
}

}  // namespace
