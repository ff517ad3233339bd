// The Abort button held down during a long paint, seen through the mouse state the poll
// reads, and clicked between two polls, seen among the unread events; with real pointer
// events on the test display.
#include "widgets/AbortButtonPoll.h"

#include "core/LongTaskAbort.h"
#include "core/TaskStopwatch.h"

#include "WidgetTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/button.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>

namespace {

// A new frame at `at`, shown, with an "Abort" button of 120 x 40 at (20, 20) in it.
wxButton* ShowAbortButton(const wxString& title, const wxPoint& at) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, at, wxSize(300, 200));
    auto* abort = new wxButton(frame, wxID_ANY, "Abort", wxPoint(20, 20), wxSize(120, 40));
    frame->Show();
    widgettest::PumpUntil([&] { return abort->IsShownOnScreen(); });
    widgettest::PumpEvents();
    return abort;
}

TEST(AbortButtonPoll, HeldButtonRequestsAbortThroughThePoll) {
    wxButton* abort = ShowAbortButton("abort", wxPoint(860, 300));
    wxWindow* frame = abort->GetParent();
    ASSERT_TRUE(abort->IsShownOnScreen());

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
    wxButton* abort = ShowAbortButton("abort click", wxPoint(860, 300));
    wxWindow* frame = abort->GetParent();
    ASSERT_TRUE(abort->IsShownOnScreen());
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

namespace {

// The kind of press events waiting unread: the toolkit takes XInput 2 events from a server
// that has them, core events otherwise (or when told so by GDK_CORE_DEVICE_EVENTS).
struct QueuedPresses {
    int core = 0;
    int input2 = 0;
};

Bool CountPress(Display*, XEvent* event, XPointer arg) {
    auto* found = reinterpret_cast<QueuedPresses*>(arg);
    if (event->type == ButtonPress) ++found->core;
    if (event->type == GenericEvent && event->xcookie.evtype == XI_ButtonPress) ++found->input2;
    return False;
}

QueuedPresses PressesWaiting() {
    QueuedPresses found;
    XEvent unused;
    XCheckIfEvent(wxGetX11Display(), &unused, CountPress, reinterpret_cast<XPointer>(&found));
    return found;
}

}  // namespace

// Only a press on Abort counts: a press elsewhere does not, whether the pointer was moved
// over Abort before the poll with the button released or still held, and whether the
// toolkit read the press before the poll or not (a paint began after it, or the press came
// during the paint). A press on Abort counts, also when the pointer left it before the poll.
// The presses come from another program; the test runs once more in a process of its own
// that takes core events when this one takes XInput 2 events, so both forms are tried.
TEST(AbortButtonPoll, OnlyAPressOnTheButtonCounts) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "abort press", wxPoint(700, 300), wxSize(400, 200));
    wxButton* abort = new wxButton(frame, wxID_ANY, "Abort", wxPoint(20, 20), wxSize(120, 40));
    wxButton* other = new wxButton(frame, wxID_ANY, "Other", wxPoint(220, 20), wxSize(120, 40));
    frame->Show();
    ASSERT_TRUE(widgettest::PumpUntil([&] { return abort->IsShownOnScreen() && other->IsShownOnScreen(); }));
    widgettest::PumpEvents();
    const auto centre = [](wxWindow* window) {
        const wxRect rect = window->GetScreenRect();
        return "mousemove " + std::to_string(rect.x + rect.width / 2) + " " + std::to_string(rect.y + rect.height / 2);
    };
    const auto xdotool = [](const std::string& arguments) {
        EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the events reach this program
    };
    const struct {
        const char* what;
        std::string before;  // pressed (and perhaps released) where, and moved to
        bool readByToolkit;  // events pumped before the poll
        bool counts;
        std::string after;  // releases a held button
    } cases[] = {
        {"clicked elsewhere, moved over Abort", centre(other) + " mousedown 1 mouseup 1 " + centre(abort), false, false, ""},
        {"held elsewhere, moved over Abort", centre(other) + " mousedown 1 " + centre(abort), false, false, "mouseup 1"},
        {"held elsewhere, read, moved over Abort", centre(other) + " mousedown 1 " + centre(abort), true, false,
         "mouseup 1"},
        {"clicked on Abort, moved away", centre(abort) + " mousedown 1 mouseup 1 " + centre(other), false, true, ""},
        {"held on Abort", centre(abort) + " mousedown 1", false, true, "mouseup 1"},
        {"held on Abort, read", centre(abort) + " mousedown 1", true, true, "mouseup 1"},
    };
    QueuedPresses seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xdotool(c.before);
        if (c.readByToolkit) {
            widgettest::PumpEvents();
        } else {
            const QueuedPresses waiting = PressesWaiting();
            seen.core += waiting.core;
            seen.input2 += waiting.input2;
        }
        EXPECT_EQ(AbortButtonPressed(abort), c.counts);
        if (!c.after.empty()) xdotool(c.after);
        widgettest::PumpEvents();
        EXPECT_FALSE(AbortButtonPressed(abort)) << "counted again, or once the toolkit read the press";
    }
    frame->Destroy();
    widgettest::PumpEvents();

    ASSERT_GT(seen.core + seen.input2, 0) << "no press reached the test";
    if (std::getenv("GDK_CORE_DEVICE_EVENTS") != nullptr) {
        EXPECT_EQ(seen.input2, 0) << "XInput 2 presses though core events were asked for";
        return;
    }
    if (seen.input2 == 0) return;  // core events already
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    tv3test::TempDir dir;
    const std::string log = dir.File("core-events.log");
    const std::string command = "unset TV3_BATCH_REPORT; GDK_CORE_DEVICE_EVENTS=1 '" + std::string(self) +
                                "' --gtest_filter=AbortButtonPoll.OnlyAPressOnTheButtonCounts >'" + log + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << tv3test::ReadAll(log);
    EXPECT_NE(tv3test::ReadAll(log).find("[  PASSED  ] 1 test."), std::string::npos) << tv3test::ReadAll(log);
}

