/*
 * Gives a data script its functions for reading, rewriting, resizing and regenerating the
 * particles of one snapshot. AddLuaDataFunctions selects entries from a fixed table by the names
 * found in the script text, and Lua later calls them directly. They find their target through the
 * run attached to the Lua state, so outside a run they change nothing. Arguments are read from the
 * Lua stack before it is cleared, and the C return value is the number of results left on it.
 * Setters write in place, while generated sets are built in a separate snapshot and moved in last.
 */
#include "scripting/DataScriptFunctions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "core/Random15.h"
#include "core/TextUtil.h"
#include "data/DataLoader.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "scripting/LuaArgs.h"

namespace {

// The snapshot the state's data script runs on; null outside a run.
SnapData_cls* DsTarget(lua_State* L) {
    const DataScriptRun* run = DataScriptRunOf(L);
    return run ? run->target : nullptr;
}

// Notes a write to an array the target lacks, for the run's log line.
void DsRaiseMissing(lua_State* L, std::uint8_t ScriptMissingArrays::*missing) {
    // The flag is chosen by a pointer to member, so one helper serves all the optional arrays. It
    // is only set, not counted: a thousand failed writes leave the same 1 as a single one.
    if (DataScriptRun* run = DataScriptRunOf(L)) run->missing.*missing = 1;
}

// The target and the particle of argument `arg` when it is one of its particles.
SnapData_cls* DsTargetParticle(lua_State* L, int arg, std::int64_t& i) {
    // Callers may use i only when the result is not null, since i is assigned before the range
    // check. A valid i lies in 0..Count-1, which is what keeps offsets such as 3 * i + k inside
    // the arrays.
    i = luaargs::Int64(L, arg);
    SnapData_cls* target = DsTarget(L);
    if (!target || i < 0 || i >= target->Count) return nullptr;
    return target;
}

// A value argument as a 32-bit float: numbers directly, other values through their text
// (a missing one is 0).
float DsFloatArgument(lua_State* L, int arg) {
    // The type is tested with lua_type because lua_isnumber would also accept a numeric string.
    // The string "1.5" therefore goes through FastAtof, and a boolean or a table gives 0.
    if (lua_type(L, arg) == LUA_TNUMBER) return static_cast<float>(lua_tonumber(L, arg));
    const char* text = lua_type(L, arg) == LUA_TSTRING ? lua_tostring(L, arg) : nullptr;
    return text ? FastAtof(text) : 0.0f;
}

// Ends a call that hands nothing back to the script. The zero is a count of results, not a value
// the script receives.
int DsDone(lua_State* L) {
    lua_settop(L, 0);
    return 0;
}

// Counts a frame can hold; beyond them a snapshot could never be shown.
constexpr std::int64_t kDsMostParticles = std::numeric_limits<std::int32_t>::max();

// The function name only labels the log line, so that the user can see which call was refused.
// Zero is allowed and gives an empty set.
bool DsCountAllowed(std::int64_t n, const char* function) {
    if (n >= 0 && n <= kDsMostParticles) return true;
    commandpost::PostLog(std::string(function) + ": particle count " + numfmt::Int(n) + " refused");
    return false;
}

int DsEnableRadius(lua_State* L) {
    if (SnapData_cls* target = DsTarget(L)) {
        // The flag is raised before the resize, which keeps the count and is there to bring the
        // arrays in line with the flags. If the resize fails, the old flag is put back so that it
        // does not promise an array that was not made.
        const std::uint8_t had = target->HasRadius;
        target->HasRadius = 1;
        if (!ResizeScriptSnapData(target, std::max<std::int64_t>(target->Count, 0))) target->HasRadius = had;
    }
    return DsDone(L);
}

int DsSetParticleNumber(lua_State* L) {
    const std::int64_t n = luaargs::Int64(L, 1);
    if (SnapData_cls* target = DsTarget(L)) {
        // The count is checked only when there is a target, so a call outside a run logs nothing.
        if (DsCountAllowed(n, "SetParticleNumber")) ResizeScriptSnapData(target, n);
    }
    return DsDone(L);
}

int DsSetTime(lua_State* L) {
    const SnapData_cls* target = DsTarget(L);
    // The time belongs to the slot and not to the particle arrays, so a snapshot without a slot
    // ignores the call.
    if (target && target->Slot) target->Slot->Time = static_cast<float>(luaargs::Number(L, 1));
    return DsDone(L);
}

int DsSetDataType(lua_State* L) {
    std::int64_t i = 0;
    if (SnapData_cls* target = DsTargetParticle(L, 1, i)) {
        // Only the low byte is kept, so types wrap instead of saturating: 257 is stored as 1.
        if (target->Types) target->Types[i] = static_cast<std::uint8_t>(luaargs::Int64(L, 2) & 0xFF);
    }
    return DsDone(L);
}

// Radius and value1: written where the target has the array, else the flag is raised.
int DsSetFloat(lua_State* L, ParticleStore<float> SnapData_cls::*array, std::uint8_t ScriptMissingArrays::*missing) {
    std::int64_t i = 0;
    if (SnapData_cls* target = DsTargetParticle(L, 1, i)) {
        // The array is picked by a pointer to member, which lets radius and value1 share this
        // body. An index outside the snapshot never gets this far and so raises no flag.
        if (float* values = (target->*array).get()) {
            values[i] = DsFloatArgument(L, 2);
        } else {
            DsRaiseMissing(L, missing);
        }
    }
    return DsDone(L);
}

int DsSetDataRadius(lua_State* L) { return DsSetFloat(L, &SnapData_cls::Radius, &ScriptMissingArrays::radius); }
int DsSetDataValue1(lua_State* L) { return DsSetFloat(L, &SnapData_cls::Value1, &ScriptMissingArrays::value1); }

int DsSetDataColorRGBA(lua_State* L) {
    std::int64_t i = 0;
    if (SnapData_cls* target = DsTargetParticle(L, 1, i)) {
        if (target->Colors) {
            for (int c = 0; c < 4; ++c) {
                // Components are on a 0..255 scale, not 0..1. The fraction is cut off in 64 bits
                // first and then the low byte is taken, so 300 is stored as 44 and -1 as 255.
                const std::int64_t whole = luaargs::ClampTruncate<std::int64_t>(DsFloatArgument(L, 2 + c));
                target->Colors[4 * i + c] = static_cast<std::uint8_t>(whole & 0xFF);
            }
        } else {
            DsRaiseMissing(L, &ScriptMissingArrays::color);
        }
    }
    return DsDone(L);
}

int DsSetDataID(lua_State* L) {
    std::int64_t i = 0;
    if (SnapData_cls* target = DsTargetParticle(L, 1, i)) {
        if (target->LongIds) {
            target->LongIds[i] = luaargs::Int64(L, 2);
        } else if (target->Ids) {
            target->Ids[i] = luaargs::Int32(L, 2);
        } else {
            DsRaiseMissing(L, &ScriptMissingArrays::id);
        }
    }
    return DsDone(L);
}

// Shared by position and velocity, with arguments 2 to 4 as x, y and z. Unlike the scalar setters,
// it raises no missing-array flag when the array is absent; the write is just dropped.
int DsSetVector(lua_State* L, float* (*arrayOf)(SnapData_cls&)) {
    std::int64_t i = 0;
    if (SnapData_cls* target = DsTargetParticle(L, 1, i)) {
        if (float* values = arrayOf(*target)) {
            for (int k = 0; k < 3; ++k) values[3 * i + k] = DsFloatArgument(L, 2 + k);
        }
    }
    return DsDone(L);
}

// These two have the plain function signature that DsSetVector takes as its selector.
float* DsPositionsOf(SnapData_cls& snap) { return snap.Positions.get(); }
float* DsVelocitiesOf(SnapData_cls& snap) { return snap.Velocities.get(); }

int DsSetDataPosition(lua_State* L) { return DsSetVector(L, DsPositionsOf); }
int DsSetDataVelocity(lua_State* L) { return DsSetVector(L, DsVelocitiesOf); }

// The getters answer for a particle of the target; a missing array gives 0 (the id: the
// index), missing velocities a particle at rest.
int DsGetDataPosition(lua_State* L) {
    std::int64_t i = 0;
    SnapData_cls* target = DsTargetParticle(L, 1, i);
    // The particle index has to be read before this line, because clearing the stack removes the
    // arguments. From here on the stack holds only results.
    lua_settop(L, 0);
    // Returning 0 here means no results, so the script sees nil for x, y and z, not three zeros.
    if (!target || !target->Positions) return 0;
    for (int k = 0; k < 3; ++k) lua_pushnumber(L, target->Positions[3 * i + k]);
    return 3;
}

int DsGetDataVelocity(lua_State* L) {
    std::int64_t i = 0;
    SnapData_cls* target = DsTargetParticle(L, 1, i);
    lua_settop(L, 0);
    if (!target) return 0;
    for (int k = 0; k < 3; ++k) lua_pushnumber(L, target->Velocities ? target->Velocities[3 * i + k] : 0.0f);
    return 3;
}

// One number of particle i of the target: `value` gives it, also where an array is absent.
using DsParticleValue = double (*)(const SnapData_cls& snap, std::int64_t i);

// Common body of the getters with a single result. An index outside the snapshot gives no result,
// while an absent array still gives a number, because the value function supplies the substitute.
int DsPushOne(lua_State* L, DsParticleValue value) {
    std::int64_t i = 0;
    SnapData_cls* target = DsTargetParticle(L, 1, i);
    lua_settop(L, 0);
    if (!target) return 0;
    lua_pushnumber(L, value(*target, i));
    return 1;
}

double DsTypeOf(const SnapData_cls& s, std::int64_t i) { return s.Types ? s.Types[i] : 0; }
double DsRadiusOf(const SnapData_cls& s, std::int64_t i) { return s.Radius ? s.Radius[i] : 0.0f; }
double DsValue1Of(const SnapData_cls& s, std::int64_t i) { return s.Value1 ? s.Value1[i] : 0.0f; }
// The 32-bit id, or the index where there are none.
double DsIdOf(const SnapData_cls& s, std::int64_t i) {
    return s.Ids ? static_cast<double>(s.Ids[i]) : static_cast<double>(i);
}

int DsGetDataType(lua_State* L) { return DsPushOne(L, DsTypeOf); }
int DsGetDataRadius(lua_State* L) { return DsPushOne(L, DsRadiusOf); }
int DsGetDataValue1(lua_State* L) { return DsPushOne(L, DsValue1Of); }

int DsGetDataColorRGBA(lua_State* L) {
    std::int64_t i = 0;
    SnapData_cls* target = DsTargetParticle(L, 1, i);
    lua_settop(L, 0);
    if (!target) return 0;
    // Pushed in stored order as numbers from 0 to 255, the same scale that DsSetDataColorRGBA
    // takes.
    for (int c = 0; c < 4; ++c) lua_pushnumber(L, target->Colors ? target->Colors[4 * i + c] : 0);
    return 4;
}

int DsGetDataID(lua_State* L) { return DsPushOne(L, DsIdOf); }

// Data scripts see particles only: DsGetObjectInfo ("particle", field, i).
int DsGetObjectInfo(lua_State* L) {
    std::int64_t i = 0;
    // The particle index is the third argument here, after the object name and the field.
    const SnapData_cls* target = DsTargetParticle(L, 3, i);
    std::size_t length = 0;
    // The type is tested first because lua_tolstring would convert a number on the stack into a
    // string in place. The length is kept so that a name with an embedded zero byte does not pass
    // as "particle".
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &length) : nullptr;
    const std::string field = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    if (!target || !name || std::string(name, length) != "particle") return DsDone(L);
    lua_CFunction getter = nullptr;
    if (field == "position") getter = DsGetDataPosition;
    if (field == "velocity") getter = DsGetDataVelocity;
    if (field == "type") getter = DsGetDataType;
    if (field == "radius") getter = DsGetDataRadius;
    if (field == "value1") getter = DsGetDataValue1;
    if (field == "id") getter = DsGetDataID;
    // Colours have no field name here, so they are reached only through GetDataColorRGBA.
    if (!getter) return DsDone(L);
    // The getters expect the particle index as argument 1. Extra arguments are dropped, then the
    // first slot is removed twice: ("particle", "radius", 7) becomes (7), which DsGetDataRadius
    // can read as if it had been called directly.
    lua_settop(L, 3);
    lua_remove(L, 1);
    lua_remove(L, 1);
    return getter(L);
}

