/*
 * Fills snapshot A's interpolation arrays by finding a partner index in snapshot B for each
 * particle and turning the pair's differences into velocities, Hermite terms and rates. Run hands
 * blocks of A's index range to RunBlock, which picks the partner by the pairing mode and passes it
 * to Pair; a negative partner index means no match and zeroes the change. The blocks share one
 * lookup object, whose index is built by the first FindIndexed call and only read afterwards. The
 * done byte and the finished hook come after the block work, in that order.
 */
#include "data/ThreadInterpolator.h"

#include <algorithm>
#include <cstdio>

#include "core/CommandPost.h"
#include "core/ParallelFor.h"
#include "data/PeriodicBoundary.h"

// A null boundary leaves mode 0, for which IsPeriodicAxis is false on each axis, so displacements
// pass through unchanged.
InterpolationPeriodic InterpolationPeriodic::From(const PeriodicBoundary_cls* boundary) {
    InterpolationPeriodic periodic;
    if (boundary == nullptr) return periodic;
    periodic.mode = boundary->PeriodicType.value;
    periodic.effect = boundary->PeriodicEffect.value;
    periodic.length = boundary->AxisPeriods();
    return periodic;
}

// ---------------------------------------------------------------------------------------
// Partner lookup

namespace {

// Half-widths of the search windows, narrowest first. A window covers [hint - w, hint + w), so the
// index hint + w itself lies outside it.
constexpr std::int64_t kWindows[4] = {10, 100, 1000, 10000};

// The windows a depth allows: depth 2 and above the first two, depth 1 all four; depth 0
// also the whole of B afterwards.
int WindowCountForDepth(std::uint32_t depth) { return depth >= 2 ? 2 : 4; }

// Tries the windows from narrow to wide, each scanned from its low end, so a match near the hint
// beats a lower index further away. With hint 50 the first window covers 40 to 59: an id held at
// 30 and 55 gives 55, although 30 is lower. FindIndexed has to keep this same order of preference.
template <typename IdType>
std::int64_t WindowSearch(const IdType* ids, std::int64_t count, std::int64_t hint, IdType id,
                          std::uint32_t depth) {
    if (ids == nullptr) return -1;
    const int windows = WindowCountForDepth(depth);
    for (int w = 0; w < windows; ++w) {
        const std::int64_t lo = std::max<std::int64_t>(0, hint - kWindows[w]);
        const std::int64_t hi = std::min<std::int64_t>(count, hint + kWindows[w]);
        for (std::int64_t l = lo; l < hi; ++l) {
            if (ids[l] == id) return l;
        }
    }
    // Only depth 0 goes on to the whole of B; at depth 1 a partner outside the 10000 window counts
    // as missing.
    if (depth != 0) return -1;
    for (std::int64_t l = 0; l < count; ++l) {
        if (ids[l] == id) return l;
    }
    return -1;
}

}  // namespace

std::int64_t ThreadInterporateCommon_cls::FindId64(std::int64_t hint, std::int64_t id, std::uint32_t depth) const {
    return WindowSearch<std::int64_t>(longIdsB, countB, hint, id, depth);
}

std::int64_t ThreadInterporateCommon_cls::FindId32(std::int64_t hint, std::int32_t id, std::uint32_t depth) const {
    return WindowSearch<std::int32_t>(idsB, countB, hint, id, depth);
}

