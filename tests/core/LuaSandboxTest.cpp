#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"
#include "tests/support/AbortState.h"

namespace {

// Runs code in a fresh sandbox; returns the text of its single result or "error: ...".
std::string RunInSandbox(const std::string& code) {
    lua_State* L = luasandbox::NewState();
    if (!L) return "no state";
    std::string result;
    if (luasandbox::LoadText(L, code) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        result = std::string("error: ") + lua_tostring(L, -1);
    } else {
        result = luaL_tolstring(L, -1, nullptr);
    }
    lua_close(L);
    return result;
}

}  // namespace

TEST(LuaSandbox, DangerousLibrariesAreAbsent) {
    for (const char* name : {"io", "package", "require", "dofile", "loadfile", "debug",
                             "os.execute", "os.remove", "os.rename", "os.getenv", "os.exit",
                             "os.tmpname"}) {
        EXPECT_EQ(RunInSandbox(std::string("return ") + name), "nil") << name;
    }
}

TEST(LuaSandbox, OrdinaryLibrariesWork) {
    EXPECT_EQ(RunInSandbox("return math.floor(math.sqrt(16))"), "4");
    EXPECT_EQ(RunInSandbox("return string.format('%05.1f', 3.14159)"), "003.1");
    EXPECT_EQ(RunInSandbox("local t = {3,1,2}; table.sort(t); return table.concat(t, ',')"), "1,2,3");
    EXPECT_EQ(RunInSandbox("return type(os.clock())"), "number");
    EXPECT_EQ(RunInSandbox("return utf8.len('\xC3\xA9t\xC3\xA9')"), "3");
    EXPECT_EQ(RunInSandbox("return load('return 1+1')()"), "2");
}

TEST(LuaSandbox, PrecompiledChunksAreRefused) {
    lua_State* L = luasandbox::NewState();
    ASSERT_NE(L, nullptr);
    // Bytecode as string.dump makes it, fed back through LoadText and through load().
    ASSERT_EQ(luasandbox::LoadText(L, "return string.dump(function() return 7 end)"), LUA_OK);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    std::string bytecode(bytes, length);
    lua_pop(L, 1);
    EXPECT_NE(luasandbox::LoadText(L, bytecode), LUA_OK);
    lua_close(L);
    EXPECT_EQ(RunInSandbox("local f, err = load(string.dump(function() return 7 end)); return tostring(f)"), "nil");
}

TEST(LuaSandbox, GlobalTableMetatableIsLocked) {
    EXPECT_EQ(RunInSandbox("return tostring(getmetatable(_G))"), "false");
    EXPECT_EQ(RunInSandbox("return (pcall(setmetatable, _G, {}))"), "false");

    // A strict-mode guard a script tries to install must not turn the program's own
    // unprotected global accesses into a panic.
    lua_State* L = luasandbox::NewState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(luasandbox::LoadText(L, "setmetatable(_G, {__index = error, __newindex = error})"), LUA_OK);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), LUA_OK);
    lua_settop(L, 0);
    lua_pushnumber(L, 0.5);
    lua_setglobal(L, "nt");
    EXPECT_EQ(lua_getglobal(L, "undefined"), LUA_TNIL);
    EXPECT_EQ(lua_getglobal(L, "nt"), LUA_TNUMBER);
    lua_close(L);
}

// A runaway script: memory stops at the cap, an endless loop ends at the abort flag.
class LuaLimits : public ::testing::Test {
protected:
    void SetUp() override {
        L = luasandbox::NewState();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        if (L) lua_close(L);
    }
    // The run's error message, or "" when it ended normally.
    std::string Run(const std::string& code) {
        lua_settop(L, 0);
        if (luasandbox::LoadText(L, code) == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK) return "";
        const char* message = lua_tostring(L, -1);
        return message ? message : "?";
    }

    tv3test::ScopedAbortState abortState;
    lua_State* L = nullptr;
};

TEST_F(LuaLimits, MemoryPastTheCapIsAScriptErrorAndTheStateGoesOn) {
    // One string just past the cap is refused before anything is allocated.
    const std::string tooBig = std::to_string(luasandbox::kMemoryCap);
    const std::string refused = Run("local s = string.rep('x', " + tooBig + ")");
    EXPECT_NE(refused.find("not enough memory"), std::string::npos) << refused;
    EXPECT_EQ(Run("local s = string.rep('x', 1 << 24) assert(#s == 1 << 24)"), "");
    EXPECT_EQ(Run("assert(1 + 1 == 2)"), "");
}

