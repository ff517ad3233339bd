/*
 * Records where chosen particles were in the snapshots shown and derives the vertices, span and
 * colours of their trails. For a frame, UpdateForFrame first settles the particle list, by region
 * or by list text, then fills the sample at the snapshot's index or adds velocities to it when the
 * frame lies past the snapshot. Entry j of the chosen list is entry j in each sample's arrays, so
 * a new choice first releases all samples. CheckBoundary, SegmentVertices and Advanced work on
 * filled samples, while TrailSpan, TrailParameter and TrailColor place and colour the trail.
 */
#include "filters/FilterLocus.h"
#include "filters/FilterKind.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "core/ParallelFor.h"
#include "core/Platform.h"
#include "core/TextUtil.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "data/ThreadInterpolator.h"
#include "filters/FilterCtrl.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"

namespace {

// One list entry costs its place in the list and, in every sample that holds it, three
// position floats and a valid byte.
constexpr std::uint64_t kBytesPerListEntry = sizeof(std::int64_t) + 3 * sizeof(float) + 1;

double SnapshotTime(const SnapData_cls& source) {
    return source.Slot != nullptr ? source.Slot->Time : 0.0;
}

// A list field read as start, end and step: "start", "start-end" or "start-end-step" (a
// leading minus belongs to the start). A missing end is the start, a step below 1 is 1.
struct ListRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t step = 1;
};

// Splits one field of the list text. "10-20-3" has two dashes and gives start 10, end 20, step 3,
// that is the entries 10, 13, 16 and 19. The leading minus is cut off before the dashes are
// counted, so "-5-3" has one dash and runs from -5 to 3.
ListRange ReadListField(const std::string& field) {
    ListRange range;
    range.start = numfmt::ToInt64(RangeFieldStart(field));
    const std::string rest = (!field.empty() && field[0] == '-') ? field.substr(1) : field;
    const std::size_t dashes = static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '-'));
    // The field routines name the parts of start-step-end; this list writes the step last.
    if (dashes >= 2) {
        range.end = numfmt::ToInt64(RangeFieldStep(field));
        range.step = numfmt::ToInt64(RangeFieldEnd(field));
    } else {
        const std::string end = RangeFieldEnd(field);
        // A lone "-" from RangeFieldEnd stands for a field without an end, so the range holds just
        // its start.
        range.end = end == "-" ? range.start : numfmt::ToInt64(end);
    }
    // A step of 0 would divide by zero in EntriesOf and keep the loops over the range from
    // advancing.
    if (range.step < 1) range.step = 1;
    return range;
}

// The entries of a range, 0 when the end lies before the start.
std::uint64_t EntriesOf(const ListRange& range) {
    if (range.end < range.start) return 0;
    const std::uint64_t width = static_cast<std::uint64_t>(range.end) - static_cast<std::uint64_t>(range.start);
    return width / static_cast<std::uint64_t>(range.step) + 1;
}

// The ranges of a list text, in the order written.
std::vector<ListRange> ReadListRanges(std::string text) {
    std::vector<ListRange> ranges;
    while (!text.empty()) {
        const std::string field = Trim(PopCommaField(text));
        // Empty fields, as between two commas, name nothing and are passed over.
        if (field.empty()) continue;
        ranges.push_back(ReadListField(field));
    }
    return ranges;
}

// The entry a particle index gives: its identifier in id mode when the snapshot has ids.
std::int64_t EntryFor(const SnapData_cls& source, std::int64_t index, bool idMode) {
    if (!idMode) return index;
    if (source.HasLongId && source.LongIds) return source.LongIds[index];
    if (source.HasId && source.Ids) return source.Ids[index];
    return index;
}

bool HasIds(const SnapData_cls& source) {
    return (source.HasLongId && source.LongIds) || (source.HasId && source.Ids);
}