// Chooses between two layouts by how widely the ids spread. Both leave positions_ grouped by id
// with ascending positions inside a group, which is what the binary search in FindIndexed depends
// on. It changes mutable members of a const object, so it may only run under indexOnce_.
void ThreadInterporateCommon_cls::BuildIndex(bool useLong) const {
    index_.clear();
    positions_.clear();
    denseStart_.clear();
    dense_ = false;
    if (countB <= 0) return;
    // With no ids of the requested kind positions_ stays empty, and PositionsOf then reports no
    // match, as WindowSearch does for a null array.
    if (useLong ? longIdsB == nullptr : idsB == nullptr) return;
    auto idAt = [&](std::int64_t l) { return useLong ? longIdsB[l] : static_cast<std::int64_t>(idsB[l]); };
    std::int64_t lo = idAt(0), hi = idAt(0);
    for (std::int64_t l = 1; l < countB; ++l) {
        lo = std::min(lo, idAt(l));
        hi = std::max(hi, idAt(l));
    }
    // The span is compared without overflow: hi - lo may not fit for 64-bit ids.
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    // The dense table costs one slot per id value in the span, so it is used only while that stays
    // proportional to B: with 1000 particles, for spans below 5024.
    if (span < static_cast<std::uint64_t>(4 * countB + 1024)) {
        dense_ = true;
        denseMin_ = lo;
        // One slot for each of the span + 1 id values, plus a last one that marks the end of the
        // highest id's group.
        const std::size_t slots = static_cast<std::size_t>(span) + 2;
        denseStart_.assign(slots, 0);
        // Counts are stored one slot late so that the running sum turns them into group starts.
        // For ids {5, 7, 5} the counts are {0, 2, 0, 1} and the starts {0, 2, 2, 3}; id 6 gets the
        // empty range from 2 to 2.
        for (std::int64_t l = 0; l < countB; ++l) ++denseStart_[static_cast<std::size_t>(idAt(l) - lo) + 1];
        for (std::size_t k = 1; k < slots; ++k) denseStart_[k] += denseStart_[k - 1];
        positions_.resize(static_cast<std::size_t>(countB));
        // A separate copy of the starts serves as write cursors, because denseStart_ must keep the
        // group bounds for later lookups.
        std::vector<std::int64_t> fill(denseStart_.begin(), denseStart_.end() - 1);
        // Walking B in ascending order keeps each group ascending: ids {5, 7, 5} give positions
        // {0, 2, 1}.
        for (std::int64_t l = 0; l < countB; ++l) {
            positions_[static_cast<std::size_t>(fill[static_cast<std::size_t>(idAt(l) - lo)]++)] = l;
        }
        return;
    }
    index_.resize(static_cast<std::size_t>(countB));
    for (std::int64_t l = 0; l < countB; ++l) index_[static_cast<std::size_t>(l)] = {idAt(l), l};
    std::sort(index_.begin(), index_.end());
    // The positions are copied out of the sorted pairs so that PositionsOf can return plain
    // pointer ranges for either layout.
    positions_.resize(static_cast<std::size_t>(countB));
    for (std::int64_t l = 0; l < countB; ++l) positions_[static_cast<std::size_t>(l)] = index_[static_cast<std::size_t>(l)].second;
}

// The returned range points into positions_, so it is valid only as long as the lookup object. On
// false the range must not be read; on true it holds at least one position.
bool ThreadInterporateCommon_cls::PositionsOf(std::int64_t id, const std::int64_t*& first,
                                              const std::int64_t*& last) const {
    if (positions_.empty()) return false;
    if (dense_) {
        if (id < denseMin_) return false;
        const std::uint64_t k = static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(denseMin_);
        // The last slot is only an end mark. For ids 5 to 7 there are four slots, so id 8 gives k
        // = 3 and is rejected here.
        if (k + 1 >= denseStart_.size()) return false;
        first = positions_.data() + denseStart_[static_cast<std::size_t>(k)];
        last = positions_.data() + denseStart_[static_cast<std::size_t>(k) + 1];
        return first != last;
    }
    // Positions run from 0 to countB - 1, so the pairs (id, 0) and (id, countB) enclose all
    // entries of this id.
    const auto at = std::lower_bound(index_.begin(), index_.end(), std::make_pair(id, std::int64_t{0}));
    if (at == index_.end() || at->first != id) return false;
    const auto end = std::upper_bound(at, index_.end(), std::make_pair(id, countB));
    first = positions_.data() + (at - index_.begin());
    last = positions_.data() + (end - index_.begin());
    return true;
}

// Replays the window order of WindowSearch on the positions of one id, with a binary search per
// window instead of a scan. Workers that arrive while the index is being built wait in call_once,
// and the first caller's useLong decides which id array is indexed.
std::int64_t ThreadInterporateCommon_cls::FindIndexed(std::int64_t hint, std::int64_t id, std::uint32_t depth,
                                                      bool useLong) const {
    // One lookup object serves one kind of id: the interpolator always asks with A's kind.
    std::call_once(indexOnce_, [&] { BuildIndex(useLong); });
    const std::int64_t* first = nullptr;
    const std::int64_t* last = nullptr;
    if (!PositionsOf(id, first, last)) return -1;
    // The positions holding the id, ascending: a window's answer is the first one inside it.
    const int windows = WindowCountForDepth(depth);
    for (int w = 0; w < windows; ++w) {
        const std::int64_t lo = std::max<std::int64_t>(0, hint - kWindows[w]);
        const std::int64_t hi = std::min<std::int64_t>(countB, hint + kWindows[w]);
        // This is the lowest position at or above the window's start; if it is not below hi, no
        // position of this id lies in the window.
        const std::int64_t* at = std::lower_bound(first, last, lo);
        if (at != last && *at < hi) return *at;
    }
    if (depth != 0) return -1;
    // PositionsOf returned a non-empty range, so the first entry exists, and it is the lowest
    // match in the whole of B.
    return *first;
}

