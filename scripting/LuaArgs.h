#pragma once
// Reading the arguments of the C functions offered to scripts. A C function never raises a
// Lua error, so a bad argument reads as a harmless value: a missing or non-numeric value
// and NaN give 0, and a number beyond an integer's range is clamped into it before it is
// truncated toward zero (converting an out-of-range double is undefined in C++).
#include <cmath>
#include <cstdint>
#include <limits>

extern "C" {
#include <lua.h>
}

namespace luaargs {

// The argument as a number; 0 when it is missing, not a number or NaN.
inline double Number(lua_State* L, int arg) {
    int isNumber = 0;
    const double value = static_cast<double>(lua_tonumberx(L, arg, &isNumber));
    return isNumber && !std::isnan(value) ? value : 0.0;
}

// A value clamped into the integer type's range and truncated toward zero; NaN gives 0.
template <typename Int>
Int ClampTruncate(double value) {
    // Both bounds are powers of two, so exact as doubles.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double beyond = -low;
    if (std::isnan(value)) return 0;
    if (value <= low) return std::numeric_limits<Int>::min();
    if (value >= beyond) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

inline std::int32_t Int32(lua_State* L, int arg) { return ClampTruncate<std::int32_t>(Number(L, arg)); }
inline std::int64_t Int64(lua_State* L, int arg) { return ClampTruncate<std::int64_t>(Number(L, arg)); }

}  // namespace luaargs
