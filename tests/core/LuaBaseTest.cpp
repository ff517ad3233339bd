/*
 * Checks a holder of two separate Lua states, a current one and a next one, together with the free
 * functions that set time globals, read a state's context and log Lua errors. States open on the
 * first chunk run in their slot or on a compile, and scripts reach the supplied native functions
 * through the global table C. Results are compared as text through helpers that restore the Lua
 * stack, so a test can still count what the holder itself left there. Chunks leave their results
 * or error message on the stack, so tests clear it before counting again. Compiled bodies become a
 * global function named script, which the tests then call.
 */
#include <gtest/gtest.h>

#include "tests/support/PostRecorder.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CommandPost.h"
#include "core/LuaBase.h"
#include "core/LuaSandbox.h"
#include "core/MainMenuId.h"

namespace {

using tv3test::PostRecorder;

// Pushes a float, not an integer, so scripts that use the result print "7.0" and sums with it stay
// floats.
int Seven(lua_State* L) {
    lua_pushnumber(L, 7);
    return 1;
}

int Eight(lua_State* L) {
    lua_pushnumber(L, 8);
    return 1;
}

// Each list ends with a null pair, as luaL_Reg lists must. The tables hold different names so that
// a test can tell which one a state was given.
const luaL_Reg kSevenTable[] = {{"Seven", Seven}, {nullptr, nullptr}};
const luaL_Reg kEightTable[] = {{"Eight", Eight}, {nullptr, nullptr}};
const luaL_Reg kEmptyTable[] = {{nullptr, nullptr}};

// Runs "return <expression>" in the state (without disturbing its stack) and gives the
// result as text, or "error: ...".
std::string Evaluate(lua_State* L, const std::string& expression) {
    // The saved top lets one lua_settop drop the result, the error message and the extra string
    // that luaL_tolstring pushes, whichever of them are there.
    const int top = lua_gettop(L);
    const std::string code = "return " + expression;
    std::string result;
    // When loading fails the call is skipped, so in both failure cases the message is the top
    // value.
    if (luasandbox::LoadText(L, code) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        result = std::string("error: ") + lua_tostring(L, -1);
    } else {
        // Keeps the integer and float forms apart ("2" against "7.0") and turns nil into "nil",
        // which the expectations rely on. The text is copied into a std::string before the stack
        // is cut.
        result = luaL_tolstring(L, -1, nullptr);
    }
    lua_settop(L, top);
    return result;
}

// Calls the global "script" with numeric arguments; its first result as text.
std::string CallScript(lua_State* L, std::initializer_list<double> arguments) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "script");
    // The arguments arrive in the script as floats, even when a test writes {3, 4}.
    for (double argument : arguments) lua_pushnumber(L, argument);
    std::string result;
    if (lua_pcall(L, static_cast<int>(arguments.size()), 1, 0) != LUA_OK) {
        result = std::string("error: ") + lua_tostring(L, -1);
    } else {
        result = luaL_tolstring(L, -1, nullptr);
    }
    lua_settop(L, top);
    return result;
}

// Dumps a function that would define the global script if it ever ran, so a nil script afterwards
// proves that the bytecode was not executed.
std::string StringDumpBytecode() {
    lua_State* L = luasandbox::NewState();
    luasandbox::LoadText(L, "return string.dump(function() script = function() return 1 end end)");
    lua_pcall(L, 0, 1, 0);
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    // Bytecode can contain zero bytes, so the length is passed explicitly. The copy has to be made
    // before lua_close, which frees the string behind the pointer.
    std::string bytecode(bytes, length);
    lua_close(L);
    return bytecode;
}