// A fresh set of n particles in the target's shape with the given optional arrays, made
// aside and moved in only when it could be had: a refused count leaves the target as it was.
bool DsReplaceParticles(SnapData_cls& target, std::int64_t n, std::uint8_t hasRadius, std::uint8_t hasValue1,
                      std::uint8_t hasId, SnapData_cls& fresh) {
    if (!DsCountAllowed(n, "CallUserDefinedFunction")) return false;
    fresh.Kind = target.Kind;
    fresh.InterpolateType = target.InterpolateType;
    fresh.ExternalPositions = target.ExternalPositions;
    fresh.HasLongId = target.HasLongId;
    fresh.HasColor = target.HasColor;
    fresh.HasRadius = hasRadius;
    fresh.HasValue1 = hasValue1;
    fresh.HasId = hasId;
    // Allocation comes after the kind and the flags are set, so that it is made for the right
    // shape. The target has not been touched up to this point.
    return fresh.Allocate(n);
}

// Only these three flags are copied back, since the other shape fields of the fresh set were taken
// from the target itself. Call this only after DsReplaceParticles has returned true.
void DsMoveInto(SnapData_cls& fresh, SnapData_cls& target) {
    target.HasRadius = fresh.HasRadius;
    target.HasValue1 = fresh.HasValue1;
    target.HasId = fresh.HasId;
    fresh.MoveArraysTo(target);
}

