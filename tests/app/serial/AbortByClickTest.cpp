// What one click on Abort costs the user during long work, as a user's desktop runs the
// program: the frame managed by a window manager, the program on two cores, the click a
// real one (the X server's press and release over the play control's button, sent by
// another program) at several moments of the work. Each click is timed from the press to
// the moment the program is idle again: its event loop turns freely and its threads (the
// software rasteriser's and the stick search's included) have stopped computing. The status
// bar is read as it is painted, and on the screen once the work has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/serial/LongWorkClickTest.h"

namespace {

using namespace clicktest;

class AbortByClickTest : public LongWorkClickTest {};

// A long point draw started by typing a new point size into the attribute page, as a user
// does: one paint of seconds. Without a click the draw's percentage never goes back; with
// one at any moment, the paint returns and the program falls idle within two seconds, its
// status bar idle too.
TEST_F(AbortByClickTest, OneClickEndsALongPointDrawAtAnyMoment) {
    ASSERT_TRUE(LoadLongPointDraw());
    MultiInputPanel_cls& page = *frame_->topHalf->attribPages[0]->form;
    const void* pointSize = &Attribute().PointSize.value;
    // 15 and 16 pixels in turn, from the 16 it has.
    const auto typePointSize = [&](int k) { TypeInto(page, pointSize, k % 2 == 0 ? "15" : "16"); };

    const WorkRun whole = Run([&] { typePointSize(0); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    std::printf("the whole draw: %.2f s, %.2f s of CPU\n", whole.StartToEnd(), whole.cpuSeconds);
    EXPECT_EQ(FirstFall(whole.shown), "") << Texts(whole.shown);
    ExpectIdleBar(whole);
    ClickAtMoments(kMoments, typePointSize, whole);
    Attribute().AlphaType.value = 0;
}

// A draw of large points on the default path, started by typing a point size as a user does:
// the GL is sent the points far faster than it fills them. One click at any moment ends the
// paint and all work within about a second.
TEST_F(AbortByClickTest, OneClickEndsALongDrawOfLargePointsOnTheDefaultPath) {
    ASSERT_TRUE(LoadLargePointDraw());
    const WorkRun whole = Run([&] { TypeLargePointSize(0); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    std::printf("the whole draw of large points: %.2f s, %.2f s of CPU\n", whole.StartToEnd(), whole.cpuSeconds);
    EXPECT_EQ(FirstFall(whole.shown), "") << Texts(whole.shown);
    ClickAtMoments(kMoments, [&](int k) { TypeLargePointSize(k); }, whole, kEndWithinASecond);
}

// The same draw started by resizing the window, as a user drags its edge (the toolkit may
// ask the view for two paints of it): one click in the first half of the work or in the
// second ends all of it within two seconds.
TEST_F(AbortByClickTest, OneClickEndsALongPointDrawStartedByAResize) {
    ASSERT_TRUE(LoadLongPointDraw());
    const WorkRun whole = Run([&] { Resize(); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    std::printf("the whole draw of a resize: %.2f s, %.2f s of CPU\n", whole.StartToEnd(), whole.cpuSeconds);
    ClickAtMoments({0.25, 0.75}, [&](int) { Resize(); }, whole);
    Attribute().AlphaType.value = 0;
}

// The same draw started by a drag of the view: the press and the release each ask for a
// paint, and the drag's motion and release wait in the queue while the first paint runs
// (the view holds the pointer, so the press on Abort comes to the view too). One click in
// either paint ends all the work within two seconds; the queued input turns the view but
// starts no paint.
TEST_F(AbortByClickTest, OneClickEndsALongDrawStartedByADragOfTheView) {
    ASSERT_TRUE(LoadLongPointDraw());
    const WorkRun whole = Run([&] { DragView(0); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    std::printf("the whole draw of a drag: %.2f s, %.2f s of CPU\n", whole.StartToEnd(), whole.cpuSeconds);
    ClickAtMoments({0.1, 0.3, 0.75}, [&](int k) { DragView(k); }, whole);
    Attribute().AlphaType.value = 0;
}

// The worst order a user's hand gives: the drag's motion and release come within the
// millisecond of the press on Abort that follows them, and the pointer moves a little while
// the button is held down until the draw has ended. The view holds the pointer, so all of it
// comes to the view; none of it is input for the view, and no paint begins after the press.
// The next drag of the view turns it and paints again.
TEST_F(AbortByClickTest, OneClickRightAfterTheReleaseOfADragEndsItsDraw) {
    ASSERT_TRUE(LoadLongPointDraw());
    const WorkRun whole = Run([&] { DragView(0); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    const double seconds = whole.StartToEnd();
    std::printf("the whole draw of a drag: %.2f s, %.2f s of CPU\n", seconds, whole.cpuSeconds);
    // Each moment lies in the paint of the drag's press, about half of the whole.
    const std::vector<double> moments = {0.1, 0.2, 0.15};
    for (std::size_t k = 0; k < moments.size(); ++k) {
        click.cpuSeconds = moments[k] * whole.cpuToEnd;
        const WorkRun run = Run(
            [&] {
                DragView(static_cast<int>(k) + 1, true);
                const wxPoint at = abortAt[sizeIndex];
                click.whileHeld = "mousemove " + std::to_string(at.x + 3) + " " + std::to_string(at.y) + " mousemove " +
                                  std::to_string(at.x) + " " + std::to_string(at.y);
                click.hold = 1500ms;
            },
            std::chrono::duration_cast<Clock::duration>(2 * moments[k] * seconds * 1s));
        std::printf("click at %2.0f%% (%.2f s after the start): the work ended %.2f s after the press, %zu paint(s) "
                    "after it\n",
                    100 * moments[k], Seconds(run.pressed - run.began), run.PressToEnd(), run.paintsAfterPress);
        EXPECT_TRUE(run.pressedInWork) << "the drag painted nothing before the press";
        ExpectEndedByClick(run, moments[k], seconds);
    }
    Attribute().AlphaType.value = 0;
}

// A stick search over a dense lattice in the unit cube that finds sticks between A and B
// (about 1.6 million of them, drawn as thin lines), each started by typing a new Crit B as
// a user does: seconds of searching and drawing. Without a click the percentage never
// goes back within the draw; with one at any moment, the paint returns and the program
// falls idle within two seconds.
TEST_F(AbortByClickTest, OneClickEndsALongStickSearchAndItsDrawingAtAnyMoment) {
    ASSERT_TRUE(LoadCubeLattice(30));
    FilterStick_cls& stick = AddStickSearch(2, 0.340f, 0.3440f);
    stick.StickData()->StickWidth.value = 1;
    const void* critB = &stick.StickData()->CritB.value;
    // Crit B 0.3450, 0.3451, ...: each another search, each finding the same sticks.
    const auto typeCritB = [&](int k) { TypeInto(FormOf(stick), critB, "0.345" + std::to_string(k)); };

    const WorkRun whole = Run([&] { typeCritB(0); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    std::printf("the whole search and drawing of %d sticks: %.2f s, %.2f s of CPU\n", stick.StickData()->sticks->Size(),
                whole.StartToEnd(), whole.cpuSeconds);
    EXPECT_EQ(FirstFall(whole.shown), "") << Texts(whole.shown);
    ExpectIdleBar(whole);
    ClickAtMoments(kMoments, typeCritB, whole);
}

// After a click has stopped a stick search, two resizes of the window repaint the frame
// without searching again: the program computes a small share of what the search did. A
// changed Crit B searches again. The search is of every pair of a dense lattice in the
// unit cube, between A = 1.70 and B > 1.73, which few pairs are: seconds of searching for
// a few sticks. The particles' colour follows time, so every paint builds the frame again.
TEST_F(AbortByClickTest, AnAbortedStickSearchIsNotStartedAgainByResizes) {
    ASSERT_TRUE(LoadCubeLattice(38));
    ColorCurve_cls& colour = Attribute().Curve(CURVE_COLOR);
    colour.UseColorCurve.value = true;
    colour.DependType.value = DEPEND_EXPRESSION;
    colour.DependExpression.valueText = "return nt";
    FilterStick_cls& stick = AddStickSearch(2, 1.70f, 1.73f);
    const void* critB = &stick.StickData()->CritB.value;

    const WorkRun whole = Run([&] { TypeInto(FormOf(stick), critB, "1.74"); }, std::nullopt);
    ASSERT_TRUE(whole.endedInTime);
    const double seconds = whole.StartToEnd();
    std::printf("the whole search: %.2f s, %.2f s of CPU\n", seconds, whole.cpuSeconds);
    // A repaint that searches nothing computes far less than the search.
    const auto expectNoSearch = [&](const WorkRun& repaint, const std::string& after) {
        std::printf("resize %s: busy %.2f s, %.2f s of CPU\n", after.c_str(), repaint.StartToEnd(), repaint.cpuSeconds);
        EXPECT_TRUE(repaint.endedInTime) << after;
        EXPECT_LT(repaint.cpuSeconds, 0.25 * whole.cpuSeconds)
            << "the resize " << after << " computed for " << Fixed(repaint.StartToEnd()) << " s: the search ran again";
    };
    expectNoSearch(Run([&] { Resize(); }, std::nullopt), "after the whole search");

    click.cpuSeconds = 0.3 * whole.cpuToEnd;
    const WorkRun aborted = Run([&] { TypeInto(FormOf(stick), critB, "1.75"); },
                                std::chrono::duration_cast<Clock::duration>(0.9 * seconds * 1s));
    ExpectEndedByClick(aborted, 0.3, seconds);
    for (const char* which : {"first", "second"}) {
        expectNoSearch(Run([&] { Resize(); }, std::nullopt), std::string(which) + " after the aborted search");
    }
    const WorkRun changed = Run([&] { TypeInto(FormOf(stick), critB, "1.76"); }, std::nullopt);
    std::printf("changed Crit B: busy %.2f s, %.2f s of CPU\n", changed.StartToEnd(), changed.cpuSeconds);
    EXPECT_GT(changed.cpuSeconds, 0.5 * whole.cpuSeconds) << "a changed Crit B did not search again";
    colour.UseColorCurve.value = false;
}

// With stencil shadows, a stick search, lit cylinders and their shadow tubes are drawn in
// the lit pass, the shadow pass and the shadowed pass: the status bar names each pass,
// and within one the percentage never goes back.
TEST_F(AbortByClickTest, APercentageNeverGoesBackWithinADrawWithSticksAndShadows) {
    ASSERT_TRUE(LoadCubeLattice(30));
    // A long search of every pair, finding some thousands of long sticks, drawn as
    // cylinders casting shadows.
    FilterStick_cls& search = AddStickSearch(2, 1.55f, 1.73f);
    FilterStickData_cls& cylinders = *search.StickData();
    cylinders.StickType.value = STICK_CYLINDER;
    cylinders.StickRadius.value = 0.004f;
    cylinders.texture.CastShadow.value = 1;
    cylinders.texture.ShadowLength.value = 0.2f;
    const apptest::StencilShadowLight shadows(*core_->lightSources);

    const WorkRun whole = Run([&] { TypeInto(FormOf(search), &search.StickData()->CritB.value, "1.74"); }, std::nullopt);
    std::printf("search, cylinders and shadows: %.2f s, %.2f s of CPU, %d cylinders\n", whole.StartToEnd(), whole.cpuSeconds,
                cylinders.sticks->Size());
    EXPECT_TRUE(whole.endedInTime);
    EXPECT_EQ(FirstFall(whole.shown), "") << Texts(whole.shown);
    ExpectIdleBar(whole);
}

}  // namespace
