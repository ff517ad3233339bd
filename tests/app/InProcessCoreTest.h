#pragma once
// A fixture holding the core and its main frame built in this process as the program
// builds them, once per test suite. The frame is destroyed without closing, so no
// configuration file is written next to the test program.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/utils.h>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "tests/support/EventPump.h"
#include "tests/support/ProcessState.h"

class InProcessCoreTest : public ::testing::Test {
protected:
    // Each suite's core starts from the process state of a fresh program, as the one core
    // of a program does, though earlier suites of the test program made cores of their own.
    static void SetUpTestSuite() {
        tv3test::ResetProcessState();
        TimeVariablesText.clear();  // empty at load; the start-up appends its lines
        core_ = new AppCore;
    }
    static void TearDownTestSuite() {
        if (core_->frame) core_->frame->Destroy();
        Pump();
        delete core_;
        core_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(core_, nullptr);
        frame_ = core_->frame;
        ASSERT_NE(frame_, nullptr);
        if (frame_->IsFrozen()) frame_->Thaw();
    }
    static void Pump() { tv3test::PumpEvents(5); }

    static inline AppCore* core_ = nullptr;
    FrameMain_cls* frame_ = nullptr;
};
