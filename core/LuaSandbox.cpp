#include "core/LuaSandbox.h"

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "core/LongTaskAbort.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace luasandbox {
namespace {

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open) {
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

void RemoveGlobal(lua_State* L, const char* name) {
    lua_pushnil(L);
    lua_setglobal(L, name);
}

// Replaces the global os table by one holding only the harmless clock functions.
void RestrictOs(lua_State* L) {
    lua_getglobal(L, "os");
    lua_createtable(L, 0, 4);
    for (const char* name : {"clock", "time", "date", "difftime"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_setglobal(L, "os");
    lua_pop(L, 1);
    // luaL_requiref registered the full library in package.loaded; drop that reference.
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_pushnil(L);
    lua_setfield(L, -2, LUA_OSLIBNAME);
    lua_pop(L, 1);
}

std::atomic<std::size_t> MemoryCap{kMemoryCap};

constexpr int kInstructionsPerAbortCheck = 1000000;

// What a state has allocated, and the start of the script running in it. The state owns
// it once made: the allocator frees it with the state's last block, so lua_close alone
// cleans up.
struct StateMemory {
    std::size_t used = 0;
    bool ownedByState = false;
    ScriptAbortMark mark;
    bool stopped = false;
    // The text last loaded, which the stopped run was running.
    bool loadedText = false;
    std::size_t loadedTextHash = 0;
};

// Hashes of the texts whose runs an abort stopped, from every thread, with the work
// occasion the stopped run started in.
std::mutex StoppedTextsMutex;
std::unordered_map<std::size_t, std::uint64_t> StoppedTexts;

// Stopped in this work occasion: a repaint of the same frame would only start it again.
bool IsStoppedText(std::size_t hash) {
    const std::lock_guard<std::mutex> lock(StoppedTextsMutex);
    const auto found = StoppedTexts.find(hash);
    if (found == StoppedTexts.end()) return false;
    if (found->second == WorkOccasion()) return true;
    StoppedTexts.erase(found);
    return false;
}

StateMemory* MemoryOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<StateMemory*>(ud);
}

void* CappedAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto* memory = static_cast<StateMemory*>(ud);
    const std::size_t old = ptr ? osize : 0;  // without a block osize names its kind
    if (nsize == 0) {
        std::free(ptr);
        memory->used -= old;
        if (memory->used == 0 && memory->ownedByState) delete memory;
        return nullptr;
    }
    if (nsize > old) {
        const std::size_t cap = MemoryCap.load(std::memory_order_relaxed);
        if (memory->used >= cap || nsize - old > cap - memory->used) return nullptr;
    }
    void* block = std::realloc(ptr, nsize);
    if (block) memory->used = memory->used - old + nsize;
    return block;
}

int Panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "Lua error outside a protected call: %s\n", message ? message : "?");
    return 0;
}

void SetCountHook(lua_State* L, int instructions);

void AbortHook(lua_State* L, lua_Debug*) {
    StateMemory* memory = MemoryOf(L);
    if (!memory->stopped) {
        if (!ScriptMustStop(memory->mark)) {
            // A coroutine made while an earlier run was being stopped keeps the fast hook.
            if (lua_gethookcount(L) != kInstructionsPerAbortCheck) SetCountHook(L, kInstructionsPerAbortCheck);
            return;
        }
        memory->stopped = true;
        if (memory->loadedText) {
            const std::lock_guard<std::mutex> lock(StoppedTextsMutex);
            StoppedTexts[memory->loadedTextHash] = memory->mark.occasion;
        }
        // From here on every instruction raises the error again, in the running coroutine
        // and in the main one it returns to.
        SetCountHook(L, 1);
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
        if (lua_State* main = lua_tothread(L, -1)) SetCountHook(main, 1);
        lua_pop(L, 1);
    }
    luaL_error(L, "%s", kAbortMessage);
}

void SetCountHook(lua_State* L, int instructions) { lua_sethook(L, AbortHook, LUA_MASKCOUNT, instructions); }

}  // namespace

