#pragma once
// The fixture of the tests that time what one click on Abort costs the user during long work,
// as a user's desktop runs the program: the frame managed by a window manager, the program on
// two cores, the click a real one (the X server's press and release over the play control's
// button, sent by another program) at several moments of the work. Each click is timed from
// the press to the moment the program is idle again: its event loop turns freely and its
// threads (the software rasteriser's and the stick search's included) have stopped computing.
// What is judged is what the program did: the paints it began after it took the press, and
// the CPU it used after the press, which on its two cores stands for the time the user
// waits (on a busy machine the program also waits for a core: that wait is the machine's,
// not the program's). The status bar is read as it is painted, and on the screen once the
// work has ended.

#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/LongTaskAbort.h"
#include "data/FrameAttributes.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/FilterStick.h"
#include "filters/gui/FilterGUI.h"
#include "params/gui/PlayCtrlGUI.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/gui/GLAttributeGUI.h"
#include "render/SequenceAttributes.h"
#include "tests/app/FiveParticleFile.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/app/ShadowLight.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManager.h"
#include "tests/widgets/FormTestSupport.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "widgets/EventForward.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/StatusGauge.h"
#include "widgets/wxButtonEX.h"

namespace clicktest {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What the user may wait after the press (where a draw keeps the GL's queue short, about a
// second), and how long the program must stay idle before the work counts as ended.
constexpr auto kEndWithin = 2s;
constexpr auto kEndWithinASecond = 1s;
constexpr auto kIdleFor = 1500ms;
// How long the status bar is watched once after an aborted draw: an old percentage must not
// come back meanwhile.
constexpr auto kLongIdleWatch = 8s;
// A turn of the event loop longer than this was held by a paint (or another long handler).
constexpr auto kLongTurn = 100ms;
// The process computes when its threads ran, or waited for a core to run, more than this
// share of one core over kCpuWindow.
constexpr double kBusyShare = 0.6;
// The cores the program runs on (PinToTwoCores): the CPU it may use after the press is
// kEndWithin on each.
constexpr int kCores = 2;
constexpr auto kCpuWindow = 200ms;
// The moments of the clicks: shares of the time the whole work takes without one.
inline const std::vector<double> kMoments = {0.1, 0.3, 0.5, 0.65, 0.8};

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline std::string Fixed(double value, int digits = 2) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(digits) << value;
    return text.str();
}

inline double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
inline double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// Every thread of the process, and so every thread they start, on the first two cores it
// may use, as `taskset` would start the program. False when it has fewer.
inline bool PinToTwoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    cpu_set_t two;
    CPU_ZERO(&two);
    int chosen = 0;
    for (int core = 0; core < CPU_SETSIZE && chosen < 2; ++core) {
        if (CPU_ISSET(core, &allowed)) {
            CPU_SET(core, &two);
            ++chosen;
        }
    }
    if (chosen < 2) return false;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const pid_t thread = static_cast<pid_t>(std::stol(task.path().filename().string()));
        if (sched_setaffinity(thread, sizeof two, &two) != 0) return false;
    }
    return !error;
}

inline void Xdotool(const std::string& arguments) {
    EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// The run and wait times (nanoseconds) the kernel counts for each thread of the process but
// the GUI thread and `skipped`, by thread id.
inline std::map<long, std::pair<double, double>> WorkerCoreTimes(long skipped) {
    std::map<long, std::pair<double, double>> times;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const long id = std::stol(task.path().filename().string());
        if (id == static_cast<long>(getpid()) || id == skipped) continue;
        std::ifstream stat(task.path() / "schedstat");
        double ran = 0, waited = 0;
        if (stat >> ran >> waited) times[id] = {ran, waited};
    }
    return times;
}

// The process's CPU time, sampled on a thread of its own while the object lives, and the
// last moment its other threads than the GUI thread (the software rasteriser's, a search's
// workers) computed: they ran, or waited for a core to run, more than kBusyShare of a core
// over kCpuWindow. Idle, they sleep; on a busy machine they also wait for a core while they
// work. (The GUI thread's work holds its event loop: Run sees it as long turns.)
class CpuWatch {
public:
    CpuWatch() : thread_([this] { Run(); }) {}
    ~CpuWatch() {
        stop_ = true;
        thread_.join();
    }
    CpuWatch(const CpuWatch&) = delete;
    CpuWatch& operator=(const CpuWatch&) = delete;

