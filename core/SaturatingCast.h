#pragma once
// Numbers from files, scripts and calculators into a narrower integer type: floating
// values are truncated toward zero, everything is held inside the target's range, and NaN
// gives 0, so no conversion is ever undefined.
#include <limits>
#include <type_traits>

template <typename T, typename From>
constexpr T SaturatingCast(From value) {
    static_assert(std::is_integral_v<T>, "integer targets only");
    constexpr T kMin = std::numeric_limits<T>::min();
    constexpr T kMax = std::numeric_limits<T>::max();
    if constexpr (std::is_floating_point_v<From>) {
        if (value != value) return 0;
        if (value >= static_cast<From>(kMax)) return kMax;
        if (value <= static_cast<From>(kMin)) return kMin;
        return static_cast<T>(value);
    } else {
        static_assert(std::is_signed_v<From>, "signed integer or floating sources");
        const long long x = value;
        if (x < 0 && (std::is_unsigned_v<T> || x < static_cast<long long>(kMin))) return kMin;
        if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(long long)) {
            if (x > static_cast<long long>(kMax)) return kMax;
        }
        return static_cast<T>(x);
    }
}
