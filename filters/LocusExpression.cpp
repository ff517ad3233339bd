// The Locus filter's choice expression, evaluated per particle on the worker slices.
#include <lua.h>

#include <cmath>

#include "filters/FilterLocus.h"

// Expects the function and its nine arguments on top of the stack; lua_pcall removes them whether
// or not it succeeds. On an error the particle's flag keeps its old value.
bool CallLocusScript(lua_State* state, std::int64_t index, std::uint8_t* flags) {
    if (lua_pcall(state, 9, 1, 0) != LUA_OK) {
        LogLuaError(state, "Locus Expression::");
        return false;
    }
    // A result that is no number (a boolean, a table) counts as 0.
    int isNumber = 0;
    const lua_Number result = lua_tonumberx(state, -1, &isNumber);
    // Truncation comes before the test, so 0.7 clears the flag while 1.2 and -1 set it.
    const double truncated = isNumber ? std::trunc(static_cast<double>(result)) : 0.0;
    flags[index] = truncated != 0.0 ? 1 : 0;
    // Keeps the stack level from one particle to the next; otherwise it would grow by a slot per
    // call.
    lua_pop(state, 1);
    return true;
}

// The flags are input and output: each script call sees its particle's old flag and overwrites it.
// After a failure the particles before the failing one already hold new flags.
bool EvaluateLocusExpression(std::array<LuaBase_cls, FilterLocus_cls::kWorkerSlots>& slots, int worker,
                             std::int64_t first, std::int64_t end, std::uint8_t* flags,
                             const LocusExpressionInputs& inputs) {
    if (worker < 0 || worker >= FilterLocus_cls::kWorkerSlots) return false;
    LuaBase_cls& slot = slots[static_cast<std::size_t>(worker)];
    lua_State* L = slot.State();
    if (L == nullptr || inputs.positions == nullptr) return false;
    for (std::int64_t i = first; i < end; ++i) {
        // Fetched again for each particle because the call consumes it.
        lua_getglobal(L, "script");
        lua_pushnumber(L, flags[i]);
        for (int c = 0; c < 3; ++c) lua_pushnumber(L, inputs.positions[3 * i + c]);
        lua_pushnumber(L, inputs.types ? inputs.types[i] : 0);
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_pushnumber(L, inputs.ids ? static_cast<lua_Number>(inputs.ids[i]) : static_cast<lua_Number>(i));
        lua_pushnumber(L, inputs.value1 ? inputs.value1[i] : 0.0f);
        lua_pushnumber(L, inputs.radii ? inputs.radii[i] : 1.0f);
        if (!CallLocusScript(L, i, flags)) {
            slot.CloseState();
            return false;
        }
    }
    return true;
}