// Flag 1 for the points inside the unit region of the matrix (strict bounds).
void MarkInsideRegion(const float* positions, const float m[16], bool rotated, std::int64_t begin, std::int64_t end,
                      std::uint8_t* flags) {
    // The matrix is stored by columns, with the shift in elements 12 to 14, and maps the region
    // onto a cube from -0.5 to 0.5. For a region 10 wide around x = 5, m[0] is 0.1 and m[12] is
    // -0.5: x = 5 gives 0 and is inside, x = 10 gives 0.5 and is not. Flags are set but not
    // cleared here, so they must start at 0. Each worker writes just its own range of them.
    for (std::int64_t j = begin; j < end; ++j) {
        const float* p = positions + 3 * j;
        float u, v, w;
        if (rotated) {
            u = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
            v = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
            w = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
        } else {
            // Without rotation the other matrix elements are not needed, which saves six products
            // per point.
            u = m[0] * p[0] + m[12];
            v = m[5] * p[1] + m[13];
            w = m[10] * p[2] + m[14];
        }
        if (u > -0.5f && u < 0.5f && v > -0.5f && v < 0.5f && w > -0.5f && w < 0.5f) flags[j] = 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Samples

LocusSample::~LocusSample() { Release(); }

// Finds where each list entry sits in this snapshot, whose particles may be stored in another
// order than in the one the list was chosen from. indices gets one position per entry, in list
// order, with -1 for an entry that is not found. Without id mode, or in a snapshot without ids,
// the entries are taken as indices. It allocates, and both callers catch the failure.
bool LocusSample::LookUp(const SnapData_cls& source, const std::vector<std::int64_t>& list, bool idMode,
                         std::vector<std::int64_t>& indices) {
    const std::int64_t n = std::max<std::int64_t>(0, source.Count);
    indices.assign(list.size(), -1);
    const bool longIds = source.HasLongId && source.LongIds;
    const bool shortIds = !longIds && source.HasId && source.Ids;
    if (idMode && (longIds || shortIds)) {
        const ThreadInterporateCommon_cls lookup(shortIds ? source.Ids.get() : nullptr,
                                                 longIds ? source.LongIds.get() : nullptr, n);
        // The first identifier is read next, and an empty snapshot has none; all entries stay at
        // -1.
        if (n == 0) return true;
        const std::int64_t firstId = longIds ? source.LongIds[0] : source.Ids[0];
        for (std::size_t e = 0; e < list.size(); ++e) {
            const std::int64_t id = longIds ? list[e] : static_cast<std::int32_t>(list[e]);
            // The hint assumes consecutive identifiers: with a first id of 1, id 5 is expected at
            // index 4. An id below the first one starts the search at 0. The hint affects where
            // the search starts, not which id it must match.
            const std::int64_t hint = id - firstId >= 0 ? static_cast<std::int32_t>(id - firstId) : 0;
            // The two nearest windows first: exact and cheap for ids in order; the index of
            // the whole snapshot (built once, on the first miss) gives the further answers.
            std::int64_t j = longIds ? lookup.FindId64(hint, id, 2)
                                     : lookup.FindId32(hint, static_cast<std::int32_t>(id), 2);
            if (j < 0) j = lookup.FindIndexed(hint, id, 0, longIds);
            indices[e] = j;
        }
    } else {
        for (std::size_t e = 0; e < list.size(); ++e) indices[e] = static_cast<std::int32_t>(list[e]);
    }
    for (std::int64_t& j : indices) {
        // Callers use the result to index the particle arrays and test just for negative values,
        // so positions past the end become -1 too.
        if (j < 0 || j >= n) j = -1;
    }
    return true;
}

// Fills an empty sample with the positions of the listed particles and leaves a filled one as it
// is. Entries missing from the snapshot keep their place with valid 0, so that the numbering still
// agrees with the list and with the other samples.
void LocusSample::Capture(const SnapData_cls& source, const std::vector<std::int64_t>& list, bool idMode) {
    if (list.empty() || !Empty()) return;
    // The sample's count is a 32-bit integer, so a longer list cannot be recorded.
    if (list.size() > static_cast<std::size_t>(INT32_MAX)) return;
    std::vector<std::int64_t> indices;
    try {
        LookUp(source, list, idMode, indices);
        positions.assign(3 * list.size(), 0.0f);
        valid.assign(list.size(), 0);
    } catch (const std::bad_alloc&) {
        // A half-built sample is taken down again and its memory given back; count has not been
        // set yet.
        positions.clear(), positions.shrink_to_fit();
        valid.clear(), valid.shrink_to_fit();
        commandpost::PostLog("Locus: not enough memory for a sample of " + std::to_string(list.size()) + " particles");
        return;
    }
    const float* p = source.Positions.get();
    for (std::size_t e = 0; e < list.size(); ++e) {
        const std::int64_t j = indices[e];
        if (j < 0 || !p) continue;
        std::copy(p + 3 * j, p + 3 * j + 3, positions.begin() + static_cast<std::ptrdiff_t>(3 * e));
        valid[e] = 1;
    }
    t0 = SnapshotTime(source);
    // Provisional end of the interval, one time unit long, until Refresh reads the time of the
    // next snapshot.
    t1 = t0 + 1.0;
    count = static_cast<std::int32_t>(list.size());
    boundaryChecked = 0;
    refreshed = 0;
}

// Adds what is needed to place particles between this snapshot and the next: the real end of the
// interval and the velocities. The list must be the one the sample was captured with, which the
// size test can only check roughly; the release of all samples on a new choice ensures it.
void LocusSample::Refresh(const SnapData_cls& source, const std::vector<std::int64_t>& list, bool idMode) {
    if (Empty() || list.size() != static_cast<std::size_t>(count)) return;
    // Set ahead of the returns below, so UpdateForFrame does not try again on each frame when the
    // snapshot has no velocities or memory runs out.
    refreshed = 1;
    // The next slot counts only when its time is known; otherwise t1 keeps its provisional value.
    if (source.Slot && source.Slot->Next && source.Slot->Next->Time != SnapSlot_cls::kUnsetTime) {
        t1 = source.Slot->Next->Time;
    }
    const float* v = source.Velocities.get();
    if (!v) return;  // a snapshot read without interpolation has no motion to add
    std::vector<std::int64_t> indices;
    try {
        LookUp(source, list, idMode, indices);
        velocities.assign(3 * list.size(), 0.0f);
    } catch (const std::bad_alloc&) {
        velocities.clear(), velocities.shrink_to_fit();
        commandpost::PostLog("Locus: not enough memory for the velocities of " + std::to_string(list.size()) + " particles");
        return;
    }
    for (std::size_t e = 0; e < list.size(); ++e) {
        const std::int64_t j = indices[e];
        if (j < 0) {
            valid[e] = 0;
            continue;
        }
        std::copy(v + 3 * j, v + 3 * j + 3, velocities.begin() + static_cast<std::ptrdiff_t>(3 * e));
    }
}

// New empty vectors are assigned because clear() would keep the memory. The generation rises even
// when the sample was already empty, so an unchanged number means that no release took place in
// between.
void LocusSample::Release() {
    if (count != 0) {
        positions = std::vector<float>();
        velocities = std::vector<float>();
        valid = std::vector<std::uint8_t>();
        count = 0;
        boundaryChecked = 0;
    }
    refreshed = 0;
    ++generation;
}

// Finds particles that were wrapped through the periodic cell between the two samples and marks
// them invalid, so that SegmentVertices draws no line across the whole cell from here to the next
// sample. The result is kept in valid, and boundaryChecked stops a second pass until the sample is
// released and captured again.
void LocusSample::CheckBoundary(const LocusSample& next, const PeriodicBoundary_cls& cell) {
    if (boundaryChecked) return;
    float edges[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) edges[k][c] = cell.PeriodicSize.values[c] * cell.PeriodicBaseVector[k].values[c];
    }
    const std::int32_t n = std::min(count, next.count);
    for (std::int32_t j = 0; j < n; ++j) {
        const float d[3] = {next.positions[3 * j] - positions[3 * j], next.positions[3 * j + 1] - positions[3 * j + 1],
                            next.positions[3 * j + 2] - positions[3 * j + 2]};
        for (const auto& e : edges) {
            const float length2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
            if (length2 == 0) continue;  // an empty edge spans no cell
            // The share of the edge that the particle moved along: with an edge of length 10, a
            // step from 9.9 to 0.1 gives -0.98. More than half an edge is taken as a wrap, less as
            // real motion.
            const float t = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / length2;
            if (t < -0.5f || t > 0.5f) valid[j] = 0;
        }
    }
    boundaryChecked = 1;
}

// Returns two points, six floats, for each particle that is valid in both samples, so the result
// can be shorter than the list and its position no longer tells the list entry. Both samples must
// come from the same list, or the lines would join different particles.
std::vector<float> LocusSample::SegmentVertices(const LocusSample& next) const {
    std::vector<float> vertices;
    const std::int32_t n = std::min(count, next.count);
    for (std::int32_t j = 0; j < n; ++j) {
        if (!valid[j] || !next.valid[j]) continue;
        vertices.insert(vertices.end(), positions.begin() + 3 * j, positions.begin() + 3 * j + 3);
        vertices.insert(vertices.end(), next.positions.begin() + 3 * j, next.positions.begin() + 3 * j + 3);
    }
    return vertices;
}

// Moves entry j along its velocity, with scale as the time to add. Without velocities the recorded
// position is returned unchanged. j is not checked and must be below count.
void LocusSample::Advanced(std::int32_t j, float scale, float out[3]) const {
    for (int c = 0; c < 3; ++c) {
        out[c] = positions[3 * j + c] + (HasVelocities() ? scale * velocities[3 * j + c] : 0.0f);
    }
}

// ---------------------------------------------------------------------------------------
// Settings

FilterLocusData_cls::FilterLocusData_cls() : FilterData_cls(FILTER_LOCUS) {
    config.Add(LocusSearchIDNearBy, "LocusSearchIDNearBy=", "1");
    config.Add(LocusCheckBoundary, "LocusCheckBoundary=", "0");
    config.Add(LocusAutoRelease, "LocusAutoRelease=", "0");
    config.Add(WorldCoord, "WorldCoord=", "1");
    config.Add(DataBoxCoord, "DataBoxCoord=", "1");
    config.Add(LocusLength, "LocusLength=", "8");
    config.Add(LocusListType, "LocusListType=", "0");
    config.Add(LocusRegionIndex, "LocusRegionIndex=", "0");
    config.Add(LocusBlendType, "LocusBlendType=", "0");
    config.Add(LocusUseExpression, "LocusUseExpression=", "0");
    config.Add(LocusString, "LocusString=", "0");
    config.Add(LocusExpression, "LocusExpression=", "return flag");
    InitLineSettings(texture, 8, "0.8 0.8 0.8 1");
}

FilterLocusData_cls::~FilterLocusData_cls() = default;

// ---------------------------------------------------------------------------------------
// The filter

FilterLocus_cls::FilterLocus_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_LOCUS, std::make_unique<FilterLocusData_cls>()),
      samples(new LocusSample[kSampleCount]) {}

