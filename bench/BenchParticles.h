#pragma once
// What the per-particle benchmarks share: a millisecond clock and random positions.
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace benchparticles {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Three coordinates a particle, uniform in -10 .. 10.
inline std::vector<float> RandomPositions(std::int64_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    std::vector<float> positions(static_cast<std::size_t>(3 * n));
    for (float& p : positions) p = u(random);
    return positions;
}

}  // namespace benchparticles
