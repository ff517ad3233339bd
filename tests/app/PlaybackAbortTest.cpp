// Playback of a scene whose classification loops at frame 2, through a core and frame
// of their own and the frame's idle loop, with real clicks on Abort and the program's own
// quit at the end: the frame closed, the core deleted. Playback shows every frame, as on an
// idle machine, however busy this one is; each wait ends on what the program did (a paint,
// a poll of the button, a click reaching it, the script's work). A rescue presses Abort itself
// when something waits for good, and the test fails.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "data/DataLoader.h"
#include "params/TimeLine.h"
#include "params/gui/PlayCtrlGUI.h"
#include "render/DrawOptionSettings.h"
#include "render/ParticleDrawer.h"
#include "render/SequenceAttributes.h"
#include "render/ThreadPrepareNextStep.h"
#include "tests/app/FiveParticleFile.h"
#include "tests/support/AbortState.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/wxButtonEX.h"
#include "view/MainGLCanvas.h"
#include "view/ViewState.h"

namespace {

constexpr const char* kLoopsAtFrame2 = "if frame == 2 then while true do end end return 1";
constexpr int kLoopingFrame = 2;
// Paints of one run that has gone wrong: more than the work area's frames, once through.
constexpr int kMostPaints = 12;
// Idle passes held for a view that does not paint the frame shown.
constexpr int kMostHeldPasses = 500;
// The rescues only turn a wait for a looping script into a failure: a step that goes right
// uses a fraction of that CPU time, however busy the machine.
constexpr tv3test::AbortRescue::CpuSeconds kRescueCpu{20.0};
// What the rescues cannot end (a program that neither paints nor stops playing).
constexpr auto kNeverHang = std::chrono::seconds(90);

class PlaybackAbortTest : public ::testing::Test {
protected:
    void SetUp() override { StartCore(); }
    void TearDown() override {
        if (core) {
            EXPECT_TRUE(Quit()) << "the quit waited for a script";
        }
        tv3test::ResetProcessState();
    }