// The workers close their Lua states after use; this closes what may still be open in the slots.
FilterLocus_cls::~FilterLocus_cls() {
    ReleaseAll();
    for (LuaBase_cls& slot : luaSlots) slot.CloseState();
}

// Null when the filter has no owner, so callers must test the result before they use the cell.
const PeriodicBoundary_cls* FilterLocus_cls::Cell() const { return owner ? owner->periodicBoundary : nullptr; }

void FilterLocus_cls::ReleaseAll() {
    for (int k = 0; k < kSampleCount; ++k) samples[k].Release();
}

// Brings the choice and the samples up to date for the displayed frame. The choice comes first
// because it may release all samples, including the one filled below. Trails grow as snapshots are
// shown: a snapshot that was not displayed has no sample.
void FilterLocus_cls::UpdateForFrame(const SnapData_cls& source, double normalizedTime, float offset) {
    if (!source.Slot) return;
    const std::int32_t index = source.Slot->Index;
    FilterLocusData_cls& locus = *LocusData();
    if (locus.LocusListType.value == 1) {
        SelectByRegion(source, index, normalizedTime);
    } else {
        SelectByList(source);
    }
    // The choice is made even for a snapshot whose index has no place in the sample array; just
    // the recording is skipped.
    if (index < 0 || index >= kSampleCount) return;
    LocusSample& sample = samples[index];
    const bool idMode = locus.LocusSearchIDNearBy.value;
    if (sample.Empty()) {
        // offset is 0 on a snapshot itself, where the recorded positions are enough; velocities
        // are fetched when a frame past it is shown.
        sample.Capture(source, chosen, idMode);
    } else if (!sample.refreshed && offset != 0) {
        sample.Refresh(source, chosen, idMode);
    }
    if (locus.LocusAutoRelease.value) {
        // With index 20 and length 8 the samples 12 to 20 stay and the others are released. The
        // subtraction is done in 64 bits so that a large length cannot overflow.
        const std::int64_t oldest = static_cast<std::int64_t>(index) - locus.LocusLength.value;
        for (int k = 0; k < kSampleCount; ++k) {
            if (!samples[k].Empty() && (k > index || k < oldest)) samples[k].Release();
        }
    }
}