// Both ways a holder opens a state must give the sandbox.
void ExpectSandboxed(lua_State* L) {
    // A fatal failure here leaves only this helper; the calling test carries on.
    ASSERT_NE(L, nullptr);
    for (const char* name : {"io", "package", "require", "dofile", "loadfile", "debug",
                             "os.execute", "os.remove", "os.getenv", "os.exit"}) {
        // The dotted names must give "nil" and not "error: ...", which also shows that the os
        // table itself is still there and only these entries are gone.
        EXPECT_EQ(Evaluate(L, name), "nil") << name;
    }
    // sqrt gives the float 4.0 and floor turns it into an integer, hence "4" and not "4.0".
    EXPECT_EQ(Evaluate(L, "math.floor(math.sqrt(16))"), "4");
    EXPECT_EQ(Evaluate(L, "string.upper('ab')"), "AB");
    EXPECT_EQ(Evaluate(L, "table.concat({1, 2}, ',')"), "1,2");
    // load must refuse binary chunks from inside a script as well: it returns nil plus a message,
    // and tostring looks only at the first value.
    EXPECT_EQ(Evaluate(L, "tostring(load(string.dump(function() return 1 end)))"), "nil");
}

// The time globals: "nt" and the time (under its name) always, "frame" as an integer, a
// float or not at all; the stack as it was.
TEST(LuaTimeGlobals, NamesAndNumberTypesOfEachForm) {
    struct Case {
        LuaFrameGlobal frameAs;
        const char* timeName;
        const char* expected;  // nt | time | t | frame's type | frame as text
    };
    const Case cases[] = {
        {LuaFrameGlobal::Integer, "time", "0.25|2.5|nil|integer|7"},
        {LuaFrameGlobal::Float, "time", "0.25|2.5|nil|float|7.0"},
        {LuaFrameGlobal::None, "t", "0.25|nil|2.5|nil|nil"},
    };
    // Reads both possible time names, so a value stored under the wrong one shows up. math.type
    // gives nil for a value that is not a number, which covers the case without a frame.
    const std::string probe = "tostring(nt)..'|'..tostring(time)..'|'..tostring(t)..'|'..tostring(math.type(frame))"
                              "..'|'..tostring(frame)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        LuaBase_cls holder;
        ASSERT_EQ(holder.RunChunk("x = 1"), LUA_OK);
        lua_State* L = holder.State();
        // A marker already on the stack: the count must still be 1 after the globals are set.
        lua_pushinteger(L, 42);
        SetTimeGlobals(L, 0.25, 2.5, 7, c.frameAs, c.timeName);
        EXPECT_EQ(lua_gettop(L), 1);
        EXPECT_EQ(Evaluate(L, probe), c.expected);
    }
    // The default form is the expressions': an integer frame beside "time".
    LuaBase_cls holder;
    ASSERT_EQ(holder.RunChunk(""), LUA_OK);
    SetTimeGlobals(holder.State(), -1.0, 1e300, -3);
    // A negative time, a very large one and a negative frame must come through unchanged.
    EXPECT_EQ(Evaluate(holder.State(), probe), "-1.0|1e+300|nil|integer|-3");
}

// The run's context: every state of the holder carries it from its first line of text
// on, an open state takes a new one, and a state made elsewhere has none.
int PushContext(lua_State* L) {
    // A light userdata keeps the bare pointer, so tests can compare addresses; a null context
    // reads back as null.
    lua_pushlightuserdata(L, ScriptContextOf(L));
    return 1;
}
const luaL_Reg kContextTable[] = {{"Context", PushContext}, {nullptr, nullptr}};

// Gives null for a global that was never set as well as for a null context, so the caller must
// first check that the chunk ran.
void* ContextSeenBy(lua_State* L, const char* global) {
    lua_getglobal(L, global);
    void* seen = lua_touserdata(L, -1);
    lua_pop(L, 1);
    return seen;
}

