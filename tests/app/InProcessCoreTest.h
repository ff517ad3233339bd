#pragma once
// A fixture holding the core and its main frame built in this process as the program
// builds them, once per test suite. The frame is destroyed without closing, so no
// configuration file is written next to the test program.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/utils.h>

#include <functional>
#include <string>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "tests/support/EventPump.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"
#include "view/MainGLCanvas.h"
#include "view/ViewState.h"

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
    // Reads the project at `path` as the File menu's Open does, runs `afterRead`, waits for
    // the view's first paint of it (which settles the project's pose) and gives the project
    // saved then, for comparing with a later save. Empty when the view did not paint or the
    // save failed.
    std::string ReadProjectAndSaveSettled(const std::string& path, const std::function<void()>& afterRead) {
        const auto* view = dynamic_cast<MainGLCanvas_cls*>(MainView);
        if (view == nullptr) {
            ADD_FAILURE() << "no main view";
            return std::string();
        }
        const int painted = view->paintCounter;
        frame_->LoadProject(wxString::FromUTF8(path));
        afterRead();
        if (!tv3test::PumpUntil([view, painted] { return view->paintCounter > painted; })) {
            ADD_FAILURE() << "the view did not paint the project";
            return std::string();
        }
        tv3test::PumpEvents(6);
        if (!core_->WriteProject(path)) {
            ADD_FAILURE() << "the project could not be saved";
            return std::string();
        }
        return tv3test::ReadAll(path);
    }

    static inline AppCore* core_ = nullptr;
    FrameMain_cls* frame_ = nullptr;
};