// Chooses the particles that lie in the filter's region at one given snapshot. On other snapshots
// the earlier choice stands, so the same particles are followed after they leave the region.
void FilterLocus_cls::SelectByRegion(const SnapData_cls& source, std::int32_t index, double normalizedTime) {
    FilterLocusData_cls& locus = *LocusData();
    if (index != locus.LocusRegionIndex.value) return;
    float matrix[16];
    std::uint8_t rotated = 0;
    GetRegionMatrix(matrix, rotated, normalizedTime);
    const std::uint8_t idMode = locus.LocusSearchIDNearBy.value ? 1 : 0;
    if (index == cachedIndex && idMode == cachedIdMode && locus.LocusExpression.valueText == cachedExpression &&
        std::equal(cachedMatrix.begin(), cachedMatrix.end(), matrix)) {
        return;
    }
    cachedIdMode = idMode;
    cachedExpression = locus.LocusExpression.valueText;
    std::copy(matrix, matrix + 15, cachedMatrix.begin());
    listChosen = false;  // a later list choice reads its list anew
    // Old samples are numbered by the old list and would join unrelated particles, so they go
    // before the new choice is made.
    ReleaseAll();
    chosen.clear();
    cachedIndex = index;
    const std::int64_t n = std::max<std::int64_t>(0, source.Count);
    if (n == 0 || !source.Positions) return;
    std::vector<std::uint8_t> flags;
    try {
        flags.assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        commandpost::PostLog("Locus: not enough memory to choose among " + std::to_string(n) + " particles");
        return;
    }
    const float* positions = source.Positions.get();
    ParallelFor(n, WorkersForItems, [&](std::int64_t begin, std::int64_t end, int) {
        MarkInsideRegion(positions, matrix, rotated != 0, begin, end, flags.data());
    });
    // The expression runs after the region test because it is given the flags that test made and
    // can change them.
    if (locus.LocusUseExpression.value) RefineByExpression(source, flags);
    ChooseFlagged(source, flags, idMode);
}

