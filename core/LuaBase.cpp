#include "core/LuaBase.h"

#include <utility>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/CommandPost.h"
#include "core/LuaSandbox.h"
#include "core/TextUtil.h"

namespace {

std::size_t Utf8SequenceLength(const std::string& text, std::size_t pos) {
    return Utf8SequenceAt(text.data(), text.size(), pos);
}

// Runs protected, so that running out of memory while filling "C" is a status, not a panic.
int SetFunctionTable(lua_State* L) {
    const auto* functions = static_cast<const luaL_Reg*>(lua_touserdata(L, 1));
    lua_newtable(L);
    if (functions) luaL_setfuncs(L, functions, 0);
    lua_setglobal(L, "C");
    return 0;
}

// The function a script that did not compile becomes: it raises the compile message (its
// upvalue), so the caller's report at the first call says what is wrong and on which line.
int RaiseCompileMessage(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    return lua_error(L);
}

// Runs protected: making the closure may run out of memory.
int DefineFailingScript(lua_State* L) {
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, RaiseCompileMessage, 1);
    lua_setglobal(L, "script");
    return 0;
}

void PutScriptContext(lua_State* L, void* context) {
    if (L) *static_cast<void**>(lua_getextraspace(L)) = context;
}

// A sandboxed state with the context and "C" set, or nullptr.
lua_State* NewStateWithFunctions(const luaL_Reg* functions, void* context) {
    lua_State* L = luasandbox::NewState();
    if (!L) return nullptr;
    PutScriptContext(L, context);
    lua_pushcfunction(L, SetFunctionTable);
    lua_pushlightuserdata(L, const_cast<luaL_Reg*>(functions));
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        lua_close(L);
        return nullptr;
    }
    return L;
}

// Loads the text (named by itself, as Lua names string chunks) and runs it keeping all
// results. The results may fill the stack to its end: room for the caller's pushes is
// made again afterwards.
int LoadAndRun(lua_State* L, const std::string& code) {
    luasandbox::BeginScript(L);
    int status = luasandbox::LoadText(L, code, code.c_str());
    if (status == LUA_OK) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    lua_checkstack(L, LUA_MINSTACK);
    return status;
}

int RunChunkIn(lua_State*& slot, const std::string& text, const luaL_Reg* functions, void* context) {
    if (!slot) {
        slot = NewStateWithFunctions(functions, context);
        if (!slot) return -1;
    }
    static const std::string kEmpty;
    return LoadAndRun(slot, IsValidUtf8(text) ? text : kEmpty);
}

void CloseSlot(lua_State*& slot) {
    if (slot) lua_close(slot);
    slot = nullptr;
}

}  // namespace

std::string ScriptFunctionText(const std::string& arguments, const std::string& body) {
    return "function script(" + arguments + ") " + body + "\nend\n";
}

LuaBase_cls::~LuaBase_cls() {
    CloseState();
    CloseNextState();
}

LuaBase_cls::LuaBase_cls(const LuaBase_cls&) {}

LuaBase_cls& LuaBase_cls::operator=(const LuaBase_cls&) {
    CloseState();
    CloseNextState();
    return *this;
}

LuaBase_cls::LuaBase_cls(LuaBase_cls&& other) noexcept
    : luaState(std::exchange(other.luaState, nullptr)),
      luaNextState(std::exchange(other.luaNextState, nullptr)),
      scriptContext(std::exchange(other.scriptContext, nullptr)) {}

LuaBase_cls& LuaBase_cls::operator=(LuaBase_cls&& other) noexcept {
    if (this != &other) {
        CloseState();
        CloseNextState();
        luaState = std::exchange(other.luaState, nullptr);
        luaNextState = std::exchange(other.luaNextState, nullptr);
        scriptContext = std::exchange(other.scriptContext, nullptr);
    }
    return *this;
}

void LuaBase_cls::SetScriptContext(void* context) {
    scriptContext = context;
    PutScriptContext(luaState, context);
    PutScriptContext(luaNextState, context);
}

void* ScriptContextOf(lua_State* L) { return *static_cast<void**>(lua_getextraspace(L)); }

int LuaBase_cls::RunChunk(const std::string& text, const luaL_Reg* functions) {
    return RunChunkIn(luaState, text, functions, scriptContext);
}

int LuaBase_cls::RunNextChunk(const std::string& text, const luaL_Reg* functions) {
    return RunChunkIn(luaNextState, text, functions, scriptContext);
}

void LuaBase_cls::CloseState() { CloseSlot(luaState); }

void LuaBase_cls::CloseNextState() { CloseSlot(luaNextState); }

int32_t LuaBase_cls::CompileScript(const std::string& body, const std::string& arguments,
                                   const luaL_Reg* functions) {
    // A state left open would be lost when the slot is overwritten.
    CloseState();
    const std::string wrapper = AsciiScriptText(ScriptFunctionText(arguments, body));
    luaState = NewStateWithFunctions(functions, scriptContext);
    if (!luaState) return -1;
    if (LoadAndRun(luaState, wrapper) == LUA_OK) return 0;
    // Callers report at the first call of "script"; without this it would be missing and
    // they would report "attempt to call a nil value" instead of the compile message.
    lua_pushcfunction(luaState, DefineFailingScript);
    lua_pushvalue(luaState, -2);
    if (lua_pcall(luaState, 1, 0, 0) != LUA_OK) lua_pop(luaState, 1);
    return 1;
}

int32_t LuaBase_cls::CompileScriptFunction(LuaBase_cls* holders, std::size_t holderCount,
                                           const std::string& body, const std::string& arguments,
                                           int index, const luaL_Reg* functions) {
    if (!holders || index < 0 || static_cast<std::size_t>(index) >= holderCount) return -1;
    return holders[index].CompileScript(body, arguments, functions);
}

std::string LuaBase_cls::AsciiScriptText(const std::string& text) {
    std::string ascii;
    ascii.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 1) {
            ascii += text[pos];
        } else {
            ascii += '_';
        }
        pos += length == 0 ? 1 : length;
    }
    return ascii;
}

void LogLuaError(lua_State* L, const std::string& context) {
    std::string message;
    if (L && lua_gettop(L) > 0) {
        // Numbers convert in place, which keeps the stack's height.
        std::size_t length = 0;
        if (const char* text = lua_tolstring(L, -1, &length)) {
            const std::string raw(text, length);
            // Messages quote script text; keep the log line valid UTF-8.
            for (std::size_t pos = 0; pos < raw.size();) {
                const std::size_t sequence = Utf8SequenceLength(raw, pos);
                if (sequence == 0) {
                    message += '?';
                    ++pos;
                } else {
                    message.append(raw, pos, sequence);
                    pos += sequence;
                }
            }
        }
    }
    commandpost::PostLog(message + context);
}

void SetTimeGlobals(lua_State* L, double nt, double time, std::int32_t frame, LuaFrameGlobal frameAs,
                    const char* timeName) {
    lua_pushnumber(L, nt);
    lua_setglobal(L, "nt");
    lua_pushnumber(L, time);
    lua_setglobal(L, timeName);
    if (frameAs == LuaFrameGlobal::None) return;
    if (frameAs == LuaFrameGlobal::Integer) {
        lua_pushinteger(L, frame);
    } else {
        lua_pushnumber(L, static_cast<lua_Number>(frame));
    }
    lua_setglobal(L, "frame");
}
