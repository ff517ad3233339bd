// Every kind of script a user writes, looping for ever, stops: by Auto Abort and by the
// Abort button held, whether it runs on the GUI thread or on another thread the GUI thread
// waits for (a reader's data script, a preparation thread's classification). Once stopped
// it counts as failed for the same frame: the same text is not started again until the
// frame or the text changes or the user gives a command, and the project still holds it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"
#include "core/TaskStopwatch.h"
#include "data/DataLoader.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterAnalytics.h"
#include "filters/FilterCopy.h"
#include "filters/FilterLocus.h"
#include "filters/FilterObject.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/DrawOptionSettings.h"
#include "scripting/DataScriptFunctions.h"
#include "scripting/SnapModifier.h"
#include "scripting/ThreadLuaClassify.h"
#include "viewmodel/GLDepthSettings.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/AbortState.h"
#include "tests/support/PostRecorder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct KindsFrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};
using KindsFramePtr = std::unique_ptr<SnapFrame_cls, KindsFrameDeleter>;

// One kind of script: where its text goes, and what the program calls that runs it.
struct ScriptKind {
    const char* name;
    const char* logContext;  // the end of its log line
    std::function<void(const std::string& body)> set;
    std::function<void()> run;
    // Once failed it is not run again and says nothing more (it keeps the failed result).
    bool quietOnceFailed = false;
};

enum class Way { AutoAbort, AbortHeld };
enum class Thread { Gui, Waited };

class ScriptKindsAbortTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        RecordEditHistory = false;
        snap = std::make_unique<SnapData_cls>();
        ASSERT_TRUE(snap->Allocate(8));
        for (int i = 0; i < 8; ++i) snap->Positions[3 * i] = static_cast<float>(i);
        frame.reset(SnapFrame_cls::Build(snap.get(), attributes.pointers, 0.0f, 1, 0.0, 0, true, {}));
        CurrentSnapFrame = frame.get();
        options.InitConfig();
        loader.LoaderPostProcessMode.value = 1;
        loader.hooks.addDataFunctions = AddLuaDataFunctions;
        timeLine.TimeUseTimeRemap.value = true;
        timeLine.remapGroup->expression.value = true;
        locus = &static_cast<FilterLocus_cls&>(Add(FILTER_LOCUS));
        object = &static_cast<FilterObject_cls&>(Add(FILTER_OBJECT));
        copy = &static_cast<FilterCopy_cls&>(Add(FILTER_COPY));
        analytics = &static_cast<FilterAnalytics_cls&>(Add(FILTER_ANALYTICS));
        analytics->AnalyticsData()->AnalyticsType.value = FilterAnalyticsData_cls::CUSTOM;
    }
    void TearDown() override {
        CurrentSnapFrame = nullptr;
        frame.reset();
        FilterListsTest::TearDown();
    }

    std::vector<ScriptKind> Kinds() {
        std::vector<ScriptKind> kinds;
        kinds.push_back({"classification", "Classify::",
                         [this](const std::string& body) { options.ClassifyExpression.valueText = body; },
                         [this] {
                             std::vector<std::uint8_t> classes(static_cast<std::size_t>(frame->Count), 0);
                             ClassifyParticlesParallel(options, *frame, classes.data());
                         }});
        kinds.push_back({"alpha", "",
                         [this](const std::string& body) {
                             for (int t = 0; t < 4; ++t) {
                                 attributes[t].AlphaType.value = ALPHA_EXPRESSION;
                                 attributes[t].ExpAlpha.valueText = body;
                             }
                         },
                         [this] { BuildFrame(); }});
        kinds.push_back({"colour scale", "",
                         [this](const std::string& body) {
                             attributes.ColorCurvesOn(DEPEND_EXPRESSION);
                             for (int t = 0; t < 4; ++t) attributes[t].Curve(CURVE_COLOR).DependExpression.valueText = body;
                         },
                         [this] { BuildFrame(); }});
        kinds.push_back({"snapshot modifier", "SnapModifier::",
                         [this](const std::string& body) { modifier.SnapModifierExpression.valueText = body; },
                         [this] { modifier.Apply(*frame); }});
        kinds.push_back({"data script", "Data Script",
                         [this](const std::string& body) { loader.LoaderPostProcessString.valueText = body; },
                         [this] { loader.CompilePostProcessScript(snap.get()); }});
        kinds.push_back({"depth", "OpenGL Depth::",
                         [this](const std::string& body) { depth.GLExpression.valueText = body + " return min, max"; },
                         [this] {
                             float nearClip = 0, farClip = 0;
                             EvalDepthExpression(depth, nearClip, farClip, 0.0f, 0.0);
                         }});
        kinds.push_back({"time remap", "Time Remap",
                         [this](const std::string& body) { timeLine.remapGroup->strExpression.valueText = body; },
                         [this] { timeLine.GetDataFrame(3, 0); }, true});
        kinds.push_back({"Locus", "Locus Expression::",
                         [this](const std::string& body) {
                             locus->LocusData()->LocusString.valueText = "all";
                             locus->LocusData()->LocusUseExpression.value = true;
                             locus->LocusData()->LocusExpression.valueText = body;
                         },
                         [this] { locus->SelectByList(*snap); }, true});
        kinds.push_back({"Object", "FilterObject::",
                         [this](const std::string& body) { object->ObjectData()->SubIndexExpression.valueText = body; },
                         [this] {
                             object->CompileScript();
                             object->EvalSubIndex(0, 0.0, 0.0);
                             object->CloseScript();
                         }});
        kinds.push_back({"Copy", "FilterCopy::",
                         [this](const std::string& body) {
                             copy->CopyData()->UseExpression.value = true;
                             copy->CopyData()->Expression.valueText = body;
                         },
                         [this] {
                             lists[2]->CompileScripts();
                             copy->EvalVisibility(0, 0, 0, 0, 0.0f, false);
                         }});
        kinds.push_back({"Analytics", "FilterAnalysis::",
                         [this](const std::string& body) { analytics->AnalyticsData()->Expression.valueText = body; },
                         [this] {
                             CurrentSnapFrame = frame.get();  // a frame build may have replaced it
                             lists[2]->RunAnalytics(frame.get());
                         }});
        return kinds;
    }

    void BuildFrame() { KindsFramePtr built(SnapFrame_cls::Build(snap.get(), attributes.pointers, 0.0f, 1, 0.0, 0, true, {})); }

    // Runs the kind's script on the thread given and returns how long it took. Should the
    // script not stop, a press of Abort from another thread ends it after `rescueMs`, which
    // fails the test rather than hanging it.
    long TimedRun(const ScriptKind& kind, Thread thread, long rescueMs) {
        std::atomic<bool> finished{false};
        std::thread rescue([&finished, rescueMs] {
            const Clock::time_point until = Clock::now() + std::chrono::milliseconds(rescueMs);
            while (!finished && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!finished) RequestHandAbort();
        });
        const Clock::time_point start = Clock::now();
        if (thread == Thread::Gui) {
            kind.run();
        } else {
            // As the GUI thread waits for another thread's work, in the program's own wait.
            std::atomic<bool> done{false};
            std::thread worker([&] {
                kind.run();
                done = true;
            });
            WaitPollingAbort([&done] { return done.load(); });
            worker.join();
        }
        const long elapsed =
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        finished = true;
        rescue.join();
        return elapsed;
    }

    long RunUntilStopped(const ScriptKind& kind, Way way, Thread thread) {
        BeginLongTaskAbortChecks();
        TaskStopwatch.Start(10000);  // the first poll comes at once
        LongTaskAbortHooks hooks;
        if (way == Way::AbortHeld) hooks.abortButtonPressed = [] { return true; };
        SetLongTaskAbortHooks(hooks);
        AutoAbortEnabled = way == Way::AutoAbort;
        const long elapsed = TimedRun(kind, thread, 6000);
        SetLongTaskAbortHooks({});
        AutoAbortEnabled = false;
        return elapsed;
    }

    void CheckEveryKind(Way way) {
        AutoAbortMs = 50;
        const char* wayName = way == Way::AutoAbort ? "auto abort" : "abort held";
        for (const ScriptKind& kind : Kinds()) {
            for (Thread thread : {Thread::Gui, Thread::Waited}) {
                const std::string where = std::string(kind.name) + ", " + wayName +
                                          (thread == Thread::Gui ? ", GUI thread" : ", waited-for thread");
                SCOPED_TRACE(where);
                const std::string body = "--[[" + where + "]] while true do end";
                kind.set(body);
                const long elapsed = RunUntilStopped(kind, way, thread);
                EXPECT_LT(elapsed, 3000) << "stopped only by the test's own rescue";
                std::vector<std::string> lines = posts.TakeLogLines();
                ASSERT_FALSE(lines.empty());
                EXPECT_NE(lines[0].find(luasandbox::kAbortMessage), std::string::npos) << lines[0];
                EXPECT_NE(lines[0].find(kind.logContext), std::string::npos) << lines[0];

                // Counted as failed: run again for the same frame, with no abort of any kind
                // at hand, it does not start. A kind that reports a failure at each run says why, and the
                // view's message line too.
                TakeAbortNotes();
                EXPECT_LT(TimedRun(kind, thread, 2000), 1000) << "started again";
                lines = posts.TakeLogLines();
                if (kind.quietOnceFailed) {
                    EXPECT_TRUE(lines.empty()) << lines[0];
                } else {
                    ASSERT_FALSE(lines.empty());
                    EXPECT_NE(lines[0].find(luasandbox::kStoppedScriptMessage), std::string::npos) << lines[0];
                    EXPECT_EQ(TakeAbortNotes(), kStoppedScriptNote);
                }
            }
        }
        // The program goes on: the filters' scripts are still in the project it writes.
        const std::string project = ProjectText();
        for (const char* kind : {"Locus", "Object", "Copy", "Analytics"}) {
            EXPECT_NE(project.find(std::string("--[[") + kind + ", " + wayName), std::string::npos)
                << kind;
        }
    }

    tv3test::ScopedAbortState abortState;
    tv3test::PostRecorder posts;
    frametest::Attributes attributes;
    std::unique_ptr<SnapData_cls> snap;
    KindsFramePtr frame;
    DrawOptionSettings options;
    SnapModifier_cls modifier;
    DataLoader_cls loader;
    GLDepthSettings depth{"Panel2Camera"};
    TimeLine_cls timeLine;
    FilterLocus_cls* locus = nullptr;
    FilterObject_cls* object = nullptr;
    FilterCopy_cls* copy = nullptr;
    FilterAnalytics_cls* analytics = nullptr;
};

TEST_F(ScriptKindsAbortTest, AutoAbortStopsEveryKindOnEveryThread) { CheckEveryKind(Way::AutoAbort); }

TEST_F(ScriptKindsAbortTest, HeldAbortButtonStopsEveryKindOnEveryThread) { CheckEveryKind(Way::AbortHeld); }

// A changed text runs again; a script that merely runs long is not held against its text.
TEST_F(ScriptKindsAbortTest, AChangedTextRunsAgain) {
    AutoAbortMs = 50;
    AutoAbortEnabled = true;
    loader.LoaderPostProcessString.valueText = "while true do end";
    loader.CompilePostProcessScript(snap.get());
    ASSERT_EQ(posts.TakeLogLines().size(), 1u);
    AutoAbortEnabled = false;
    loader.LoaderPostProcessString.valueText = "C.SetParticleNumber(3)";
    loader.CompilePostProcessScript(snap.get());
    EXPECT_TRUE(posts.LogLines().empty()) << posts.LogLines()[0];
    EXPECT_EQ(snap->Count, 3);
}

}  // namespace
