// One click on Abort on a desktop scaled by two (each of the toolkit's pixels two of the
// screen's each way), as a user's 4K monitor runs the program: the server reports the press in
// its own pixels, the button's place is known in the toolkit's. And the window narrowed
// through the window manager, which the toolkit lays out in its own pixels.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>

#include "tests/app/NarrowPlayStrip.h"
#include "tests/app/serial/WindowDuringWork.h"

namespace {

using namespace clicktest;

class AbortByClickScaledTest : public LongWorkClickTest {
protected:
    void SetUp() override {
        LongWorkClickTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(frame_->GetContentScaleFactor(), 2.0) << "the desktop is not scaled by two";
        ASSERT_TRUE(LoadLongPointDraw());
    }
    void TearDown() override {
        Attribute().AlphaType.value = 0;
        LongWorkClickTest::TearDown();
    }
};

// A click at any of five moments of the draw ends it, the paint and all work, within two
// seconds.
TEST_F(AbortByClickScaledTest, OneClickEndsALongPointDrawAtAnyMoment) {
    const WorkRun whole = Run([&] { TypePointSize(0); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    std::printf("the whole draw: %.2f s, %.2f s of CPU\n", whole.StartToEnd(), whole.cpuSeconds);
    ClickAtMoments(kMoments, [&](int k) { TypePointSize(k); }, whole);
}

// The program's Log window lying over the Abort button takes a press there: the draw runs on
// to its end. Once the Log has moved away, a press at the same place is one on the button,
// and ends the draw.
TEST_F(AbortByClickScaledTest, APressOnADialogLyingOverTheButtonIsNoAbort) {
    ASSERT_NO_FATAL_FAILURE(MoveLogOverAbort());

    const WorkRun whole = Run([&] { TypePointSize(0); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    const double seconds = whole.StartToEnd();
    const std::uint64_t handAborts = HandAbortCount.load();
    const auto atThirty = std::chrono::duration_cast<Clock::duration>(0.3 * seconds * 1s);
    const WorkRun onLog = Run([&] { TypePointSize(1); }, atThirty);
    std::printf("a press on the Log at %.2f s of a %.2f s draw: the work ended %.2f s after it\n",
                Seconds(onLog.pressed - onLog.began), seconds, onLog.PressToEnd());
    EXPECT_TRUE(onLog.pressedInWork);
    EXPECT_EQ(HandAbortCount.load(), handAborts) << "the press on the Log counted as Abort";
    EXPECT_GT(onLog.StartToEnd(), 0.7 * seconds) << "the draw did not run to its end";

    ASSERT_NO_FATAL_FAILURE(PutLogBack());
    const WorkRun onButton = Run([&] { TypePointSize(2); }, atThirty);
    ExpectEndedByClick(onButton, 0.3, seconds);
}

class WindowDuringWorkScaledTest : public WindowDuringWorkTest {};

// The window's size reaches the toolkit in its own pixels, the server's in twice as many.
TEST_F(WindowDuringWorkScaledTest, AfterTwoResizesTheButtonIsDrawnWhereAClickEndsTheWork) {
    ASSERT_EQ(frame_->GetContentScaleFactor(), 2.0) << "the desktop is not scaled by two";
    ExpectTwoResizesThenAClickEndTheWork([&] { return LoadLongPointDraw(); }, [&](int k) { TypePointSize(k); });
}

// The window narrowed through the window manager to 760 of the toolkit's pixels (1520 of the
// screen's) and widened again: the play strip hides and shows whole controls, gives none less
// than it asks for, and nothing is printed on the console.
TEST_F(WindowDuringWorkScaledTest, NarrowingTheWindowHidesWholeControlsAndPrintsNothing) {
    ASSERT_EQ(frame_->GetContentScaleFactor(), 2.0) << "the desktop is not scaled by two";
    const wxSize start = LaidOutSize(frame_);
    const apptest::NarrowingSeen seen = apptest::NarrowAndWiden(*frame_, [&](int width) {
        ResizeTo(ServerRect(wxRect(wxSize(width, start.y))).GetSize());
    });
    EXPECT_EQ(seen.printed, "");
    EXPECT_EQ(seen.layouts, "");
    EXPECT_TRUE(seen.hidSome) << "the strip fits 760 pixels: nothing was narrowed";
    for (wxWindow* control : frame_->playControl->GetChildren()) EXPECT_TRUE(control->IsShown()) << control->GetLabel();
}

}  // namespace
