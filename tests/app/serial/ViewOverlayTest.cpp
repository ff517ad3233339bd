// The view's own overlays at scale 1, measured as the scaled desktop's test measures them
// (ViewOverlays.h): their sizes and places are the figures that test doubles, and a click on
// a mode button chooses its mode.
#include <gtest/gtest.h>

#include "tests/app/serial/ViewOverlays.h"

namespace {

class ViewOverlayTest : public overlaytest::ViewOverlayTest {};

TEST_F(ViewOverlayTest, OverlaysHaveTheirScaleOneSizes) {
    ASSERT_EQ(Scale(), 1) << "the desktop is scaled";
    ExpectOverlaysAtScale(1);
}

TEST_F(ViewOverlayTest, AClickOnAModeButtonChoosesItsMode) {
    ASSERT_EQ(Scale(), 1) << "the desktop is scaled";
    ExpectClicksChooseModes(1);
}

}  // namespace
