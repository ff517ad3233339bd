#pragma once
// What every test program adds to GoogleTest's run:
//  - a watchdog per test: a test that runs longer than kTestTimeLimit ends the program
//    (exit 3) with a message, so a hang is a failure and not a stuck run;
//  - the batch report: when TV3_BATCH_REPORT names a folder, each test writes there, under
//    its name, where its output starts and ends in the program's log and how it ended.
//    tests/support/run-batch.sh runs a whole program this way (one process, one X server
//    for GUI programs) and tests/support/run-case.sh turns each record into the verdict of
//    that test's own ctest entry.
#include <chrono>

namespace tv3test {

inline constexpr std::chrono::seconds kTestTimeLimit{240};

// Call between InitGoogleTest and RUN_ALL_TESTS.
void InstallBatchListeners();

}  // namespace tv3test
