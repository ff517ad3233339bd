#pragma once
// What a per-particle expression names of the particle variables, and its per-worker Lua
// states. An expression is compiled into a function that receives only the variable
// groups its text names, so a call passes no more values than the expression reads.
//
// Worker i uses only state slot i. The flags depend on the text alone: every worker that
// detects the same text writes the same values, so they are atomic bytes.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "core/LuaBase.h"

// The variable groups in the order of the flags and of the function's parameters.
enum ParticleVariableGroup : int {
    PARTICLE_VAR_POSITION = 0,  // x,y,z
    PARTICLE_VAR_VELOCITY,      // vx,vy,vz
    PARTICLE_VAR_VALUE1,
    PARTICLE_VAR_RADIUS,
    PARTICLE_VAR_ID,
    PARTICLE_VAR_TYPE,
    PARTICLE_VAR_INDEX,
    PARTICLE_VAR_GROUP_COUNT
};

class LuaOptimize_cls {
public:
    static constexpr int kSlotCount = 16;

    LuaOptimize_cls() {
        for (auto& flag : lacks) flag.store(0);
    }
    LuaOptimize_cls(const LuaOptimize_cls&) = delete;
    LuaOptimize_cls& operator=(const LuaOptimize_cls&) = delete;

    // 1 when the last text detected names none of the group's names.
    bool Lacks(int group) const { return lacks[static_cast<std::size_t>(group)].load(std::memory_order_relaxed) != 0; }

    // One state per worker slot; a closed slot holds none.
    std::array<LuaBase_cls, kSlotCount> states;
    std::array<std::atomic<std::uint8_t>, PARTICLE_VAR_GROUP_COUNT> lacks;
};

// True when `name` occurs in `text` as a word of its own: the character before it is not
// an ASCII letter or "_", the one after it not an ASCII letter. Case-sensitive.
// ("time" is used by "return time*2" and "return time_2", not by "return mytime".)
bool ScriptUsesName(const std::string& text, const std::string& name);
