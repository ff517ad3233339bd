// The limits every script runs under: aborts by hand reach scripts on any thread, Auto
// Abort stops a runaway script on any thread, a pcall cannot swallow a stop, the
// memory cap is a script error, long scripts without an abort finish, and no kind of
// script reaches the operating system.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/LongTaskAbort.h"
#include "core/LuaBase.h"
#include "core/LuaSandbox.h"
#include "data/DataLoader.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "data/SnapSlot.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/DrawOptionSettings.h"
#include "scripting/DataScriptFunctions.h"
#include "scripting/LuaReadFunctions.h"
#include "scripting/SnapModifier.h"
#include "scripting/ThreadLuaClassify.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/support/AbortState.h"
#include "tests/support/PostRecorder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct LimitsFrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};

class ScriptLimitsTest : public ::testing::Test {
protected:
    tv3test::ScopedAbortState abortState;
    tv3test::PostRecorder posts;
};

// Set by a script when it starts looping.
std::atomic<bool> ScriptStarted{false};
int Started(lua_State*) {
    ScriptStarted = true;
    return 0;
}

void AddDataFunctionsAndStarted(std::vector<luaL_Reg>& functions, const std::string& text) {
    AddLuaDataFunctions(functions, text);
    functions.push_back({"Started", Started});
}