TEST(LuaBaseScriptContext, StatesCarryTheHoldersContextFromTheirFirstLine) {
    // Only the addresses matter, as two distinct contexts; the values are not read.
    int first = 0, second = 0;
    LuaBase_cls holder;
    // Set while no state is open, so the states opened below have to pick it up as they are
    // created.
    holder.SetScriptContext(&first);
    // Top-level text of a compiled body runs while the wrapper is loaded.
    ASSERT_EQ(holder.CompileScript("end atLoad = C.Context() function unused()", "", kContextTable), 0);
    // The body's leading "end" closes the wrapper's function, the assignment then runs at top
    // level, and "function unused()" opens a function for the wrapper's own "end" to close.
    EXPECT_EQ(ContextSeenBy(holder.State(), "atLoad"), &first);
    ASSERT_EQ(holder.RunNextChunk("inNext = C.Context()", kContextTable), LUA_OK);
    EXPECT_EQ(ContextSeenBy(holder.NextState(), "inNext"), &first);
    // A new context reaches both open states; none gives null.
    holder.SetScriptContext(&second);
    EXPECT_EQ(ScriptContextOf(holder.State()), &second);
    EXPECT_EQ(ScriptContextOf(holder.NextState()), &second);
    holder.SetScriptContext(nullptr);
    // No table is passed, yet C.Context still works because the state is the one opened earlier
    // with kContextTable.
    ASSERT_EQ(holder.RunChunk("late = C.Context()"), LUA_OK);
    EXPECT_EQ(ContextSeenBy(holder.State(), "late"), nullptr);

    // A copy starts without one, a move takes it.
    holder.SetScriptContext(&first);
    LuaBase_cls copy(holder);
    ASSERT_EQ(copy.RunChunk("x = 1"), LUA_OK);
    EXPECT_EQ(ScriptContextOf(copy.State()), nullptr);
    LuaBase_cls moved(std::move(holder));
    // Closing the state that was moved over forces a new one to open, so the check shows that the
    // holder itself took the context, not just the state.
    moved.CloseState();
    ASSERT_EQ(moved.RunChunk("x = 1"), LUA_OK);
    EXPECT_EQ(ScriptContextOf(moved.State()), &first);

    lua_State* bare = luasandbox::NewState();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(ScriptContextOf(bare), nullptr);
    lua_close(bare);
}

}  // namespace

// The two slots are opened by separate calls, so each is checked on its own.
TEST(LuaBaseSandbox, RunChunkStatesAreSandboxed) {
    LuaBase_cls holder;
    EXPECT_EQ(holder.RunChunk("x = 1", kSevenTable), LUA_OK);
    ExpectSandboxed(holder.State());
    EXPECT_EQ(holder.RunNextChunk("x = 1"), LUA_OK);
    ExpectSandboxed(holder.NextState());
}

TEST(LuaBaseSandbox, CompiledStatesAreSandboxed) {
    LuaBase_cls holder;
    ASSERT_EQ(holder.CompileScript("return a", "a", kSevenTable), 0);
    ExpectSandboxed(holder.State());
}

TEST(LuaBaseSandbox, PrecompiledChunksAreRefused) {
    const std::string bytecode = StringDumpBytecode();
    ASSERT_FALSE(bytecode.empty());
    // Lua's binary chunks start with the escape byte; without this check the test could pass on
    // input that is not bytecode at all.
    ASSERT_EQ(bytecode[0], '\x1b');

    // Never run, whether refused by the loader or dropped as text that is not UTF-8.
    LuaBase_cls holder;
    // The status is not checked because the two accepted outcomes differ in it: a refusal is an
    // error, while dropped text runs as an empty chunk and gives LUA_OK.
    holder.RunChunk(bytecode);
    EXPECT_EQ(Evaluate(holder.State(), "script"), "nil");
    holder.RunNextChunk(bytecode);
    EXPECT_EQ(Evaluate(holder.NextState(), "script"), "nil");
    // Bytecode as a script body is a compile failure, never run.
    EXPECT_EQ(holder.CompileScript(bytecode, "", nullptr), 1);
}

TEST(LuaBaseRunChunk, OpensOnceAndKeepsGlobalsAndTheFirstFunctionTable) {
    LuaBase_cls holder;
    EXPECT_EQ(holder.State(), nullptr);
    EXPECT_EQ(holder.RunChunk("first = 1", kSevenTable), LUA_OK);
    lua_State* opened = holder.State();
    ASSERT_NE(opened, nullptr);
    // The state is already open, so the chunk sees first (1 + 1 gives "2") and kEightTable is
    // ignored: C keeps Seven and never gains Eight.
    EXPECT_EQ(holder.RunChunk("second = first + 1", kEightTable), LUA_OK);
    EXPECT_EQ(holder.State(), opened);
    EXPECT_EQ(Evaluate(opened, "second"), "2");
    EXPECT_EQ(Evaluate(opened, "C.Seven()"), "7.0");
    EXPECT_EQ(Evaluate(opened, "C.Eight"), "nil");
}

