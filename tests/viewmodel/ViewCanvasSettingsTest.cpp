// A view's "Panel<n>Canvas" group: its keys and defaults, the projection its initial
// direction gives it, and its block read back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "viewmodel/ViewCanvasSettings.h"

namespace {

// The constructor's number only shows in the group name and, for view 4, in the ShowMessage
// default.
TEST(ViewCanvasSettings, GroupHoldsTheSixteenItemsWithTheirDefaults) {
    ViewCanvasSettings top(2);
    EXPECT_EQ(top.group.name, "Panel2Canvas");
    EXPECT_EQ(top.group.items.size(), 16u);
    // The last two items are written without "=". The block test below sets Distortion and reads
    // it back in this form.
    EXPECT_EQ(top.group.ItemsText(),
              "ShowMessage=1\nShowItems=1\nShowGrid=1\nShowData=1\nShowNavigator=1\nShowOtherCam=0\n"
              "DrawItemByXOR=0\nGLGeometry=0\nDisplayMode=0\nPivotMode=0\nGLPathIndex=0\nGridType=0\n"
              "GridAntialias=0\nGridShowTag=0\nDistortion0\nFisheyeGrid0\n");
    // The extra view shows no message unless told to.
    ViewCanvasSettings extra(4);
    EXPECT_EQ(extra.group.name, "Panel4Canvas");
    EXPECT_FALSE(extra.ShowMessage.value);
    EXPECT_EQ(ViewCanvasSettings::GroupName(4, "Camera"), "Panel4Camera");
}

TEST(ViewCanvasSettings, DirectionChoosesThePlanarProjection) {
    const struct {
        int direction;
        int geometryBefore;
        int geometryAfter;
    } cases[] = {
        {VIEW_FROM_MINUS_Y, PROJECTION_PERSPECTIVE, PROJECTION_ORTHOGRAPHIC},
        {VIEW_FROM_PLUS_Z, PROJECTION_PERSPECTIVE, PROJECTION_ORTHOGRAPHIC},
        {VIEW_FREE, PROJECTION_ORTHOGRAPHIC, PROJECTION_PERSPECTIVE},
        {VIEW_MEMO, PROJECTION_ORTHOGRAPHIC, PROJECTION_PERSPECTIVE},
        {VIEW_CAM, PROJECTION_PERSPECTIVE, PROJECTION_PERSPECTIVE},
        {VIEW_FROM_MINUS_X, PROJECTION_FISHEYE, PROJECTION_FISHEYE},  // non-planar stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        ViewCanvasSettings settings(0);
        // The old projection has to be set before the call, because SetDirection decides from it:
        // an axis view turns perspective into orthographic, the free and memo views do the
        // reverse, and a fisheye is left alone.
        settings.GLGeometry.value = c.geometryBefore;
        settings.SetDirection(c.direction);
        EXPECT_EQ(settings.DisplayMode.value, c.direction);
        EXPECT_EQ(settings.GLGeometry.value, c.geometryAfter);
    }
}

TEST(ViewCanvasSettings, BlockReadsBackAndOtherLinesPassThrough) {
    ViewCanvasSettings written(1);
    // The direction, Distortion and GridType are moved off their defaults, so that equal texts
    // later cannot come from a block that was never read.
    written.SetDirection(VIEW_FROM_PLUS_X);
    written.Distortion.value = true;
    written.GridType.value = 3;
    std::string text;
    written.group.WriteBlock(text);

    ViewCanvasSettings read(1);
    std::istringstream in(text);
    std::string first;
    // The caller takes the block's first line off the stream and hands it over; ReadBlock gets the
    // rest from the stream itself.
    std::getline(in, first);
    // A line that does not open the block is refused without reading on, or the next call would
    // miss part of its items.
    EXPECT_FALSE(read.group.ReadBlock(in, "GLGeometry=1"));
    ASSERT_TRUE(read.group.ReadBlock(in, first));
    EXPECT_EQ(read.group.ItemsText(), written.group.ItemsText());
    EXPECT_EQ(read.GLGeometry.value, PROJECTION_ORTHOGRAPHIC);
    EXPECT_TRUE(read.Distortion.value);
}

}  // namespace