// Presses the Abort button from another thread once the script runs.
std::thread AbortOnceStarted() {
    return std::thread([] {
        while (!ScriptStarted.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RequestHandAbort();
    });
}

TEST_F(ScriptLimitsTest, ADataScriptOnAReaderThreadStopsAtTheAbortButton) {
    DataLoader_cls loader;
    loader.hooks.addDataFunctions = AddDataFunctionsAndStarted;
    loader.LoaderPostProcessMode.value = 1;
    SnapSlot_cls slot;
    slot.Snapshot = std::make_unique<SnapData_cls>(&slot);
    ASSERT_TRUE(slot.Snapshot->Allocate(3));
    for (const char* script :
         {"C.Started() while true do end", "C.Started() pcall(function() while true do end end) C.SetParticleNumber(9)"}) {
        loader.LoaderPostProcessString.valueText = script;
        ScriptStarted = false;
        // A paint between the press and the hook's look clears AbortRequested: the script
        // still stops.
        std::thread reader([&] { loader.CompilePostProcessScript(slot.Snapshot.get()); });
        std::thread button = AbortOnceStarted();
        button.join();
        BeginLongTaskAbortChecks();
        reader.join();
        const std::vector<std::string> lines = posts.TakeLogLines();
        ASSERT_EQ(lines.size(), 1u) << script;
        EXPECT_NE(lines[0].find(luasandbox::kAbortMessage), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].substr(lines[0].size() - 11), "Data Script") << lines[0];
        EXPECT_EQ(slot.Snapshot->Count, 3) << script;
    }
    // The loader goes on, and an abort before a script starts does not stop it.
    loader.LoaderPostProcessString.valueText =
        "local n = 0 for k = 1, 3000000 do n = n + k end C.SetParticleNumber(n % 7)";
    std::thread reader([&] { loader.CompilePostProcessScript(slot.Snapshot.get()); });
    reader.join();
    EXPECT_EQ(slot.Snapshot->Count, (3000000LL * 3000001LL / 2) % 7);
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(ScriptLimitsTest, AutoAbortStopsAProjectsTimeRemapOnTheGuiThread) {
    TimeLine_cls saved;
    saved.TimeUseTimeRemap.value = true;
    saved.remapGroup->expression.value = true;
    saved.remapGroup->strExpression.valueText = "while 1 do end";
    std::istringstream project(saved.ToText());
    TimeLine_cls opened;
    std::string line;
    while (std::getline(project, line)) opened.FromText(project, line);
    ASSERT_TRUE(opened.TimeUseTimeRemap.value);
    ASSERT_EQ(opened.remapGroup->strExpression.valueText, "while 1 do end");

    // The status bar shows the data frame, which runs the remap script: refreshed from
    // the script's own abort poll, that script would run again inside its hook, where Lua
    // calls no hooks, and never stop.
    int statusRefreshes = 0;
    LongTaskAbortHooks hooks;
    hooks.refreshStatus = [&statusRefreshes] { ++statusRefreshes; };
    const LongTaskAbortHooks before = SetLongTaskAbortHooks(hooks);
    AutoAbortEnabled = true;
    const Clock::time_point start = Clock::now();
    opened.GetDataFrame(3, 0);
    SetLongTaskAbortHooks(before);
    EXPECT_EQ(statusRefreshes, 0);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(elapsed, kAutoAbortMs);
    const std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(luasandbox::kAbortMessage), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Time Remap"), std::string::npos) << lines[0];
    EXPECT_FALSE(AbortRequested) << "the paint's passes are not aborted by a script";
}

// The worker's script runs until the test lets it end.
std::atomic<bool> WorkerMayEnd{false};
int MayEnd(lua_State* L) {
    lua_pushboolean(L, WorkerMayEnd.load());
    return 1;
}

// With Auto Abort on, a script stops after its own time on whatever thread runs it, one
// the GUI thread never waits for too. Should it not stop, the test lets it end after 10 s.
TEST_F(ScriptLimitsTest, AutoAbortStopsAWorkersScriptByItsOwnTime) {
    WorkerMayEnd = false;
    const luaL_Reg functions[] = {{"MayEnd", MayEnd}, {nullptr, nullptr}};
    int status = -2;
    std::string message;
    AutoAbortEnabled = true;
    const Clock::time_point start = Clock::now();
    std::thread worker([&] {
        LuaBase_cls lua;
        status = lua.RunChunk("local n = 0 while not C.MayEnd() do n = n + 1 end return n", functions);
        if (status != LUA_OK && lua.State()) message = lua_tostring(lua.State(), -1);
    });
    std::thread rescue([] {
        const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
        while (!WorkerMayEnd && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        WorkerMayEnd = true;
    });
    worker.join();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    WorkerMayEnd = true;
    rescue.join();
    EXPECT_NE(status, LUA_OK) << "the script ran on";
    EXPECT_NE(message.find(luasandbox::kAbortMessage), std::string::npos) << message;
    EXPECT_GE(elapsed, kAutoAbortMs);
    EXPECT_FALSE(AbortRequested) << "the paint's passes are not aborted by a script";
}

// The workers of a classification share its start: an abort by hand stops them all, Auto
// Abort stops those the GUI thread waits for, and the classification logs one line.
// A frame of 20000 particles (two classification workers: 0..9999 on the calling thread,
// the rest on a thread of its own) and draw options classifying by `expression`.
struct TwoWorkerFrame {
    static constexpr std::int64_t n = 20000;
    explicit TwoWorkerFrame(const std::string& expression) {
        if (snap.Allocate(n)) frame.reset(SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, true, {}));
        options.InitConfig();
        options.ClassifyExpression.valueText = expression;
    }
    frametest::Attributes attributes;
    SnapData_cls snap;
    std::unique_ptr<SnapFrame_cls, LimitsFrameDeleter> frame;
    DrawOptionSettings options;
};

TEST_F(ScriptLimitsTest, ClassificationWorkersStopTogetherWithOneLogLine) {
    TwoWorkerFrame two("while true do end return 1");
    ASSERT_NE(two.frame, nullptr);
    const std::int64_t n = TwoWorkerFrame::n;
    SnapFrame_cls* frame = two.frame.get();
    DrawOptionSettings& options = two.options;
    std::vector<std::uint8_t> classes;
    auto expectOneAbortLine = [&](const char* how) {
        const std::vector<std::string> lines = posts.TakeLogLines();
        ASSERT_EQ(lines.size(), 1u) << how;
        EXPECT_NE(lines[0].find(luasandbox::kAbortMessage), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("Classify::"), std::string::npos) << lines[0];
        EXPECT_EQ(std::count(classes.begin(), classes.end(), 2), n) << how << ": classes stay as they were";
    };

    // By hand, on a preparation thread.
    classes.assign(static_cast<std::size_t>(n), 2);
    std::thread preparation([&] { ClassifyParticlesParallel(options, *frame, classes.data()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RequestHandAbort();
    BeginLongTaskAbortChecks();  // a paint clears the paint's flag
    preparation.join();
    expectOneAbortLine("by hand");

    // Auto Abort, the GUI thread waiting. Should the workers miss it, a press of the
    // button ends the test rather than the watchdog.
    classes.assign(static_cast<std::size_t>(n), 2);
    options.ClassifyExpression.valueText = "while true do end return 3";  // the first text counts as failed now
    AutoAbortEnabled = true;
    std::atomic<bool> finished{false};
    std::thread rescue([&finished] {
        const Clock::time_point until = Clock::now() + std::chrono::seconds(15);
        while (!finished && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!finished) RequestHandAbort();
    });
    const Clock::time_point start = Clock::now();
    ClassifyParticlesParallel(options, *frame, classes.data());
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    finished = true;
    rescue.join();
    EXPECT_GE(elapsed, kAutoAbortMs);
    EXPECT_LT(elapsed, 10000) << "the workers ran on after Auto Abort's time";
    expectOneAbortLine("auto");
}

// A classification that loops only for the particles of the second worker's share, with
// Auto Abort off: the GUI thread, its own share done, waits for that worker and stops it at
// one press of Abort. Should the wait miss the button, the test's rescue presses it.
TEST_F(ScriptLimitsTest, AClassificationLoopingInAnotherSharesParticlesStopsAtAbort) {
    TwoWorkerFrame two("if index > 15000 then while true do end end return 1");
    ASSERT_NE(two.frame, nullptr);
    std::vector<std::uint8_t> classes(static_cast<std::size_t>(TwoWorkerFrame::n), 2);
    tv3test::ScriptedAbortButton button(2);
    tv3test::AbortRescue rescue(6000);
    ClassifyParticlesParallel(two.options, *two.frame, classes.data());
    EXPECT_FALSE(rescue.Done()) << "the wait never looked at the button";
    const std::vector<std::string> lines = posts.TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(luasandbox::kAbortMessage), std::string::npos) << lines[0];
    // The GUI thread's own share was classified before it waited.
    EXPECT_EQ(std::count(classes.begin(), classes.begin() + 10000, 1), 10000);
}

TEST_F(ScriptLimitsTest, MemoryCapIsAScriptErrorAndLongScriptsFinish) {
    const std::size_t previous = luasandbox::SetMemoryCap(std::size_t{8} << 20);
    LuaBase_cls lua;
    EXPECT_NE(lua.RunChunk("local t = {} for k = 1, 100000000 do t[k] = k end"), LUA_OK);
    EXPECT_NE(std::string(lua_tostring(lua.State(), -1)).find("not enough memory"), std::string::npos);
    lua_settop(lua.State(), 0);
    EXPECT_EQ(lua.RunChunk("local t = {} for k = 1, 1000 do t[k] = k end return #t"), LUA_OK);
    EXPECT_EQ(lua_tointeger(lua.State(), -1), 1000);
    luasandbox::SetMemoryCap(previous);

    // 5 * 10^7 instructions (two per turn), after an abort that came before the run began.
    RequestHandAbort();
    BeginLongTaskAbortChecks();
    LuaBase_cls longRun;
    ASSERT_EQ(longRun.RunChunk("local n = 0 for k = 1, 25000000 do n = n + k end return n"), LUA_OK)
        << lua_tostring(longRun.State(), -1);
    EXPECT_EQ(lua_tonumber(longRun.State(), -1), 25000000.0 * 25000001.0 / 2);
}

TEST_F(ScriptLimitsTest, NoKindOfScriptReachesTheSystem) {
    const std::string probe =
        "(os.execute == nil and io == nil and dofile == nil and require == nil and loadfile == nil"
        " and package == nil and debug == nil and os.clock() >= 0) and 1 or 0";
    // Expressions of groups, filters and views.
    LuaBase_cls expression;
    const std::string text = "return " + probe;
    ASSERT_EQ(expression.RunChunk(text, ReadFunctionsFor(text)), LUA_OK);
    EXPECT_EQ(lua_tointeger(expression.State(), -1), 1);

    // The classification and the modifier, on a frame.
    frametest::Attributes attributes;
    SnapData_cls snap;
    ASSERT_TRUE(snap.Allocate(40));
    std::unique_ptr<SnapFrame_cls, LimitsFrameDeleter> frame(
        SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, true, {}));
    DrawOptionSettings options;
    options.InitConfig();
    options.ClassifyExpression.valueText = "return (" + probe + ") * 2";
    std::vector<std::uint8_t> classes(40, 0);
    ClassifyParticlesParallel(options, *frame, classes.data());
    for (std::uint8_t c : classes) EXPECT_EQ(c, 2);

    SnapModifier_cls modifier;
    modifier.SnapModifierExpression.valueText = "C.SetDataValue1((" + probe + ") + 4)";
    modifier.Apply(*frame);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(frame->Value1[i], 5.0f) << i;
    EXPECT_TRUE(posts.LogLines().empty()) << (posts.LogLines().empty() ? "" : posts.LogLines()[0]);
}

}  // namespace
