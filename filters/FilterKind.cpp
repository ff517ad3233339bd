#include "filters/FilterKind.h"
#include "core/MainMenuId.h"

#include <array>

// Each kind's row of jobs, in its own model file.
FilterKindJobs BooleanKindJobs();
FilterKindJobs DataBoxKindJobs();
FilterKindJobs ObjectKindJobs();
FilterKindJobs GridKindJobs();
FilterKindJobs TextKindJobs();
FilterKindJobs FogKindJobs();
FilterKindJobs FilteringKindJobs();
FilterKindJobs CopyKindJobs();
FilterKindJobs StickKindJobs();
FilterKindJobs BGKindJobs();
FilterKindJobs PeriodicKindJobs();
FilterKindJobs BoxCullingKindJobs();
FilterKindJobs AnalyticsKindJobs();
FilterKindJobs LocusKindJobs();
FilterKindJobs InfoKindJobs();
FilterKindJobs OverlayKindJobs();

namespace {

constexpr int kAdd = ID_ADD_FILTER_FIRST;

// clang-format off
constexpr FilterKindInfo kKinds[kFilterKindCount] = {
    //                                                                         list listed add-filter item: id, text, mnemonic, place
    {FILTER_BOOLEAN, "FilterBoolean_cls", "Boolean", "Boolean", 0, true,          kAdd + 0, "Boolean", 'B', 0},
    {FILTER_DATABOX, "FilterDataBox_cls", "DataBox", "DataBox", 2, true,          kAdd + 1, "DataBox", 'D', 0},
    {FILTER_OBJECT, "FilterObject_cls", "Object", "Object", 1, true,              kAdd + 2, "Object", 'O', 0},
    {FILTER_GRID, "FilterGrid_cls", "Grid", "Grid", 1, true,                      kAdd + 3, "Grid", 'G', 3},
    {FILTER_TEXT, "FilterText_cls", "Text", "Text", 1, true,                      kAdd + 4, "Text", 'T', 1},
    {FILTER_FOG, "FilterFog_cls", "Fog", "Fog", 2, true,                          kAdd + 5, "Fog", 'F', 2},
    {FILTER_FILTERING, "FilterFiltering_cls", "Filtering", "Filtering", 0, false, kAdd + 6, "Filtering", 'T', 1},
    {FILTER_COPY, "FilterCopy_cls", "CopyBox", "CopyBox", 2, false,               kAdd + 12, "CopyBox", 'C', 1},
    {FILTER_STICK, "FilterStick_cls", "Stick", "Stick", 1, false,                 kAdd + 13, "Stick", 'S', 2},
    {FILTER_BG, "FilterBG_cls", "BG", "BG", 2, true,                              kAdd + 14, "BG", 'B', 3},
    {FILTER_PERIODIC, "FilterPeriodic_cls", "Periodic", "Periodic", 0, true,      kAdd + 7, "Periodic", 'P', 2},
    // The default name has a space, the kind word none.
    {FILTER_BOX_CULLING, "FilterBoxCulling_cls", "BoxCulling", "Box Culling", 0, true, kAdd + 8, "Box Culling", 'C', 3},
    {FILTER_ANALYTICS, "FilterAnalytics_cls", "Analytics", "Analytics", 2, false, kAdd + 9, "Analytics", 'A', 5},
    {FILTER_LOCUS, "FilterLocus_cls", "Locus", "Locus", 1, true,                  kAdd + 10, "Locus", 'L', 4},
    {FILTER_INFO, "FilterInfo_cls", nullptr, "Info", 0, false,                    kAdd + 11, "Information", 'I', 4},
    {FILTER_OVERLAY, "FilterOverlay_cls", nullptr, "Overlay", 2, false,           kAdd + 15, "Overlay", 'O', 4},
};
// clang-format on

}  // namespace

const char* const FilterKindWords[kFilterKindWordCount] = {
    "Boolean", "DataBox", "Object", "Grid", "Text", "Fog", "Filtering",
    "CopyBox", "Stick", "BG", "Periodic", "BoxCulling", "Analytics", "Locus",
};

const FilterKindInfo* FilterKindInfoOf(int kind) { return IsFilterKind(kind) ? &kKinds[kind] : nullptr; }

int FilterListOfKind(int kind) { return IsFilterKind(kind) ? kKinds[kind].list : 0; }

FilterKind FilterKindOfAddMenuId(int menuId) {
    for (const FilterKindInfo& info : kKinds) {
        if (info.addMenuId == menuId) return info.kind;
    }
    return FILTER_BOOLEAN;
}

int AddFilterMenuKinds(int list, FilterKind kinds[kFilterKindCount]) {
    int count = 0;
    for (int place = 0; place < kFilterKindCount; ++place) {
        for (const FilterKindInfo& info : kKinds) {
            if (info.list == list && info.addMenuPlace == place) kinds[count++] = info.kind;
        }
    }
    return count;
}

const FilterKindJobs& KindJobs(int kind) {
    static const std::array<FilterKindJobs, kFilterKindCount> rows = {
        BooleanKindJobs(),
        DataBoxKindJobs(),
        ObjectKindJobs(),
        GridKindJobs(),
        TextKindJobs(),
        FogKindJobs(),
        FilteringKindJobs(),
        CopyKindJobs(),
        StickKindJobs(),
        BGKindJobs(),
        PeriodicKindJobs(),
        BoxCullingKindJobs(),
        AnalyticsKindJobs(),
        LocusKindJobs(),
        InfoKindJobs(),
        OverlayKindJobs(),
    };
    static const FilterKindJobs none;
    return IsFilterKind(kind) ? rows[static_cast<std::size_t>(kind)] : none;
}