// Chooses by the list text and keeps the choice while the texts and the id mode stay the same.
// Without an expression the entries go straight into chosen, in the order written and with
// repeats. With one they pass through a flag per particle, so each particle appears at most once,
// in index order.
void FilterLocus_cls::SelectByList(const SnapData_cls& source) {
    FilterLocusData_cls& locus = *LocusData();
    const std::uint8_t idMode = locus.LocusSearchIDNearBy.value ? 1 : 0;
    if (listChosen && locus.LocusString.valueText == cachedList && idMode == cachedIdMode &&
        locus.LocusExpression.valueText == cachedExpression) {
        return;
    }
    listChosen = true;
    cachedIndex = -1;  // a later region choice chooses anew
    cachedList = locus.LocusString.valueText;
    cachedIdMode = idMode;
    cachedExpression = locus.LocusExpression.valueText;
    ReleaseAll();
    chosen.clear();
    chosen.shrink_to_fit();
    const std::string& text = locus.LocusString.valueText;
    if (!locus.LocusUseExpression.value) {
        ChooseFromList(source, text, idMode);
        return;
    }
    const std::int64_t n = std::max<std::int64_t>(0, source.Count);
    if (n == 0) return;
    std::vector<std::uint8_t> flags;
    try {
        flags.assign(static_cast<std::size_t>(n), text == "all" ? 1 : 0);
    } catch (const std::bad_alloc&) {
        commandpost::PostLog("Locus: not enough memory to choose among " + std::to_string(n) + " particles");
        return;
    }
    if (text != "all") {
        for (ListRange range : ReadListRanges(text)) {
            // Clamped to the snapshot because the values index flags directly.
            range.start = std::max<std::int64_t>(range.start, 0);
            range.end = std::min<std::int64_t>(range.end, n - 1);
            if (range.end < range.start) continue;
            for (std::int64_t idx = range.start; idx <= range.end; idx += range.step) {
                flags[static_cast<std::size_t>(idx)] = 1;
                // Leaves before the step is added, since a very large step could overflow the
                // index. In a range from 0 to 9 with step 4 the loop ends at 8, as 9 - 8 is less
                // than 4.
                if (range.end - idx < range.step) break;
            }
        }
    }
    RefineByExpression(source, flags);
    ChooseFlagged(source, flags, idMode);
}