// Mode 1: n points spread evenly through a ball of radius p1, the same for the same file.
void DsRandomBall(SnapData_cls& target, std::int64_t n, float radius) {
    SnapData_cls fresh;
    if (!DsReplaceParticles(target, n, 0, 0, 0, fresh)) return;
    // The slot index is the seed, so reloading a file gives the same points while another slot
    // gets its own set.
    Random15 random(target.Slot ? static_cast<std::uint32_t>(target.Slot->Index) : 0u);
    float* p = fresh.Positions.get();
    for (std::int64_t k = 0; p && k < n; ++k) {
        float x, y, z;
        // Rejection sampling: a random 0 maps to -1, half of kMax to 0 and kMax to 1, and points
        // outside the unit ball are drawn again. About half of the cube's volume lies in the ball,
        // so roughly two tries are needed per point. Scaling random directions by a uniform length
        // would crowd the centre instead.
        do {
            x = static_cast<float>(random.Next()) / Random15::kMax * 2.0f - 1.0f;
            y = static_cast<float>(random.Next()) / Random15::kMax * 2.0f - 1.0f;
            z = static_cast<float>(random.Next()) / Random15::kMax * 2.0f - 1.0f;
        } while (x * x + y * y + z * z > 1.0f);
        p[3 * k] = x * radius;
        p[3 * k + 1] = y * radius;
        p[3 * k + 2] = z * radius;
    }
    DsMoveInto(fresh, target);
}

