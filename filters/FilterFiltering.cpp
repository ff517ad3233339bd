/*
 * Changes particle weights by whether a user's list names each particle. The visibility job casts
 * the filter to its class and calls Apply, which fetches the parsed list from BuildMask and then
 * overwrites weights in place. Records the chosen mode doesn't touch keep the weight they came in
 * with.
 */
#include "filters/FilterFiltering.h"
#include "filters/FilterKind.h"

#include "filters/FilterVisibility.h"
#include "render/SortKeys.h"

FilterFilteringData_cls::FilterFilteringData_cls() : FilterData_cls(FILTER_FILTERING) {
    config.Add(FilteringType, "FilteringType=", "0");
    config.Add(IndexType, "IndexType=", "0");
    config.Add(FilteringString, "FilteringString=", "0");
}

FilterFiltering_cls::FilterFiltering_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_FILTERING, std::make_unique<FilterFilteringData_cls>()) {}

std::shared_ptr<const ParticleList> FilterFiltering_cls::BuildMask() {
    return parser.Current(Data().FilteringString.valueText, false, false);
}

void FilterFiltering_cls::Apply(const SortKey* records, std::int32_t particleCount, std::int32_t count,
                                float* weights, const std::int32_t* ids32, const std::int64_t* ids64) {
    const FilterFilteringData_cls& d = Data();
    if (!d.FilterValid.value) return;
    const std::shared_ptr<const ParticleList> list = BuildMask();
    const bool byId = d.IndexType.value == 1;
    // Leaving here matters most in show mode: with no IDs nothing would count as listed, and every
    // weight would drop to 0.
    if (byId && ids32 == nullptr && ids64 == nullptr) return;
    const std::uint32_t mode = d.FilteringType.value;
    // A number above 2 has to stop here, since the default branch of the switch below would treat
    // it as force.
    if (mode > FILTERING_FORCE) return;
    for (std::int32_t r = 0; r < count; ++r) {
        const std::int32_t index = records[r].index;
        bool listed = false;
        if (!byId) {
            listed = list->IsListed(index);
        } else if (index >= 0 && index < particleCount) {
            // The range check protects the ID arrays, which are read by particle index; a record
            // outside them stays unlisted. The 64-bit IDs win when both arrays are given.
            listed = list->IsListed(ids64 != nullptr ? ids64[index] : ids32[index]);
        }
        // For a listed record of weight 0.5, show keeps 0.5, hide gives 0 and force gives 1.
        switch (mode) {
        case FILTERING_SHOW:
            if (!listed) weights[r] = 0.0f;
            break;
        case FILTERING_HIDE:
            if (listed) weights[r] = 0.0f;
            break;
        default:
            if (listed) weights[r] = 1.0f;
            break;
        }
    }
}

FilterKindJobs FilteringKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterFilteringData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterFiltering_cls>(owner)); };
    jobs.applyVisibility = [](FilterBase_cls& filter, const VisibilityRecords& input, float* weights) {
        static_cast<FilterFiltering_cls&>(filter).Apply(input.records, input.particleCount, input.recordCount, weights,
                                                        input.ids32, input.ids64);
    };
    // The time is ignored because Apply depends on the settings alone, not on key frames.
    jobs.visibilitySignature = [](const FilterBase_cls& filter, double) { return filter.GetData()->config.ItemsText(); };
    return jobs;
}