// ---------------------------------------------------------------------------------------
// Coefficients

namespace {

bool IsPeriodicAxis(const InterpolationPeriodic& periodic, int axis) {
    if (periodic.mode == 1) return axis < 2;
    if (periodic.mode == 2) return true;
    return false;
}

// Displacement along one axis after the periodic rule; `stand` is set when the rule says
// the axis does not move.
float PeriodicDisplacement(const InterpolationPeriodic& periodic, int axis, float d, bool& stand) {
    stand = false;
    if (!IsPeriodicAxis(periodic, axis)) return d;
    const float length = periodic.length[static_cast<std::size_t>(axis)];
    const float half = length * 0.5f;
    // A step longer than half the cell is taken as a face crossing and corrected by one cell
    // length. With length 10, going from 9.5 to 0.5 gives d = -9, which becomes 1. A step of
    // exactly half the cell stays as it is.
    if (d > half || d < -half) {
        if (periodic.effect == 1) {
            stand = true;
            return 0.0f;
        }
        return d > half ? d - length : d + length;
    }
    return d;
}

// Stores the change from A to B per unit of time, for the quantities whose value and rate arrays A
// both has.
void SetRates(const InterpolationJob& job, std::int64_t i, std::int64_t j, float invT) {
    const SnapDataView& a = job.viewA;
    const SnapDataView& b = job.viewB;
    // A partner without the array (another load's flags) gives no change rather than a read
    // of an array that is not there.
    if (a.Radius != nullptr && a.RadiusRate != nullptr) {
        a.RadiusRate[i] = b.Radius != nullptr ? (b.Radius[j] - a.Radius[i]) * invT : 0.0f;
    }
    if (a.Value1 != nullptr && a.Value1Rate != nullptr) {
        a.Value1Rate[i] = b.Value1 != nullptr ? (b.Value1[j] - a.Value1[i]) * invT : 0.0f;
    }
}

void ZeroRates(const SnapDataView& a, std::int64_t i) {
    if (a.Radius != nullptr && a.RadiusRate != nullptr) a.RadiusRate[i] = 0.0f;
    if (a.Value1 != nullptr && a.Value1Rate != nullptr) a.Value1Rate[i] = 0.0f;
}

// Overwrites A's velocities with displacement over dt, so the values held there before are gone
// afterwards. The stand flag needs no check because the displacement is already 0 in that case.
// Without positions on both sides the velocity becomes 0.
void LinearPair(const InterpolationJob& job, std::int64_t i, std::int64_t j) {
    const SnapDataView& a = job.viewA;
    const SnapDataView& b = job.viewB;
    const float invT = 1.0f / job.dt;
    if (a.Velocities != nullptr) {
        for (int axis = 0; axis < 3; ++axis) {
            float d = 0.0f;
            if (a.Positions != nullptr && b.Positions != nullptr) {
                bool stand = false;
                d = PeriodicDisplacement(job.periodic, axis, b.Positions[3 * j + axis] - a.Positions[3 * i + axis], stand);
            }
            a.Velocities[3 * i + axis] = d / job.dt;
        }
    }
    SetRates(job, i, j, invT);
}

// Fits x(t) = v0 t + C2 t^2 + C3 t^3, relative to A's position, so that it covers d at time T and
// arrives with B's velocity v1. With T = 2, d = 4, v0 = 1 and v1 = 3, C2 is 3 - 2.5 = 0.5 and C3
// is -1 + 1 = 0; then x(2) = 2 + 2 = 4 and the end slope is 3. A's velocity is kept as the linear
// term.
void HermitePair(const InterpolationJob& job, std::int64_t i, std::int64_t j) {
    const SnapDataView& a = job.viewA;
    const SnapDataView& b = job.viewB;
    const float T = job.dt;
    if (a.Positions != nullptr && b.Positions != nullptr && a.Velocities != nullptr && a.HermiteC2 != nullptr &&
        a.HermiteC3 != nullptr) {
        for (int axis = 0; axis < 3; ++axis) {
            const std::int64_t ia = 3 * i + axis;
            bool stand = false;
            const float d = PeriodicDisplacement(job.periodic, axis, b.Positions[3 * j + axis] - a.Positions[ia], stand);
            // Standing still also needs the velocity cleared, since it is the linear term and
            // would move the particle even with both higher terms at 0.
            if (stand) {
                a.Velocities[ia] = 0.0f;
                a.HermiteC2[ia] = 0.0f;
                a.HermiteC3[ia] = 0.0f;
                continue;
            }
            const float v0 = a.Velocities[ia];
            const float v1 = b.Velocities != nullptr ? b.Velocities[3 * j + axis] : 0.0f;
            a.HermiteC2[ia] = 3.0f * d / (T * T) - (2.0f * v0 + v1) / T;
            a.HermiteC3[ia] = -2.0f * d / (T * T * T) + (v0 + v1) / (T * T);
        }
    }
    SetRates(job, i, j, 1.0f / T);
}

// For a particle without a partner in B. Unlike Beyond, it clears the velocity in Hermite mode
// too, so no term of the motion is left.
void Unmatched(const InterpolationJob& job, std::int64_t i) {
    const SnapDataView& a = job.viewA;
    for (int axis = 0; axis < 3; ++axis) {
        if (a.Velocities != nullptr) a.Velocities[3 * i + axis] = 0.0f;
        if (job.mode == SNAP_INTERPOLATE_HERMITE) {
            if (a.HermiteC2 != nullptr) a.HermiteC2[3 * i + axis] = 0.0f;
            if (a.HermiteC3 != nullptr) a.HermiteC3[3 * i + axis] = 0.0f;
        }
    }
    ZeroRates(a, i);
}

// Pairing by index, A's particle beyond B's count: linear stands still, Hermite keeps its
// file velocity.
void Beyond(const InterpolationJob& job, std::int64_t i) {
    const SnapDataView& a = job.viewA;
    for (int axis = 0; axis < 3; ++axis) {
        if (job.mode == SNAP_INTERPOLATE_HERMITE) {
            if (a.HermiteC2 != nullptr) a.HermiteC2[3 * i + axis] = 0.0f;
            if (a.HermiteC3 != nullptr) a.HermiteC3[3 * i + axis] = 0.0f;
        } else if (a.Velocities != nullptr) {
            a.Velocities[3 * i + axis] = 0.0f;
        }
    }
    ZeroRates(a, i);
}

// A j of 0 or more is used to index B's arrays unchecked, so callers must pass one below countB.
void Pair(const InterpolationJob& job, std::int64_t i, std::int64_t j) {
    if (j < 0) {
        Unmatched(job, i);
    } else if (job.mode == SNAP_INTERPOLATE_HERMITE) {
        HermitePair(job, i, j);
    } else {
        LinearPair(job, i, j);
    }
}

}  // namespace