    // A core as the program makes it, the five particles loaded, the classification script
    // set, the first frame painted.
    void StartCore() {
        tv3test::ResetProcessState();
        started = 0;
        startedFrame = -1;
        paints = 0;
        paintFrame = -1;
        loopingFramePolls = 0;
        clickReached = false;
        unpaintedFrame = -1;
        heldPasses = 0;
        TimeVariablesText.clear();
        core = new AppCore;
        core->executableFolder = dir.Path();  // the configuration written at quit goes there
        frame = core->frame;
        ASSERT_NE(frame, nullptr);
        if (frame->IsFrozen()) frame->Thaw();
        LoaderWorkingSettings saved;
        ASSERT_TRUE(apptest::LoadFiveParticleFile(*core, dir, saved));
        line = core->timeLine.get();
        line->TimeMaxFrame.value = 10;
        line->TimeWorkAreaMin.value = 0;
        line->TimeWorkAreaMax.value = 10;
        core->drawOptions->Classify.value = 2;
        core->drawOptions->ClassifyExpression.valueText = kLoopsAtFrame2;
        drawer = core->renderAttributes->Drawer();
        ASSERT_NE(drawer, nullptr);
        // Counts the next-frame workers, each of which runs the script once, as the
        // program starts them.
        drawer->services.startWorker = [this](ThreadPrepareNextStep_cls& worker) {
            startedFrame = worker.frame;
            ++started;
            if (onStarted) onStarted(worker.frame);
            return worker.Start();
        };
        view = dynamic_cast<MainGLCanvas_cls*>(MainView);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(widgettest::PumpUntil([this] { return view->paintCounter > 0; }));
        widgettest::PumpEvents();

        // What the test waits for; the bindings go with the windows at the quit.
        view->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            paintFrame = line->currentFrame;
            ++paints;
            event.Skip();
        });
        frame->playControl->abortButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            clickReached = true;
            event.Skip();
        });
        frame->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) { PaintShownFrameFirst(event); });
        // The polls of the Abort button, as the program makes them.
        LongTaskAbortHooks hooks = SetLongTaskAbortHooks({});
        hooks.abortButtonPressed = [this, read = std::move(hooks.abortButtonPressed)] {
            if (paintFrame == kLoopingFrame) ++loopingFramePolls;
            return read && read();
        };
        SetLongTaskAbortHooks(std::move(hooks));
    }

    // Playback one frame at a time: before each idle pass during playback (the one that moves
    // playback on included), the view paints the position shown if it has not drawn it yet.
    // On a busy machine the toolkit's repaint may otherwise come after the pass, which then
    // passes the frame by unpainted, as playback that keeps pace does. A paint the view put
    // off holds the pass for another try.
    void PaintShownFrameFirst(wxIdleEvent& event) {
        event.Skip();
        const auto drawn = [this] {
            return view->DrawnFrame() == line->currentFrame && view->DrawnSubFrame() == line->currentSubFrame;
        };
        if (!line->playing || drawn()) {
            heldPasses = 0;
            return;
        }
        view->Refresh(false);
        view->Update();
        if (drawn()) {
            heldPasses = 0;
            return;
        }
        if (++heldPasses > kMostHeldPasses) {
            unpaintedFrame = line->currentFrame;  // let it pass: the test fails
            return;
        }
        event.Skip(false);
        event.RequestMore();
    }

    // Turns the event loop while playback goes on, until it stops or has painted more frames
    // than a run that goes right does; true when it stopped.
    bool PumpWhilePlaying() {
        const int before = paints;
        return widgettest::PumpUntil([&] { return !line->playing || paints - before > kMostPaints; }, kNeverHang) &&
               !line->playing;
    }

    struct ClickedPlayback {
        bool stopped = false;  // playback stopped
        bool rescued = false;  // only the rescue's press ended the wait
        int clickFrame = -1;   // the frame whose paint the click came in; -1: no click
    };
    // Plays from the frame shown, and clicks on Abort once a paint of the looping frame has
    // looked at the button: the click comes while that paint waits for the script. Returns
    // once playback has stopped and the click's own event is taken.
    ClickedPlayback PlayAndClickInTheLoopingFrame() {
        const std::string click = ClickOnAbort();
        std::atomic<bool> playbackOver{false};
        std::atomic<int> clickFrame{-1};
        ClickedPlayback result;
        tv3test::AbortRescue rescue(kRescueCpu);
        std::thread user([&] {
            while (loopingFramePolls == 0 && !playbackOver) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (loopingFramePolls == 0) return;
            clickFrame = paintFrame.load();
            EXPECT_EQ(std::system(click.c_str()), 0);
        });
        line->StartStopAnimation(1);
        result.stopped = PumpWhilePlaying();
        playbackOver = true;
        user.join();
        result.rescued = rescue.Done();
        result.clickFrame = clickFrame;
        if (result.clickFrame >= 0) widgettest::PumpUntil([this] { return clickReached.load(); });
        widgettest::PumpEvents();
        return result;
    }

    // The program's quit: the frame closed (the configuration written), then the core
    // deleted, as the application does once its last window is gone. True when it ended
    // without the rescue's press.
    bool Quit() {
        tv3test::AbortRescue rescue(kRescueCpu);
        drawer->services.startWorker = nullptr;
        // Where the next test expects it, while a window still stands to move it with.
        const wxRect screen = wxDisplay(0u).GetGeometry();
        wxUIActionSimulator().MouseMove(screen.x + screen.width / 2, screen.y + screen.height / 2);
        frame->Close(true);
        widgettest::PumpUntil([] { return !MainFrameExists(); });
        delete core;
        core = nullptr;
        widgettest::PumpEvents();  // the windows the core deleted go
        return !rescue.Done();
    }

    std::string ClickOnAbort() const {
        const wxRect rect = frame->playControl->abortButton->GetScreenRect();
        return "xdotool mousemove " + std::to_string(rect.x + rect.width / 2) + " " +
               std::to_string(rect.y + rect.height / 2) + " mousedown 1 mouseup 1";
    }

    tv3test::TempDir dir;
    AppCore* core = nullptr;
    FrameMain_cls* frame = nullptr;
    TimeLine_cls* line = nullptr;
    ParticleDrawer_cls* drawer = nullptr;
    MainGLCanvas_cls* view = nullptr;
    std::atomic<int> started{0};
    std::atomic<int> startedFrame{-1};
    std::function<void(int frame)> onStarted;
    std::atomic<int> paints{0};      // paints of the view begun
    std::atomic<int> paintFrame{-1};  // the frame the last of them began at
    // Polls of the Abort button since a paint of the looping frame began.
    std::atomic<int> loopingFramePolls{0};
    std::atomic<bool> clickReached{false};  // the Abort button's click event
    int unpaintedFrame = -1;  // a frame the view did not paint during playback
    int heldPasses = 0;
};