// Mode 2: a curve of n points from (p1, p2, p3) by the map with a, b, c = p4, p5, p6; value1
// of each point is 0.1 x^2 + 0.01 of the point before it.
void DsCurve(SnapData_cls& target, std::int64_t n, const std::array<float, 6>& p) {
    SnapData_cls fresh;
    if (!DsReplaceParticles(target, n, 0, 1, 0, fresh)) return;
    float x = p[0], y = p[1], z = p[2];
    const float a = p[3], b = p[4], c = p[5];
    float* positions = fresh.Positions.get();
    float* value1 = fresh.Value1.get();
    for (std::int64_t k = 0; positions && k < n; ++k) {
        float nx, ny, nz;
        // Every 10000th point, the first included, skips the map and only shifts x by 0.01 * k /
        // n. Point 0 is therefore exactly the start point, and with n = 40000 point 10000 repeats
        // its predecessor with x moved by 0.0025.
        if (k % 10000 == 0) {
            const float quotient = static_cast<float>(k) / static_cast<float>(n);
            nx = static_cast<float>(x + 0.01 * static_cast<double>(quotient));
            ny = y;
            nz = z;
        } else {
            // The new coordinates go into nx, ny and nz because all three formulas need the old x,
            // y and z.
            nx = std::sin(y * a) - std::cos(x * b) * z;
            ny = std::sin(x * c) * z - std::cos(1.5f * y);
            nz = std::sin(x);
        }
        positions[3 * k] = nx;
        positions[3 * k + 1] = ny;
        positions[3 * k + 2] = nz;
        // x still holds the previous point here, so this line must stay above the update. For the
        // first point it is the start value: p1 = 2 gives 0.1 * 4 + 0.01 = 0.41.
        if (value1) value1[k] = x * x * 0.1f + 0.01f;
        x = nx;
        y = ny;
        z = nz;
    }
    DsMoveInto(fresh, target);
}

