// The one reset of the library's process-wide state: everything a shown project left
// behind is back as at program load, each frame freed once (the sanitizer build sees a
// double free or a leak), and what the windows own is left alone.
#include <gtest/gtest.h>

#include <memory>

#include "core/LongTaskAbort.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/SnapFrame.h"
#include "render/ParticleDrawer.h"
#include "render/ProcessWideState.h"
#include "render/SortKeys.h"
#include "tests/render/ParticleFrameFixture.h"
#include "tests/support/AbortState.h"

namespace {

TEST(ProcessWideStateTest, ResetPutsBackWhatAShownProjectLeft) {
    const tv3test::ScopedAbortState abortState;
    particletest::Frame displayed, current, next;
    ASSERT_TRUE(displayed.Make({{0, 0, 0}, {1, 1, 1}}, {1, 1}));
    ASSERT_TRUE(current.Make({{2, 2, 2}}, {1}));
    ASSERT_TRUE(next.Make({{3, 3, 3}}, {1}));
    // The displayed frame unpublished, another one published as current and a third as
    // next: three frames that belong to nobody but the globals.
    DisplayedFrame = displayed.frame;
    displayed.frame = nullptr;
    CurrentSnapFrame.store(current.frame);
    current.frame = nullptr;
    NextSnapFrame.store(next.frame);
    next.frame = nullptr;
    ASSERT_NE(CurrentSnapFrame.load(), DisplayedFrame);

    DisplayedSortKeys = AllocateSortKeys(2);
    NextSortKeys = AllocateSortKeys(2);
    DrawCount = 2;
    WaitingForInterpolation = 1;
    GbGLLockForLoadingData = 1;
    AutoAbortEnabled = true;
    RequestHandAbort();
    ASSERT_TRUE(CheckLongTaskAbort());
    const auto handAborts = HandAbortCount.load();

    ResetProcessWideState();

    EXPECT_EQ(DisplayedFrame, nullptr);
    EXPECT_EQ(CurrentSnapFrame.load(), nullptr);
    EXPECT_EQ(NextSnapFrame.load(), nullptr);
    EXPECT_EQ(DisplayedSortKeys, nullptr);
    EXPECT_EQ(NextSortKeys, nullptr);
    EXPECT_EQ(DrawCount, 0);
    EXPECT_EQ(WaitingForInterpolation.load(), 0);
    EXPECT_EQ(GbGLLockForLoadingData.load(), 0);
    EXPECT_FALSE(AbortRequested.load());
    EXPECT_EQ(AbortNoteCount.load(), 0);
    EXPECT_EQ(TakeAbortNotes(), "");
    // The play control's box and the scripts' count of hand aborts stay as they are.
    EXPECT_TRUE(AutoAbortEnabled.load());
    EXPECT_EQ(HandAbortCount.load(), handAborts);

    // A second reset on the clean state frees nothing twice.
    ResetProcessWideState();
    EXPECT_EQ(DisplayedFrame, nullptr);
}

}  // namespace
