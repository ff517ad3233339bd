#pragma once
// The renderer runs outside the program: this worker starts one list of renderer commands
// one after the other, each from its argument vector in its work folder (never through a
// shell, so no path or name is ever read as a command), waits for each to end and reads
// its exit status. When the list is done it sets the owner's idle flag and posts
// ID_POV_RENDER_DONE.
//
// The thread is owned by its starter and joined by it. Leave() makes it stop waiting at
// once: the renderer that runs is left to finish by itself and no further command starts,
// so a program that quits mid-render never hangs on the renderer.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// One renderer command: its arguments (the executable first) and the folder it runs in.
struct PovCommand {
    std::vector<std::string> argv;
    std::string workFolder;
    std::string iniPath;  // the settings file it renders, named in log lines
};

class ThreadPovRay_cls {
public:
    ThreadPovRay_cls() = default;
    ~ThreadPovRay_cls();  // Leave()
    ThreadPovRay_cls(const ThreadPovRay_cls&) = delete;
    ThreadPovRay_cls& operator=(const ThreadPovRay_cls&) = delete;

    // Runs the commands on a new thread; `done` is set to 1 when they have ended. False
    // (with a log line, `done` untouched) when the thread cannot be started or one runs.
    bool Start(std::vector<PovCommand> commands, std::atomic<std::uint8_t>* done);

    // Stops waiting for the running renderer, starts no further command, and joins.
    void Leave();
    // Joins a thread whose commands have ended (at once when none was started).
    void Join();

    // A failed or unstartable command's log line.
    static std::string FailureText(const PovCommand& command, int returnValue, const std::string& error);

    // What the last list gave: its commands run, those that failed or could not start, and
    // the last failure without the log line's prefix (its .ini, exit status and error).
    // Read only once `done` is 1.
    struct Outcome {
        int commands = 0;
        int failed = 0;
        std::string lastFailure;
    };
    const Outcome& Result() const { return outcome_; }

private:
    void Entry();

    std::vector<PovCommand> commands_;
    std::atomic<std::uint8_t>* done_ = nullptr;
    std::atomic<bool> leaving_{false};
    Outcome outcome_;  // written by the thread before it sets `done`
    std::thread thread_;
};
