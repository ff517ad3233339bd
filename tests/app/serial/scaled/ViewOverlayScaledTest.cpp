// The view's own overlays on a desktop scaled by two (GDK_SCALE=2, as on a 4K monitor): the
// information line and messages, the time label and legend, the navigator and the mode
// buttons are twice their scale-1 size (ViewOverlays.h) in the screen's pixels, so they keep
// their size beside the toolkit's widgets, and a real click on a mode button where it is
// drawn chooses its mode.
#include <gtest/gtest.h>

#include "tests/app/serial/ViewOverlays.h"

namespace {

class ViewOverlayScaledTest : public overlaytest::ViewOverlayTest {};

TEST_F(ViewOverlayScaledTest, OverlaysAreTwiceTheirScaleOneSizes) {
    ASSERT_EQ(Scale(), 2) << "the desktop is not scaled by two";
    ExpectOverlaysAtScale(2);
}

TEST_F(ViewOverlayScaledTest, AClickOnAModeButtonWhereItIsDrawnChoosesItsMode) {
    ASSERT_EQ(Scale(), 2) << "the desktop is not scaled by two";
    ExpectClicksChooseModes(2);
}

}  // namespace