// Builds chosen from the text alone, without flags. The numbers in the text are particle indices
// even in id mode, where each is exchanged for the identifier found there in the current snapshot.
// When memory is short it logs the reason, leaves chosen empty and returns false.
bool FilterLocus_cls::ChooseFromList(const SnapData_cls& source, const std::string& text, bool idMode) {
    const std::int64_t n = std::max<std::int64_t>(0, source.Count);
    const bool ids = idMode && HasIds(source);
    if (text == "all") {
        try {
            chosen.reserve(static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            commandpost::PostLog("Locus: not enough memory to choose " + std::to_string(n) + " particles");
            return false;
        }
        for (std::int64_t j = 0; j < n; ++j) chosen.push_back(EntryFor(source, j, ids));
        return true;
    }
    const std::vector<ListRange> ranges = ReadListRanges(text);
    // Measured before anything is built: a list may name billions of entries.
    std::uint64_t entries = 0;
    for (const ListRange& range : ranges) {
        const std::uint64_t more = EntriesOf(range);
        // Saturates instead of wrapping, so several huge ranges cannot add up to a small total
        // that passes the test below.
        entries = more > UINT64_MAX - entries ? UINT64_MAX : entries + more;
    }
    const std::optional<std::uint64_t> available = platform::AvailableMemoryBytes();
    // An entry takes 8 + 12 + 1 = 21 bytes, so 2.1 GB of available memory leaves room for 100
    // million entries. If the system gives no figure, the 32-bit limit of a sample's count decides
    // alone.
    const std::uint64_t room = available ? *available / kBytesPerListEntry : static_cast<std::uint64_t>(INT32_MAX);
    if (entries > static_cast<std::uint64_t>(INT32_MAX) || entries > room) {
        commandpost::PostLog("Locus: the list \"" + text + "\" names " + std::to_string(entries) +
                " particles, more than memory holds; nothing is chosen");
        return false;
    }
    try {
        chosen.reserve(static_cast<std::size_t>(entries));
    } catch (const std::bad_alloc&) {
        commandpost::PostLog("Locus: not enough memory to choose " + std::to_string(entries) + " particles");
        return false;
    }
    for (const ListRange& range : ranges) {
        if (range.end < range.start) continue;
        // The loop has no end condition of its own: the test at the bottom leaves before a step
        // past the end. Ranges that are empty must be skipped above, as the body runs at least
        // once.
        for (std::int64_t idx = range.start;; idx += range.step) {
            if (!ids) {
                // Not compared with the snapshot's size here; LookUp tests the position again for
                // each snapshot.
                chosen.push_back(idx);
            } else if (idx >= 0 && idx < n) {
                chosen.push_back(EntryFor(source, idx, true));
            }  // an index outside the snapshot has no identifier to follow: skipped
            if (range.end - idx < range.step) break;
        }
    }
    return true;
}

// Appends the flagged particles in index order; chosen must have been cleared by the caller. In id
// mode the flags still count by index, and the identifier is looked up here.
void FilterLocus_cls::ChooseFlagged(const SnapData_cls& source, const std::vector<std::uint8_t>& flags, bool idMode) {
    const bool ids = idMode && HasIds(source);
    const std::int64_t n = static_cast<std::int64_t>(flags.size());
    for (std::int64_t j = 0; j < n; ++j) {
        if (flags[static_cast<std::size_t>(j)]) chosen.push_back(EntryFor(source, j, ids));
    }
}

// Lets the user's Lua expression revise the flags in parallel. Each worker compiles the expression
// into its own slot, because one Lua state must not be used by two threads at once, and closes it
// when its range is done. Arrays the snapshot lacks are passed as null.
void FilterLocus_cls::RefineByExpression(const SnapData_cls& source, std::vector<std::uint8_t>& flags) {
    const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(flags.size()), source.Count);
    if (n <= 0 || !source.Positions) return;
    LocusExpressionInputs inputs;
    inputs.positions = source.Positions.get();
    inputs.types = source.Types.get();
    inputs.ids = source.HasId ? source.Ids.get() : nullptr;
    inputs.value1 = source.HasValue1 ? source.Value1.get() : nullptr;
    inputs.radii = source.HasRadius ? source.Radius.get() : nullptr;
    ParallelFor(n, WorkersForItems, [&](std::int64_t begin, std::int64_t end, int worker) {
        // If no state can be made, the flags of this range stay as they were and the other workers
        // carry on.
        if (CompileWorkerExpression(worker) < 0) {
            commandpost::PostLog("Locus Expression:: no Lua state could be made; particles " + std::to_string(begin) + " to " +
                    std::to_string(end - 1) + " keep their choice");
            return;
        }
        EvaluateLocusExpression(luaSlots, worker, begin, end, flags.data(), inputs);
        luaSlots[static_cast<std::size_t>(worker)].CloseState();
    });
}