TEST_F(LuaLimits, AbortFlagEndsAnEndlessLoopOnAWorker) {
    std::string message = "not run";
    std::thread worker([&] { message = Run("while true do end"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RequestHandAbort();
    worker.join();
    EXPECT_NE(message.find(luasandbox::kAbortMessage), std::string::npos) << message;
}

TEST_F(LuaLimits, HeldAbortButtonEndsAnEndlessLoopOnTheGuiThread) {
    // The event loop is stuck in the script: only the hook's poll can see the button.
    int polls = 0;
    LongTaskAbortHooks hooks;
    hooks.abortButtonPressed = [&] { return ++polls >= 2; };
    SetLongTaskAbortHooks(hooks);
    BeginLongTaskAbortChecks();
    const std::string message = Run("while true do end");
    EXPECT_NE(message.find(luasandbox::kAbortMessage), std::string::npos) << message;
    EXPECT_EQ(polls, 2);
}

TEST_F(LuaLimits, LongScriptsRunToTheirEndWithoutAnAbort) {
    EXPECT_EQ(Run("local n = 0 for i = 1, 5000000 do n = n + i end assert(n == 12500002500000)"), "");
}

// A text an abort stopped is refused while the work occasion stays (a repaint of the same
// frame); a new frame, the user's own command or another text runs it again. The runs are
// cut by Auto Abort, which stops a run and bans nothing for later occasions.
class StoppedTexts : public ::testing::Test {
protected:
    void SetUp() override {
        AutoAbortMs = 50;
        AutoAbortEnabled = true;
    }
    // One run in a fresh state, begun now: the message it ended with.
    static std::string RunOnce(const std::string& code) {
        lua_State* L = luasandbox::NewState();
        luasandbox::BeginScript(L);
        std::string message;
        if (luasandbox::LoadText(L, code) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) message = lua_tostring(L, -1);
        lua_close(L);
        return message;
    }
    static bool Refused(const std::string& message) {
        return message.find(luasandbox::kStoppedScriptMessage) != std::string::npos;
    }
    static bool Cut(const std::string& message) { return message.find(luasandbox::kAbortMessage) != std::string::npos; }

    tv3test::ScopedAbortState abortState;
};

TEST_F(StoppedTexts, RefusedOnlyForTheSameFrameWithoutACommand) {
    const std::string loop = "while true do end";
    struct Case {
        const char* name;
        std::function<void()> between;
        std::string second;  // the text run after it
        bool refused;
    };
    const Case cases[] = {
        {"a repaint of the same frame", [] { NoteShownFrame(4, 0, 0); }, loop, true},
        {"nothing at all", [] {}, loop, true},
        {"a new frame", [] { NoteShownFrame(5, 0, 0); }, loop, false},
        {"a new sub-frame", [] { NoteShownFrame(4, 1, 0); }, loop, false},
        {"a new motion blur sample", [] { NoteShownFrame(4, 0, 1); }, loop, false},
        {"the user's own command", [] { NewWorkOccasion(); }, loop, false},
        {"another text", [] {}, loop + " ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteShownFrame(4, 0, 0);
        ASSERT_TRUE(Cut(RunOnce(loop)));
        EXPECT_TRUE(Refused(RunOnce(loop))) << "the same frame, right after the abort";
        c.between();
        const std::string message = RunOnce(c.second);
        EXPECT_EQ(Refused(message), c.refused) << message;
        if (!c.refused) EXPECT_TRUE(Cut(message)) << message;
        NewWorkOccasion();  // the next case starts afresh
    }
    EXPECT_EQ(TakeAbortNotes(), kStoppedScriptNote);
}

// A run begun before the frame changed and stopped after it bans nothing in the new frame.
TEST_F(StoppedTexts, ARunFromAnEarlierFrameBansNothingLater) {
    AutoAbortEnabled = false;
    const std::string loop = "local n = 0 while true do n = n + 1 end";
    std::string first;
    std::thread worker([&] { first = RunOnce(loop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    NewWorkOccasion();
    RequestHandAbort();
    worker.join();
    ASSERT_TRUE(Cut(first)) << first;
    AutoAbortEnabled = true;
    const std::string second = RunOnce(loop);
    EXPECT_TRUE(Cut(second)) << second;
}