    Clock::time_point LastBusy() const { return Clock::time_point(Clock::duration(lastBusy_.load())); }

    // The process's CPU seconds up to `at`, from the last sample before it.
    double CpuAt(Clock::time_point at) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        double cpu = 0;
        for (const auto& [when, seconds] : samples_) {
            if (when > at) break;
            cpu = seconds;
        }
        return cpu;
    }

private:
    void Run() {
        const long self = static_cast<long>(syscall(SYS_gettid));
        std::map<long, std::pair<double, double>> last = WorkerCoreTimes(self);
        double asked = 0;  // the workers' run and wait seconds
        std::deque<std::pair<Clock::time_point, double>> window;
        while (!stop_) {
            const Clock::time_point now = Clock::now();
            // Per thread, so that a thread that ended takes none of the sum with it.
            std::map<long, std::pair<double, double>> times = WorkerCoreTimes(self);
            for (const auto& [id, t] : times) {
                const auto before = last.find(id);
                const std::pair<double, double> from = before != last.end() ? before->second : std::pair<double, double>{};
                asked += (std::max(0.0, t.first - from.first) + std::max(0.0, t.second - from.second)) * 1e-9;
            }
            last = std::move(times);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                samples_.emplace_back(now, ProcessCpuSeconds());
            }
            window.emplace_back(now, asked);
            // The front stays the newest sample at least a window old.
            while (window.size() > 2 && now - window[1].first >= kCpuWindow) window.pop_front();
            const double span = Seconds(now - window.front().first);
            if (span >= Seconds(kCpuWindow) && asked - window.front().second > kBusyShare * span) {
                lastBusy_ = now.time_since_epoch().count();
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<Clock::rep> lastBusy_{0};
    mutable std::mutex mutex_;
    std::vector<std::pair<Clock::time_point, double>> samples_;
    std::thread thread_;
};

// What the user sees painted while the object lives (GUI thread): the text of the status
// bar's drawing field at each paint of the bar, and when each paint of the view began.
class PaintWatch {
public:
    struct Shown {
        Clock::time_point at;
        std::size_t draw;  // the view's paints begun before
        std::string text;
    };

    PaintWatch(wxStatusBar* bar, MainGLCanvas_cls* view) : bar_(bar), view_(view) {
        bar_->Bind(wxEVT_PAINT, &PaintWatch::OnBarPaint, this);
        view_->Bind(wxEVT_PAINT, &PaintWatch::OnViewPaint, this);
    }
    ~PaintWatch() {
        bar_->Unbind(wxEVT_PAINT, &PaintWatch::OnBarPaint, this);
        view_->Unbind(wxEVT_PAINT, &PaintWatch::OnViewPaint, this);
    }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    std::vector<Shown> shown;
    std::vector<Clock::time_point> draws;
    // HandAbortCount when each paint of the view began.
    std::vector<std::uint64_t> handAbortsAtDraw;
    // The view's count of drawn frames and RepaintCutCount when each paint of the view began.
    std::vector<int> framesAtDraw;
    std::vector<std::uint64_t> cutsAtDraw;

    // Whether paint `k` drew: it drew a frame and was not cut at its first check (a repaint
    // of the size a resize before an abort asked for, which draws nothing). A paint event the
    // view postpones or skips draws none.
    bool Drew(std::size_t k) const {
        const bool last = k + 1 == framesAtDraw.size();
        const int framesAfter = last ? view_->paintCounter : framesAtDraw[k + 1];
        const std::uint64_t cutsAfter = last ? RepaintCutCount.load() : cutsAtDraw[k + 1];
        return framesAfter != framesAtDraw[k] && cutsAfter == cutsAtDraw[k];
    }

private:
    void OnBarPaint(wxPaintEvent& event) {
        shown.push_back({Clock::now(), draws.size(), bar_->GetStatusText(2).ToStdString(wxConvUTF8)});
        event.Skip();
    }
    void OnViewPaint(wxPaintEvent& event) {
        draws.push_back(Clock::now());
        handAbortsAtDraw.push_back(HandAbortCount.load());
        framesAtDraw.push_back(view_->paintCounter);
        cutsAtDraw.push_back(RepaintCutCount.load());
        event.Skip();
    }

    wxStatusBar* bar_;
    MainGLCanvas_cls* view_;
};

// A percentage shown ("Drawing 45%(1/2)": 45, named "Drawing %(1/2)"); false without one.
inline bool SplitPercent(const std::string& text, std::string& name, int& percent) {
    const std::size_t sign = text.find('%');
    if (sign == std::string::npos || sign == 0) return false;
    std::size_t first = sign;
    while (first > 0 && text[first - 1] >= '0' && text[first - 1] <= '9') --first;
    if (first == sign) return false;
    percent = std::stoi(text.substr(first, sign - first));
    name = text.substr(0, first) + text.substr(sign);
    return true;
}

// The first percentage that went back within one draw (one paint of the view), as the two
// texts ("Drawing 98% -> Drawing 50%"); empty when none did. Percentages of differently
// named phases are apart.
inline std::string FirstFall(const std::vector<PaintWatch::Shown>& shown) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::string name;
        int percent = 0;
        if (!SplitPercent(shown[i].text, name, percent)) continue;
        for (std::size_t j = i + 1; j < shown.size() && shown[j].draw == shown[i].draw; ++j) {
            std::string laterName;
            int later = 0;
            if (SplitPercent(shown[j].text, laterName, later) && laterName == name && later < percent) {
                return shown[i].text + " -> " + shown[j].text;
            }
        }
    }
    return std::string();
}

