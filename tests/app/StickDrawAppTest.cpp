// A long stick search and draw in the program's frame, driven as a user drives them: two
// snapshots of a 27,000-particle lattice read through the real loader, a Stick filter
// whose search takes seconds, real clicks on Abort from another program, the view rotated
// with the mouse and the window resized. What is checked is what the status bar showed.
#include <gtest/gtest.h>

#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/LongTaskAbort.h"
#include "core/StatusBarText.h"
#include "data/FrameAttributes.h"
#include "data/GrammerBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/FilterStick.h"
#include "filters/gui/FilterStickGUI.h"
#include "params/TimeLine.h"
#include "params/gui/PlayCtrlGUI.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/SequenceAttributes.h"
#include "tests/app/BinarySequenceLoad.h"
#include "tests/app/FiveParticleFile.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "widgets/EventForward.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxButtonEX.h"

namespace {

constexpr int kSide = 30;  // 27,000 particles in the unit cube

// A status text ("Drawing 57%(1/2)") as its percentage (-1 without one) and the rest, which
// names the phase and pass the percentage counts in ("Drawing %(1/2)").
struct ShownProgress {
    int percent = -1;
    wxString phase;
};
ShownProgress ProgressOf(const wxString& text) {
    ShownProgress shown;
    const int sign = text.Find('%');
    if (sign == wxNOT_FOUND) return shown;
    int start = sign;
    while (start > 0 && wxIsdigit(text[static_cast<std::size_t>(start - 1)])) --start;
    long percent = -1;
    if (!text.Mid(static_cast<std::size_t>(start), static_cast<std::size_t>(sign - start)).ToLong(&percent)) return shown;
    shown.percent = static_cast<int>(percent);
    shown.phase = text.Left(static_cast<std::size_t>(start)) + text.Mid(static_cast<std::size_t>(sign));
    return shown;
}

// The highest percentage among the texts (-1 for none).
int Highest(const std::vector<wxString>& texts) {
    int highest = -1;
    for (const wxString& text : texts) highest = std::max(highest, ProgressOf(text).percent);
    return highest;
}

class StickDrawAppTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        ResetEditHistory();
        view = frame_->topHalf->AllViews()[0]->view;
        ASSERT_NE(view, nullptr);
        // Two snapshots of the lattice, the second one moved a little.
        for (int snapshot = 0; snapshot < 2; ++snapshot) {
            const float shift = 0.1f * static_cast<float>(snapshot);
            ASSERT_TRUE(apptest::WriteParticleFile(
                dir.File("lattice_000" + std::to_string(snapshot) + ".bin"), kSide * kSide * kSide,
                [shift](std::int32_t i) {
                    return std::array<float, 4>{(static_cast<float>(i % kSide) + shift) / kSide,
                                                (static_cast<float>(i / kSide % kSide) + shift) / kSide,
                                                (static_cast<float>(i / (kSide * kSide)) + shift) / kSide, 0.01f};
                },
                static_cast<float>(snapshot)));
        }
        ASSERT_TRUE(apptest::LoadBinarySequence(*core_, dir.File("lattice_0000.bin"),
                                                {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER},
                                                {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_RADIUS}, 2, savedLoader));
        TimeLine_cls& line = *core_->timeLine;
        line.TimeMaxFrame.value = 1;
        line.TimeWorkAreaMin.value = 0;
        line.TimeWorkAreaMax.value = 1;
        line.TimeAnimStep.value = 1;
        line.currentFrame = line.currentSubFrame = 0;
        core_->drawOptions->Classify.value = 0;
        core_->drawOptions->SortOrder.value = 0;
        GLAttribute_cls& a = (*core_->renderAttributes)[0];
        a.DrawType.value = DRAW_POINT;
        a.PointSize.value = 1;
        view->canvasSettings.ShowItems.value = false;
        view->canvasSettings.ShowGrid.value = false;
        view->canvasSettings.ShowNavigator.value = false;
        view->canvasSettings.ShowMessage.value = true;
        autoAbort = AutoAbortEnabled;
        AutoAbortEnabled = false;