// Writes only A's entries in [begin, end), which lets blocks run at the same time on one shared
// lookup. The lookup must be built over the same B arrays and count as the job.
void ThreadInterpolator_cls::RunBlock(const InterpolationJob& job, const ThreadInterporateCommon_cls& lookup,
                                      std::int64_t begin, std::int64_t end) {
    if (job.mode != SNAP_INTERPOLATE_LINEAR && job.mode != SNAP_INTERPOLATE_HERMITE) return;
    end = std::min(end, job.countA);
    const SnapDataView& a = job.viewA;
    const SnapDataView& b = job.viewB;
    const bool useLong = a.LongIds != nullptr;
    const bool aHasIds = useLong || a.Ids != nullptr;
    // A snapshot without identifiers can only be paired by index.
    const std::uint32_t pairing = aHasIds ? job.pairing : PAIRING_BY_INDEX;
    const std::int64_t countB = job.countB;
    auto idOfA = [&](std::int64_t i) -> std::int64_t { return useLong ? a.LongIds[i] : a.Ids[i]; };
    // B must have ids of the same width as A; otherwise both id pairings leave j at -1 and the
    // particles go to Unmatched.
    const bool bHasIds = useLong ? b.LongIds != nullptr : b.Ids != nullptr;
    auto idOfB = [&](std::int64_t l) -> std::int64_t { return useLong ? b.LongIds[l] : b.Ids[l]; };

    if (pairing == PAIRING_BY_INDEX) {
        for (std::int64_t i = begin; i < end; ++i) {
            if (i < countB) {
                Pair(job, i, i);
            } else {
                Beyond(job, i);
            }
        }
        return;
    }
    if (pairing == PAIRING_BY_ID_WINDOWS) {
        for (std::int64_t i = begin; i < end; ++i) {
            const std::int64_t id = idOfA(i);
            std::int64_t j = -1;
            if (bHasIds) {
                // The same-index test comes first, so the index over B is built only once some
                // particle misses. Snapshots in identical order never pay for it.
                if (i < countB && idOfB(i) == id) {
                    j = i;
                } else {
                    j = lookup.FindIndexed(i, id, job.searchDepth, useLong);
                }
            }
            Pair(job, i, j);
        }
        return;
    }
    // Both lists ascending: one merge per block, the cursor starting at B's beginning.
    std::int64_t c = 0;
    // The cursor c only moves forward past ids that are too small, so both lists must ascend; in
    // unsorted data partners behind the cursor would be missed. A match moves c past the partner,
    // so within a block an entry of B is used at most once.
    for (std::int64_t i = begin; i < end; ++i) {
        const std::int64_t h = idOfA(i);
        std::int64_t j = -1;
        if (bHasIds && c < countB) {
            std::int64_t l = c;
            for (; l < countB; ++l) {
                const std::int64_t idB = idOfB(l);
                if (idB == h) {
                    j = l;
                    c = l + 1;
                    break;
                }
                if (idB > h) {
                    // The scan stopped at a larger id, so the cursor moves up to the entry just
                    // before it. With B = {1, 4, 9} and h = 6, the scan stops at l = 2 and c
                    // becomes 1.
                    if (l > c) c = l - 1;
                    break;
                }
            }
            // All remaining ids of B were smaller than h, and A's later ids are no smaller, so the
            // rest of the block skips the scan.
            if (l >= countB) c = countB;
        }
        Pair(job, i, j);
    }
}