// The texts in order, for messages.
inline std::string Texts(const std::vector<PaintWatch::Shown>& shown) {
    std::string all;
    for (const PaintWatch::Shown& s : shown) {
        if (!s.text.empty()) all += "[" + std::to_string(s.draw) + "] " + s.text + "  ";
    }
    return all;
}

// One run of long work, from its start until the program has been idle for kIdleFor.
struct WorkRun {
    Clock::time_point began;
    bool clicked = false;
    Clock::time_point pressed;
    Clock::time_point ended;  // the last moment the program was busy
    bool endedInTime = true;  // idle before the run's limit
    // The paint the press came in, from the press to its end; 0 when it came between paints.
    double pressToPaintEnd = 0;
    // Aborts by hand the program took during the run (one click is one, and a paint begun
    // while the button is still held is stopped by one more)...
    std::uint64_t handAborts = 0;
    // ...and those it took for such paints.
    std::uint64_t heldPressAborts = 0;
    // Paints of the view begun once the program had taken the press that drew.
    std::size_t paintsAfterPress = 0;
    // The program's CPU seconds from the press to the end of the work.
    double cpuAfterPress = 0;
    // The press came after the work's first paint had begun and before the work ended.
    bool pressedInWork = false;
    double cpuSeconds = 0;
    // The CPU it used from the start to the end of the work.
    double cpuToEnd = 0;
    std::vector<PaintWatch::Shown> shown;  // the status bar's texts, paint by paint
    // Screen pictures of the status bar's drawing field and gauge taken once the work
    // had ended, and when.
    std::vector<std::pair<Clock::time_point, wxImage>> idleBars;

    double PressToEnd() const { return Seconds(ended - pressed); }
    double StartToEnd() const { return Seconds(ended - began); }
};

