/*
 * Shrinks the information in a snapshot's float arrays in place: each nonzero setting picks a
 * mask, which is then ANDed into the bit pattern of every element.
 */
#include "data/BitReduction.h"

#include <cstring>

#include "data/SnapData.h"

std::uint32_t BitReductionMask(std::int32_t bits) {
    if (bits == 0) return 0xFFFFFFFFu;
    if (bits <= 4) return 0xFFFFFFF0u;
    if (bits <= 8) return 0xFFFFFF00u;
    if (bits <= 12) return 0xFFFFF000u;
    if (bits <= 16) return 0xFFFF0000u;
    // Even this widest mask clears 20 of the 23 mantissa bits, so sign and exponent survive and a
    // finite value only moves toward zero: 1.999 becomes 1.875.
    return 0xFFF00000u;
}

void ReduceFloatBits(float* values, std::int64_t count, std::uint32_t mask) {
    if (!values || count <= 0 || mask == 0xFFFFFFFFu) return;
    for (std::int64_t i = 0; i < count; ++i) {
        std::uint32_t pattern;
        std::memcpy(&pattern, &values[i], sizeof pattern);
        pattern &= mask;
        std::memcpy(&values[i], &pattern, sizeof pattern);
    }
}

void ReduceBits(SnapData_cls& snapshot, const BitReductionSettings& settings) {
    if (!settings.enabled || snapshot.Count <= 0) return;
    // Positions and velocities hold three floats per particle, radius and value1 one, hence the
    // two lengths below.
    const std::int64_t n = snapshot.Count;
    // A snapshot whose positions come from the external file has no position array.
    if (settings.positions != 0) ReduceFloatBits(snapshot.Positions.get(), n * 3, BitReductionMask(settings.positions));
    if (settings.velocities != 0) ReduceFloatBits(snapshot.Velocities.get(), n * 3, BitReductionMask(settings.velocities));
    if (settings.radius != 0) ReduceFloatBits(snapshot.Radius.get(), n, BitReductionMask(settings.radius));
    if (settings.value1 != 0) ReduceFloatBits(snapshot.Value1.get(), n, BitReductionMask(settings.value1));
}
