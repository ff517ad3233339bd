// The Overlay filter without GL: the quad of an image in a view and the image-sequence
// frame rule the BG images share.
#include <gtest/gtest.h>

#include "filters/FilterOverlay.h"
#include "params/TimeLine.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(OverlayQuadTest, PlacesTheImageByAspectFitAndProjection) {
    struct Case {
        int w, h;
        bool fit;
        int squareOffset;
        bool halfHeight;
        OverlayQuad quad;
    };
    const Case cases[] = {
        {800, 600, false, 0, false, {-200, 0, 1200, 600}},  // wider view: its height decides
        {600, 800, false, 0, false, {0, 250, 600, 300}},
        {800, 600, true, 0, false, {0, 0, 800, 600}},
        {1000, 500, false, 250, false, {250, 125, 500, 250}},  // fisheye square
        {1000, 500, true, 250, false, {250, 0, 500, 500}},
        {1000, 600, true, 0, true, {0, 50, 1000, 500}},  // equirectangular band
    };
    for (const Case& c : cases) {
        const OverlayQuad q = FilterOverlay_cls::QuadFor(c.w, c.h, c.fit, c.squareOffset, c.halfHeight, 400, 200);
        EXPECT_TRUE(q == c.quad) << c.w << "x" << c.h << " fit " << c.fit << ": " << q.x << "," << q.y << " "
                                 << q.width << "x" << q.height;
    }
}

class OverlaySequenceTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        overlay = &static_cast<FilterOverlay_cls&>(Add(FILTER_OVERLAY));
        for (int i = 0; i < 10; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame%04d.png", i);
            ASSERT_TRUE(tv3test::WriteAll(dir.File(name), "x"));
        }
        data().OverlayTecture.valueText = dir.File("frame0000.png");
        data().OverlayUseImgSeq.value = true;
    }
    FilterOverlayData_cls& data() { return *overlay->OverlayData(); }
    std::string File(int number) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%04d.png", number);
        return dir.File(name);
    }

    tv3test::TempDir dir;
    FilterOverlay_cls* overlay = nullptr;
};

TEST_F(OverlaySequenceTest, LengthRepeatAndSingleImage) {
    EXPECT_EQ(data().OverlayTecture.key, "OverlayTecture=");
    EXPECT_EQ(data().OverlayAlpha.value, 0.5f);
    data().BGImgSeqLength.value = 10;
    EXPECT_EQ(overlay->GetTexturePath(3), File(3));
    EXPECT_EQ(overlay->GetTexturePath(15), File(9));  // held at the last image
    data().OverlayImgSeqRepeat.value = true;
    EXPECT_EQ(overlay->GetTexturePath(15), File(5));
    data().BGImgSeqLength.value = -1;  // every file found
    EXPECT_EQ(overlay->GetTexturePath(12), File(2));
    data().BGImgSeqLength.value = 0;  // no sequence: the path itself
    EXPECT_EQ(overlay->GetTexturePath(4), data().OverlayTecture.valueText);
    // A pattern that matches no file: an empty path.
    data().BGImgSeqLength.value = -1;
    data().OverlayTecture.valueText = dir.File("none0000.png");
    EXPECT_EQ(overlay->GetTexturePath(2), "");
}

TEST_F(OverlaySequenceTest, CurrentTimeIndexFollowsTheTimeLine) {
    TimeLine_cls line;
    lists[2]->timeLine = &line;
    line.TimeAnimStep.value = 2;
    line.TimeAnimInterp.value = 3;
    line.currentFrame = 5;
    line.currentSubFrame = 1;
    data().BGImgSeqLength.value = 10;
    // Scene length: (5 / 2) * 3 + 1.
    EXPECT_EQ(overlay->GetTexturePath(-1), File(7));
    // Work area from frame 3, sub-frame 0: 1 + ((5 - 3) / 2) * 3.
    data().BGFrameBase.value = 1;
    line.TimeWorkAreaMin.value = 3;
    line.TimeWorkAreaSubMin.value = 0;
    EXPECT_EQ(overlay->GetTexturePath(-1), File(4));
    // A step of 0 read from a project is the clamped step 1: 1 + ((5 - 3) / 1) * 3.
    line.TimeAnimStep.value = 0;
    EXPECT_EQ(overlay->GetTexturePath(-1), File(7));
    // Without the sequence switch: the path itself.
    data().OverlayUseImgSeq.value = false;
    EXPECT_EQ(overlay->GetTexturePath(-1), data().OverlayTecture.valueText);
    lists[2]->timeLine = nullptr;
}

}  // namespace