class LongWorkClickTest : public InProcessCoreTest {
protected:
    static void SetUpTestSuite() {
        // The software rasteriser's threads, as many as the cores.
        setenv("LP_NUM_THREADS", "2", 0);
        pinned_ = PinToTwoCores();
        const char* display = std::getenv("DISPLAY");
        manager_ = new tv3test::WindowManager(display ? display : "");
        InProcessCoreTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        InProcessCoreTest::TearDownTestSuite();
        delete manager_;
        manager_ = nullptr;
    }

    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pinned_) << "the test needs two cores";
        ASSERT_TRUE(manager_->Ready()) << manager_->Missing();
        view = frame_->topHalf->AllViews()[0]->view;
        ASSERT_NE(view, nullptr);
        autoAbort = AutoAbortEnabled;
        AutoAbortEnabled = false;
        // The two heights the draws alternate between, and where the Abort button lies at
        // each: the frame is laid out the same way every time.
        for (std::size_t k = 0; k < 2; ++k) {
            // The window manager may still be placing the new frame: asked again until it is.
            ASSERT_TRUE(tv3test::PumpUntil([&] {
                if (frame_->GetSize() == kSizes[k]) return true;
                frame_->SetSize(kSizes[k]);
                tv3test::PumpEvents(20);
                return false;
            })) << frame_->GetSize().x << "x" << frame_->GetSize().y;
            Pump();
            wxWindow* button = frame_->playControl->abortButton;
            ASSERT_TRUE(button->IsShownOnScreen());
            const wxRect rect = ServerRect(button->GetScreenRect());
            ASSERT_GE(rect.width, 10);
            abortAt[k] = wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        }
        sizeIndex = 1;
        idleBar = CaptureDrawingField();
        ASSERT_TRUE(idleBar.IsOk());
    }
    void TearDown() override {
        if (dragRest.joinable()) dragRest.join();
        core_->filterLists[1]->DeleteAll();
        core_->CloseParticleData();
        core_->dataLoader->Working = saved;
        AutoAbortEnabled = autoAbort;
        Pump();
    }

    // A screen rectangle of the toolkit's in the server's pixels, which xdotool and the screen
    // pictures use: on a desktop scaled by two each of the toolkit's pixels is two each way.
    wxRect ServerRect(const wxRect& rect) const {
        const int scale = std::max(1, static_cast<int>(std::lround(frame_->GetContentScaleFactor())));
        return wxRect(rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale);
    }

    // The status bar's drawing field and the gauge beside it, as the screen shows them.
    wxImage CaptureDrawingField() const {
        wxStatusBar* bar = frame_->GetStatusBar();
        wxRect field;
        if (!bar->GetFieldRect(2, field)) return wxImage();
        field = ServerRect(wxRect(bar->ClientToScreen(field.GetPosition()), field.GetSize()));
        const wxRect gauge = ServerRect(frame_->gauge1->GetScreenRect());
        const wxImage text = tv3test::CaptureScreenRect(field);
        const wxImage fill = tv3test::CaptureScreenRect(gauge);
        if (!text.IsOk() || !fill.IsOk()) return wxImage();
        wxImage both(field.width + gauge.width, std::max(field.height, gauge.height));
        both.Paste(text, 0, 0);
        both.Paste(fill, field.width, 0);
        return both;
    }

    // The program's Log window moved over the middle of the Abort button, where a press lands
    // on the Log; PutLogBack returns it where and as it was.
    void MoveLogOverAbort() {
        wxFrame* log = frame_->logWindow ? frame_->logWindow->GetFrame() : nullptr;
        ASSERT_NE(log, nullptr);
        logWas = log->GetRect();
        logShown = log->IsShown();
        const wxRect button = frame_->playControl->abortButton->GetScreenRect();
        abortCentre = wxPoint(button.x + button.width / 2, button.y + button.height / 2);
        log->Show();
        log->SetSize(abortCentre.x - 150, abortCentre.y - 100, 300, 200);
        ASSERT_TRUE(tv3test::PumpUntil([&] { return log->IsShownOnScreen() && log->GetScreenRect().Contains(abortCentre); }))
            << "the Log did not move over the button";
        Pump();
    }
    void PutLogBack() {
        wxFrame* log = frame_->logWindow->GetFrame();
        log->SetSize(logWas);
        log->Show(logShown);
        ASSERT_TRUE(tv3test::PumpUntil([&] { return !log->IsShownOnScreen() || !log->GetScreenRect().Contains(abortCentre); }));
        Pump();
    }
    wxRect logWas;
    bool logShown = false;
    wxPoint abortCentre;

    // Two whole paints of the view (`beforeEach` before each), then what the screen shows of its
    // GL window, which must be the size the view draws; `onScreen` where it lies, in device pixels.
    wxImage PaintTwiceAndCapture(wxRect& onScreen, const std::function<void()>& beforeEach = nullptr) {
        for (int round = 0; round < 2; ++round) {
            if (beforeEach) beforeEach();
            const int before = view->paintCounter;
            view->Redraw(true);
            EXPECT_TRUE(tv3test::PumpUntil([&] { return view->paintCounter > before; }));
            tv3test::PumpEvents(5);
        }
        onScreen = tv3test::NativeScreenRect(view);
        EXPECT_EQ(onScreen.GetSize(), view->DevicePixelSize());
        return tv3test::CaptureScreenRect(onScreen);
    }

    // The window resized, as a user drags its edge: the view paints the frame again.
    void Resize() {
        sizeIndex = 1 - sizeIndex;
        frame_->SetSize(kSizes[sizeIndex]);
    }

    // A drag across the middle of the view with the first button, as a user turns it: the
    // press now, so the event loop starts its paint; the motion and the release a moment
    // later, from another thread, so they wait in the queue while that paint runs. `k` turns
    // it one way or the other. A click of Run comes after the release, as a user's does
    // (the server drops a press of a button already down). With `restWithClick`, the motion
    // and the release come with the click instead, in the same command right before its
    // press: within the same millisecond.
    void DragView(int k, bool restWithClick = false) {
        if (dragRest.joinable()) dragRest.join();
        const wxRect rect = ServerRect(view->GetScreenRect());
        const int x = rect.x + rect.width / 2;
        const int y = rect.y + rect.height / 2;
        const int step = k % 2 == 0 ? 8 : -8;
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
        std::string rest;
        for (int i = 1; i <= 4; ++i) rest += "mousemove " + std::to_string(x + i * step) + " " + std::to_string(y) + " ";
        rest += "mouseup 1 ";
        if (restWithClick) {
            click.before = rest;
            return;
        }
        dragRest = std::thread([rest] {
            std::this_thread::sleep_for(150ms);
            Xdotool(rest);
        });
    }
    std::thread dragRest;

    // How the user clicks Abort in Run: xdotool words sent in the press's own command before
    // it (input given right before the press) and after it (the pointer moved while the
    // button is held), and how long the button is held. With `cpuSeconds`, the press comes as
    // soon as the program has computed that long since the start (a moment of the work by
    // what it did, which a busy machine does not stretch), at the latest at Run's moment.
    struct ClickManner {
        std::string before;
        std::string whileHeld;
        Clock::duration hold = 80ms;
        double cpuSeconds = 0;
    };
    ClickManner click;

    // Starts work with `start` and turns the event loop as the program's own loop does until
    // the program has been idle for `idleFor` or `limit` has passed (a guard against work that
    // never ends, long enough for a machine that leaves the program a fifth of its cores).
    // With `clickAfter`, a user clicks Abort (at `abortAt[sizeIndex]` as `start` left it) that
    // long after the start.
    WorkRun Run(const std::function<void()>& start, std::optional<Clock::duration> clickAfter,
                Clock::duration idleFor = kIdleFor, Clock::duration limit = 300s) {
        WorkRun run;
        PaintWatch paints(frame_->GetStatusBar(), view);
        CpuWatch cpu;
        const double cpuBefore = ProcessCpuSeconds();
        const std::uint64_t handAbortsBefore = HandAbortCount.load();
        const std::uint64_t heldPressAbortsBefore = HeldPressAbortCount.load();
        std::atomic<bool> released{!clickAfter};
        std::atomic<Clock::rep> pressedAt{0};
        std::thread user;
        run.began = Clock::now();
        start();
        if (clickAfter) {
            const wxPoint at = abortAt[sizeIndex];
            const std::string onButton = "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " ";
            user = std::thread([&, onButton, when = run.began + *clickAfter] {
                // The user lets go of a drag of the view before reaching for Abort.
                if (dragRest.joinable()) dragRest.join();
                if (click.before.empty()) Xdotool(onButton);
                if (click.cpuSeconds > 0) {
                    while (Clock::now() < when && ProcessCpuSeconds() - cpuBefore < click.cpuSeconds) {
                        std::this_thread::sleep_for(5ms);
                    }
                } else {
                    std::this_thread::sleep_until(when);
                }
                Xdotool(click.before + onButton + "mousedown 1 " + click.whileHeld);
                pressedAt = Clock::now().time_since_epoch().count();
                std::this_thread::sleep_for(click.hold);
                Xdotool("mouseup 1");
                released = true;
            });
        }
        std::vector<std::pair<Clock::time_point, Clock::time_point>> longTurns;
        Clock::time_point busy = run.began;
        for (;;) {
            const Clock::time_point turn = Clock::now();
            const double turnCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            tv3test::PumpEvents(1);
            const Clock::time_point now = Clock::now();
            if (now - turn > kLongTurn) {
                longTurns.emplace_back(turn, now);
                // Held by a paint or another handler that computed, not by a wait for a core.
                if (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - turnCpu > 0.5 * Seconds(kLongTurn)) busy = std::max(busy, now);
            }
            busy = std::max(busy, cpu.LastBusy());
            if (!released) continue;
            // The bar once the work has ended: the paint's last text is painted within a turn.
            if (now - busy > 300ms) run.idleBars.emplace_back(now, CaptureDrawingField());
            if (now - busy >= idleFor) break;
            if (now - run.began > limit) {
                run.endedInTime = false;
                break;
            }
        }
        if (user.joinable()) user.join();
        click = ClickManner();
        run.ended = busy;
        run.cpuSeconds = ProcessCpuSeconds() - cpuBefore;
        run.cpuToEnd = cpu.CpuAt(run.ended) - cpuBefore;
        run.shown = paints.shown;
        run.handAborts = HandAbortCount.load() - handAbortsBefore;
        run.heldPressAborts = HeldPressAbortCount.load() - heldPressAbortsBefore;
        if (clickAfter) {
            run.clicked = true;
            run.pressed = Clock::time_point(Clock::duration(pressedAt.load()));
            run.cpuAfterPress = cpu.CpuAt(run.ended) - cpu.CpuAt(run.pressed);
            for (const auto& [from, to] : longTurns) {
                if (run.pressed < from || run.pressed > to) continue;
                // The paint in progress ends where the next one begins, or with the turn.
                Clock::time_point end = to;
                for (const Clock::time_point draw : paints.draws) {
                    if (draw > run.pressed && draw < end) end = draw;
                }
                run.pressToPaintEnd = Seconds(end - run.pressed);
            }
            for (std::size_t k = 0; k < paints.handAbortsAtDraw.size(); ++k) {
                if (paints.handAbortsAtDraw[k] != handAbortsBefore && paints.Drew(k)) ++run.paintsAfterPress;
            }
            const auto drawsBeforePress = std::count_if(paints.draws.begin(), paints.draws.end(),
                                                        [&](Clock::time_point d) { return d < run.pressed; });
            run.pressedInWork = drawsBeforePress > 0 && run.pressed < run.ended;
        }
        return run;
    }

    // The checks of a click at `moment` of work that takes `whole` without one: the program
    // takes the press as one abort, begins no paint after it, and ends the paint it came in
    // and all work using at most `endWithin` of CPU on each of its cores; the status bar
    // shows no draw's percentage once the work has ended.
    void ExpectEndedByClick(const WorkRun& run, double moment, double whole,
                            Clock::duration endWithin = kEndWithin) {
        SCOPED_TRACE("click at " + Fixed(100 * moment, 0) + "% of " + Fixed(whole) + " s, " +
                     Fixed(Seconds(run.pressed - run.began)) + " s after the start");
        ASSERT_TRUE(run.clicked);
        EXPECT_GE(run.handAborts, 1u) << "the press did not come to the program as a click on Abort";
        EXPECT_EQ(run.handAborts, 1u + run.heldPressAborts)
            << "the click came to the program as more than one abort and one for each paint begun while it was held";
        EXPECT_TRUE(run.endedInTime) << "the program was still busy " << Fixed(Seconds(run.ended - run.pressed))
                                     << " s after the press";
        EXPECT_EQ(run.paintsAfterPress, 0u) << "paint(s) of the view began after the program took the press";
        EXPECT_LE(run.cpuAfterPress, kCores * Seconds(endWithin))
            << "the program computed for " << Fixed(run.cpuAfterPress) << " s of CPU after the press, busy until "
            << Fixed(run.PressToEnd()) << " s after it (the paint it came in ended after " << Fixed(run.pressToPaintEnd)
            << " s; " << run.paintsAfterPress << " more paint(s) began after it)";
        ExpectIdleBar(run);
    }

    // A click at each of `moments` (shares of `whole`, the work without a click, by the CPU
    // it used) of the work that `start(k)` begins (k: the moment's index), each with the
    // checks above; after the first, the status bar is watched for kLongIdleWatch. A press
    // before the work's first paint or after the work had ended checks nothing; one of them
    // may.
    void ClickAtMoments(const std::vector<double>& moments, const std::function<void(int)>& start, const WorkRun& whole,
                        Clock::duration endWithin = kEndWithin) {
        const double seconds = whole.StartToEnd();
        int unchecked = 0;
        for (std::size_t k = 0; k < moments.size(); ++k) {
            const double moment = moments[k];
            // Later by the clock only when the program gets much less of its cores than before.
            click.cpuSeconds = moment * whole.cpuToEnd;
            const WorkRun run = Run([&] { start(static_cast<int>(k) + 1); },
                                    std::chrono::duration_cast<Clock::duration>(3 * moment * seconds * 1s),
                                    k == 0 ? kLongIdleWatch : kIdleFor);
            std::printf("click at %2.0f%% (%.2f s after the start): the paint ended %.2f s and the work %.2f s after the "
                        "press (%.2f s of CPU), %zu paint(s) after it\n",
                        100 * moment, Seconds(run.pressed - run.began), run.pressToPaintEnd, run.PressToEnd(),
                        run.cpuAfterPress, run.paintsAfterPress);
            if (!run.pressedInWork) {
                ++unchecked;
                continue;
            }
            ExpectEndedByClick(run, moment, seconds, endWithin);
            EXPECT_EQ(FirstFall(run.shown), "") << Texts(run.shown);
        }
        EXPECT_LE(unchecked, 1) << "presses before the work's first paint or after its end";
    }

    // Once the work has ended, no percentage is painted on the status bar, and the screen
    // shows its drawing field and gauge as an idle program does.
    void ExpectIdleBar(const WorkRun& run) {
        const Clock::time_point settled = run.ended + 300ms;
        for (const PaintWatch::Shown& s : run.shown) {
            if (s.at > settled) {
                EXPECT_EQ(s.text.find('%'), std::string::npos)
                    << "\"" << s.text << "\" painted " << Fixed(Seconds(s.at - run.ended)) << " s after the work ended";
            }
        }
        int differing = 0;
        for (const auto& [at, bar] : run.idleBars) {
            if (at > settled && !SameImage(bar, idleBar)) ++differing;
        }
        EXPECT_EQ(differing, 0) << "of " << run.idleBars.size()
                                << " looks at the status bar after the work ended differ from the idle bar";
    }

    static bool SameImage(const wxImage& a, const wxImage& b) {
        if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return false;
        const unsigned char* p = a.GetData();
        const unsigned char* q = b.GetData();
        for (std::size_t k = 0; k < static_cast<std::size_t>(a.GetWidth() * a.GetHeight() * 3); ++k) {
            if (std::abs(p[k] - q[k]) > 8) return false;
        }
        return true;
    }

    GLAttribute_cls& Attribute() { return (*core_->renderAttributes)[0]; }

    // A new Stick filter on the Object page, set to search the frame with the rule
    // `calcType` between `a` and `b` and to draw lines. Nothing is searched until a command
    // of the user's repaints the view.
    FilterStick_cls& AddStickSearch(std::uint32_t calcType, float a, float b) {
        frame_->AddFilter(1, FILTER_STICK);
        Pump();
        FilterCtrl& objects = *core_->filterLists[1];
        auto& stick = static_cast<FilterStick_cls&>(*objects.At(objects.Count() - 1));
        FilterStickData_cls& data = *stick.StickData();
        data.CalcType.value = STICK_CALCULATE;
        data.CritType.value = calcType;
        data.CritA.value = a;
        data.CritB.value = b;
        data.StickType.value = STICK_LINE;
        return stick;
    }

    // Types a value into the form's entry for `variable` and commits it with Enter, as the
    // user does; the loop runs its command later.
    static void TypeInto(MultiInputPanel_cls& form, const void* variable, const wxString& value) {
        const int item = formtest::ItemOf(form, variable);
        ASSERT_GE(item, 0);
        auto* entry = wxDynamicCast(form.Item(item).control, wxTextCtrl);
        ASSERT_NE(entry, nullptr);
        entry->ChangeValue(value);
        PostEnterToParent(entry);
    }
    static MultiInputPanel_cls& FormOf(FilterStick_cls& stick) {
        return *dynamic_cast<FilterGUI_cls&>(*stick.panel).form;
    }

    // A long point draw (LoadLongPointDraw) started by typing a point size into the attribute
    // page as a user does: 15 and 16 pixels in turn.
    void TypePointSize(int k) {
        TypeInto(*frame_->topHalf->attribPages[0]->form, &Attribute().PointSize.value, k % 2 == 0 ? "15" : "16");
    }

    // 8,000,000 (or `count`) large points over the view, each sent with a colour of its own: a
    // draw of seconds.
    bool LoadLongPointDraw(std::int32_t count = 8000000) {
        return LoadPointDraw("points.bin", count, 120s, 16, 1, 0);
    }

    // 2,000,000 points of 50 pixels piled up over the view, drawn on the default path ("Use All
    // Attrib": each particle with its class's attributes), of one colour: the GL fills them far
    // more slowly than they are sent, seconds of drawing.
    bool LoadLargePointDraw() { return LoadPointDraw("large.bin", 2000000, 60s, 51, 0, 1); }

    // A grid of `count` points read from a file of the test's own, drawn as points of `size`
    // pixels with that alpha type and classification.
    bool LoadPointDraw(const char* name, std::int32_t count, std::chrono::seconds readLimit, int size, int alphaType,
                       int classify) {
        const std::string file = dir.File(name);
        if (!apptest::WritePointGrid(file, count) || !apptest::LoadParticleFile(*core_, file, saved, readLimit)) {
            return false;
        }
        std::filesystem::remove(file);
        GLAttribute_cls& a = Attribute();
        a.DrawType.value = DRAW_POINT;
        a.PointSize.value = size;
        a.AlphaType.value = alphaType;
        core_->drawOptions->Classify.value = classify;
        return true;
    }

    // That draw started by typing a point size into the attribute page: 50 and 51 pixels in turn,
    // from the 51 it has.
    void TypeLargePointSize(int k) {
        TypeInto(*frame_->topHalf->attribPages[0]->form, &Attribute().PointSize.value, k % 2 == 0 ? "50" : "51");
    }

    // side^3 particles on a lattice filling the unit cube, drawn as small points.
    bool LoadCubeLattice(std::int32_t side) {
        const std::string file = dir.File("lattice.bin");
        const float step = 1.0f / static_cast<float>(side - 1);
        const bool written = apptest::WriteParticleFile(file, side * side * side, [&](std::int32_t i) {
            return std::array<float, 4>{step * static_cast<float>(i % side), step * static_cast<float>(i / side % side),
                                        step * static_cast<float>(i / (side * side)), 0.005f};
        });
        if (!written || !apptest::LoadParticleFile(*core_, file, saved, 60s)) return false;
        GLAttribute_cls& a = Attribute();
        a.DrawType.value = DRAW_POINT;
        a.PointSize.value = 2;
        a.AlphaType.value = 0;
        return true;
    }

    static inline const wxSize kSizes[2] = {wxSize(1280, 1000), wxSize(1280, 984)};
    static inline bool pinned_ = false;
    static inline tv3test::WindowManager* manager_ = nullptr;
    MainGLCanvas_cls* view = nullptr;
    wxPoint abortAt[2];
    std::size_t sizeIndex = 0;
    wxImage idleBar;
    bool autoAbort = false;
    tv3test::TempDir dir;
    LoaderWorkingSettings saved;
};

}  // namespace clicktest
