/*
 * Gives Lua scripts read access to particle frames, published poses and analytics values, and
 * chooses which functions a script's text receives. The current and next variants share the same
 * helpers and differ in the frame pointer and pose registry they pass on. A getter reads its
 * arguments, empties the Lua stack, pushes numbers and returns how many there are; returning 0
 * means no value. InstallLuaFunctionProviders must run before workers ask for lists: it builds one
 * list per combination of names and registers the functions that look them up by searching the
 * script's text.
 */
#include "scripting/LuaReadFunctions.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/FileSequence.h"
#include "data/SnapFrame.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "params/ParamGroup.h"
#include "render/ParticleExprStates.h"
#include "scripting/LuaArgs.h"
#include "scripting/LuaObjectInfo.h"
#include "scripting/LuaTable.h"

namespace {

// The particle of argument 1 in the frame, or null (no frame, index out of range); the
// stack is emptied either way.
const SnapFrame_cls* FrameParticle(lua_State* L, const std::atomic<SnapFrame_cls*>& source, std::int32_t& i) {
    // Read before the stack is emptied. The conversion cuts fractions and turns a missing argument
    // into 0: 2.7 means particle 2, and a call without an index means particle 0.
    i = luaargs::Int32(L, 1);
    lua_settop(L, 0);
    // Loaded once, so the test against Count and the caller's array reads concern the same frame
    // even if the pointer is exchanged meanwhile.
    const SnapFrame_cls* frame = source.load(std::memory_order_acquire);
    if (!frame || i < 0 || i >= frame->Count) return nullptr;
    return frame;
}

int PushPosition(lua_State* L, const std::atomic<SnapFrame_cls*>& source) {
    std::int32_t i = 0;
    const SnapFrame_cls* frame = FrameParticle(L, source, i);
    // Without a position array the script gets no values at all, unlike the other getters, which
    // fall back to a default.
    if (!frame || !frame->Positions) return 0;
    // Three floats per particle, x, y, z in a row. The index is widened first because 3 * i can
    // exceed 32 bits: particle 800,000,000 starts at float 2,400,000,000, above the limit of
    // 2,147,483,647.
    const float* p = frame->Positions + 3 * static_cast<std::int64_t>(i);
    lua_pushnumber(L, p[0]);
    lua_pushnumber(L, p[1]);
    lua_pushnumber(L, p[2]);
    return 3;
}

// Data without velocities (step interpolation) stands still.
int PushVelocity(lua_State* L, const std::atomic<SnapFrame_cls*>& source) {
    std::int32_t i = 0;
    const SnapFrame_cls* frame = FrameParticle(L, source, i);
    if (!frame) return 0;
    // Only a missing frame or a bad index gives no results; a valid particle gives three numbers
    // in any case, so a script can calculate with them unchecked.
    const float* v = frame->Velocities ? frame->Velocities + 3 * static_cast<std::int64_t>(i) : nullptr;
    lua_pushnumber(L, v ? v[0] : 0.0f);
    lua_pushnumber(L, v ? v[1] : 0.0f);
    lua_pushnumber(L, v ? v[2] : 0.0f);
    return 3;
}

// One number of the particle: `value` gives it, also where the frame lacks the array.
using ParticleValue = double (*)(const SnapFrame_cls& frame, std::int32_t i);

// Does the checks common to the single-number getters, so the functions passed as `value` can
// index their arrays without testing i again.
int PushOne(lua_State* L, const std::atomic<SnapFrame_cls*>& source, ParticleValue value) {
    std::int32_t i = 0;
    const SnapFrame_cls* frame = FrameParticle(L, source, i);
    if (!frame) return 0;
    lua_pushnumber(L, value(*frame, i));
    return 1;
}

// These helpers decide what a frame without the array reports: 0 for type, radius and value1. The
// test belongs here since PushOne doesn't know which array is read.
double TypeOf(const SnapFrame_cls& f, std::int32_t i) { return f.Types ? f.Types[i] : 0; }
double RadiusOf(const SnapFrame_cls& f, std::int32_t i) { return f.Radius ? f.Radius[i] : 0.0f; }
double Value1Of(const SnapFrame_cls& f, std::int32_t i) { return f.Value1 ? f.Value1[i] : 0.0f; }
// The index itself where the frame has no ids.
double IdOf(const SnapFrame_cls& f, std::int32_t i) { return f.Ids ? f.Ids[i] : i; }

int PushType(lua_State* L, const std::atomic<SnapFrame_cls*>& source) { return PushOne(L, source, TypeOf); }
int PushRadius(lua_State* L, const std::atomic<SnapFrame_cls*>& source) { return PushOne(L, source, RadiusOf); }
int PushValue1(lua_State* L, const std::atomic<SnapFrame_cls*>& source) { return PushOne(L, source, Value1Of); }
int PushId(lua_State* L, const std::atomic<SnapFrame_cls*>& source) { return PushOne(L, source, IdOf); }

// A lua_CFunction receives nothing but the Lua state, so each frame source needs its own set of
// functions. The frame pointer is passed by reference and loaded at the call, so a script sees the
// frame that is published then.
int CurrentPosition(lua_State* L) { return PushPosition(L, CurrentSnapFrame); }
int CurrentVelocity(lua_State* L) { return PushVelocity(L, CurrentSnapFrame); }
int CurrentType(lua_State* L) { return PushType(L, CurrentSnapFrame); }
int CurrentRadius(lua_State* L) { return PushRadius(L, CurrentSnapFrame); }
int CurrentValue1(lua_State* L) { return PushValue1(L, CurrentSnapFrame); }
int CurrentId(lua_State* L) { return PushId(L, CurrentSnapFrame); }
int NextPosition(lua_State* L) { return PushPosition(L, NextSnapFrame); }
int NextVelocity(lua_State* L) { return PushVelocity(L, NextSnapFrame); }
int NextType(lua_State* L) { return PushType(L, NextSnapFrame); }
int NextRadius(lua_State* L) { return PushRadius(L, NextSnapFrame); }
int NextValue1(lua_State* L) { return PushValue1(L, NextSnapFrame); }
int NextId(lua_State* L) { return PushId(L, NextSnapFrame); }

// The getters of one frame source, grouped so that ObjectInfo can serve both frames with the same
// code.
struct ParticleGetters {
    lua_CFunction position, velocity, type, radius, value1, id;
};
// Filled by position: the order must follow the member declaration. All members have the same
// type, so the compiler would accept two swapped entries.
constexpr ParticleGetters kCurrentGetters{CurrentPosition, CurrentVelocity, CurrentType,
                                          CurrentRadius,   CurrentValue1,   CurrentId};
constexpr ParticleGetters kNextGetters{NextPosition, NextVelocity, NextType, NextRadius, NextValue1, NextId};

std::string TextArgument(lua_State* L, int arg) {
    std::size_t length = 0;
    // Only strings and numbers are read; nil, tables and the rest give an empty string.
    // lua_tolstring turns a number into a string in its stack slot. The result is copied because
    // the callers empty the stack, after which Lua may collect the original.
    const char* text = lua_type(L, arg) == LUA_TSTRING || lua_type(L, arg) == LUA_TNUMBER
                           ? lua_tolstring(L, arg, &length)
                           : nullptr;
    return text ? std::string(text, length) : std::string();
}

int PushVector(lua_State* L, const double v[3]) {
    lua_pushnumber(L, v[0]);
    lua_pushnumber(L, v[1]);
    lua_pushnumber(L, v[2]);
    return 3;
}

// The field of a published pose. "rotation" brings a copy's angles up to date with turn
// counting: readers never write the registry, so repeated reads of a frame agree.
int PushObjectField(lua_State* L, const LuaObjectInfo& info, const std::string& field) {
    const Pose& pose = info.pose;
    if (field == "position") return PushVector(L, pose.position);
    if (field == "direction") return PushVector(L, pose.orientation.direction);
    if (field == "top") return PushVector(L, pose.orientation.up);
    if (field == "right") return PushVector(L, pose.orientation.third);
    if (field == "rotation") {
        Orientation angles = pose.orientation;
        angles.UpdateAngles(true);
        // Scripts receive the angles in the order roll, pitch, heading.
        lua_pushnumber(L, angles.roll);
        lua_pushnumber(L, angles.pitch);
        lua_pushnumber(L, angles.heading);
        return 3;
    }
    // A known object with an unknown field gives no results; the search doesn't go on to the
    // particle fields.
    return 0;
}

// The particle field named, answered by the getter of the same form with the index moved
// to argument 1; null for a field not listed.
lua_CFunction ParticleGetter(const ParticleGetters& getters, const std::string& field) {
    if (field == "position") return getters.position;
    if (field == "velocity") return getters.velocity;
    if (field == "type") return getters.type;
    if (field == "radius") return getters.radius;
    if (field == "value1") return getters.value1;
    if (field == "id") return getters.id;
    return nullptr;
}

using ObjectLookup = std::shared_ptr<const LuaObjectInfo> (*)(const std::string& name);

int ObjectInfo(lua_State* L, ObjectLookup lookup, const ParticleGetters& getters) {
    // Both texts are taken as copies before the stack is rearranged below.
    const std::string name = TextArgument(L, 1);
    const std::string field = TextArgument(L, 2);
    // A published object hides the particle access of its name.
    if (const std::shared_ptr<const LuaObjectInfo> info = lookup(name)) {
        // `info` shares ownership of the whole registry until the function returns, so the pose
        // stays valid if a new registry is published during the read.
        lua_settop(L, 0);
        return PushObjectField(L, *info, field);
    }
    if (name == "particle") {
        if (const lua_CFunction getter = ParticleGetter(getters, field)) {
            // Reshapes the call for the getter. With ("particle", "radius", 7), settop(3) drops
            // extra arguments or fills a missing index with nil, and the two removals leave 7 as
            // argument 1. A nil index then reads as particle 0.
            lua_settop(L, 3);
            lua_remove(L, 1);
            lua_remove(L, 1);
            return getter(L);
        }
    }
    lua_settop(L, 0);
    return 0;
}

// Binds the pose registry and the particle getters of the same frame, so one script call never
// mixes the two frames.
int CurrentObjectInfo(lua_State* L) { return ObjectInfo(L, GetObjectInfo, kCurrentGetters); }
int NextObjectInfo(lua_State* L) { return ObjectInfo(L, GetNextObjectInfo, kNextGetters); }

// Six numbers for "analytics" whether or not an Analytics filter exists: the World list's
// stored values (zero before the lists exist).
int FilterInfo(lua_State* L) {
    const std::string kind = TextArgument(L, 1);
    lua_settop(L, 0);
    if (kind != "analytics") return 0;
    // Starts as six zeros. The copy below stops at the shorter of the two lengths, so too few
    // stored values leave zeros at the end and extra ones are ignored.
    std::array<float, 6> values{};
    if (const FilterCtrl* world = FilterCtrlForKind(FILTER_ANALYTICS)) {
        const std::vector<float> stored = world->GetAnalyticsValues();
        for (std::size_t i = 0; i < values.size() && i < stored.size(); ++i) values[i] = stored[i];
    }
    for (const float value : values) lua_pushnumber(L, value);
    return 6;
}

// `name` is both the text searched for in the script and the key under which the function is
// registered. Lists keep the bare pointer, so it has to be a string literal or live as long.
struct NamedFunction {
    const char* name;
    lua_CFunction function;
};

// The position in this array sets the order in the lists and the bit in ListsByNames. Both the
// builder and the lookup read it from here, so entries can be moved without further changes.
constexpr std::array<NamedFunction, 8> kReadFunctions{{{"GetObjectInfo", CurrentObjectInfo},
                                                      {"GetFilterInfo", FilterInfo},
                                                      {"GetDataPosition", CurrentPosition},
                                                      {"GetDataVelocity", CurrentVelocity},
                                                      {"GetDataType", CurrentType},
                                                      {"GetDataRadius", CurrentRadius},
                                                      {"GetDataValue1", CurrentValue1},
                                                      {"GetDataID", CurrentId}}};
// Uses the same script names as the current-frame table, so one script text works for either
// frame. GetFilterInfo is absent, which shifts the bits of the later names; a mask is therefore
// valid only for its own table.
constexpr std::array<NamedFunction, 7> kNextReadFunctions{{{"GetObjectInfo", NextObjectInfo},
                                                          {"GetDataPosition", NextPosition},
                                                          {"GetDataVelocity", NextVelocity},
                                                          {"GetDataType", NextType},
                                                          {"GetDataRadius", NextRadius},
                                                          {"GetDataValue1", NextValue1},
                                                          {"GetDataID", NextId}}};

template <std::size_t N>
void AddNamed(std::vector<luaL_Reg>& functions, const std::string& text, const std::array<NamedFunction, N>& table) {
    // Adds no closing entry, because the caller may append more functions; closing the list is
    // left to the caller.
    for (const NamedFunction& entry : table) {
        if (text.find(entry.name) != std::string::npos) functions.push_back({entry.name, entry.function});
    }
}

// Every combination of names gets one closed list, built once: the lists outlive the
// compilations that use them and are shared by all threads without a lock.
template <std::size_t N>
class ListsByNames {
public:
    explicit ListsByNames(const std::array<NamedFunction, N>& table) : table_(table) {
        // Each bit of the mask stands for one name: bit 0 for GetTableValue, bit k + 1 for
        // table[k]. Mask 5 is 1 + 4, so in the current-frame table its list holds GetTableValue
        // and GetFilterInfo (k = 1, 2 << 1 = 4).
        for (std::size_t mask = 0; mask < lists_.size(); ++mask) {
            std::vector<luaL_Reg>& list = lists_[mask];
            if (mask & 1u) list.push_back({"GetTableValue", GetTableValue});
            for (std::size_t k = 0; k < N; ++k) {
                if (mask & (std::size_t{2} << k)) list.push_back({table[k].name, table[k].function});
            }
            // Lua's registration functions read up to a null name, so even the list for mask 0
            // needs this entry.
            list.push_back({nullptr, nullptr});
        }
    }
    const luaL_Reg* For(const std::string& text) const {
        // Must assign the bits exactly as the constructor does. A text with GetTableValue and
        // GetDataPosition (k = 2) gives 1 + 8 = 9 in the current-frame table.
        std::size_t mask = text.find("GetTableValue") != std::string::npos ? 1u : 0u;
        for (std::size_t k = 0; k < N; ++k) {
            if (text.find(table_[k].name) != std::string::npos) mask |= std::size_t{2} << k;
        }
        // The vectors don't change after construction, so the pointer stays valid for as long as
        // this object and can be read by several threads at once.
        return lists_[mask].data();
    }

private:
    // Held by reference: the table must outlive this object, as the two constant arrays above do.
    const std::array<NamedFunction, N>& table_;
    // One list for each mask of N + 1 bits: 512 for the eight current-frame names, 256 for the
    // seven of the next frame. The highest mask is 511 or 255, so For can't index past the end.
    std::array<std::vector<luaL_Reg>, (std::size_t{2} << N)> lists_;
};

const ListsByNames<8>& CurrentLists() {
    static const ListsByNames<8> lists(kReadFunctions);
    return lists;
}

const ListsByNames<7>& NextLists() {
    static const ListsByNames<7> lists(kNextReadFunctions);
    return lists;
}

}  // namespace

