/*
 * Adds listeners to the GoogleTest run that stop a hanging test and, on request, leave one small
 * file per test with its verdict and its byte span in the log. The watchdog thread and the test
 * thread share only atomics: each test start moves the deadline, and the thread polls it. The
 * recorder keeps the start offset from a test's start until its end, when it overwrites that
 * test's file.
 */
#include "tests/support/BatchReport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace tv3test {
namespace {

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    ~Watchdog() override { Stop(); }
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        // Comes before the thread starts, which would otherwise read the initial deadline of 0 and
        // fire at once.
        Rearm();
        thread_ = std::thread([this] {
            while (!done_) {
                if (std::chrono::steady_clock::now().time_since_epoch().count() > deadline_.load()) {
                    std::fprintf(stderr, "Tests: watchdog fired, a test hangs (limit %lld s)\n",
                                 static_cast<long long>(kTestTimeLimit.count()));
                    // _Exit flushes no streams, so buffered test output would be lost.
                    std::fflush(stdout);
                    std::_Exit(3);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    // Suite set-up counts towards the test that follows it.
    void OnTestStart(const ::testing::TestInfo&) override { Rearm(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { Stop(); }

private:
    void Rearm() { deadline_ = (std::chrono::steady_clock::now() + kTestTimeLimit).time_since_epoch().count(); }
    // Runs at program end and again from the destructor; joinable() makes the second call
    // harmless. The join can wait out one 100 ms sleep.
    void Stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::atomic<bool> done_{false};
    std::atomic<std::chrono::steady_clock::rep> deadline_{0};
    std::thread thread_;
};

// Runs first at a test's start and last at its end (around the default printer), so the
// recorded span holds the test's whole output, its "[ RUN ]" and verdict lines included.
class BatchRecorder : public ::testing::EmptyTestEventListener {
public:
    explicit BatchRecorder(std::string folder) : folder_(std::move(folder)) {}
    void OnTestStart(const ::testing::TestInfo& info) override {
        start_ = LogOffset();
        // An end of -1 marks a test still running: "started 120 -1" later becomes "passed 120
        // 480", or stays if the process dies.
        Write(info, "started", start_, -1);
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const ::testing::TestResult& result = *info.result();
        const char* verdict = result.Skipped() ? "skipped" : result.Failed() ? "failed" : "passed";
        Write(info, verdict, start_, LogOffset());
    }

private:
    // Where the program's output stands in its log (stdout and stderr share the file).
    static long long LogOffset() {
        std::fflush(stdout);
        std::fflush(stderr);
        return static_cast<long long>(lseek(STDOUT_FILENO, 0, SEEK_CUR));
    }
    void Write(const ::testing::TestInfo& info, const char* verdict, long long from, long long to) const {
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        for (char& c : name)
            if (c == '/') c = '@';
        const std::string path = folder_ + "/" + name;
        {
            std::ofstream out(path + ".part", std::ios::trunc);
            out << verdict << ' ' << from << ' ' << to << '\n';
        }
        // Renaming the closed file replaces the old record in one step, so a reader never sees
        // half a line.
        std::rename((path + ".part").c_str(), path.c_str());
    }
    std::string folder_;
    long long start_ = 0;
};

}  // namespace

void InstallBatchListeners() {
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new Watchdog);
    const char* folder = std::getenv("TV3_BATCH_REPORT");
    if (!folder || !*folder) return;
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    // GoogleTest sends start events in list order and end events in reverse, hence the printer
    // goes back in after the recorder.
    listeners.Append(new BatchRecorder(folder));
    if (printer) listeners.Append(printer);
}

}  // namespace tv3test
