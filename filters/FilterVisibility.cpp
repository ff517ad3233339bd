#include "filters/FilterVisibility.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "core/NumberFormat.h"
#include "data/FilterMutex.h"
#include "data/SnapFrame.h"
#include "filters/FilterBoolean.h"
#include "filters/FilterBoxCulling.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterFiltering.h"
#include "filters/FilterPeriodic.h"
#include "render/SortKeys.h"
#include "render/ZSortState.h"

namespace {

FilterCtrl* SelectionFilterList() { return FilterCtrlForKind(FILTER_BOOLEAN); }

}  // namespace

std::string FilterCtrl::VisibilitySignature(double time) const {
    std::string signature;
    for (const auto& filter : filters) {
        if (filter->Kind() == FILTER_FILTERING) {
            signature += filter->GetData()->config.ItemsText();
        } else if (filter->Kind() == FILTER_BOOLEAN) {
            signature += filter->GetData()->config.ItemsText();
            float matrix[16];
            std::uint8_t rotated = 0;
            filter->GetRegionMatrix(matrix, rotated, time);
            for (float value : matrix) signature += numfmt::Float(value);
        }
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
    weights.assign(static_cast<std::size_t>(std::max(recordCount, 0)), 1.0f);
    for (const auto& filter : list->filters) {
        if (filter->Kind() == FILTER_BOOLEAN) {
            static_cast<FilterBoolean_cls&>(*filter).Apply(records, positions, recordCount, weights.data(), time);
        } else if (filter->Kind() == FILTER_FILTERING) {
            static_cast<FilterFiltering_cls&>(*filter).Apply(records, particleCount, recordCount, weights.data(), ids32,
                                                             ids64);
        }
    }
    std::int32_t kept = 0;
    for (std::int32_t r = 0; r < recordCount; ++r) {
        const float weight = weights[static_cast<std::size_t>(r)];
        if (!(weight > 0.0f)) continue;
        SortKey record = records[r];
        record.weight = static_cast<std::uint16_t>(static_cast<std::int32_t>(weight * 4096.0f));
        records[kept++] = record;
    }
    state.visibilitySignature = list->VisibilitySignature(time);
    return kept;
}

bool AnyBooleanWithBorder() {
    FilterCtrl* list = SelectionFilterList();
    if (list == nullptr) return false;
    for (const auto& filter : list->filters) {
        if (filter->Kind() != FILTER_BOOLEAN || !filter->GetData()->FilterValid.value) continue;
        if (static_cast<FilterBoolean_cls&>(*filter).Data().BorderFactor.value != 0.0f) return true;
    }
    return false;
}

void WrapPeriodicFilters(SnapFrame_cls& frame) {
    const std::lock_guard<std::mutex> lock(FilterMutex);
    FilterCtrl* list = SelectionFilterList();
    if (list == nullptr || frame.Positions == nullptr) return;
    for (const auto& filter : list->filters) {
        if (filter->Kind() == FILTER_PERIODIC) {
            static_cast<FilterPeriodic_cls&>(*filter).Apply(frame.Positions, frame.Count);
        }
    }
}

void MarkBoxCullingParticles(SnapFrame_cls& frame) {
    const std::lock_guard<std::mutex> lock(FilterMutex);
    FilterCtrl* list = SelectionFilterList();
    FilterBase_cls* culling = list != nullptr ? list->FindValidBoxCulling() : nullptr;
    if (culling != nullptr) static_cast<FilterBoxCulling_cls&>(*culling).MarkParticles(frame);
}

void InstallSelectionFilterPasses() {
    VisibilityPass pass;
    pass.apply = ApplyVisibilityFilters;
    pass.signature = [](double time) {
        FilterCtrl* list = SelectionFilterList();
        return list != nullptr ? list->VisibilitySignature(time) : std::string();
    };
    SetVisibilityPass(std::move(pass));
    SnapFrameHooks hooks = SetSnapFrameHooks({});
    hooks.markBoxes = MarkBoxCullingParticles;
    SetSnapFrameHooks(std::move(hooks));
}
