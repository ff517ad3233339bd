#pragma once
// What the per-particle benchmarks share: a millisecond clock, random positions and the
// machine's load, reported beside each figure.
#include <chrono>
#include <cstdint>
#include <cstdlib>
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

// The one-minute load average (0 when the system gives none).
inline double LoadAverage() {
    double load[1] = {0.0};
    return getloadavg(load, 1) == 1 ? load[0] : 0.0;
}

}  // namespace benchparticles
