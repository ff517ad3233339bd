/*
 * Runs one Lua expression over ranges of particles, holding a separate Lua state in each slot.
 * Prepare records which particle variables the text names and compiles it into a slot; Evaluate
 * then pushes those variables as arguments for each particle and stores one float per particle.
 * The record belongs to the whole object and not to a slot, so its slots are meant for the same
 * expression. The functions an expression may call come from a provider that is swapped
 * atomically.
 */
#include "render/ParticleExprStates.h"

#include <atomic>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/LuaBase.h"
#include "core/LuaSandbox.h"
#include "data/LuaReadSnapData.h"

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < LuaOptimize_cls::kSlotCount; }

// Workers compile while the provider may be installed: an atomic function pointer.
std::atomic<ParticleExprFunctionProvider> ExprFunctionProvider{nullptr};

}  // namespace

const luaL_Reg* ParticleExprFunctionTable(const std::string& expression, bool currentFrame) {
    // A luaL_Reg list ends at its null pair, so this one registers nothing. It is static because
    // callers may hold on to the pointer.
    static const luaL_Reg kEnd[] = {{nullptr, nullptr}};
    // Loaded once, so the null test and the call see the same provider even if another thread
    // exchanges it in between.
    const ParticleExprFunctionProvider provider = ExprFunctionProvider.load();
    return provider ? provider(expression, currentFrame) : kEnd;
}

ParticleExprFunctionProvider SetParticleExprFunctionProvider(ParticleExprFunctionProvider provider) {
    return ExprFunctionProvider.exchange(provider);
}

// Lua binds arguments by position, so the order of these blocks must match the parameter list the
// script was compiled with. An expression naming position and radius gets x, y, z, radius and a
// count of 4. Positions must be present when they are named; the other arrays may be null.
int PushParticleVariables(lua_State* L, const LuaOptimize_cls& used, const ExpressionBlock& b, std::int64_t i) {
    int count = 0;
    if (!used.Lacks(PARTICLE_VAR_POSITION)) {
        const float* p = b.positions + 3 * i;
        lua_pushnumber(L, p[0]);
        lua_pushnumber(L, p[1]);
        lua_pushnumber(L, p[2]);
        count += 3;
    }
    if (!used.Lacks(PARTICLE_VAR_VELOCITY)) {
        const float* v = b.velocities != nullptr ? b.velocities + 3 * i : nullptr;
        lua_pushnumber(L, v != nullptr ? v[0] : 0.0f);
        lua_pushnumber(L, v != nullptr ? v[1] : 0.0f);
        lua_pushnumber(L, v != nullptr ? v[2] : 0.0f);
        count += 3;
    }
    if (!used.Lacks(PARTICLE_VAR_VALUE1)) {
        lua_pushnumber(L, b.value1 != nullptr ? b.value1[i] : 0.0f);
        ++count;
    }
    if (!used.Lacks(PARTICLE_VAR_RADIUS)) {
        lua_pushnumber(L, b.radius != nullptr ? b.radius[i] : 1.0f);
        ++count;
    }
    if (!used.Lacks(PARTICLE_VAR_ID)) {
        // Long ids win over short ones; with neither array the particle's index serves as its id.
        lua_Integer id = i;
        if (b.longIds != nullptr) {
            id = b.longIds[i];
        } else if (b.ids != nullptr) {
            id = b.ids[i];
        }
        lua_pushinteger(L, id);
        ++count;
    }
    if (!used.Lacks(PARTICLE_VAR_TYPE)) {
        lua_pushinteger(L, b.types != nullptr ? b.types[i] : 0);
        ++count;
    }
    if (!used.Lacks(PARTICLE_VAR_INDEX)) {
        lua_pushinteger(L, i);
        ++count;
    }
    return count;
}

bool CallAlphaScript(lua_State* L, int argumentCount, std::int64_t index, float* out) {
    if (lua_pcall(L, argumentCount, 1, 0) != LUA_OK) return false;
    // A result that is no number, such as nil, converts to 0 and so gives alpha 0.
    const lua_Number result = lua_tonumberx(L, -1, nullptr);
    lua_pop(L, 1);
    float alpha = 0.0f;
    if (result > 0.0) alpha = result < 1.0 ? static_cast<float>(result) : 1.0f;
    out[index] = alpha;
    return true;
}

void ParticleExprStates::Prepare(int slot, const std::string& expression, bool currentFrame) {
    if (!ValidSlot(slot)) return;
    std::string parameters;
    // Must come before the compile: it fills the parameter text the function is built with.
    LuaReadSnapData_cls::DetectVariables(*this, expression, parameters);
    LuaBase_cls::CompileScriptFunction(states, expression, parameters, slot,
                                       ParticleExprFunctionTable(expression, currentFrame));
}

bool ParticleExprStates::Evaluate(int slot, const ExpressionBlock& block, const float* alpha, bool clampToUnit,
                                  const char* context) {
    if (!ValidSlot(slot)) return false;
    lua_State* L = states[static_cast<std::size_t>(slot)].State();
    if (L == nullptr) return false;
    luasandbox::BeginPassScript(L, block.pass);
    SetTimeGlobals(L, block.nt, block.time, block.frame);
    if (alpha != nullptr) {
        lua_pushnumber(L, *alpha);
        lua_setglobal(L, "alpha");
    }
    // The function stays at the stack's bottom and is copied for every call.
    lua_settop(L, 0);
    lua_getglobal(L, "script");
    // A step of zero or less would never reach the end, so it becomes 1.
    const std::int64_t step = block.step > 0 ? block.step : 1;
    for (std::int64_t i = block.first; i < block.end; i += step) {
        if (block.types != nullptr && block.types[i] != block.type) continue;
        // The call consumes this copy and its arguments, and the result is popped, so each pass
        // starts with just the script at index 1.
        lua_pushvalue(L, 1);
        const int count = PushParticleVariables(L, *this, block, i);
        bool called;
        if (clampToUnit) {
            called = CallAlphaScript(L, count, i, block.out);
        } else {
            called = lua_pcall(L, count, 1, 0) == LUA_OK;
            if (called) {
                block.out[i] = static_cast<float>(lua_tonumberx(L, -1, nullptr));
                lua_pop(L, 1);
            }
        }
        if (!called) {
            // The error message still lies on this state's stack, so logging has to happen before
            // the slot is closed.
            if (luasandbox::LogsFailure(L, block.pass)) LogLuaError(L, context);
            Close(slot);
            return false;
        }
    }
    lua_settop(L, 0);
    return true;
}

void ParticleExprStates::Close(int slot) {
    if (ValidSlot(slot)) states[static_cast<std::size_t>(slot)].CloseState();
}

bool ParticleExprStates::IsOpen(int slot) const {
    return ValidSlot(slot) && states[static_cast<std::size_t>(slot)].State() != nullptr;
}
