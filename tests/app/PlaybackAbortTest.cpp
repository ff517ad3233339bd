// Playback of a scene whose classification loops at frame 2, through a core and frame
// of their own and the frame's idle loop, with real clicks on Abort and the program's own
// quit at the end: the frame closed, the core deleted. A rescue presses Abort itself when
// something waits for good, and the test fails.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/LongTaskAbort.h"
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

class PlaybackAbortTest : public ::testing::Test {
protected:
    void SetUp() override { StartCore(); }
    void TearDown() override {
        if (core) EXPECT_TRUE(Quit()) << "the quit waited for a script";
        tv3test::ResetProcessState();
    }

    // A core as the program makes it, the five particles loaded, the classification script
    // set, the first frame painted.
    void StartCore() {
        tv3test::ResetProcessState();
        started = 0;
        startedFrame = -1;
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
        MainGLCanvas_cls* view = dynamic_cast<MainGLCanvas_cls*>(MainView);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(widgettest::PumpUntil([view] { return view->paintCounter > 0; }));
        widgettest::PumpEvents();
    }

    // The program's quit: the frame closed (the configuration written), then the core
    // deleted, as the application does once its last window is gone. True when it ended
    // without the rescue's press.
    bool Quit() {
        tv3test::AbortRescue rescue(15000);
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
    std::atomic<int> started{0};
    std::atomic<int> startedFrame{-1};
    std::function<void(int frame)> onStarted;
};

// The paint of frame 2 waits for the worker that prepared it, whose script loops. One real
// click on Abort stops that script and playback where the paint is, before the paint could
// start a worker for the next step (which would run the script again in the background,
// and make the next command and the quit wait for it). With Repeat on and frame 2 the end
// of the work area, the click's stop does not wrap around into playing on. (On a busy
// machine playback may pass on while frame 2's repaint is still pending, as it keeps pace:
// the paint that waits for the worker is then the next frame's.)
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
        const std::string click = ClickOnAbort();
        const std::uint64_t handAborts = HandAbortCount.load();

        // The frame each paint of the view began at, and the first paint after the worker for
        // frame 2 started: the one that waits for it.
        std::atomic<int> paintFrame{-1};
        std::atomic<bool> waitingPaintBegan{false};
        wxWindow* view = dynamic_cast<MainGLCanvas_cls*>(MainView);
        ASSERT_NE(view, nullptr);
        const auto onPaint = [&](wxPaintEvent& event) {
            paintFrame = line->currentFrame;
            if (startedFrame == 2 && line->currentFrame != 1) waitingPaintBegan = true;
            event.Skip();
        };
        view->Bind(wxEVT_PAINT, onPaint);  // gone with the view at the quit below
        std::atomic<int> clickFrame{-1};

        tv3test::AbortRescue rescue(10000);
        std::thread user([&] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (!waitingPaintBegan && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            clickFrame = paintFrame.load();
            EXPECT_EQ(std::system(click.c_str()), 0);
        });
        line->StartStopAnimation(1);
        const bool stopped = widgettest::PumpUntil([&] { return !line->playing; }, std::chrono::seconds(12));
        user.join();
        widgettest::PumpUntil([] { return false; }, std::chrono::milliseconds(800));
        const int workers = started;

        EXPECT_TRUE(stopped) << "still playing";
        EXPECT_TRUE(waitingPaintBegan) << "no paint waited for the worker";
        EXPECT_EQ(line->currentFrame, clickFrame.load()) << "playback went on after the click";
        if (clickFrame != 2) std::printf("playback passed on to frame %d before frame 2 was painted\n", clickFrame.load());
        EXPECT_EQ(workers, 1) << "a worker after the click ran the stopped script again";
        EXPECT_EQ(HandAbortCount.load() - handAborts, 1u);
        // The next command waits for no worker.
        std::int32_t setting = 1;
        PushCommand(std::make_unique<CommandSetValue_cls>(&setting, 2, 0),
                    std::make_unique<CommandSetValue_cls>(&setting, 1, 0));
        RedoCommand();
        EXPECT_FALSE(rescue.Done()) << "the click was missed, or something waited for the script";
        ClearEditHistory();
        EXPECT_TRUE(Quit()) << "the quit waited for a script";
    }
}

// Playback stopped by the user while the worker preparing frame 2 runs its looping script:
// quitting stops that script, and the program ends.
TEST_F(PlaybackAbortTest, QuittingStopsTheNextFramesLoopingScript) {
    // Stopped where the user's stop lands, during the paint that started the worker.
    onStarted = [this](int next) {
        if (next == 2) line->StartStopAnimation(1);
    };
    line->StartStopAnimation(1);
    ASSERT_TRUE(widgettest::PumpUntil([&] { return !line->playing; }));
    ASSERT_EQ(startedFrame, 2);
    ASSERT_TRUE(drawer->worker);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(drawer->workerDone.load(), 0) << "the worker's script ended by itself";
    onStarted = nullptr;
    EXPECT_TRUE(Quit()) << "the quit waited for the script";
}

}  // namespace