TEST(LuaBaseRunChunk, WithoutFunctionTableCIsAnEmptyTable) {
    // The cast gives both list entries one type. A null table and a table holding only the end
    // marker must behave alike.
    for (const luaL_Reg* table : {static_cast<const luaL_Reg*>(nullptr), kEmptyTable}) {
        LuaBase_cls holder;
        holder.RunChunk("", table);
        EXPECT_EQ(Evaluate(holder.State(), "type(C)"), "table");
        EXPECT_EQ(Evaluate(holder.State(), "next(C)"), "nil");
    }
}

TEST(LuaBaseRunChunk, KeepsResultsAndLeavesErrorsOnTheStack) {
    LuaBase_cls holder;
    EXPECT_EQ(holder.RunChunk("return 1, 2, 3"), LUA_OK);
    EXPECT_EQ(lua_gettop(holder.State()), 3);
    // Results stay until the caller removes them, and the next check counts exactly one value for
    // the error.
    lua_settop(holder.State(), 0);

    EXPECT_EQ(holder.RunChunk("function script( return 1 end"), LUA_ERRSYNTAX);
    ASSERT_EQ(lua_gettop(holder.State()), 1);
    EXPECT_NE(std::string(lua_tostring(holder.State(), -1)).find("expected"), std::string::npos);
    lua_settop(holder.State(), 0);

    EXPECT_EQ(holder.RunChunk("error('boom')"), LUA_ERRRUN);
    EXPECT_NE(std::string(lua_tostring(holder.State(), -1)).find("boom"), std::string::npos);
}

TEST(LuaBaseRunChunk, ManyResultsLeaveRoomForTheCaller) {
    LuaBase_cls holder;
    EXPECT_EQ(holder.RunChunk("local t = {} for i = 1, 5000 do t[i] = i end return table.unpack(t)"),
              LUA_OK);
    lua_State* L = holder.State();
    EXPECT_EQ(lua_gettop(L), 5000);
    // Pushes without lua_checkstack, so this relies on RunChunk having reserved that many free
    // slots above the 5000 results. The last value pushed is LUA_MINSTACK - 1.
    for (int i = 0; i < LUA_MINSTACK; ++i) lua_pushinteger(L, i);
    EXPECT_EQ(lua_tointeger(L, -1), LUA_MINSTACK - 1);
}

TEST(LuaBaseRunChunk, TextReachesLuaAsUtf8) {
    LuaBase_cls holder;
    // Two two-byte characters around a "t" make 2 + 1 + 2 = 5 bytes, which is what Lua's #
    // operator counts.
    EXPECT_EQ(holder.RunChunk("s = '\xC3\xA9t\xC3\xA9'"), LUA_OK);
    EXPECT_EQ(Evaluate(holder.State(), "#s"), "5");
    // Text that is not UTF-8 runs as an empty chunk.
    EXPECT_EQ(holder.RunChunk("broken = '\xC3('"), LUA_OK);
    EXPECT_EQ(Evaluate(holder.State(), "broken"), "nil");
}

TEST(LuaBaseRunChunk, SlotsAreIndependentAndCloseSafely) {
    LuaBase_cls holder;
    holder.CloseState();  // nothing open: nothing happens
    holder.CloseNextState();
    holder.RunChunk("which = 'first'", kSevenTable);
    holder.RunNextChunk("which = 'next'", kEightTable);
    ASSERT_NE(holder.State(), holder.NextState());
    EXPECT_EQ(Evaluate(holder.State(), "which"), "first");
    // Each slot has its own globals and its own function table; the float 8.0 is joined on as
    // "8.0".
    EXPECT_EQ(Evaluate(holder.NextState(), "which .. C.Eight()"), "next8.0");

    holder.CloseState();
    EXPECT_EQ(holder.State(), nullptr);
    EXPECT_NE(holder.NextState(), nullptr);
    // Closing a slot that is already closed must do nothing.
    holder.CloseState();
    holder.CloseNextState();
    EXPECT_EQ(holder.NextState(), nullptr);
    // A closed slot opens afresh.
    holder.RunChunk("");
    EXPECT_EQ(Evaluate(holder.State(), "which"), "nil");
}

