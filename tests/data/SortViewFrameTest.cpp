#include <gtest/gtest.h>

#include <cmath>

#include "data/DataSequence.h"

namespace {

double Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// The depth sort reads these vectors for every particle: they must be unit length, at right
// angles and finite for every eye, including the two the plain formulas divide by zero on.
TEST(SortViewFrame, FiniteOrthonormalForEveryEye) {
    const float eyes[][3] = {
        {0, 0, 10}, {0, 0, -3}, {0, 0, 0}, {5, 0, 0}, {1, 2, 3}, {-4, 1e-7f, 2}, {1e30f, 1e30f, 1e30f},
    };
    for (const auto& eye : eyes) {
        SCOPED_TRACE(testing::Message() << eye[0] << " " << eye[1] << " " << eye[2]);
        const SortViewFrame frame = EyeSortViewFrame(eye);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(std::isfinite(frame.direction[i]));
            ASSERT_TRUE(std::isfinite(frame.up[i]));
        }
        EXPECT_NEAR(Dot(frame.direction, frame.direction), 1.0, 1e-5);
        EXPECT_NEAR(Dot(frame.up, frame.up), 1.0, 1e-5);
        EXPECT_NEAR(Dot(frame.direction, frame.up), 0.0, 1e-5);
    }
}

TEST(SortViewFrame, LooksTowardsTheOriginWithZUp) {
    const float eye[3] = {3, 0, 4};
    const SortViewFrame frame = EyeSortViewFrame(eye);
    EXPECT_NEAR(frame.direction[0], -0.6, 1e-6);
    EXPECT_NEAR(frame.direction[2], -0.8, 1e-6);
    EXPECT_NEAR(frame.up[0], -0.8, 1e-6);   // (0,0,1) made orthogonal to the direction
    EXPECT_NEAR(frame.up[2], 0.6, 1e-6);
}
