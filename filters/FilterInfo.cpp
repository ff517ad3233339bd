/*
 * Queues text labels for the visible particles that the filter's list names. Draw walks the sorted
 * records, picks the index or ID of each particle as its key, tests that key against the parsed
 * list and hands the text with the position to the sink. InfoKindJobs connects this to the label
 * pass, which supplies the frame's arrays.
 */
#include "filters/FilterInfo.h"
#include "filters/FilterKind.h"

#include "core/NumberFormat.h"
#include "data/SnapFrame.h"
#include "filters/FilterCtrl.h"
#include "render/SortKeys.h"

FilterInfoData_cls::FilterInfoData_cls() : FilterData_cls(FILTER_INFO) {
    config.Add(IndexType, "IndexType=", "0");
    config.Add(InfoString, "InfoString=", "0");
}

FilterInfo_cls::FilterInfo_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_INFO, std::make_unique<FilterInfoData_cls>()) {}

std::shared_ptr<const ParticleList> FilterInfo_cls::BuildMask() {
    return parser.Current(Data().InfoString.valueText, true, true);
}

bool FilterInfo_cls::Draw(const SortKey* records, const float* positions, const std::int32_t* ids32,
                          const std::int64_t* ids64, std::int32_t particleCount, std::int32_t recordCount,
                          const InfoLabelSink& addTag) {
    const FilterInfoData_cls& d = Data();
    // Nothing to draw counts as success: false is kept for a sink that wants no more labels.
    if (!d.FilterValid.value || records == nullptr || positions == nullptr || !addTag) return true;
    const std::shared_ptr<const ParticleList> list = BuildMask();
    const bool byId = d.IndexType.value == 1 && (ids32 != nullptr || ids64 != nullptr);
    for (std::int32_t r = 0; r < recordCount; ++r) {
        const std::int32_t i = records[r].index;
        if (i < 0 || i >= particleCount) continue;
        // The same key is looked up in the list and printed, so in ID mode the list names IDs, not
        // indices.
        const std::int64_t key = !byId ? i : ids64 != nullptr ? ids64[i] : ids32[i];
        if (!list->IsListed(key)) continue;
        // Widened before the offset is used: from index 715827883 on, three floats per particle
        // exceed a 32-bit integer.
        const float* p = positions + 3 * static_cast<std::int64_t>(i);
        if (!addTag(numfmt::Int(key), p[0], p[1], p[2])) return false;
    }
    return true;
}

FilterKindJobs InfoKindJobs() {
    FilterKindJobs jobs;
    // The base pointer type is spelled out because a lambda converts to a function pointer only
    // when its return type matches exactly.
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterInfoData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterInfo_cls>(owner)); };
    jobs.queueLabels = [](FilterBase_cls& filter, const SnapFrame_cls& frame, const SortKey* records,
                          std::int32_t recordCount, const InfoLabelSink& addTag) {
        return static_cast<FilterInfo_cls&>(filter).Draw(records, frame.Positions, frame.Ids, frame.LongIds,
                                                         frame.Count, recordCount, addTag);
    };
    return jobs;
}
