#pragma once
// A window manager (openbox) on an X display, as a user's desktop has one: windows are
// framed, placed and resized through it. Started by the object, ended with it, and only it.
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "core/Platform.h"
#include "tests/support/TestSupport.h"

namespace tv3test {

class WindowManager {
public:
    // `display`: ":<number>". `limit`: the time it is given to take the display.
    explicit WindowManager(std::string display,
                           std::chrono::steady_clock::time_point limit = std::chrono::steady_clock::now() +
                                                                         std::chrono::seconds(20))
        : display_(std::move(display)) {
        for (const char* program : {"openbox", "xprop"}) {
            if (platform::FindExecutable(program).empty()) {
                missing_ = std::string(program) + " is not installed";
                return;
            }
        }
        // Its own messages stay out of the standard error the tests read.
        if (!manager_.Start({"/usr/bin/env", "DISPLAY=" + display_, "/bin/sh", "-c", "exec openbox >/dev/null 2>&1"},
                            folder_.Path())) {
            missing_ = "openbox did not start";
            return;
        }
        while (!Announced() && manager_.IsRunning() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!Announced()) missing_ = "openbox did not take the display";
    }

    ~WindowManager() {
        if (manager_.IsRunning()) {
            manager_.Terminate();
            manager_.Wait();
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Ready() const { return missing_.empty(); }
    // Why it is not ready (for the test's skip message).
    const std::string& Missing() const { return missing_; }

private:
    // A window manager announces itself on the root window.
    bool Announced() const {
        return ProgramOutput({"/usr/bin/env", "DISPLAY=" + display_, "xprop", "-root", "_NET_SUPPORTING_WM_CHECK"})
                   .find("window id") != std::string::npos;
    }

    TempDir folder_;
    std::string display_;
    platform::ChildProcess manager_;
    std::string missing_;
};

}  // namespace tv3test
