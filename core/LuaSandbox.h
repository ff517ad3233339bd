#pragma once
// The one place where Lua states are made. Scripts arrive inside projects and pasted
// filters that users exchange, so every state is a sandbox: base (without dofile and
// loadfile), string, table, math, utf8, coroutine, and of os only clock, time, date and
// difftime. No io, package, require or debug. Chunks load as text only. Scripts cannot
// give the global table a metatable, so the C side's global reads and writes never fail.
// A runaway script must not take the program with it: a state's memory stops growing at
// the cap (1 GiB; the script gets Lua's memory error), and every 10^6 instructions a count
// hook asks ScriptMustStop (core/LongTaskAbort.h) whether the script must end: an abort by
// hand since the script started, or Auto Abort's time, on whatever thread it runs. Once stopped,
// the hook fires at every instruction until the run ends, so a pcall inside the script
// cannot swallow the stop. A long call into a library function (string.rep, table.sort,
// a pattern match) runs no instructions and is not interrupted until it returns.
//
// A script stopped that way (by hand or by Auto Abort) is not started again in the same
// work occasion (core/LongTaskAbort.h): LoadText refuses the same text, so a repaint of the
// same frame does not start the runaway script again and freeze the windows once more. A
// new frame, the user's own command or another text runs it; Auto Abort cuts a run and
// bans no text.
//
// The owner of a state calls BeginScript whenever it enters the state to run a script (a
// chunk, or a round of calls of a compiled function): that is the start the hook measures
// from. LuaBase_cls's runs and compilations do it themselves.
#include <atomic>
#include <cstddef>
#include <string>

#include "core/LongTaskAbort.h"

struct lua_State;

namespace luasandbox {

// A new sandboxed state, or nullptr when Lua cannot allocate one. Close with lua_close.
lua_State* NewState();

// The most memory one state may hold, unless lowered for a test.
constexpr std::size_t kMemoryCap = std::size_t{1} << 30;
// Sets the cap every state's allocator checks from now on; returns the previous one.
std::size_t SetMemoryCap(std::size_t bytes);
// The error a script stopped by the abort flag ends with.
constexpr const char* kAbortMessage = "Script aborted.";

// What LoadText leaves on the stack for a text stopped by an abort.
constexpr const char* kStoppedScriptMessage = "Script stopped by Abort: not run again for this frame. ";
// Forgets every stopped text (the tests start from a clean slate).
void ForgetStoppedScripts();

// Marks the start of a script run in the state (see above).
void BeginScript(lua_State* L);
// The same with the start of a larger run the script belongs to (the workers of one pass
// share the pass's start, so a worker that begins after an abort still stops).
void BeginScript(lua_State* L, const ScriptAbortMark& mark);

// The workers of one pass of scripts (a classification, a colour pass of an expression):
// the start their hooks measure an abort from, taken once before the workers start, so
// that a worker beginning after an abort still stops, and whether one of them has logged
// the abort (an aborted pass logs one line; other errors are each worker's own).
struct ScriptPass {
    ScriptAbortMark mark = MarkScriptStart();
    std::atomic<bool> abortLogged{false};
};
// BeginScript with the pass's start; without a pass, with the run's own.
void BeginPassScript(lua_State* L, const ScriptPass* pass);
// True when the run last begun in the state was stopped by an abort.
bool WasAborted(lua_State* L);
// Whether a worker of the pass logs its failed run: not when it is an abort that another
// worker of the pass has logged.
bool LogsFailure(lua_State* L, ScriptPass* pass);

// Loads a chunk as text (precompiled chunks are refused) and leaves the function on the
// stack. Returns the Lua status (LUA_OK on success; on failure the message is on the stack).
// A text whose run an abort stopped in this work occasion is refused (LUA_ERRRUN,
// kStoppedScriptMessage) and noted for the view's message line.
int LoadText(lua_State* L, const std::string& code, const char* chunk_name = "=script");

}  // namespace luasandbox