        frame_->AddFilter(1, FILTER_STICK);
        FilterCtrl& objects = *core_->filterLists[1];
        stick = static_cast<FilterStick_cls*>(objects.At(objects.Count() - 1));
        ASSERT_NE(stick, nullptr);
        FilterStickData_cls& data = *stick->StickData();
        data.CalcType.value = STICK_CALCULATE;
        data.StickWidth.value = 1;
        // The first frame drawn with a short search; then every pair tested, none joined: a
        // search of seconds with no sticks.
        SetCriterion(0, 0.001f, 0.002f);
        const int before = view->paintCounter;
        view->Redraw(true);
        tv3test::PumpUntil([&] { return view->paintCounter > before; });
        tv3test::PumpEvents(20);
        SetCriterion(2, 1.99f, 2.01f);

        // What the status bar showed at each of the draw's refreshes.
        frameHooks = SetLongTaskAbortHooks({});
        LongTaskAbortHooks recording = frameHooks;
        recording.refreshStatus = [this] {
            frameHooks.refreshStatus();
            shown.push_back(frame_->GetStatusBar()->GetStatusText(2));
        };
        SetLongTaskAbortHooks(recording);
    }
    void TearDown() override {
        SetLongTaskAbortHooks(frameHooks);
        AutoAbortEnabled = autoAbort;
        view->canvasSettings.ShowItems.value = true;
        view->canvasSettings.ShowGrid.value = true;
        view->canvasSettings.ShowNavigator.value = true;
        (*core_->renderAttributes)[0].Curve(CURVE_COLOR).UseColorCurve.value = false;
        core_->drawOptions->Classify.value = 1;
        core_->filterLists[1]->DeleteAll();
        core_->CloseParticleData();
        core_->dataLoader->Working = savedLoader;
        Pump();
        ResetEditHistory();
    }

    void SetCriterion(std::uint32_t type, float a, float b) {
        FilterStickData_cls& data = *stick->StickData();
        data.CritType.value = type;
        data.CritA.value = a;
        data.CritB.value = b;
    }

    // Starts a paint with `start` and returns once the view has painted and the events
    // after it have run, with the status texts shown meanwhile. With `abortAt` of 0 or
    // more, one click on Abort once the status bar shows that percentage; should the click
    // be missed, the test presses Abort itself after 20 s and fails.
    std::vector<wxString> Paint(const std::function<void()>& start, int abortAt = -1) {
        shown.clear();
        const wxRect button = frame_->playControl->abortButton->GetScreenRect();
        std::atomic<bool> painted{false};
        std::atomic<bool> rescued{false};
        std::thread user([&] {
            const auto begun = std::chrono::steady_clock::now();
            const auto late = [&] { return std::chrono::steady_clock::now() - begun > std::chrono::seconds(20); };
            if (abortAt >= 0) {
                while (!painted && !late() && !(RenderProgress.percent >= abortAt && RenderProgress.percent < 100)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                if (painted || late()) return;
                const std::string click = "xdotool mousemove " + std::to_string(button.x + button.width / 2) + " " +
                                          std::to_string(button.y + button.height / 2) +
                                          " mousedown 1 sleep 0.08 mouseup 1";
                EXPECT_EQ(std::system(click.c_str()), 0);
            }
            while (!painted && !late()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!painted) {
                rescued = true;
                RequestHandAbort();
            }
        });
        const int before = view->paintCounter;
        start();
        tv3test::PumpUntil([&] { return view->paintCounter > before; }, std::chrono::seconds(60));
        // The repaints an input may bring after the first.
        tv3test::PumpEvents(20);
        painted = true;
        user.join();
        EXPECT_FALSE(rescued) << "the click on Abort was missed";
        return shown;
    }
    void Rebuild() {
        FrameRebuildPending = true;
        view->Redraw(true);
    }

    MainGLCanvas_cls* view = nullptr;
    FilterStick_cls* stick = nullptr;
    tv3test::TempDir dir;
    LoaderWorkingSettings savedLoader;
    LongTaskAbortHooks frameHooks;
    bool autoAbort = false;
    std::vector<wxString> shown;
};