TEST(LuaBaseHolder, CopiesStartEmptyMovesTakeTheStates) {
    LuaBase_cls original;
    original.RunChunk("x = 1");
    original.RunNextChunk("y = 1");

    LuaBase_cls copy(original);
    EXPECT_EQ(copy.State(), nullptr);
    EXPECT_EQ(copy.NextState(), nullptr);

    LuaBase_cls assigned;
    // The target has a state of its own, so copy assignment must drop it and not merely take
    // nothing over.
    assigned.RunChunk("z = 1");
    assigned = original;
    EXPECT_EQ(assigned.State(), nullptr);
    EXPECT_NE(original.State(), nullptr);

    // The pointer is kept to show that a move hands over the very same state and does not build a
    // new one.
    lua_State* state = original.State();
    LuaBase_cls moved(std::move(original));
    EXPECT_EQ(moved.State(), state);
    EXPECT_EQ(original.State(), nullptr);
    EXPECT_EQ(original.NextState(), nullptr);

    LuaBase_cls target;
    // Move assignment onto a holder with an open state: its own state gives way to the one taken
    // over.
    target.RunChunk("w = 1");
    target = std::move(moved);
    EXPECT_EQ(target.State(), state);
    EXPECT_EQ(Evaluate(target.State(), "x"), "1");
    // Whatever is still open closes with the holders (the sanitizer build checks for leaks).
}

TEST(LuaBaseCompileScriptFunction, DefinesScriptWithTheArgumentsAndFunctionTable) {
    std::array<LuaBase_cls, 4> holders;
    EXPECT_EQ(LuaBase_cls::CompileScriptFunction(holders, "return a * b + C.Seven()", "a, b", 2,
                                                 kSevenTable),
              0);
    // Only the holder picked by the index, here 2, gets a state.
    EXPECT_EQ(holders[0].State(), nullptr);
    ASSERT_NE(holders[2].State(), nullptr);
    // 3 * 4 + 7 is computed in floats, hence "19.0". The empty stack checked next shows that a
    // successful compile leaves nothing behind, since CallScript restores the top it found.
    EXPECT_EQ(CallScript(holders[2].State(), {3, 4}), "19.0");
    EXPECT_EQ(lua_gettop(holders[2].State()), 0);
}

TEST(LuaBaseCompileScriptFunction, ReportsFailuresByStatus) {
    struct Case {
        const char* body;
        const char* arguments;
        int index;
        int32_t status;
        const char* messagePart;  // in the message left on the stack; null: no state
    };
    // Status 1 means the text did not compile or its top level raised an error, with the message
    // on the stack. Status -1 means the index fits no holder: with four holders the valid range is
    // 0 to 3, so 4 and -1 both fail.
    const Case cases[] = {
        {"return x +", "x", 0, 1, "unexpected symbol"},
        {"return 1", "x y", 0, 1, "expected"},
        // The wrapper's chunk runs; a body that closes the function early runs code at once.
        {"end error('at load') function other()", "", 1, 1, "at load"},
        {"return 1", "", 4, -1, nullptr},
        {"return 1", "", -1, -1, nullptr},
    };
    for (const Case& c : cases) {
        std::array<LuaBase_cls, 4> holders;
        EXPECT_EQ(LuaBase_cls::CompileScriptFunction(holders, c.body, c.arguments, c.index, nullptr),
                  c.status)
            << c.body;
        // The rows without a message have an index outside the array, so holders must not be
        // indexed for them; every holder is checked instead.
        if (c.messagePart) {
            lua_State* L = holders[c.index].State();
            ASSERT_NE(L, nullptr);
            EXPECT_NE(std::string(lua_tostring(L, -1)).find(c.messagePart), std::string::npos)
                << lua_tostring(L, -1);
        } else {
            for (const LuaBase_cls& holder : holders) EXPECT_EQ(holder.State(), nullptr);
        }
    }
    // With no holders at all, even index 0 is out of range.
    EXPECT_EQ(LuaBase_cls::CompileScriptFunction(nullptr, 0, "return 1", "", 0, nullptr), -1);
}

