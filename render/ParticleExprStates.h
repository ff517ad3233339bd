#pragma once
// The per-worker Lua states of one per-particle expression (a render attribute's alpha
// expression, a colour curve's depend expression) with the record of which particle
// variables it names. A frame build gives each worker a slot: the worker compiles the
// expression into its slot, evaluates its range and closes the slot, so no state
// survives the build.
#include <cstdint>
#include <string>

#include "core/LuaOptimize.h"
#include "data/FrameAttributes.h"

struct lua_State;
struct luaL_Reg;

class ParticleExprStates : public LuaOptimize_cls {
public:
    explicit ParticleExprStates(const void* ownerRecord = nullptr) : owner(ownerRecord) {}

    // Compiles "function script(<named groups>)" around the expression into the slot,
    // with the table "C" of the current frame's (or the next frame's) read functions. A
    // text that does not compile leaves "script" undefined: the first call reports it.
    void Prepare(int slot, const std::string& expression, bool currentFrame);
    // Calls the slot's script for the particles of the block (of its type, when the block
    // has a type array), storing each result in block.out[index]: clamped to [0, 1] when
    // `clampToUnit` (alpha), else as it is. "nt", "time" and "frame" are set first, and
    // "alpha" when `alpha` is given. A failing call is logged once, followed by `context`;
    // the rest of the range keeps what the caller put there and the slot is closed.
    // False when the call failed or the slot has no state.
    bool Evaluate(int slot, const ExpressionBlock& block, const float* alpha, bool clampToUnit,
                  const char* context);
    void Close(int slot);
    bool IsOpen(int slot) const;

    // The GLAttribute_cls or ColorCurve_cls whose expression this is.
    const void* owner = nullptr;
};

// Calls the script pushed with its arguments for one result; on success stores
// max(0, min(1, result)) in out[index] (NaN gives 0), pops the result and returns true.
// On failure the message stays on the stack and the result is false.
bool CallAlphaScript(lua_State* L, int argumentCount, std::int64_t index, float* out);

// The table "C" that an expression's state gets: the current frame's or the next frame's
// read functions, from the provider the scripting layer installs (without one: empty). The
// list must live as long as the process.
const luaL_Reg* ParticleExprFunctionTable(const std::string& expression, bool currentFrame);
using ParticleExprFunctionProvider = const luaL_Reg* (*)(const std::string& expression, bool currentFrame);
// Installs the provider and returns the previous one.
ParticleExprFunctionProvider SetParticleExprFunctionProvider(ParticleExprFunctionProvider provider);

// Pushes the values of the groups `used` names for particle i of the block, in the
// parameters' order (missing arrays give the groups' defaults); returns how many.
int PushParticleVariables(lua_State* L, const LuaOptimize_cls& used, const ExpressionBlock& block, std::int64_t i);
