#include "core/MiniCalc.h"

#include <cmath>
#include <limits>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/LuaBase.h"
#include "core/LuaSandbox.h"

namespace {

const char* const kEnvMetatableKey = "tv3.MiniCalc.env";

// The calculator state of one thread, closed when the thread ends.
struct CalcState {
    lua_State* L = nullptr;
    ~CalcState() { Close(); }
    void Close() {
        if (L) lua_close(L);
        L = nullptr;
    }
};

thread_local CalcState t_calc;

// Pushes a fresh environment for one evaluation: reads fall through to the state's
// globals, writes (also through _G) stay in it. Run protected.
int PushEvaluationEnv(lua_State* L) {
    lua_newtable(L);
    if (lua_getfield(L, LUA_REGISTRYINDEX, kEnvMetatableKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 2);
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_setfield(L, -2, "__index");
        // Shared by every evaluation of the state: hidden from the expressions.
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kEnvMetatableKey);
    }
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "_G");
    return 1;
}

// Numbers beyond the float range become infinities (a plain cast would be undefined).
float ToFloat(double value) {
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

float Fail(lua_State* L, const char* context) {
    LogLuaError(L, context);
    t_calc.Close();
    return 0.0f;
}

}  // namespace

bool MiniCalc::IsExpression(const std::string& text) {
    return text.find_first_of("+-*/") != std::string::npos;
}

float MiniCalc::DoString(const std::string& text) {
    const std::string wrapper =
        LuaBase_cls::AsciiScriptText("function script()\nreturn " + text + "\nend\n");
    if (!t_calc.L) {
        t_calc.L = luasandbox::NewState();
        if (!t_calc.L) return 0.0f;
    }
    lua_State* L = t_calc.L;
    lua_settop(L, 0);
    luasandbox::BeginScript(L);

    lua_pushcfunction(L, PushEvaluationEnv);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) return Fail(L, "MiniCalc::DoString::");
    // Stack: env. The chunk's only upvalue is its _ENV.
    if (luasandbox::LoadText(L, wrapper, wrapper.c_str()) != LUA_OK) {
        return Fail(L, "MiniCalc::DoString::");
    }
    lua_pushvalue(L, 1);
    lua_setupvalue(L, -2, 1);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) return Fail(L, "MiniCalc::DoString::");

    // Raw lookup: a metatable the chunk may have set cannot raise an error unprotected.
    lua_pushliteral(L, "script");
    lua_rawget(L, 1);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) return Fail(L, "MiniCalc::");

    int isNumber = 0;
    const lua_Number value = lua_tonumberx(L, -1, &isNumber);
    lua_settop(L, 0);
    return isNumber ? ToFloat(value) : 0.0f;
}