lua_State* NewState() {
    auto* memory = new StateMemory;
    lua_State* L = lua_newstate(CappedAlloc, memory);
    if (!L) {
        delete memory;
        return nullptr;
    }
    memory->ownedByState = true;
    *static_cast<void**>(lua_getextraspace(L)) = nullptr;  // no run's context (core/LuaBase.h)
    lua_atpanic(L, Panic);
    memory->mark = MarkScriptStart();
    SetCountHook(L, kInstructionsPerAbortCheck);
    OpenLibrary(L, "_G", luaopen_base);
    OpenLibrary(L, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(L, LUA_TABLIBNAME, luaopen_table);
    OpenLibrary(L, LUA_MATHLIBNAME, luaopen_math);
    OpenLibrary(L, LUA_UTF8LIBNAME, luaopen_utf8);
    OpenLibrary(L, LUA_COLIBNAME, luaopen_coroutine);
    OpenLibrary(L, LUA_OSLIBNAME, luaopen_os);
    RestrictOs(L);
    // The base library's file and chunk loaders reach the file system or accept bytecode.
    RemoveGlobal(L, "dofile");
    RemoveGlobal(L, "loadfile");
    RemoveGlobal(L, "require");
    // load() stays, but only for text chunks. The global table's metatable is locked: the
    // program reads and sets globals ("script", "nt", ...) outside protected calls, where
    // an erroring __index or __newindex would reach Lua's panic handler and abort.
    static const char* const kPrelude =
        "local raw_load = load\n"
        "load = function(chunk, name, mode, env)\n"
        "  if env == nil then return raw_load(chunk, name, 't') end\n"
        "  return raw_load(chunk, name, 't', env)\n"
        "end\n"
        "setmetatable(_G, {__metatable = false})\n";
    if (luaL_loadbufferx(L, kPrelude, std::char_traits<char>::length(kPrelude),
                         "=sandbox", "t") != LUA_OK ||
        lua_pcall(L, 0, 0, 0) != LUA_OK) {
        lua_close(L);
        return nullptr;
    }
    return L;
}

std::size_t SetMemoryCap(std::size_t bytes) { return MemoryCap.exchange(bytes); }

void BeginScript(lua_State* L) { BeginScript(L, MarkScriptStart()); }

void BeginScript(lua_State* L, const ScriptAbortMark& mark) {
    if (!L) return;
    StateMemory* memory = MemoryOf(L);
    memory->mark = mark;
    if (memory->stopped) {
        memory->stopped = false;
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
        lua_State* main = lua_tothread(L, -1);
        lua_pop(L, 1);
        SetCountHook(main ? main : L, kInstructionsPerAbortCheck);
        if (main && main != L) SetCountHook(L, kInstructionsPerAbortCheck);
    }
}

void BeginPassScript(lua_State* L, const ScriptPass* pass) {
    if (pass) {
        BeginScript(L, pass->mark);
    } else {
        BeginScript(L);
    }
}

bool WasAborted(lua_State* L) { return L && MemoryOf(L)->stopped; }

bool LogsFailure(lua_State* L, ScriptPass* pass) {
    if (!pass || !WasAborted(L)) return true;
    return !pass->abortLogged.exchange(true);
}

void ForgetStoppedScripts() {
    const std::lock_guard<std::mutex> lock(StoppedTextsMutex);
    StoppedTexts.clear();
}

int LoadText(lua_State* L, const std::string& code, const char* chunk_name) {
    const std::size_t hash = std::hash<std::string>{}(code);
    if (IsStoppedText(hash)) {
        NoteStoppedScriptRefused();
        lua_pushstring(L, kStoppedScriptMessage);
        return LUA_ERRRUN;
    }
    StateMemory* memory = MemoryOf(L);
    memory->loadedText = true;
    memory->loadedTextHash = hash;
    return luaL_loadbufferx(L, code.data(), code.size(), chunk_name, "t");
}

}  // namespace luasandbox
