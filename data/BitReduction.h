#pragma once
// Bit reduction: clearing low mantissa bits of the stored floats of a snapshot after it has
// been read, so that the values pack better. A setting of n bits becomes a mask that clears
// the lowest 4, 8, 12, 16 or 20 bits.
#include <cstdint>

class SnapData_cls;

// The loader's bit-reduction items, captured when a reader starts.
struct BitReductionSettings {
    bool enabled = false;           // "LoaderBitReduction="
    std::int32_t positions = 8;     // "LoaderBitReductionXYZ="
    std::int32_t velocities = 0;    // "LoaderBitReductionVXVYVZ="
    std::int32_t radius = 8;        // "LoaderBitReductionR="
    std::int32_t value1 = 8;        // "LoaderBitReductionValue1="
};

// The mask for a setting: 0 keeps every bit; 1 to 4 (and below 0) clear 4 bits, 5 to 8
// clear 8, 9 to 12 clear 12, 13 to 16 clear 16, above 16 clear 20.
std::uint32_t BitReductionMask(std::int32_t bits);

// Applies the mask to every element of a float array (bit patterns, not values).
void ReduceFloatBits(float* values, std::int64_t count, std::uint32_t mask);

// Applies bit reduction to one snapshot: positions, velocities, radii and value1, each
// where the array exists and its setting is not 0. Nothing when disabled.
void ReduceBits(SnapData_cls& snapshot, const BitReductionSettings& settings);
