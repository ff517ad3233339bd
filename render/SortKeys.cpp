#include "render/SortKeys.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "core/ParallelFor.h"
#include "core/Random15.h"
#include "core/ThreadCount.h"

namespace {

constexpr std::int32_t kOnePreparerBelow = 100000;
constexpr std::int32_t kTwoPreparersBelow = 1000000;
constexpr std::int32_t kInsertionSortUpTo = 32;
constexpr int kRadixBits = 8;
constexpr int kRadixBuckets = 1 << kRadixBits;
constexpr int kRadixPasses = 32 / kRadixBits;

// The key's bits in an order that compares like the floats (a total order: -0 before +0,
// NaN with the sign bit clear after +infinity).
inline std::uint32_t OrderedKeyBits(float key) {
    std::uint32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

bool HasIds(const SortKeyInput& input) { return input.ids != nullptr || input.longIds != nullptr; }

bool IdChosen(const SortKeyInput& input, std::int64_t i, std::int64_t k) {
    const std::int64_t id = input.longIds ? input.longIds[i] : input.ids[i];
    return id % k == 0;
}

// The depth key of particle i; descending keys are the negated ascending ones.
inline float DepthKey(const SortKeyInput& input, std::int64_t i, float sign) {
    const float* p = input.positions + 3 * i;
    float sum = 0.0f;
    if (input.keyMode == 0) {
        for (int a = 0; a < 3; ++a) {
            const float d = (p[a] - input.eye[a]) * input.scale[a];
            sum += d * d;
        }
    } else {
        for (int a = 0; a < 3; ++a) sum += p[a] * input.direction[a] * input.scale[a];
    }
    return sign * sum;
}

inline std::uint8_t ClassOf(const SortKeyInput& input, std::int64_t i) {
    return input.classes ? input.classes[i] : std::uint8_t{0};
}

void InsertionSort(SortKey* keys, std::int32_t n) {
    for (std::int32_t i = 1; i < n; ++i) {
        const SortKey record = keys[i];
        const std::uint32_t bits = OrderedKeyBits(record.key);
        std::int32_t j = i;
        while (j > 0 && OrderedKeyBits(keys[j - 1].key) > bits) {
            keys[j] = keys[j - 1];
            --j;
        }
        keys[j] = record;
    }
}

// Least significant digit first, each pass stable: the shares of the workers are counted
// per digit, then each worker moves its share's records to the places its counts give.
void RadixSort(SortKey* keys, std::int32_t n, SortScratch* scratch, std::int32_t workers) {
    if (n <= kInsertionSortUpTo) {
        InsertionSort(keys, n);
        return;
    }
    SortScratch own;
    SortScratch& holder = scratch ? *scratch : own;
    SortKey* source = keys;
    SortKey* target = holder.Reserve(n);
    workers = std::max<std::int32_t>(1, workers);
    using Histogram = std::array<std::int64_t, kRadixBuckets>;
    std::vector<Histogram> counts(static_cast<std::size_t>(workers));
    for (int pass = 0; pass < kRadixPasses; ++pass) {
        const int shift = pass * kRadixBits;
        RunWorkers(workers, [&](int w) {
            const WorkerItemRange range = ItemRangeOfWorker(n, workers, w);
            Histogram& h = counts[static_cast<std::size_t>(w)];
            h.fill(0);
            for (std::int64_t i = range.begin; i < range.end; ++i) {
                ++h[(OrderedKeyBits(source[i].key) >> shift) & (kRadixBuckets - 1)];
            }
        });
        // A digit every record shares orders nothing: skip the pass.
        bool oneDigit = false;
        for (int b = 0; b < kRadixBuckets && !oneDigit; ++b) {
            std::int64_t total = 0;
            for (const Histogram& h : counts) total += h[static_cast<std::size_t>(b)];
            if (total == n) oneDigit = true;
        }
        if (oneDigit) continue;
        std::int64_t place = 0;
        for (int b = 0; b < kRadixBuckets; ++b) {
            for (Histogram& h : counts) {
                const std::int64_t c = h[static_cast<std::size_t>(b)];
                h[static_cast<std::size_t>(b)] = place;
                place += c;
            }
        }
        RunWorkers(workers, [&](int w) {
            const WorkerItemRange range = ItemRangeOfWorker(n, workers, w);
            Histogram& next = counts[static_cast<std::size_t>(w)];
            for (std::int64_t i = range.begin; i < range.end; ++i) {
                const SortKey& record = source[i];
                target[next[(OrderedKeyBits(record.key) >> shift) & (kRadixBuckets - 1)]++] = record;
            }
        });
        std::swap(source, target);
    }
    if (source != keys) {
        RunWorkers(workers, [&](int w) {
            const WorkerItemRange range = ItemRangeOfWorker(n, workers, w);
            std::copy(source + range.begin, source + range.end, keys + range.begin);
        });
    }
}

}  // namespace

std::unique_ptr<SortKey[]> AllocateSortKeys(std::int32_t capacity) {
    const std::int32_t n = std::max<std::int32_t>(0, capacity);
    std::unique_ptr<SortKey[]> keys(new SortKey[static_cast<std::size_t>(n)]);
    for (std::int32_t i = 0; i < n; ++i) keys[i] = SortKey{0, 0.0f, kFullSortWeight};
    return keys;
}

std::int32_t SortKeyCapacity(std::int32_t count, std::int32_t downSizing, bool byId) {
    if (count < 0) count = 0;
    return byId ? count : count / SortStep(downSizing) + 1;
}

SortKey* SortScratch::Reserve(std::int32_t n) {
    if (!records || capacity < n) {
        records.reset(new SortKey[static_cast<std::size_t>(n)]);
        capacity = n;
    }
    return records.get();
}

std::int32_t PrepareSortKeysById(SortKey* keys, const SortKeyInput& input) {
    const std::int64_t k = SortStep(input.downSizing);
    if (!HasIds(input)) return MakeSortIndexList(keys, input);
    const float sign = input.sortOrder == SORT_DESCENDING ? -1.0f : 1.0f;
    std::int32_t written = 0;
    for (std::int64_t i = 0; i < input.count; ++i) {
        if (!IdChosen(input, i, k)) continue;
        const float key = input.sortOrder == SORT_BY_TYPE ? static_cast<float>(ClassOf(input, i))
                                                          : DepthKey(input, i, sign);
        keys[written++] = SortKey{static_cast<std::int32_t>(i), key, kFullSortWeight};
    }
    return written;
}

std::int32_t PrepareSortKeys(SortKey* keys, const SortKeyInput& input) {
    if (input.idMode == 1) return PrepareSortKeysById(keys, input);
    const std::int64_t k = SortStep(input.downSizing);
    const std::int64_t count = std::max<std::int32_t>(0, input.count);
    if (input.sortOrder == SORT_BY_TYPE) {
        std::int32_t written = 0;
        for (std::int64_t i = 0; i < count; i += k) {
            keys[written++] = SortKey{static_cast<std::int32_t>(i), static_cast<float>(ClassOf(input, i)),
                                      kFullSortWeight};
        }
        return written;
    }
    const float sign = input.sortOrder == SORT_DESCENDING ? -1.0f : 1.0f;
    const int workers = count < kOnePreparerBelow ? 1 : count < kTwoPreparersBelow ? 2 : 4;
    RunWorkers(workers, [&](int w) {
        const std::int64_t lower = (w * count / workers) / k * k;
        const std::int64_t upper = ((w + 1) * count / workers) / k * k;
        SortKey* out = keys + lower / k;
        for (std::int64_t i = lower; i < upper; i += k) {
            *out++ = SortKey{static_cast<std::int32_t>(i), DepthKey(input, i, sign), kFullSortWeight};
        }
    });
    const std::int32_t written = static_cast<std::int32_t>(count / k);
    keys[written] = SortKey{0, kSortEndMarkerKey, kFullSortWeight};
    return written;
}

std::int32_t MakeSortIndexList(SortKey* keys, const SortKeyInput& input) {
    const std::int64_t k = SortStep(input.downSizing);
    const bool byId = input.idMode == 1 && HasIds(input);
    std::int32_t written = 0;
    for (std::int64_t i = 0; i < input.count; i += byId ? 1 : k) {
        if (byId && !IdChosen(input, i, k)) continue;
        keys[written++] = SortKey{static_cast<std::int32_t>(i), 0.0f, kFullSortWeight};
    }
    return written;
}

void ShuffleSortKeys(SortKey* keys, std::int32_t count, Random15& random) {
    for (std::int32_t i = 0; i < count; ++i) {
        const double r = static_cast<double>(random.Next()) / Random15::kMax;
        std::int32_t j = static_cast<std::int32_t>(r * count);
        if (j > count - 1) j = count - 1;
        std::swap(keys[i].index, keys[j].index);
    }
}

void SortKeysParallel(SortKey* keys, std::int32_t n, SortScratch* scratch) {
    RadixSort(keys, n, scratch, std::max<std::int32_t>(2, WorkersForItems(n)));
}

void SortKeysSequential(SortKey* keys, std::int32_t n, SortScratch* scratch) { RadixSort(keys, n, scratch, 1); }

bool SortKeysForDraw(SortKey* keys, std::int32_t n, SortScratch* scratch) {
    if (n > kParallelSortThreshold) {
        SortKeysParallel(keys, n, scratch);
        return true;
    }
    SortKeysSequential(keys, n, scratch);
    return false;
}