// Another of the program's windows lying over the button takes a press there, which is no
// press of the button; once it has gone, a press at the same place is.
TEST(AbortButtonPoll, APressOnAWindowLyingOverTheButtonIsNoPressOfIt) {
    wxButton* abort = ShowAbortButton("abort covered", wxPoint(700, 300));
    wxWindow* frame = abort->GetParent();
    ASSERT_TRUE(abort->IsShownOnScreen());
    const wxRect rect = abort->GetScreenRect();
    const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
    wxFrame* cover = new wxFrame(frame, wxID_ANY, "cover", wxPoint(centre.x - 100, centre.y - 60), wxSize(200, 120),
                                 wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE);
    cover->Show();
    ASSERT_TRUE(
        widgettest::PumpUntil([&] { return cover->IsShownOnScreen() && cover->GetScreenRect().Contains(centre); }));
    widgettest::PumpEvents();
    const auto click = [&] {
        EXPECT_EQ(std::system(("xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                               " mousedown 1 mouseup 1")
                                  .c_str()),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the events reach this program
    };
    click();
    EXPECT_FALSE(AbortButtonPressed(abort)) << "a press on the window over it";
    widgettest::PumpEvents();
    cover->Hide();
    widgettest::PumpEvents();
    click();
    EXPECT_TRUE(AbortButtonPressed(abort)) << "once the window has gone";
    cover->Destroy();
    frame->Destroy();
    widgettest::PumpEvents();
}

// While another window of the program holds the pointer (a view whose drag's release is
// still unread, in this window or in a top-level window of its own), the server reports every
// press to that window: a press on the button counts all the same, and a press on a window
// lying over the button still does not.
TEST(AbortButtonPoll, APressOnTheButtonCountsWhileAnotherWindowHoldsThePointer) {
    wxButton* abort = ShowAbortButton("abort held", wxPoint(700, 300));
    wxWindow* frame = abort->GetParent();
    auto* besideButton = new wxWindow(frame, wxID_ANY, wxPoint(160, 20), wxSize(100, 100));
    auto* other = new wxFrame(nullptr, wxID_ANY, "holder", wxPoint(100, 300), wxSize(300, 200));
    auto* inOther = new wxWindow(other, wxID_ANY, wxPoint(10, 10), wxSize(200, 150));
    other->Show();
    const wxRect rect = abort->GetScreenRect();
    const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
    auto* cover = new wxFrame(frame, wxID_ANY, "cover", wxPoint(centre.x - 100, centre.y - 60), wxSize(200, 120),
                              wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE);
    ASSERT_TRUE(widgettest::PumpUntil([&] { return inOther->IsShownOnScreen() && besideButton->IsShownOnScreen(); }));
    widgettest::PumpEvents();
    const struct {
        const char* what;
        wxWindow* holder;
        bool covered;
        bool counts;
    } cases[] = {
        {"held by a window beside the button", besideButton, false, true},
        {"held by another top-level window", inOther, false, true},
        {"held by a window beside the button, a window over the button", besideButton, true, false},
        {"held by another top-level window, a window over the button", inOther, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cover->Show(c.covered);
        ASSERT_TRUE(widgettest::PumpUntil([&] { return cover->IsShownOnScreen() == c.covered; }));
        widgettest::PumpEvents();
        c.holder->CaptureMouse();
        EXPECT_EQ(std::system(("xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                               " mousedown 1 mouseup 1")
                                  .c_str()),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the events reach this program
        EXPECT_EQ(AbortButtonPressed(abort), c.counts);
        c.holder->ReleaseMouse();
        widgettest::PumpEvents();
    }
    cover->Destroy();
    other->Destroy();
    frame->Destroy();
    widgettest::PumpEvents();
}

namespace {

// Another program's connection to the display, as a window manager's or a user's tool.
class OtherClient {
public:
    OtherClient() : display_(XOpenDisplay(nullptr)) {}
    ~OtherClient() {
        if (display_) XCloseDisplay(display_);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    Display* display() const { return display_; }
    Atom AtomOf(const char* name) const { return XInternAtom(display_, name, False); }

    // A window manager's message to the window: WM_PROTOCOLS with `protocol`.
    void SendProtocol(unsigned long window, const char* protocol) const {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = AtomOf("WM_PROTOCOLS");
        message.xclient.format = 32;
        message.xclient.data.l[0] = static_cast<long>(AtomOf(protocol));
        message.xclient.data.l[1] = CurrentTime;
        message.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(display_, window, False, NoEventMask, &message);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // it reaches the program
    }

private:
    Display* display_;
};

}  // namespace

// The main window's close asked for while the GUI thread works: the window manager's close
// message to it, or the quit key typed in it, each seen once; a close message to another of
// the program's windows, or another key, is none. The window manager's pings are answered
// meanwhile, as the toolkit answers them between works.
TEST(AbortButtonPoll, TheFramesCloseRequestsAreSeenOnceAndItsPingsAnswered) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "close me", wxPoint(700, 300), wxSize(300, 200));
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(100, 300), wxSize(300, 200));
    for (wxFrame* window : {frame, other}) {
        window->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) { event.Veto(); });
        window->Show();
    }
    ASSERT_TRUE(widgettest::PumpUntil([&] { return frame->IsShownOnScreen() && other->IsShownOnScreen(); }));
    widgettest::PumpEvents();
    const unsigned long window = widgettest::ServerWindowOf(frame);
    ASSERT_NE(window, 0u);
    OtherClient client;
    ASSERT_NE(client.display(), nullptr);
    const wxAcceleratorEntry quitKey(wxACCEL_CTRL, 'Q');

    EXPECT_FALSE(FrameCloseRequested(frame, &quitKey));
    client.SendProtocol(widgettest::ServerWindowOf(other), "WM_DELETE_WINDOW");
    EXPECT_FALSE(FrameCloseRequested(frame, &quitKey)) << "another window's close";
    client.SendProtocol(window, "WM_DELETE_WINDOW");
    EXPECT_TRUE(FrameCloseRequested(frame, &quitKey));
    EXPECT_FALSE(FrameCloseRequested(frame, &quitKey)) << "counted again";
    widgettest::PumpEvents();

    const auto type = [&](const std::string& keys) {
        EXPECT_EQ(std::system(("xdotool windowfocus --sync " + std::to_string(window) + " key " + keys).c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    type("ctrl+w q");
    EXPECT_FALSE(FrameCloseRequested(frame, &quitKey)) << "other keys";
    type("ctrl+q");
    EXPECT_FALSE(FrameCloseRequested(frame, nullptr)) << "no quit key";
    widgettest::PumpEvents();
    type("ctrl+q");
    EXPECT_TRUE(FrameCloseRequested(frame, &quitKey));
    EXPECT_FALSE(FrameCloseRequested(frame, &quitKey)) << "counted again";
    widgettest::PumpEvents();

    // The answer goes to the root window, where a window manager listens.
    XSelectInput(client.display(), DefaultRootWindow(client.display()), SubstructureNotifyMask);
    XSync(client.display(), False);
    client.SendProtocol(widgettest::ServerWindowOf(other), "_NET_WM_PING");
    EXPECT_FALSE(FrameCloseRequested(frame, &quitKey)) << "a ping is no close";
    XSync(client.display(), False);
    int answers = 0;
    XEvent event;
    while (XCheckTypedEvent(client.display(), ClientMessage, &event)) {
        if (static_cast<Atom>(event.xclient.data.l[0]) == client.AtomOf("_NET_WM_PING") &&
            static_cast<unsigned long>(event.xclient.data.l[2]) == widgettest::ServerWindowOf(other)) {
            ++answers;
        }
    }
    EXPECT_EQ(answers, 1) << "the ping was not answered";

    frame->Destroy();
    other->Destroy();
    widgettest::PumpEvents();
}