void AddLuaReadFunctions(std::vector<luaL_Reg>& functions, const std::string& text) {
    AddNamed(functions, text, kReadFunctions);
}

void AddLuaNextReadFunctions(std::vector<luaL_Reg>& functions, const std::string& text) {
    AddNamed(functions, text, kNextReadFunctions);
}

const luaL_Reg* ReadFunctionsFor(const std::string& text) { return CurrentLists().For(text); }

// `currentFrame` must match the frame whose particles are being evaluated, since the script's
// names are the same for both.
const luaL_Reg* ParticleReadFunctionsFor(const std::string& text, bool currentFrame) {
    return currentFrame ? CurrentLists().For(text) : NextLists().For(text);
}

void AddSequenceScriptFunctions(std::vector<luaL_Reg>& functions, const std::string& text) {
    RegisterGetTableValue(functions, text);
}

void InstallLuaFunctionProviders() {
    // Built here, on the GUI thread, before any worker asks.
    CurrentLists();
    NextLists();
    // Registered after both lists exist, so the lookups find them complete. The first two
    // providers return finished lists; the file sequence hook appends to the caller's vector
    // instead.
    SetExpressionFunctionProvider(ReadFunctionsFor);
    SetParticleExprFunctionProvider(ParticleReadFunctionsFor);
    FileSequence_cls::SetScriptFunctionHook(AddSequenceScriptFunctions);
}
