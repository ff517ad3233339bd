/*
 * Advances a wrapping 32-bit state; from seed 1 the first result is 41.
 */
#include "core/Random15.h"

int Random15::Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7fffu);
}