// A script's errors name the body's own line, and a body that does not compile leaves a
// "script" that raises the compile message: callers report at the first call, and that
// report must say what is wrong and where, not that a nil value was called.
TEST(LuaBaseCompileScriptFunction, ErrorsNameTheBodysLineAndAFailedCompileIsRaisedByScript) {
    struct Case {
        const char* body;
        int32_t status;
        const char* where;  // in the message of the compile or of the call
    };
    // The wrapper puts its function header on the same line as the start of the body, so line
    // numbers need no shift: an error in the body's second line is reported as 2. The last row
    // compiles and fails only when called, because adding nil is a run-time error.
    const Case cases[] = {
        {"return a +* 2", 1, "]:1: unexpected symbol near '*'"},
        {"local b = 1\nreturn a +* b", 1, "]:2: unexpected symbol near '*'"},
        {"local b = 1\n\nreturn b)", 1, "]:3: 'end' expected (to close 'function' at line 1) near ')'"},
        {"local b = 1\nreturn a + nil", 0, "]:2: attempt to perform arithmetic on a nil value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        LuaBase_cls holder;
        ASSERT_EQ(holder.CompileScript(c.body, "a", nullptr), c.status);
        lua_State* L = holder.State();
        ASSERT_NE(L, nullptr);
        if (c.status != 0) {
            // The compile message must be the only value on the stack. It is cleared so that the
            // calls below start from an empty one.
            ASSERT_EQ(lua_gettop(L), 1);
            EXPECT_NE(std::string(lua_tostring(L, -1)).find(c.where), std::string::npos) << lua_tostring(L, -1);
            lua_settop(L, 0);
        }
        for (int call = 0; call < 2; ++call) {
            lua_getglobal(L, "script");
            lua_pushnumber(L, 1);
            ASSERT_NE(lua_pcall(L, 1, 1, 0), LUA_OK);
            const std::string message = lua_tostring(L, -1);
            EXPECT_NE(message.find(c.where), std::string::npos) << message;
            lua_settop(L, 0);
        }
    }
}

TEST(LuaBaseCompileScriptFunction, RecompilingReplacesTheState) {
    std::array<LuaBase_cls, 1> holders;
    ASSERT_EQ(LuaBase_cls::CompileScriptFunction(holders, "leftover = 1 return 1", "", 0, nullptr), 0);
    // Run for its side effect: the body sets the global leftover only when script is called, not
    // when it is compiled.
    CallScript(holders[0].State(), {});
    EXPECT_EQ(Evaluate(holders[0].State(), "leftover"), "1");
    // No CloseState in between: the earlier state is closed, not leaked or reused.
    ASSERT_EQ(LuaBase_cls::CompileScriptFunction(holders, "return 2", "", 0, nullptr), 0);
    // A new state has fresh globals, so nil here shows that the old state was not reused.
    EXPECT_EQ(Evaluate(holders[0].State(), "leftover"), "nil");
    EXPECT_EQ(CallScript(holders[0].State(), {}), "2");
}

TEST(LuaBaseCompileScriptFunction, NonAsciiCharactersBecomeUnderscores) {
    LuaBase_cls holder;
    ASSERT_EQ(holder.CompileScript("return '\xC3\xA9t\xC3\xA9 \xE2\x82\xAC'", "", nullptr), 0);
    // One underscore stands for each character, not each byte: the two-byte letters and the
    // three-byte sign each become a single "_".
    EXPECT_EQ(CallScript(holder.State(), {}), "_t_ _");

    // Where bytes form no valid character, each bad byte is replaced alone. In "a\xC3(" the "("
    // cannot continue the sequence, so it survives, while the overlong and surrogate forms give
    // three underscores for three bytes.
    const struct {
        const char* text;
        const char* ascii;
    } cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9", "_"},              // two-byte character
        {"\xF0\x9F\x98\x80!", "_!"},    // four-byte character
        {"a\xC3(", "a_("},              // broken sequence: the byte alone
        {"\xE0\x80\x80", "___"},        // overlong form
        {"\xED\xA0\x80", "___"},        // surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(LuaBase_cls::AsciiScriptText(c.text), c.ascii) << c.ascii;
}

TEST(LuaBaseCompileScriptFunction, WorkersCompileAtTheSameTime) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    // Two holders for each of the eight threads. The array itself is shared, but no single holder
    // is used by two threads.
    std::array<LuaBase_cls, 16> holders;
    std::atomic<int> failures{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            const std::string body = "return x * " + std::to_string(t) + " + C.Seven()";
            for (int round = 0; round < kRounds; ++round) {
                // Thread 3, for example, alternates between holders 6 and 7.
                const int index = t * 2 + round % 2;
                // Failures are counted in an atomic and judged once after the join; the failed
                // round is skipped because there is no usable script to call.
                if (LuaBase_cls::CompileScriptFunction(holders, body, "x", index, kSevenTable) != 0) {
                    ++failures;
                    continue;
                }
                lua_State* L = holders[index].State();
                lua_getglobal(L, "script");
                lua_pushnumber(L, round);
                // With t = 3 and round = 5 the script returns 5 * 3 + 7 = 22. Numbers this small
                // are exact as doubles, so comparing with != is sound.
                if (lua_pcall(L, 1, 1, 0) != LUA_OK ||
                    lua_tonumber(L, -1) != round * t + 7) {
                    ++failures;
                }
                lua_settop(L, 0);
                // Closing only in some rounds mixes both cases: a compile into an empty slot and a
                // compile that replaces a state still open.
                if (round % 3 == 0) holders[index].CloseState();
            }
        });
    }
    go = true;
    // The joins must come before the count is read and before the holders go out of scope, since
    // the threads use both by reference.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(LogLuaError, PostsTheMessageFollowedByTheContext) {
    PostRecorder log;
    LuaBase_cls holder;
    // Level 0 keeps Lua from putting a position in front, so the message is exactly "bad thing".
    holder.RunChunk("error('bad thing', 0)");
    lua_State* L = holder.State();
    LogLuaError(L, "FilterObject::");
    EXPECT_EQ(lua_gettop(L), 1);  // the message stays

    lua_settop(L, 0);
    // A number is logged as its text, and the stack count must not change.
    lua_pushinteger(L, 42);
    LogLuaError(L, "Data Script");
    EXPECT_EQ(lua_gettop(L), 1);

    lua_settop(L, 0);
    lua_newtable(L);  // an error object that is no string
    LogLuaError(L, "Classify::");

    lua_settop(L, 0);
    // With an empty stack, or with no state at all, there is no message to read, but the context
    // is still posted.
    LogLuaError(L, "Empty::");
    LogLuaError(nullptr, "NoState::");

    // The lone byte that is not valid UTF-8 comes out as "?" and the rest of the text is kept.
    lua_pushstring(L, "quote \xC3( broken");
    LogLuaError(L, "Copy Filter");

    EXPECT_EQ(log.LogLines(), (std::vector<std::string>{"bad thingFilterObject::", "42Data Script",
                                                     "Classify::", "Empty::", "NoState::",
                                                     "quote ?( brokenCopy Filter"}));
}

TEST(LogLuaError, WorkerThreadsMayLog) {
    PostRecorder log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each worker has its own holder and state, so the log is the only thing they share.
        threads.emplace_back([t] {
            LuaBase_cls holder;
            holder.RunChunk("");
            // Pushed by hand in place of an error message, since LogLuaError reads whatever is on
            // top of the stack.
            lua_pushstring(holder.State(), ("worker " + std::to_string(t)).c_str());
            LogLuaError(holder.State(), "::");
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Only the number of lines is checked, because the order in which the threads log is not
    // fixed.
    EXPECT_EQ(log.LogLines().size(), 4u);
}
