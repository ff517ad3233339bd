#pragma once
// The main window resized and closed while long work keeps the GUI thread busy, as a user
// does it through the window manager.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/app/serial/LongWorkClickTest.h"
#include "tests/widgets/WidgetTestHelpers.h"

// Last: Xlib's macros (None, Status, Bool) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace clicktest {

// The frame's window on the X server, which xdotool and the window manager name.
inline std::string ServerWindowOf(wxWindow* top) { return std::to_string(widgettest::ServerWindowOf(top)); }

// The size the toolkit has laid the frame out at, in its own pixels.
inline wxSize LaidOutSize(wxWindow* top) {
    using Fn = int (*)(void*);
    static const auto width = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    static const auto height = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
    return wxSize(width(top->GetHandle()), height(top->GetHandle()));
}

// The share of the screen rectangle (the server's pixels) showing the Abort button's red,
// read on a connection of its own, so any thread may ask.
inline double RedShare(const wxRect& rect) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                             static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    int red = 0;
    if (shot) {
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                const auto channel = [pixel](unsigned long mask) {
                    int shift = 0;
                    while (((mask >> shift) & 1) == 0) ++shift;
                    return static_cast<int>((pixel & mask) >> shift);
                };
                const int r = channel(shot->red_mask), g = channel(shot->green_mask), b = channel(shot->blue_mask);
                if (r > 200 && g > 80 && g < 180 && b > 80 && b < 180) ++red;
            }
        }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return shot ? static_cast<double>(red) / (rect.width * rect.height) : -1;
}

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

    // The frame resized as a user's drag of its corner does, through the window manager, to
    // `size` (the server's pixels of its inside); once laid out, when `wait`.
    void ResizeTo(const wxSize& size, bool wait = true) {
        Xdotool("windowsize " + frameWindow + " " + std::to_string(size.x) + " " + std::to_string(size.y));
        if (!wait) return;
        ASSERT_TRUE(tv3test::PumpUntil([&] { return ServerRect(wxRect(LaidOutSize(frame_))).GetSize() == size; }))
            << "not laid out at " << size.x << "x" << size.y;
        Pump();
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

    // Two resizes of the window early in a long draw (`load` readies it, `start(k)` starts it),
    // each smaller than the last, as a user's drag of its corner gives: the Abort button is
    // drawn where it lies at the new size once the program has worked at most a second on each
    // of its cores after them, and one click on it there ends the draw and all work within two
    // seconds.
    void ExpectTwoResizesThenAClickEndTheWork(const std::function<bool()>& load, const std::function<void(int)>& start) {
        ASSERT_TRUE(load());
        const wxSize begin = ServerRect(wxRect(wxSize(1278, 960))).GetSize();
        const wxSize between = ServerRect(wxRect(wxSize(1278, 910))).GetSize();
        const wxSize end = ServerRect(wxRect(wxSize(1272, 870))).GetSize();
        ResizeTo(end);
        const wxRect button = ServerRect(frame_->playControl->abortButton->GetScreenRect());
        ASSERT_GE(button.width, 20) << "the button has no room at the smaller size";
        ResizeTo(begin);
        ASSERT_NE(ServerRect(frame_->playControl->abortButton->GetScreenRect()), button);
        ASSERT_LT(RedShare(button), 0.3) << "the button's new place shows its red at the old size";

        const WorkRun whole = Run([&] { start(0); }, std::nullopt);
        ASSERT_TRUE(whole.endedInTime);
        const double seconds = whole.StartToEnd();
        std::printf("the whole draw: %.2f s\n", seconds);

        abortAt[sizeIndex] = wxPoint(button.x + button.width / 2, button.y + button.height / 2);
        // The program's CPU and the clock from the second resize to the button's red at its new
        // place; negative while it is not there.
        std::atomic<double> cpuToButton{-1}, secondsToButton{-1};
        std::thread user;
        const auto at = [&](double share) { return std::chrono::duration_cast<Clock::duration>(share * seconds * 1s); };
        const WorkRun run = Run(
            [&] {
                start(1);
                user = std::thread([&, began = Clock::now()] {
                    std::this_thread::sleep_until(began + at(0.15));
                    ResizeTo(between, false);
                    std::this_thread::sleep_for(100ms);
                    ResizeTo(end, false);
                    const double cpu = ProcessCpuSeconds();
                    const Clock::time_point resized = Clock::now();
                    while (Clock::now() < began + at(0.5)) {
                        if (RedShare(button) > 0.3) {
                            cpuToButton = ProcessCpuSeconds() - cpu;
                            secondsToButton = Seconds(Clock::now() - resized);
                            break;
                        }
                        std::this_thread::sleep_for(20ms);
                    }
                });
            },
            at(0.55));
        user.join();
        std::printf("two resizes: the button drawn at its new place %.2f s (%.2f s of CPU) after them; the work ended "
                    "%.2f s after the click\n",
                    secondsToButton.load(), cpuToButton.load(), run.PressToEnd());
        EXPECT_GE(cpuToButton.load(), 0) << "the button is not drawn where it lies at the new size";
        EXPECT_LE(cpuToButton.load(), kCores * Seconds(kEndWithinASecond))
            << "the button was drawn at its new place " << Fixed(secondsToButton.load()) << " s after the resizes";
        ExpectEndedByClick(run, 0.55, seconds);
    }
};

}  // namespace clicktest
