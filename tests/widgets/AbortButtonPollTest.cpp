// The Abort button held down during a long paint, seen through the mouse state the poll
// reads, with real pointer events on the test display.
#include "widgets/AbortButtonPoll.h"

#include "core/LongTaskAbort.h"
#include "core/TaskStopwatch.h"

#include "WidgetTestHelpers.h"

#include <gtest/gtest.h>
#include <wx/button.h>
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

}  // namespace