// ---------------------------------------------------------------------------------------
// The interpolator thread

ThreadInterpolator_cls::ThreadInterpolator_cls(std::atomic<std::uint8_t>* interpolatedByte,
                                               const InterpolationJob& job, std::function<void()> finished)
    : done_(interpolatedByte), job_(job), finished_(std::move(finished)) {
    // The pair functions divide by dt, so a zero is replaced here. RunBlock called directly uses
    // the job it is given, without this replacement.
    if (!(job_.dt != 0.0f)) job_.dt = 1.0f;
}

// The thread works on this object's members, so it has to end before they go. The finished hook
// runs on that thread and therefore must not destroy this object, or the thread would join itself.
ThreadInterpolator_cls::~ThreadInterpolator_cls() { Join(); }

std::int32_t ThreadInterpolator_cls::WorkerCount(std::int64_t count) {
    if (count <= 100000) return 1;
    if (count <= 300000) return 2;
    if (count <= 1000000) return 3;
    if (count <= 3000000) return 4;
    if (count <= 10000000) return 5;
    return 6;
}

// Start again only after Join: assigning to a std::thread that is still joinable terminates the
// program.
bool ThreadInterpolator_cls::Start() {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (...) {
        commandpost::PostLog("Interpolate:: Can't create thread");
        return false;
    }
    return true;
}

void ThreadInterpolator_cls::Join() {
    if (thread_.joinable()) thread_.join();
}

// With any other mode no coefficients are written, but the byte is still set and the hook still
// runs, so whoever waits for them is released.
void ThreadInterpolator_cls::Run() {
    const std::int64_t n = std::max<std::int64_t>(0, job_.countA);
    if (job_.mode == SNAP_INTERPOLATE_LINEAR || job_.mode == SNAP_INTERPOLATE_HERMITE) {
        // Lives on this stack frame and is shared by reference with the blocks. Negative counts
        // are treated as 0.
        const ThreadInterporateCommon_cls lookup(job_.viewB.Ids, job_.viewB.LongIds, std::max<std::int64_t>(0, job_.countB));
        // A block whose thread cannot start still gets its coefficients, on this thread.
        ParallelFor(n, WorkerCount, [&](std::int64_t begin, std::int64_t end, std::int32_t) {
            RunBlock(job_, lookup, begin, end);
        });
    }
    // Set only after the block work, so that a reader who sees 1 can use the coefficients.
    if (done_ != nullptr) done_->store(1);
    if (finished_) finished_();
    std::fputs("Thread Interpolate Finished\n", stdout);
}
