#pragma once
// An X server of the test's own with a window manager (openbox) on it, for a program run
// as a user's desktop shows it: a managed window is shown late, once the manager has told
// the toolkit the size of its frame, which is where the toolkit complains about windows
// laid out too small. The other tests of a process share a display without a window
// manager (some give the focus by moving the pointer), so the manager never runs there.
// Both servers are ended with the object, and only they.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Platform.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManager.h"

namespace tv3test {

class PrivateDesktop {
public:
    PrivateDesktop() {
        for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop"}) {
            if (platform::FindExecutable(program).empty()) {
                missing_ = std::string(program) + " is not installed";
                return;
            }
        }
        // The server picks a free display number and writes it once it accepts clients.
        const std::string numberFile = folder_.File("display");
        if (!server_.Start({"/bin/sh", "-c",
                            "exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "
                            "3>\"$0\" 2>/dev/null",
                            numberFile},
                           folder_.Path())) {
            missing_ = "Xvfb did not start";
            return;
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (display_.empty() && server_.IsRunning() && std::chrono::steady_clock::now() < limit) {
            const std::string number = ReadAll(numberFile);
            if (!number.empty() && number.back() == '\n') {
                display_ = ":" + number.substr(0, number.size() - 1);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (display_.empty()) {
            missing_ = "Xvfb gave no display";
            return;
        }
        manager_ = std::make_unique<WindowManager>(display_, limit);
        if (!manager_->Ready()) missing_ = manager_->Missing();
    }

    ~PrivateDesktop() {
        manager_.reset();
        if (server_.IsRunning()) {
            server_.Terminate();
            server_.Wait();
        }
    }
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    bool Ready() const { return missing_.empty(); }
    // Why it is not ready (for the test's skip message).
    const std::string& Missing() const { return missing_; }
    // ":<number>", for DISPLAY.
    const std::string& Display() const { return display_; }

    // What a program prints on standard output, run on this display.
    std::string Run(std::vector<std::string> argv) const {
        argv.insert(argv.begin(), {"/usr/bin/env", "DISPLAY=" + display_});
        return ProgramOutput(argv);
    }

    // Gives a window the focus, as the window manager does on a click, and types keys
    // into it (xdotool's names: "F9", "alt+0", "ctrl+q", "Return").
    void Type(const std::string& window, const std::string& keys) const {
        Run({"xdotool", "windowactivate", "--sync", window});
        Run({"xdotool", "key", "--clearmodifiers", keys});
    }

private:
    TempDir folder_;
    platform::ChildProcess server_;
    std::unique_ptr<WindowManager> manager_;
    std::string display_;
    std::string missing_;
};

}  // namespace tv3test
