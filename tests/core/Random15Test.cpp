#include <gtest/gtest.h>

#include <vector>

#include "core/Random15.h"

namespace {

// The classic 15-bit sequence: the start-up's random table and everything else seeded
// with it come out the same in every run and on every machine.
TEST(Random15, UnseededSequenceIsFixed) {
    Random15 random;
    const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(random.Next(), value);
}

TEST(Random15, StaysInRangeAndSeedsIndependently) {
    Random15 a(12345);
    Random15 b(12345);
    Random15 other;
    bool differs = false;
    for (int i = 0; i < 100000; ++i) {
        const int value = a.Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Random15::kMax);
        ASSERT_EQ(value, b.Next());
        differs = differs || value != other.Next();
    }
    EXPECT_TRUE(differs);
}

}  // namespace
