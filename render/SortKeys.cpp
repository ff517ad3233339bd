#include "render/SortKeys.h"

#include <algorithm>
#include <array>
#include <atomic>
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
// Buckets of the distribution pass: n / 64, within these bounds. Keys are spread by their
// bits, so a binade of values gets the same share of buckets as any other; most keys of a
// frame fall into a few binades.
constexpr std::uint32_t kFewestBuckets = 256;
constexpr std::uint32_t kMostBuckets = 65536;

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

// Sorts the m records of one bucket stably by the bits below `shift` of (key bits - low),
// which are all that differ inside it, and writes them to `out`: least significant byte
// first, between the bucket and `buffer`, passes whose byte every record shares skipped.
void SortBucket(SortKey* first, std::int32_t m, std::uint32_t low, int shift, std::vector<SortKey>& buffer,
                SortKey* out) {
    if (m <= kInsertionSortUpTo) {
        InsertionSort(first, m);
        std::copy(first, first + m, out);
        return;
    }
    // A bucket of one key value (a few distinct keys fill their buckets alone) is in order.
    const std::uint32_t firstBits = OrderedKeyBits(first[0].key);
    bool oneValue = true;
    for (std::int32_t i = 1; i < m; ++i) oneValue &= OrderedKeyBits(first[i].key) == firstBits;
    if (oneValue) {
        std::copy(first, first + m, out);
        return;
    }
    if (buffer.size() < static_cast<std::size_t>(m)) buffer.resize(static_cast<std::size_t>(m));
    SortKey* source = first;
    SortKey* target = buffer.data();
    for (int lowBit = 0; lowBit < shift; lowBit += 8) {
        std::array<std::int32_t, 256> count{};
        for (std::int32_t i = 0; i < m; ++i) ++count[((OrderedKeyBits(source[i].key) - low) >> lowBit) & 255u];
        if (std::find(count.begin(), count.end(), m) != count.end()) continue;
        std::int32_t place = 0;
        for (std::int32_t& c : count) {
            const std::int32_t here = c;
            c = place;
            place += here;
        }
        for (std::int32_t i = 0; i < m; ++i) {
            target[count[((OrderedKeyBits(source[i].key) - low) >> lowBit) & 255u]++] = source[i];
        }
        std::swap(source, target);
    }
    std::copy(source, source + m, out);
}

// One stable distribution pass by the leading bits that differ among the keys, then each
// bucket, small enough to stay in cache for spread keys, sorted stably in place. The workers count and move contiguous shares; the buckets
// are handed out one at a time.
void BucketSort(SortKey* keys, std::int32_t n, SortScratch* scratch, std::int32_t workers, SortStopCheck stop) {
    if (n <= kInsertionSortUpTo) {
        InsertionSort(keys, n);
        return;
    }
    workers = std::max<std::int32_t>(1, workers);
    // The keys' range, and whether they are in order already (each share compared with the
    // record before it too): then there is nothing to move.
    struct Range {
        std::uint32_t low = ~0u, high = 0;
        bool ascending = true;
    };
    std::vector<Range> ranges(static_cast<std::size_t>(workers));
    RunWorkers(workers, [&](int w) {
        const WorkerItemRange share = ItemRangeOfWorker(n, workers, w);
        Range r;
        std::uint32_t previous = share.begin > 0 ? OrderedKeyBits(keys[share.begin - 1].key) : 0u;
        for (std::int64_t i = share.begin; i < share.end; ++i) {
            const std::uint32_t bits = OrderedKeyBits(keys[i].key);
            r.low = std::min(r.low, bits);
            r.high = std::max(r.high, bits);
            r.ascending &= previous <= bits;
            previous = bits;
        }
        ranges[static_cast<std::size_t>(w)] = r;
    });
    if (stop && stop()) return;
    Range all;
    for (const Range& r : ranges) {
        all.low = std::min(all.low, r.low);
        all.high = std::max(all.high, r.high);
        all.ascending = all.ascending && r.ascending;
    }
    if (all.ascending) return;
    std::uint32_t bucketLimit = kFewestBuckets;
    while (bucketLimit < kMostBuckets && bucketLimit < static_cast<std::uint32_t>(n / 64)) bucketLimit *= 2;
    int shift = 0;
    while (((all.high - all.low) >> shift) >= bucketLimit) ++shift;
    const std::uint32_t low = all.low;
    const std::size_t buckets = static_cast<std::size_t>(((all.high - low) >> shift) + 1);
    auto bucketOf = [low, shift](const SortKey& record) {
        return static_cast<std::size_t>((OrderedKeyBits(record.key) - low) >> shift);
    };

    std::vector<std::vector<std::int32_t>> counts(static_cast<std::size_t>(workers),
                                                  std::vector<std::int32_t>(buckets, 0));
    RunWorkers(workers, [&](int w) {
        const WorkerItemRange share = ItemRangeOfWorker(n, workers, w);
        std::vector<std::int32_t>& c = counts[static_cast<std::size_t>(w)];
        for (std::int64_t i = share.begin; i < share.end; ++i) ++c[bucketOf(keys[i])];
    });
    if (stop && stop()) return;
    std::vector<std::int32_t> bucketStart(buckets + 1, 0);
    std::int32_t place = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        bucketStart[b] = place;
        for (std::vector<std::int32_t>& c : counts) {
            const std::int32_t count = c[b];
            c[b] = place;
            place += count;
        }
    }
    bucketStart[buckets] = place;

    SortScratch own;
    SortKey* moved = (scratch ? *scratch : own).Reserve(n);
    RunWorkers(workers, [&](int w) {
        const WorkerItemRange share = ItemRangeOfWorker(n, workers, w);
        std::vector<std::int32_t>& next = counts[static_cast<std::size_t>(w)];
        for (std::int64_t i = share.begin; i < share.end; ++i) moved[next[bucketOf(keys[i])]++] = keys[i];
    });
    if (stop && stop()) return;

    // The buckets are handed out one at a time; the calling thread (worker 0) checks after
    // each of its own (a clock reading while no poll is due) and ends the others' too.
    std::atomic<std::size_t> nextBucket{0};
    std::atomic<bool> stopped{false};
    RunWorkers(workers, [&](int w) {
        std::vector<SortKey> buffer;
        for (std::size_t b = nextBucket++; b < buckets && !stopped; b = nextBucket++) {
            SortBucket(moved + bucketStart[b], bucketStart[b + 1] - bucketStart[b], low, shift, buffer,
                       keys + bucketStart[b]);
            if (w == 0 && stop && stop()) stopped = true;
        }
    });
}

}  // namespace

std::unique_ptr<SortKey[]> AllocateSortKeys(std::int32_t capacity) {
    return NewFilledOnWorkers(std::max<std::int32_t>(0, capacity), SortKey{0, 0.0f, kFullSortWeight});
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

void SortKeysParallel(SortKey* keys, std::int32_t n, SortScratch* scratch, SortStopCheck stop) {
    BucketSort(keys, n, scratch, std::max<std::int32_t>(2, WorkersForItems(n)), stop);
}

void SortKeysSequential(SortKey* keys, std::int32_t n, SortScratch* scratch, SortStopCheck stop) {
    BucketSort(keys, n, scratch, 1, stop);
}

bool SortKeysForDraw(SortKey* keys, std::int32_t n, SortScratch* scratch, SortStopCheck stop) {
    if (n > kParallelSortThreshold) {
        SortKeysParallel(keys, n, scratch, stop);
        return true;
    }
    SortKeysSequential(keys, n, scratch, stop);
    return false;
}
