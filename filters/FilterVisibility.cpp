/*
 * Walks the selection list in order and runs, for each filter, the job its kind has in the
 * KindJobs table; a kind without the job in question is passed over. In the visibility pass the
 * jobs share one array of weights, from which the surviving records are then compacted in place.
 * The wrap and mark passes work on a whole frame and take FilterMutex themselves, while the
 * visibility functions take no lock here.
 */
#include "filters/FilterVisibility.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "data/FilterMutex.h"
#include "data/SnapFrame.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "render/SortKeys.h"
#include "render/ZSortState.h"

namespace {

FilterCtrl* SelectionFilterList() { return FilterCtrlForKind(FILTER_BOOLEAN); }

}  // namespace

std::string FilterCtrl::VisibilitySignature(double time) const {
    std::string signature;
    for (const auto& filter : filters) {
        const auto job = KindJobs(filter->Kind()).visibilitySignature;
        if (job) signature += job(*filter, time);
    }
    return signature;
}

std::int32_t ApplyVisibilityFilters(SortKey* records, const float* positions, std::int32_t particleCount,
                                    std::int32_t recordCount, double time, ZSortState_cls& state,
                                    const std::int32_t* ids32, const std::int64_t* ids64) {
    FilterCtrl* list = SelectionFilterList();
    if (list == nullptr || list->Count() == 0) return recordCount;
    // Kept per sorting thread (the GUI thread and the next-frame worker) and reused: fresh
    // pages cost more to touch than the pass itself.
    thread_local std::vector<float> weights;
    // Resets every weight to 1, so a record no job touches is kept in full. The max stops a
    // negative count from turning into a huge unsigned size.
    weights.assign(static_cast<std::size_t>(std::max(recordCount, 0)), 1.0f);
    VisibilityRecords input;
    input.records = records;
    input.positions = positions;
    input.particleCount = particleCount;
    input.recordCount = recordCount;
    input.time = time;
    input.ids32 = ids32;
    input.ids64 = ids64;
    for (const auto& filter : list->filters) {
        const auto job = KindJobs(filter->Kind()).applyVisibility;
        // FilterValid is not tested here, so the job is called for a disabled filter too.
        if (job) job(*filter, input, weights.data());
    }
    std::int32_t kept = 0;
    for (std::int32_t r = 0; r < recordCount; ++r) {
        const float weight = weights[static_cast<std::size_t>(r)];
        // Written as a negated test so that a weight that is not a number is dropped along with 0
        // and negative ones.
        if (!(weight > 0.0f)) continue;
        SortKey record = records[r];
        // A weight of 0.5 is stored as 2048 and 1 as 4096. The 16-bit field holds weights below
        // 16; a record with a weight under 1/4096 is kept but stores 0.
        record.weight = static_cast<std::uint16_t>(static_cast<std::int32_t>(weight * 4096.0f));
        // kept never passes r, so no record is overwritten before it has been read. Entries from
        // kept onwards are left over and not part of the result.
        records[kept++] = record;
    }
    state.visibilitySignature = list->VisibilitySignature(time);
    return kept;
}

bool AnyBooleanWithBorder() {
    FilterCtrl* list = SelectionFilterList();
    if (list == nullptr) return false;
    for (const auto& filter : list->filters) {
        const auto job = KindJobs(filter->Kind()).softWeights;
        if (job && filter->GetData()->FilterValid.value && job(*filter)) return true;
    }
    return false;
}

void WrapPeriodicFilters(SnapFrame_cls& frame) {
    // The mutex is not recursive, so the caller must not already hold FilterMutex. The same goes
    // for MarkBoxCullingParticles.
    const std::lock_guard<std::mutex> lock(FilterMutex);
    FilterCtrl* list = SelectionFilterList();
    if (list == nullptr || frame.Positions == nullptr) return;
    for (const auto& filter : list->filters) {
        const auto job = KindJobs(filter->Kind()).wrapFrame;
        if (job) job(*filter, frame);
    }
}

void MarkBoxCullingParticles(SnapFrame_cls& frame) {
    const std::lock_guard<std::mutex> lock(FilterMutex);
    FilterCtrl* list = SelectionFilterList();
    if (list == nullptr) return;
    for (const auto& filter : list->filters) {
        const auto job = KindJobs(filter->Kind()).markFrame;
        if (job && filter->GetData()->FilterValid.value) {
            job(*filter, frame);
            // Only one filter marks a frame; later valid ones in the list have no effect.
            return;
        }
    }
}

void InstallSelectionFilterPasses() {
    VisibilityPass pass;
    pass.apply = ApplyVisibilityFilters;
    // Builds the same string that ApplyVisibilityFilters stores in the state, so the two can be
    // compared. For an empty list it is empty, while the pass then leaves the state's string as it
    // was.
    pass.signature = [](double time) {
        FilterCtrl* list = SelectionFilterList();
        return list != nullptr ? list->VisibilitySignature(time) : std::string();
    };
    SetVisibilityPass(std::move(pass));
    // Setting empty hooks is the way to get the current ones back. Until the second call no hook
    // is installed, so no frame build may run in between.
    SnapFrameHooks hooks = SetSnapFrameHooks({});
    hooks.markBoxes = MarkBoxCullingParticles;
    SetSnapFrameHooks(std::move(hooks));
}
