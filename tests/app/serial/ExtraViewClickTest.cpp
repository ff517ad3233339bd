// One click on Abort while the extra view's window, a top-level window of its own, holds the
// pointer: a drag in that view began a long paint, and the drag's release waits unread behind
// it, so the server reports the press on Abort to the extra view's window, not to the main
// window the button lies in.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/GLExtraFrame.h"
#include "tests/app/serial/LongWorkClickTest.h"
#include "tests/support/EventPump.h"
#include "view/ViewState.h"

namespace {

using namespace clicktest;

class ExtraViewClickTest : public LongWorkClickTest {
protected:
    void SetUp() override {
        LongWorkClickTest::SetUp();
        if (HasFatalFailure()) return;
        extra = frame_->extraFrame;
        ASSERT_NE(extra, nullptr);
        mainView = view;
        // Over the right of the main window's first view, clear of its middle and of the play strip.
        const wxRect wanted(680, 100, 560, 420);
        extra->Show();
        ASSERT_TRUE(tv3test::PumpUntil([&] {
            if (extra->IsShownOnScreen() && extra->GetScreenRect().Contains(wanted.GetPosition() + wxSize(100, 100))) {
                return true;
            }
            extra->SetSize(wanted);
            tv3test::PumpEvents(20);
            return false;
        })) << "the extra view's window was not placed";
        Pump();
        ASSERT_FALSE(extra->GetScreenRect().Intersects(frame_->playControl->abortButton->GetScreenRect()))
            << "the extra view's window lies over the Abort button";
        view = extra->view->view;
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsShownOnScreen());
        // All of them lie in the extra view: fewer take seconds.
        ASSERT_TRUE(LoadLongPointDraw(3000000));
    }
    void TearDown() override {
        Attribute().AlphaType.value = 0;
        if (extra) extra->Hide();
        LongWorkClickTest::TearDown();
    }

    GLExtraFrame_cls* extra = nullptr;
    MainGLCanvas_cls* mainView = nullptr;
};

// The drag's press asks for a paint of seconds; its motion and release come a moment later
// (or within the millisecond of the press on Abort, with the pointer moving a little while the
// button is held). When the main window's view was the current one, the press makes the extra
// view current, and the main view is to be drawn again without its mode buttons. A click on
// Abort in the paint ends it and all work within two seconds, and the click starts no paint of
// the extra view.
TEST_F(ExtraViewClickTest, OneClickRightAfterADragOfTheExtraViewEndsItsDraw) {
    const WorkRun whole = Run([&] { DragView(0); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    const double seconds = whole.StartToEnd();
    std::printf("the whole draw of a drag of the extra view: %.2f s, %.2f s of CPU\n", seconds, whole.cpuSeconds);
    // Each moment lies in the paint of the drag's press, about half of the whole.
    const struct {
        double moment;
        bool restWithClick;
        bool fromMainView;  // the main window's view was current
    } clicks[] = {{0.1, false, false}, {0.2, false, true}, {0.1, true, true}, {0.15, true, false}};
    for (std::size_t k = 0; k < std::size(clicks); ++k) {
        const auto& c = clicks[k];
        SCOPED_TRACE(c.restWithClick ? "the drag's release within the press's millisecond" : "the release before");
        SCOPED_TRACE(c.fromMainView ? "the main view current before" : "the extra view current before");
        click.cpuSeconds = c.moment * whole.cpuToEnd;
        const WorkRun run = Run(
            [&] {
                // As after the user's work in the main window.
                if (c.fromMainView) MainView = mainView;
                DragView(static_cast<int>(k) + 1, c.restWithClick);
                if (!c.restWithClick) return;
                const wxPoint at = abortAt[sizeIndex];
                click.whileHeld = "mousemove " + std::to_string(at.x + 3) + " " + std::to_string(at.y) + " mousemove " +
                                  std::to_string(at.x) + " " + std::to_string(at.y);
                click.hold = 1500ms;
            },
            std::chrono::duration_cast<Clock::duration>(2 * c.moment * seconds * 1s));
        std::printf("click at %2.0f%% (%.2f s after the start): the work ended %.2f s after the press (%.2f s of CPU), "
                    "%zu paint(s) after it\n",
                    100 * c.moment, Seconds(run.pressed - run.began), run.PressToEnd(), run.cpuAfterPress,
                    run.paintsAfterPress);
        // The main view's repaint may come first, and take the press.
        if (c.fromMainView) {
            EXPECT_LT(run.pressed, run.ended) << "the work had ended before the press";
        } else {
            EXPECT_TRUE(run.pressedInWork) << "the drag painted nothing before the press";
        }
        ExpectEndedByClick(run, c.moment, seconds);
    }
}

// The program's Log window lying over the Abort button takes a press there, also while a view
// holds the pointer, the main window's or the extra one's: the server reports the press to that
// view, and it is no press of the button.
TEST_F(ExtraViewClickTest, APressOnADialogOverTheButtonIsNoAbortWhileAViewHoldsThePointer) {
    ASSERT_NO_FATAL_FAILURE(MoveLogOverAbort());

    for (MainGLCanvas_cls* held : {extra->view->view, mainView}) {
        SCOPED_TRACE(held == mainView ? "the main window's view" : "the extra view");
        view = held;
        // Current already: the drag asks for no repaint of the other view.
        MainView = held;
        // The press comes in the paint of the drag's press, about half of the whole.
        const WorkRun whole = Run([&] { DragView(0); }, std::nullopt);
        ASSERT_TRUE(whole.endedInTime);
        const double seconds = whole.StartToEnd();
        const std::uint64_t handAborts = HandAbortCount.load();
        click.cpuSeconds = 0.1 * whole.cpuToEnd;
        const WorkRun onLog = Run([&] { DragView(1); }, std::chrono::duration_cast<Clock::duration>(0.2 * seconds * 1s));
        std::printf("a press on the Log at %.2f s of a %.2f s draw: the work ended %.2f s after it\n",
                    Seconds(onLog.pressed - onLog.began), seconds, onLog.PressToEnd());
        EXPECT_TRUE(onLog.pressedInWork) << "the drag painted nothing before the press";
        EXPECT_EQ(HandAbortCount.load(), handAborts) << "the press on the Log counted as Abort";
    }
    ASSERT_NO_FATAL_FAILURE(PutLogBack());
}

}  // namespace
