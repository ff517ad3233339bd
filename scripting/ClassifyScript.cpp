/*
 * Turns a user expression into one class number for each particle of a range. Compiling leaves a
 * Lua function in a holder's slot; running calls it with a particle's variables and stores the
 * clamped result. The slot has to be compiled before it is run, and a failed call closes it.
 */
#include "scripting/ClassifyScript.h"

extern "C" {
#include <lua.h>
}

#include "core/LuaBase.h"
#include "core/LuaSandbox.h"
#include "render/ParticleExprStates.h"

// 2.9 gives 2 and -0.5 gives 0. Both bounds are tested before the cast, which is undefined for a
// double outside the byte's range.
std::uint8_t ClassOfResult(double result) {
    if (!(result >= 1.0)) return 0;  // also NaN
    if (result >= 3.0) return 3;
    return static_cast<std::uint8_t>(result);
}

void CompileClassifyScript(ParticleExprStates& holder, int slot, int frameChoice, const std::string& text) {
    if (text.empty()) return;
    holder.Prepare(slot, text, frameChoice == 1);
}

bool RunClassifyScript(ParticleExprStates& holder, int slot, const ExpressionBlock& block, std::uint8_t* classes) {
    if (!holder.IsOpen(slot) || classes == nullptr) return false;
    lua_State* L = holder.states[static_cast<std::size_t>(slot)].State();
    luasandbox::BeginPassScript(L, block.pass);
    SetTimeGlobals(L, block.nt, block.time, block.frame);
    // The function stays at the stack's bottom and is copied for every call.
    lua_settop(L, 0);
    lua_getglobal(L, "script");
    // With a step of zero or less the loop would never reach block.end.
    const std::int64_t step = block.step > 0 ? block.step : 1;
    for (std::int64_t i = block.first; i < block.end; i += step) {
        lua_pushvalue(L, 1);
        const int count = PushParticleVariables(L, holder, block, i);
        if (lua_pcall(L, count, 1, 0) != LUA_OK) {
            if (luasandbox::LogsFailure(L, block.pass)) LogLuaError(L, "Classify::");
            holder.Close(slot);
            return false;
        }
        classes[i] = ClassOfResult(lua_tonumberx(L, -1, nullptr));
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
    return true;
}