// A search stopped by one click is not started again by the repaints of the same frame
// (the status bar shows no search), however the program drives them: the view rotated with
// the mouse, the window resized twice, and the frame built again at every paint since the
// particles' colour follows time. A setting changed in the filter's panel, or a step to the
// next frame, searches again. The particles take the first half of the paint's percentage,
// the Stick filter the second.
TEST_F(StickDrawAppTest, AnAbortedSearchIsNotStartedAgainByRepaintsOfTheSameFrame) {
    ColorCurve_cls& colour = (*core_->renderAttributes)[0].Curve(CURVE_COLOR);
    colour.UseColorCurve.value = true;
    colour.DependType.value = DEPEND_EXPRESSION;
    colour.DependExpression.valueText = "return nt";
    constexpr int kSearching = 50;

    EXPECT_GE(Highest(Paint([&] { Rebuild(); }, kSearching + 2)), kSearching);
    EXPECT_NE(view->shownStatusMessage.find("Forced Abort."), std::string::npos) << view->shownStatusMessage;

    const wxRect area = view->GetScreenRect();
    const std::string drag = "xdotool mousemove " + std::to_string(area.x + area.width / 2) + " " +
                                     std::to_string(area.y + area.height / 2) + " mousedown 1 mousemove " +
                                     std::to_string(area.x + area.width / 2 + 40) + " " +
                                     std::to_string(area.y + area.height / 2 + 10) + " mouseup 1";
    EXPECT_LT(Highest(Paint([&] { EXPECT_EQ(std::system(drag.c_str()), 0); })), kSearching) << "rotated";
    for (const int grow : {-16, 16}) {
        EXPECT_LT(Highest(Paint([&] { frame_->SetSize(frame_->GetSize() + wxSize(0, grow)); })), kSearching)
            << "resized by " << grow;
    }

    // Crit B typed into the panel, as the user does.
    auto* panel = dynamic_cast<FilterStickGUI_cls*>(stick->panel.get());
    ASSERT_NE(panel, nullptr);
    auto* entry = wxDynamicCast(panel->form->Item(panel->critBItem).GetControl(), wxTextCtrl);
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(Highest(Paint(
                  [&] {
                      entry->ChangeValue("2.02");
                      PostEnterToParent(entry);
                  },
                  kSearching + 2)),
              kSearching)
        << "a changed setting";
    EXPECT_FLOAT_EQ(stick->StickData()->CritB.value, 2.02f);

    const wxRect step = frame_->playControl->stepForwardButton->GetScreenRect();
    const std::string click = "xdotool mousemove " + std::to_string(step.x + step.width / 2) + " " +
                                      std::to_string(step.y + step.height / 2) + " click 1";
    EXPECT_GE(Highest(Paint([&] { EXPECT_EQ(std::system(click.c_str()), 0); }, kSearching + 2)), kSearching)
        << "a new frame";
    EXPECT_EQ(core_->timeLine->currentFrame, 1);
}

// The search, then the drawing of a million sticks: the percentage the status bar shows
// never goes back within the draw.
TEST_F(StickDrawAppTest, APercentageReadFromTheStatusBarNeverFallsWithinADraw) {
    SetCriterion(2, 1.3f, 1.8f);  // about a million sticks across the cube
    const std::vector<wxString> texts = Paint([&] { Rebuild(); });
    EXPECT_GT(stick->StickData()->sticks->Size(), 1000000);
    int sticksShown = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const ShownProgress now = ProgressOf(texts[k]);
        sticksShown += now.percent >= 50;
        if (k == 0 || now.phase != ProgressOf(texts[k - 1]).phase) continue;
        EXPECT_GE(now.percent, ProgressOf(texts[k - 1]).percent) << texts[k - 1] << " then " << texts[k];
    }
    EXPECT_GE(sticksShown, 3) << "the sticks' progress was shown";
}

}  // namespace
