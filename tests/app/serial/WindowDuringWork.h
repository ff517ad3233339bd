#pragma once
// The main window closed while long work keeps the GUI thread busy, as a user does it
// through the window manager.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/app/serial/LongWorkClickTest.h"
#include "tests/widgets/WidgetTestHelpers.h"

// Last: Xlib's macros (None, Status, Bool) clash with other headers.
#include <X11/Xlib.h>

namespace clicktest {

// The frame's window on the X server, which xdotool and the window manager name.
inline std::string ServerWindowOf(wxWindow* top) { return std::to_string(widgettest::ServerWindowOf(top)); }

// Asks the window manager to close the window, as its title bar's close does (and wmctrl -c),
// on a connection of its own: it sends the window its close message and pings it.
inline void AskWindowManagerToClose(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = std::stoul(window);
    close.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = CurrentTime;
    close.xclient.data.l[1] = 2;  // asked for by the user, through a pager or the like
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &close);
    XCloseDisplay(display);
}

class WindowDuringWorkTest : public LongWorkClickTest {
protected:
    void SetUp() override {
        LongWorkClickTest::SetUp();
        if (!HasFatalFailure()) frameWindow = ServerWindowOf(frame_);
    }
    void TearDown() override {
        Attribute().AlphaType.value = 0;
        LongWorkClickTest::TearDown();
    }

    std::string frameWindow;

    // Turns the event loop until `done`, noting each turn; BusyWait, on another thread, returns
    // once the loop has not turned for half a second (the GUI thread works).
    void PumpNotingTurns(const std::function<bool()>& done, Clock::duration limit) {
        tv3test::PumpUntil(
            [&] {
                lastTurn = Clock::now().time_since_epoch().count();
                return done();
            },
            std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    }
    void BusyWait() const {
        const Clock::time_point limit = Clock::now() + 20s;
        while (Clock::now() - Clock::time_point(Clock::duration(lastTurn.load())) < 500ms && Clock::now() < limit) {
            std::this_thread::sleep_for(10ms);
        }
    }
    std::atomic<Clock::rep> lastTurn{0};
};

}  // namespace clicktest
