#pragma once
// The draw-order records every particle draw path walks, and the work that makes them:
// the selection of every k-th particle (or of the particles whose id is a multiple of k),
// the depth keys, the sort and the shuffle. Display-free; the keys of large frames are
// prepared and sorted on the shared worker pool (core/ParallelFor.h).
#include <cstdint>
#include <memory>

class Random15;

// One draw-order record: the particle's index into the frame arrays, its depth key and its
// visibility weight (4096 = 1.0).
struct SortKey {
    std::int32_t index;
    float key;
    std::uint16_t weight;
};

constexpr std::uint16_t kFullSortWeight = 4096;
// The key of the record past the last prepared one.
constexpr float kSortEndMarkerKey = 9999.0f;
// Above this many records the sort runs on several workers.
constexpr std::int32_t kParallelSortThreshold = 100000;

// "SortOrder=" values.
enum SortOrderKind : std::uint32_t {
    SORT_NONE = 0,        // "No Sort (fast)"
    SORT_DESCENDING = 1,  // "Zsort (desc.)"
    SORT_ASCENDING = 2,   // "Zsort (asc.)"
    SORT_BY_TYPE = 3,     // "Sort by type"
    SORT_RANDOM = 4,      // "Random"
};

// A new array of `capacity` records, every weight 4096 and every index and key 0.
std::unique_ptr<SortKey[]> AllocateSortKeys(std::int32_t capacity);

// "DownSizing=" as a divisor: a value below 1 (only a damaged file gives one) counts as 1.
inline std::int32_t SortStep(std::int32_t downSizing) { return downSizing < 1 ? 1 : downSizing; }

// Records needed for a frame of `count` particles: every particle when ids choose them,
// else count div k and one spare.
std::int32_t SortKeyCapacity(std::int32_t count, std::int32_t downSizing, bool byId);

// What the key preparation reads of a frame and a view.
struct SortKeyInput {
    std::int32_t count = 0;
    std::int32_t downSizing = 1;
    const float* positions = nullptr;   // three per particle
    const std::uint8_t* classes = nullptr;
    const std::int32_t* ids = nullptr;  // either id array may be absent
    const std::int64_t* longIds = nullptr;
    float eye[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
    float scale[3] = {1, 1, 1};  // the data box scale per axis
    std::uint32_t sortOrder = SORT_DESCENDING;
    std::int32_t keyMode = 1;  // 0 squared distance to the eye, 1 projection on the direction
    std::int32_t idMode = 0;   // 1: particles chosen by id
};

// The records for sort orders 1 to 3; returns how many were written. Orders 1 and 2 write
// count div k records (on 1, 2 or 4 workers by the count) and the end marker after them.
std::int32_t PrepareSortKeys(SortKey* keys, const SortKeyInput& input);
// The records of the particles whose id (64-bit when present) is a multiple of k, in index
// order; returns their number.
std::int32_t PrepareSortKeysById(SortKey* keys, const SortKeyInput& input);
// The unsorted list: the particles chosen by id, or 0, k, 2k, ... below the count; returns
// its length.
std::int32_t MakeSortIndexList(SortKey* keys, const SortKeyInput& input);
// Swaps every record's index with the one at a random place of the list.
void ShuffleSortKeys(SortKey* keys, std::int32_t count, Random15& random);

// The second array a sort moves the records through, kept by its owner from one sort to
// the next: fresh memory is slow to write the first time.
struct SortScratch {
    std::unique_ptr<SortKey[]> records;
    std::int32_t capacity = 0;
    SortKey* Reserve(std::int32_t n);
};

// The check a sort makes on the calling thread between its passes (and between stretches of
// its last one): true stops the sort, its records left in no useful order. Null: none.
using SortStopCheck = bool (*)();

// Sorts n records ascending by key on several workers (by the keys' bits: -0 before +0,
// NaN after +infinity). Equal keys keep their order, so the result is exact
// and always a permutation of the input. Without a scratch holder, one is made for the call.
void SortKeysParallel(SortKey* keys, std::int32_t n, SortScratch* scratch = nullptr, SortStopCheck stop = nullptr);
// The same order on the calling thread.
void SortKeysSequential(SortKey* keys, std::int32_t n, SortScratch* scratch = nullptr, SortStopCheck stop = nullptr);
// The sort of the draw paths: parallel above kParallelSortThreshold records. Returns true
// when it ran in parallel.
bool SortKeysForDraw(SortKey* keys, std::int32_t n, SortScratch* scratch = nullptr, SortStopCheck stop = nullptr);