int DsCallUserDefinedFunction(lua_State* L) {
    const std::int32_t mode = luaargs::Int32(L, 1);
    const std::int64_t n = luaargs::Int64(L, 2);
    std::array<float, 6> p{};
    // The six parameters are Lua arguments 3 to 8. The ball uses only the first of them, as its
    // radius.
    for (int k = 0; k < 6; ++k) p[static_cast<std::size_t>(k)] = static_cast<float>(luaargs::Number(L, 3 + k));
    SnapData_cls* target = DsTarget(L);
    // A mode other than 1 and 2 does nothing and logs nothing.
    if (target && mode == 1) DsRandomBall(*target, n, p[0]);
    if (target && mode == 2) DsCurve(*target, n, p);
    return DsDone(L);
}

struct DsNamedFunction {
    const char* name;
    lua_CFunction function;
};

// The order here is the order in which the functions are appended. The size has to match the
// number of rows: a larger one would compile but leave entries with a null name, which the search
// below cannot take.
constexpr std::array<DsNamedFunction, 19> kDsDataFunctions{{
    {"EnableRadius", DsEnableRadius},
    {"SetParticleNumber", DsSetParticleNumber},
    {"SetTime", DsSetTime},
    {"SetDataType", DsSetDataType},
    {"SetDataRadius", DsSetDataRadius},
    {"SetDataValue1", DsSetDataValue1},
    {"SetDataColorRGBA", DsSetDataColorRGBA},
    {"SetDataID", DsSetDataID},
    {"SetDataPosition", DsSetDataPosition},
    {"SetDataVelocity", DsSetDataVelocity},
    {"GetObjectInfo", DsGetObjectInfo},
    {"GetDataPosition", DsGetDataPosition},
    {"GetDataVelocity", DsGetDataVelocity},
    {"GetDataType", DsGetDataType},
    {"GetDataRadius", DsGetDataRadius},
    {"GetDataValue1", DsGetDataValue1},
    {"GetDataColorRGBA", DsGetDataColorRGBA},
    {"GetDataID", DsGetDataID},
    {"CallUserDefinedFunction", DsCallUserDefinedFunction},
}};

}  // namespace

void AddLuaDataFunctions(std::vector<luaL_Reg>& functions, const std::string& text) {
    for (const DsNamedFunction& entry : kDsDataFunctions) {
        // This is a plain substring search, so a name inside a script comment also counts. A name
        // that the script puts together at run time is not found, and its function is then absent
        // from the list.
        if (text.find(entry.name) != std::string::npos) functions.push_back({entry.name, entry.function});
    }
}
