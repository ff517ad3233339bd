/*
 * Checks the cast that brings a floating or wider integer value into an integer type: the fraction
 * is dropped, a value out of range becomes the nearest end of the type, and NaN becomes 0. Each
 * row of the table sends one double to three target types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/SaturatingCast.h"

namespace {

TEST(SaturatingCast, TruncatesTowardZeroAndHoldsTheEnds) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::int32_t int32;
        long long int64;
        std::uint8_t byte;
    };
    const long long kMax64 = std::numeric_limits<long long>::max();
    const long long kMin64 = std::numeric_limits<long long>::min();
    // The same value can fit one type and not another: 3e9 passes unchanged into 64 bits but stops
    // at INT32_MAX and at 255. 9.3e18 is just above the 64-bit maximum of about 9.22e18.
    for (const Case& c : {Case{2.9, 2, 2, 2}, Case{-2.9, -2, -2, 0}, Case{kNaN, 0, 0, 0},
                          Case{3e9, INT32_MAX, 3000000000LL, 255}, Case{-3e9, INT32_MIN, -3000000000LL, 0},
                          Case{kInf, INT32_MAX, kMax64, 255}, Case{-kInf, INT32_MIN, kMin64, 0},
                          Case{9.3e18, INT32_MAX, kMax64, 255}, Case{-9.3e18, INT32_MIN, kMin64, 0}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SaturatingCast<std::int32_t>(c.value), c.int32);
        EXPECT_EQ(SaturatingCast<long long>(c.value), c.int64);
        EXPECT_EQ(SaturatingCast<std::uint8_t>(c.value), c.byte);
    }
    EXPECT_EQ(SaturatingCast<std::int32_t>(5000000000LL), INT32_MAX);
    EXPECT_EQ(SaturatingCast<std::int32_t>(-5000000000LL), INT32_MIN);
    // A negative value stops at 0 and does not wrap round to UINT32_MAX.
    EXPECT_EQ(SaturatingCast<std::uint32_t>(-1LL), 0u);
    EXPECT_EQ(SaturatingCast<std::uint32_t>(5000000000LL), UINT32_MAX);
    // Must stay exact; a detour through double would round it up to 2 to the power of 63.
    EXPECT_EQ(SaturatingCast<std::uint64_t>(kMax64), static_cast<std::uint64_t>(kMax64));
    EXPECT_EQ(SaturatingCast<std::int32_t>(-7LL), -7);
}

}  // namespace