// The paint of frame 2 waits for the worker that prepared it, whose script loops. One real
// click on Abort stops that script and playback where the paint is, before the paint could
// start a worker for the next step (which would run the script again in the background,
// and make the next command and the quit wait for it). With Repeat on and frame 2 the end
// of the work area, the click's stop does not wrap around into playing on.
TEST_F(PlaybackAbortTest, AClickWhileThePaintWaitsForTheNextFrameStopsPlaybackAndItsScript) {
    const struct {
        const char* what;
        bool repeat;
        int workAreaEnd;
    } cases[] = {
        {"repeat off", false, 10},
        {"repeat on, at the end of the work area", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!core) StartCore();
        ASSERT_NE(core, nullptr);
        line->TimeRepeat.value = c.repeat;
        line->TimeWorkAreaMax.value = c.workAreaEnd;
        const std::uint64_t handAborts = HandAbortCount.load();
        const ClickedPlayback run = PlayAndClickInTheLoopingFrame();
        const int workers = started;

        EXPECT_EQ(unpaintedFrame, -1) << "the view did not paint that frame during playback";
        EXPECT_FALSE(run.rescued) << "the click was missed: the paint waited for the script until the rescue";
        ASSERT_EQ(run.clickFrame, kLoopingFrame) << "no paint of frame 2 looked at the button while it waited";
        EXPECT_TRUE(run.stopped) << "still playing";
        EXPECT_TRUE(clickReached) << "the click never reached the button";
        EXPECT_FALSE(line->playing) << "the click's own event played on";
        EXPECT_EQ(line->currentFrame, kLoopingFrame) << "playback went on after the click";
        EXPECT_EQ(startedFrame.load(), kLoopingFrame);
        EXPECT_EQ(workers, 1) << "a worker after the click ran the stopped script again";
        EXPECT_EQ(HandAbortCount.load() - handAborts, 1u);
        // The next command waits for no worker.
        {
            tv3test::AbortRescue commandRescue(kRescueCpu);
            std::int32_t setting = 1;
            PushCommand(std::make_unique<CommandSetValue_cls>(&setting, 2, 0),
                        std::make_unique<CommandSetValue_cls>(&setting, 1, 0));
            RedoCommand();
            EXPECT_FALSE(commandRescue.Done()) << "the next command waited for the script";
        }
        ClearEditHistory();
        EXPECT_TRUE(Quit()) << "the quit waited for a script";
    }
}

// With "Beforehand Interpolation" off, playback builds each frame in its own paint: the paint
// of frame 2 runs the looping script on the GUI thread. One real click on Abort stops the
// script and playback there, a repaint of that frame does not run the stopped script again,
// and the quit waits for nothing.
TEST_F(PlaybackAbortTest, AClickWhileThePaintRunsTheLoopingScriptItselfStopsPlayback) {
    frame->preferences->beforeInterp.value = 0;
    const std::uint64_t handAborts = HandAbortCount.load();
    const ClickedPlayback run = PlayAndClickInTheLoopingFrame();

    EXPECT_EQ(unpaintedFrame, -1) << "the view did not paint that frame during playback";
    EXPECT_FALSE(run.rescued) << "the click was missed: the script ran on until the rescue";
    ASSERT_EQ(run.clickFrame, kLoopingFrame) << "no paint of frame 2 looked at the button while the script ran";
    EXPECT_TRUE(run.stopped) << "still playing";
    EXPECT_TRUE(clickReached) << "the click never reached the button";
    EXPECT_EQ(line->currentFrame, kLoopingFrame) << "playback went on after the click";
    EXPECT_EQ(started.load(), 0) << "a next-frame worker ran";
    EXPECT_EQ(HandAbortCount.load() - handAborts, 1u);
    {
        tv3test::AbortRescue rescue(kRescueCpu);
        const int before = paints;
        view->Refresh(false);
        view->Update();
        EXPECT_TRUE(widgettest::PumpUntil([&] { return paints > before; })) << "no repaint";
        EXPECT_FALSE(rescue.Done()) << "a repaint of the frame ran the stopped script again";
    }
    EXPECT_TRUE(Quit()) << "the quit waited for a script";
}

// Playback stopped by the user while the worker preparing frame 2 runs its looping script:
// quitting stops that script, and the program ends.
TEST_F(PlaybackAbortTest, QuittingStopsTheNextFramesLoopingScript) {
    // Stopped where the user's stop lands, during the paint that started the worker.
    onStarted = [this](int next) {
        if (next == kLoopingFrame) line->StartStopAnimation(1);
    };
    bool stopped = false;
    {
        tv3test::AbortRescue rescue(kRescueCpu);
        line->StartStopAnimation(1);
        stopped = PumpWhilePlaying();
        ASSERT_FALSE(rescue.Done()) << "playback ran the looping script where only Abort stops it";
    }
    onStarted = nullptr;
    EXPECT_EQ(unpaintedFrame, -1) << "the view did not paint that frame during playback";
    ASSERT_TRUE(stopped) << "still playing";
    ASSERT_EQ(started.load(), 1);
    ASSERT_EQ(startedFrame.load(), kLoopingFrame);
    ASSERT_TRUE(drawer->worker);
    EXPECT_EQ(line->currentFrame, kLoopingFrame - 1);
    // The worker's script works on while this thread waits, and does not end by itself.
    const double cpu = tv3test::ProcessCpuSeconds();
    const auto limit = std::chrono::steady_clock::now() + kNeverHang;
    while (tv3test::ProcessCpuSeconds() - cpu < 0.3 && drawer->workerDone.load() == 0 &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(tv3test::ProcessCpuSeconds() - cpu, 0.3) << "the worker's script does not run";
    EXPECT_EQ(drawer->workerDone.load(), 0) << "the worker's script ended by itself";
    EXPECT_TRUE(Quit()) << "the quit waited for the script";
}

}  // namespace
