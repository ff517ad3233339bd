#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <chrono>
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
