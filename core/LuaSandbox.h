#pragma once
// The one place where Lua states are made. Scripts arrive inside projects and pasted
// filters that users exchange, so every state is a sandbox: base (without dofile and
// loadfile), string, table, math, utf8, coroutine, and of os only clock, time, date and
// difftime. No io, package, require or debug. Chunks load as text only. Scripts cannot
// give the global table a metatable, so the C side's global reads and writes never fail.
// A runaway script must not take the program with it: a state's memory stops growing at
// 1 GiB (the script gets Lua's memory error), and every 10^6 instructions a count hook
// looks at the abort flag of long tasks, so the Abort button ends an endless loop.
#include <cstddef>
#include <string>

struct lua_State;

namespace luasandbox {

// A new sandboxed state, or nullptr when Lua cannot allocate one. Close with lua_close.
lua_State* NewState();

// The most memory one state may hold.
constexpr std::size_t kMemoryCap = std::size_t{1} << 30;
// The error a script stopped by the abort flag ends with.
constexpr const char* kAbortMessage = "Script aborted.";

// Loads a chunk as text (precompiled chunks are refused) and leaves the function on the
// stack. Returns the Lua status (LUA_OK on success; on failure the message is on the stack).
int LoadText(lua_State* L, const std::string& code, const char* chunk_name = "=script");

}  // namespace luasandbox
