#pragma once
// The process-wide state that code under test changes, put back between tests so that
// tests need no process of their own: the library's own (ResetProcessWideState: the
// displayed and published frames, the waiting flags, the abort flags and notes), the edit
// history (and whether a main frame takes its commands), the command poster, the quitting
// flag, the abort hooks, the idle loop's flags.
#include <gtest/gtest.h>

namespace tv3test {

// Waits for running readers, then puts everything listed above back as at start.
void ResetProcessState();

// A fixture that starts and ends every test with ResetProcessState.
class ProcessStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProcessState(); }
    void TearDown() override { ResetProcessState(); }
};

}  // namespace tv3test
