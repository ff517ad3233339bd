// The Abort button held down during a long paint, seen through the mouse state the poll
// reads, and clicked between two polls, seen among the unread events; with real pointer
// events on the test display.
#include "widgets/AbortButtonPoll.h"

#include "core/LongTaskAbort.h"
#include "core/TaskStopwatch.h"

#include "WidgetTestHelpers.h"

#include <gtest/gtest.h>
#include <wx/button.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <wx/frame.h>
#include <wx/uiaction.h>

namespace {

TEST(AbortButtonPoll, HeldButtonRequestsAbortThroughThePoll) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "abort", wxPoint(860, 300), wxSize(300, 200));
    wxButton* abort = new wxButton(frame, wxID_ANY, "Abort", wxPoint(20, 20), wxSize(120, 40));
    frame->Show();
    ASSERT_TRUE(widgettest::PumpUntil([&] { return abort->IsShownOnScreen(); }));
    widgettest::PumpEvents();

    EXPECT_FALSE(AbortButtonHeldDown(nullptr));
    wxUIActionSimulator sim;
    const wxRect rect = abort->GetScreenRect();
    sim.MouseMove(rect.GetLeft() + rect.width / 2, rect.GetTop() + rect.height / 2);
    widgettest::PumpEvents();
    EXPECT_FALSE(AbortButtonHeldDown(abort));  // over it, not pressed

    sim.MouseDown();
    const bool pressedSeen = widgettest::PumpUntil([&] { return AbortButtonHeldDown(abort); },
                                                   std::chrono::seconds(3));
    if (pressedSeen) {
        LongTaskAbortHooks hooks;
        hooks.abortButtonPressed = [abort] { return AbortButtonHeldDown(abort); };
        SetLongTaskAbortHooks(hooks);
        BeginLongTaskAbortChecks();
        TaskStopwatch.Start(300);
        PollLongTaskAbort();
        EXPECT_TRUE(AbortRequested);
        EXPECT_TRUE(CheckLongTaskAbort());
        SetLongTaskAbortHooks({});
        BeginLongTaskAbortChecks();
        TakeAbortNotes();
    }
    sim.MouseUp();
    widgettest::PumpEvents();
    EXPECT_TRUE(widgettest::PumpUntil([&] { return !AbortButtonHeldDown(abort); }, std::chrono::seconds(3)));

    // Pressed elsewhere, or over a hidden button: no abort.
    sim.MouseMove(rect.GetRight() + 60, rect.GetBottom() + 60);
    sim.MouseDown();
    widgettest::PumpEvents();
    EXPECT_FALSE(AbortButtonHeldDown(abort));
    sim.MouseUp();
    widgettest::PumpEvents();
    abort->Hide();
    sim.MouseMove(rect.GetLeft() + 5, rect.GetTop() + 5);
    sim.MouseDown();
    widgettest::PumpEvents();
    EXPECT_FALSE(AbortButtonHeldDown(abort));
    sim.MouseUp();
    widgettest::PumpEvents();

    frame->Destroy();
    widgettest::PumpEvents();
    if (!pressedSeen) GTEST_SKIP() << "this display does not report simulated button presses";
}

// A click made while the GUI thread is busy (nothing pumps the events): its press and
// release both come before the next poll, which sees it once. The pointer moves and the
// clicks come from another program, as a user's would, so nothing here reads the events.
TEST(AbortButtonPoll, AClickBetweenTwoPollsIsSeenOnceAtTheNextPoll) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "abort click", wxPoint(860, 300), wxSize(300, 200));
    wxButton* abort = new wxButton(frame, wxID_ANY, "Abort", wxPoint(20, 20), wxSize(120, 40));
    frame->Show();
    ASSERT_TRUE(widgettest::PumpUntil([&] { return abort->IsShownOnScreen(); }));
    widgettest::PumpEvents();
    const wxRect rect = abort->GetScreenRect();
    const auto xdotool = [](const std::string& arguments) {
        EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the events reach this program
    };
    const std::string over = "mousemove " + std::to_string(rect.x + rect.width / 2) + " " +
                             std::to_string(rect.y + rect.height / 2);
    xdotool(over);
    widgettest::PumpEvents();
    EXPECT_FALSE(AbortButtonPressed(abort)) << "over it, not pressed";

    xdotool("mousedown 1 mouseup 1");
    EXPECT_FALSE(AbortButtonHeldDown(abort)) << "released already";
    EXPECT_TRUE(AbortButtonPressed(abort));
    EXPECT_FALSE(AbortButtonPressed(abort)) << "one click counts once";

    // Through the long task's poll.
    xdotool("mousedown 1 mouseup 1");
    LongTaskAbortHooks hooks;
    hooks.abortButtonPressed = [abort] { return AbortButtonPressed(abort); };
    SetLongTaskAbortHooks(hooks);
    BeginLongTaskAbortChecks();
    TaskStopwatch.Start(300);
    PollLongTaskAbort();
    EXPECT_TRUE(AbortRequested);
    SetLongTaskAbortHooks({});
    BeginLongTaskAbortChecks();
    TakeAbortNotes();
    widgettest::PumpEvents();  // the toolkit takes the clicks now

    // A click elsewhere, or one the toolkit has already handled, is no press of Abort.
    xdotool("mousemove " + std::to_string(rect.GetRight() + 60) + " " + std::to_string(rect.GetBottom() + 60) +
            " mousedown 1 mouseup 1");
    EXPECT_FALSE(AbortButtonPressed(abort));
    xdotool(over + " mousedown 1 mouseup 1");
    widgettest::PumpEvents();
    EXPECT_FALSE(AbortButtonPressed(abort));

    frame->Destroy();
    widgettest::PumpEvents();
}

}  // namespace