std::int32_t FilterLocus_cls::CompileWorkerExpression(int worker) {
    const std::string& body = LocusData()->LocusExpression.valueText;
    // These names are the variables an expression can use; their order has to agree with the
    // values the evaluation passes.
    return LuaBase_cls::CompileScriptFunction(luaSlots, body, "flag, x, y, z, type, index, id, value1, radius", worker,
                                              ExpressionFunctionsFor(body));
}

// ---------------------------------------------------------------------------------------
// Trail span and colours

LocusTrailSpan FilterLocus_cls::TrailSpan(std::int32_t index, float offset) const {
    LocusTrailSpan span;
    span.index = index;
    span.start = index - LocusData()->LocusLength.value;
    if (offset != 0 && index >= 0 && index < kSampleCount && !samples[index].Empty()) {
        const LocusSample& sample = samples[index];
        const double interval = sample.t1 - sample.t0;
        // Samples taken at equal times have no interval to divide by; the fraction then keeps its
        // default.
        if (interval != 0) span.fraction = static_cast<float>(offset / interval);
    }
    span.head = index + static_cast<double>(span.fraction);
    span.tail = span.start + static_cast<double>(span.fraction);
    return span;
}

// Maps a position in snapshot indices to 0 at the tail and 1 at the head: between 12.5 and 20.5,
// position 16.5 gives 0.5. Positions outside the span are not clamped.
double FilterLocus_cls::TrailParameter(const LocusTrailSpan& span, double p) {
    const double length = span.head - span.tail;
    // Without length the whole trail is its head.
    if (length == 0) return 1.0;
    return (p - span.tail) / length;
}

// True when there is no colour curve or its use is switched off, so the trail needs no colour per
// vertex.
bool FilterLocus_cls::SingleColor() const {
    return LocusData()->colorParams.empty() || !LocusData()->colorParams.front()->UseColorCurve.value;
}

// Takes u as TrailParameter gives it. Without a curve the trail is light grey and opaque before
// the line's alpha is applied.
void FilterLocus_cls::TrailColor(double u, float rgba[4]) const {
    const FilterLocusData_cls& locus = *LocusData();
    const ColorCurve_cls* curve = locus.colorParams.empty() ? nullptr : locus.colorParams.front().get();
    if (!curve) {
        rgba[0] = rgba[1] = rgba[2] = 0.8f, rgba[3] = 1.0f;
    } else {
        curve->ColorAtPosition(rgba, u);
    }
    // Multiplied, not replaced, so a fade in the curve's own alpha is kept.
    rgba[3] *= locus.texture.AlphaLine.value;
}

// ---------------------------------------------------------------------------------------
// POV-Ray

FilterKindJobs LocusKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterLocusData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterLocus_cls>(owner)); };
    jobs.prepareFrame = [](FilterBase_cls& filter, const SnapData_cls& source, double normalizedTime, float offset) {
        static_cast<FilterLocus_cls&>(filter).UpdateForFrame(source, normalizedTime, offset);
    };
    jobs.writePovObjects = WriteLocusPovObjects;
    jobs.callsPovTubeMacros = true;
    jobs.writePovDeclarations = WriteLocusPovDeclarations;
    return jobs;
}
