#pragma once
// Holder of the Lua states an object runs its scripts in. Every state comes from the
// sandbox factory (core/LuaSandbox.h) and carries a global table "C" with the C functions
// the owner offers its script. The owner decides when a state is built and closed; the
// holder closes whatever is still open when it goes.
//
// Two slots: the first for the owner's own chunk runs and script calls, the second for
// the variant of a script that the frame built ahead runs in. A state is used by one
// thread at a time; owners whose scripts run on workers keep one holder per worker.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;
struct luaL_Reg;

// The chunk that defines the global function "script" from a body:
// "function script(<arguments>) <body>\nend\n". The body starts on the header's line, so
// the line numbers of Lua's error messages are the body's own.
std::string ScriptFunctionText(const std::string& arguments, const std::string& body);

class LuaBase_cls {
public:
    LuaBase_cls() = default;
    ~LuaBase_cls();
    // A copy starts without states (a state cannot be shared); assigning closes the
    // target's states, since they were built for the script it held before.
    LuaBase_cls(const LuaBase_cls&);
    LuaBase_cls& operator=(const LuaBase_cls&);
    LuaBase_cls(LuaBase_cls&& other) noexcept;
    LuaBase_cls& operator=(LuaBase_cls&& other) noexcept;

    // The open states, or nullptr.
    lua_State* State() const { return luaState; }
    lua_State* NextState() const { return luaNextState; }

    // What the run the holder's scripts belong to works on, for the C functions of "C"
    // (ScriptContextOf): handed to the open states and to every state opened from now on,
    // before any of its text runs. Each state keeps its own, so holders on different
    // threads never see each other's. Null: none. A copy starts without one.
    void SetScriptContext(void* context);

    // Opens the first state if none is open (with "C" filled from `functions`, a list ending
    // in a {nullptr, nullptr} entry, or none), then loads and runs `text` keeping all its
    // results. A later call with another list leaves "C" as the first one built it. A text
    // that is not valid UTF-8 runs as an empty chunk. Nothing is reported: the Lua status
    // is returned (-1 when no state could be made) and a failure's message stays on the
    // stack for the caller to log.
    int RunChunk(const std::string& text, const luaL_Reg* functions = nullptr);
    // The same in the second slot.
    int RunNextChunk(const std::string& text, const luaL_Reg* functions = nullptr);

    // Close a slot's state if open; safe to call any number of times.
    void CloseState();
    void CloseNextState();

    // Opens a fresh first state (closing one still open), fills "C" and defines the global
    // function "script" from the wrapper "function script(<arguments>) <body>\nend\n"
    // (error lines are the body's), every non-ASCII character replaced by "_". Returns 0
    // when "script" was defined, 1 when the wrapper failed to compile or to run (message
    // on the stack, and "script" raises it when called), -1 when no state could be made.
    // Logs nothing. Safe on worker threads, one holder per thread.
    int32_t CompileScript(const std::string& body, const std::string& arguments,
                          const luaL_Reg* functions);

    // CompileScript on holders[index]; -1 also when index is outside the array.
    static int32_t CompileScriptFunction(LuaBase_cls* holders, std::size_t holderCount,
                                         const std::string& body, const std::string& arguments,
                                         int index, const luaL_Reg* functions);
    template <std::size_t N>
    static int32_t CompileScriptFunction(std::array<LuaBase_cls, N>& holders,
                                         const std::string& body, const std::string& arguments,
                                         int index, const luaL_Reg* functions) {
        return CompileScriptFunction(holders.data(), N, body, arguments, index, functions);
    }

    // The text with every character outside ASCII (and every byte of broken UTF-8)
    // replaced by "_": what the compiled script wrappers hand to Lua.
    static std::string AsciiScriptText(const std::string& text);

private:
    lua_State* luaState = nullptr;
    lua_State* luaNextState = nullptr;
    void* scriptContext = nullptr;
};

// The context the holder of the state set (SetScriptContext), or null.
void* ScriptContextOf(lua_State* L);

// How a script's global "frame" is set: an integer (the particle expressions and the
// classification), a float such as 3.0 (the snapshot modifier's scripts have always had
// it so, and may print or concatenate it), or not at all (the depth expression).
enum class LuaFrameGlobal { Integer, Float, None };
// Sets the globals a script run for one frame reads its time from: "nt" (the normalized
// time), `timeName` with the data time ("time"; the depth expression's is "t") and
// "frame" as `frameAs` says. The stack is left as it was.
void SetTimeGlobals(lua_State* L, double nt, double time, std::int32_t frame,
                    LuaFrameGlobal frameAs = LuaFrameGlobal::Integer, const char* timeName = "time");

// Posts the message on top of the state's stack (left there) followed directly by
// `context` as one log line. A value that is not a string gives an empty message.
// Thread-safe: it only queues a command for the main frame.
void LogLuaError(lua_State* L, const std::string& context);
