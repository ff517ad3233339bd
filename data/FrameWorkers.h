#pragma once
// Splits a frame pass over contiguous blocks, one worker each, by the shared thread-count
// rule (core/ParallelFor.h), and waits for them.
#include <cstdint>
#include <utility>

#include "core/ParallelFor.h"

// fn(first, end, worker) for each block of [0, items).
template <typename Fn>
void RunFrameWorkers(std::int64_t items, Fn&& fn) {
    ParallelFor(items, WorkersForItems, std::forward<Fn>(fn));
}

// The first index of a block that a pass with stride s visits: the first multiple of s not
// below `first`.
inline std::int64_t FirstStrideIndex(std::int64_t first, std::int64_t stride) {
    return stride <= 1 ? first : (first + stride - 1) / stride * stride;
}

// A new array of n zeros that delete[] frees (NewFilledOnWorkers): a frame's arrays are fresh
// memory, hundreds of MB for a large snapshot.
template <typename T>
T* NewZeroedOnWorkers(std::int64_t n) {
    return NewFilledOnWorkers(n, T{}).release();
}
