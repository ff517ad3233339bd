// The main window resized and closed while long work keeps the GUI thread busy, as a user
// does it through the window manager: the Abort button stays where a press on it counts,
// and a close request counts as Abort, the close then going on as usual.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/CommandItem.h"
#include "tests/app/serial/WindowDuringWork.h"
#include "tests/support/ModalAnswer.h"

namespace {

using namespace clicktest;

class WindowDuringLongWorkTest : public WindowDuringWorkTest {};

TEST_F(WindowDuringLongWorkTest, AfterTwoResizesTheButtonIsDrawnWhereAClickEndsTheWork) {
    ExpectTwoResizesThenAClickEndTheWork([&] { return LoadLongPointDraw(); }, [&](int k) { TypePointSize(k); });
}

// The same during a draw of large points on the default path, which the GL fills far more
// slowly than they are sent.
TEST_F(WindowDuringLongWorkTest, AfterTwoResizesDuringADrawOfLargePointsTheButtonIsDrawnWhereAClickEndsIt) {
    ExpectTwoResizesThenAClickEndTheWork([&] { return LoadLargePointDraw(); }, [&](int k) { TypeLargePointSize(k); });
}

// A classification that never ends loops on the GUI thread while the scene has unsaved
// changes: a close of the main window through the window manager (its title bar's close) and
// the key that quits (Ctrl+Q) each end the script and bring the question to save the scene
// within two seconds, as they do between works; Cancel keeps the program running.
TEST_F(WindowDuringLongWorkTest, ACloseRequestDuringALoopingScriptBringsTheSaveQuestion) {
    ASSERT_TRUE(LoadCubeLattice(10));
    DrawOptionSettings& options = *core_->drawOptions;
    const std::string savedExpression = options.ClassifyExpression.valueText;
    TypePointSize(0);  // an edit: the scene has changed
    Pump();
    ASSERT_TRUE(EditHistoryChangedSinceSaved());
    Xdotool("windowactivate --sync " + frameWindow);  // the key goes to the frame
    Pump();
    options.Classify.value = 2;

    const struct {
        const char* way;
        std::function<void()> ask;
    } ways[] = {
        {"the window manager's close", [&] { AskWindowManagerToClose(frameWindow); }},
        {"Ctrl+Q", [&] { Xdotool("key ctrl+q"); }},
    };
    int k = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Another text each time: an aborted script does not run again on the same frame.
        options.ClassifyExpression.valueText = "while true do end return " + std::to_string(++k);
        std::atomic<Clock::rep> askedAt{0};
        std::vector<std::string> questions;
        tv3test::ModalAnswer answer([&](wxDialog* dialog) {
            askedAt = Clock::now().time_since_epoch().count();
            if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
                questions.push_back(box->GetMessage().utf8_string());
            }
            return static_cast<int>(wxID_CANCEL);
        });
        const std::uint64_t handAborts = HandAbortCount.load();
        std::atomic<Clock::rep> requestedAt{0};
        std::atomic<bool> rescued{false};
        std::thread user([&] {
            BusyWait();  // the script loops
            requestedAt = Clock::now().time_since_epoch().count();
            way.ask();
            const Clock::time_point limit = Clock::now() + 10s;
            while (askedAt == 0 && Clock::now() < limit) std::this_thread::sleep_for(10ms);
            if (askedAt == 0) {
                rescued = true;
                RequestHandAbort();
            }
        });
        FrameRebuildPending = true;
        view->Redraw(true);
        PumpNotingTurns([&] { return askedAt != 0 || rescued; }, 30s);
        user.join();
        // A request missed during the work is taken once it has ended, and answered here.
        tv3test::PumpUntil([&] { return askedAt != 0; }, 10s);
        Pump();
        EXPECT_FALSE(rescued) << "the close request was missed: the script looped on";
        if (rescued) continue;
        const double seconds = Seconds(Clock::duration(askedAt - requestedAt));
        std::printf("%s during a looping script: the save question %.2f s after it\n", way.way, seconds);
        EXPECT_LE(seconds, Seconds(kEndWithin));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].find("Save it ?"), std::string::npos) << questions[0];
        EXPECT_EQ(HandAbortCount.load() - handAborts, 1u) << "the close request is one abort";
        EXPECT_TRUE(frame_->IsShown()) << "Cancel closed the program";
    }
    options.Classify.value = 0;
    options.ClassifyExpression.valueText = savedExpression;
    ClearEditHistory();
}

// While a script loops, a close of the program's Log window through the window manager waits
// for the work to end, as all the window's events do; the window manager pings the program
// meanwhile, and the program answers: it does not mark the window "Not Responding" (nor offer
// to kill the program, which would lose unsaved work).
TEST_F(WindowDuringLongWorkTest, WhileAScriptLoopsTheProgramAnswersTheWindowManagersPings) {
    ASSERT_TRUE(LoadCubeLattice(10));
    wxFrame* log = frame_->logWindow ? frame_->logWindow->GetFrame() : nullptr;
    ASSERT_NE(log, nullptr);
    log->Show();
    ASSERT_TRUE(tv3test::PumpUntil([&] { return log->IsShownOnScreen(); }));
    Pump();
    const std::string logWindow = ServerWindowOf(log);
    DrawOptionSettings& options = *core_->drawOptions;
    const std::string savedExpression = options.ClassifyExpression.valueText;
    options.Classify.value = 2;
    options.ClassifyExpression.valueText = "while true do end return 9";

    std::string shownName;
    std::atomic<bool> done{false};
    std::thread user([&] {
        BusyWait();  // the script loops
        AskWindowManagerToClose(logWindow);
        // Longer than the window manager waits for an answer.
        std::this_thread::sleep_for(10s);
        shownName = tv3test::ProgramOutput({"xprop", "-id", logWindow, "_NET_WM_VISIBLE_NAME", "WM_NAME"});
        RequestHandAbort();
        done = true;
    });
    FrameRebuildPending = true;
    view->Redraw(true);
    PumpNotingTurns([&] { return done.load(); }, 40s);
    user.join();
    Pump();
    EXPECT_EQ(shownName.find("Not Responding"), std::string::npos) << shownName;
    EXPECT_NE(shownName.find("WM_NAME"), std::string::npos) << shownName;
    options.Classify.value = 0;
    options.ClassifyExpression.valueText = savedExpression;
    log->Show();
}

}  // namespace
