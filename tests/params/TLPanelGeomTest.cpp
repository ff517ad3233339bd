// Frames and pixels across a time panel, the time cursor's snapping to the play step, and
// the play control's prefetch cap.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "params/PlayControlRules.h"
#include "params/TLPanelGeom.h"

namespace {

TEST(TLPanelGeom, FramesToPixelsAndBack) {
    TLPanelGeom_cls geom;
    geom.width = 116;
    struct Case {
        int min, max;
        float frame;
        int pixel;
    };
    const Case toPixel[] = {{0, 100, 0, 8}, {0, 100, 50, 58}, {0, 100, 100, 108}, {0, 100, 50.5f, 58},
                            {20, 70, 20, 8}, {20, 70, 70, 108}, {20, 70, 45, 58}};
    for (const Case& c : toPixel) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " frame " << c.frame);
        int p0 = -1;
        int p1 = -1;
        geom.FramesToPixels(p0, p1, c.frame, c.min, c.min, c.max);
        EXPECT_EQ(p0, c.pixel);
        EXPECT_EQ(p1, 8);
        EXPECT_EQ(geom.FrameToPixel(c.frame, c.min, c.max), c.pixel);
    }
    struct Back {
        int min, max, pixel, frame;
    };
    const Back toFrame[] = {{0, 100, 58, 50}, {0, 100, 0, 0}, {0, 100, 108, 100}, {0, 100, 500, 100},
                            {20, 70, 8, 20}, {20, 70, 0, 16}, {20, 70, -200, 0}};
    for (const Back& c : toFrame) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " pixel " << c.pixel);
        EXPECT_EQ(geom.PixelToFrame(c.pixel, c.min, c.max), c.frame);
    }

    // An empty range: every frame at pixels 0 and 1, every pixel at frame 0.
    int p0 = -1;
    int p1 = -1;
    geom.FramesToPixels(p0, p1, 40, 60, 50, 50);
    EXPECT_EQ(p0, 0);
    EXPECT_EQ(p1, 1);
    EXPECT_EQ(geom.PixelToFrame(60, 50, 50), 0);
}

TEST(TLPanelGeom, CursorSnapsToThePlayStepWithinTheScene) {
    struct Case {
        int frame, step, length, snapped;
    };
    const Case cases[] = {{97, 5, 100, 95}, {98, 5, 100, 100}, {98, 5, 98, 95}, {7, 5, 100, 5},
                          {8, 5, 100, 10}, {8, 5, 9, 5}, {42, 1, 100, 42}, {3, 0, 100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " step " << c.step << " length " << c.length);
        EXPECT_EQ(SnapToPlayStep(c.frame, c.step, c.length), c.snapped);
    }
}

TEST(PlayControlRules, PrefetchIsCappedByTheSnapshotBudget) {
    struct Case {
        int requested, loaded, inUseMB, budgetMB, result;
    };
    const Case cases[] = {
        {30, 10, 1000, 4096, 24},  // 100 MB a snapshot: 40 fit, 0.6 of them is 24
        {20, 10, 1000, 4096, 20},
        {60, 0, 0, 4096, 59},      // nothing loaded: 99 fit
        {59, 0, 0, 4096, 59},
        {3, 10, 100000, 10, 3},    // never cut below 4
        {10, 4, 2, 8, 4},          // snapshots under 1 MB count as 1 MB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested << " with " << c.loaded << " loaded");
        EXPECT_EQ(CapPrefetchCount(c.requested, c.loaded, c.inUseMB, c.budgetMB), c.result);
    }
}

// A text 100 wide in a panel 400 wide, wanted at 10, beside marks it must keep 2 pixels
// clear of.
TEST(TLPanelGeom, ClearTextXKeepsATextOffTheMarks) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> taken;
        int x;
    };
    const Case cases[] = {
        {"nothing taken", {}, 10},
        {"marks far off", {{150, 160}, {300, 306}}, 10},
        {"a mark just past the gap after the text", {{112, 115}}, 10},
        {"a mark inside the gap after the text", {{110, 115}}, 8},
        {"a mark under the start", {{1, 15}}, 18},
        {"a mark under the end: before it is off the panel", {{100, 114}}, 117},
        {"the place after a mark lies on the next", {{150, 160}, {60, 74}}, 163},
        {"the thumb and the left handle together", {{1, 7}, {1, 15}, {390, 396}}, 18},
        {"the places beside a mark before it are taken", {{1, 15}, {60, 66}}, 69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClearTextX(10, 100, 400, c.taken), c.x);
    }
    // Near the right edge the text goes before the mark.
    EXPECT_EQ(ClearTextX(280, 100, 400, {{380, 386}}), 278);
    // No clear place in the panel: where it was wanted.
    EXPECT_EQ(ClearTextX(10, 100, 110, {{1, 15}, {90, 100}}), 10);
}

}  // namespace
