#pragma once
// The long-task abort flags, notes and hooks are process-wide: a test that presses the
// Abort button, or installs hooks standing in for it, or quits a core, leaves them as at
// start, and no script counts as stopped by an abort.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"
#include "core/StatusBarText.h"
#include "core/TaskStopwatch.h"

namespace tv3test {

inline void ClearAbortState() {
    SetLongTaskAbortHooks({});
    AutoAbortEnabled = false;
    AutoAbortMs = kAutoAbortMs;
    ScriptsStopForQuit = false;
    BeginLongTaskAbortChecks();
    TakeAbortNotes();
    luasandbox::ForgetStoppedScripts();
}

class ScopedAbortState {
public:
    ScopedAbortState() { ClearAbortState(); }
    ~ScopedAbortState() { ClearAbortState(); }
    ScopedAbortState(const ScopedAbortState&) = delete;
    ScopedAbortState& operator=(const ScopedAbortState&) = delete;
};

// The Abort button as the poll sees it, held down from the `pressAt`-th poll on (0: never),
// for a long loop run in a test: every poll gets through (the stopwatch jumps past the poll
// interval at each) and the status refresh records the drawing gauge. Use it inside a
// ScopedAbortState, which takes the hooks away again.
class ScriptedAbortButton {
public:
    explicit ScriptedAbortButton(int pressAt) {
        LongTaskAbortHooks hooks;
        hooks.refreshStatus = [this] { percents.push_back(RenderProgress.percent.load()); };
        hooks.abortButtonPressed = [this, pressAt] {
            TaskStopwatch.Start(TaskStopwatch.Time() + 250);
            return ++polls >= pressAt && pressAt > 0;
        };
        SetLongTaskAbortHooks(hooks);
        BeginLongTaskAbortChecks();
        TaskStopwatch.Start(250);
    }
    ScriptedAbortButton(const ScriptedAbortButton&) = delete;
    ScriptedAbortButton& operator=(const ScriptedAbortButton&) = delete;

    int polls = 0;              // polls that got through
    std::vector<int> percents;  // RenderProgress.percent at each
};

// The CPU time the process has used so far, all its threads, in seconds.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Presses Abort from another thread after `ms` unless the test said Done() first, and
// again every 20 ms until it does, so that a wait that never looks at the button (or one
// after another) fails the test instead of hanging it.
class AbortRescue {
public:
    explicit AbortRescue(int ms)
        : AbortRescue([end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)] {
              return std::chrono::steady_clock::now() >= end;
          }) {}
    // For waits on a machine that others keep busy: presses once the process has used
    // `seconds` of CPU time since the rescue was made. A script that loops uses them up
    // after the same work whatever share of the cores the process gets, and a slow machine
    // alone never sets the rescue off.
    struct CpuSeconds {
        double seconds;
    };
    explicit AbortRescue(CpuSeconds budget)
        : AbortRescue([start = ProcessCpuSeconds(), budget] { return ProcessCpuSeconds() - start >= budget.seconds; }) {}
    ~AbortRescue() { Done(); }
    AbortRescue(const AbortRescue&) = delete;
    AbortRescue& operator=(const AbortRescue&) = delete;

    // Ends the rescue; true when it had to press Abort.
    bool Done() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    explicit AbortRescue(std::function<bool()> due)
        : thread_([this, due = std::move(due)] {
              std::unique_lock<std::mutex> lock(mutex_);
              while (!due()) {
                  if (done_.wait_for(lock, std::chrono::milliseconds(20), [this] { return finished_; })) return;
              }
              fired_ = true;
              do {
                  RequestHandAbort();
              } while (!done_.wait_for(lock, std::chrono::milliseconds(20), [this] { return finished_; }));
          }) {}

    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

}  // namespace tv3test
