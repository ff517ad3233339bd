#include "filters/FilterKind.h"

namespace {

constexpr FilterKindInfo kKinds[kFilterKindCount] = {
    {FILTER_BOOLEAN, "FilterBoolean_cls", "Boolean", "Boolean", 0, true},
    {FILTER_DATABOX, "FilterDataBox_cls", "DataBox", "DataBox", 2, true},
    {FILTER_OBJECT, "FilterObject_cls", "Object", "Object", 1, true},
    {FILTER_GRID, "FilterGrid_cls", "Grid", "Grid", 1, true},
    {FILTER_TEXT, "FilterText_cls", "Text", "Text", 1, true},
    {FILTER_FOG, "FilterFog_cls", "Fog", "Fog", 2, true},
    {FILTER_FILTERING, "FilterFiltering_cls", "Filtering", "Filtering", 0, false},
    {FILTER_COPY, "FilterCopy_cls", "CopyBox", "CopyBox", 2, false},
    {FILTER_STICK, "FilterStick_cls", "Stick", "Stick", 1, false},
    {FILTER_BG, "FilterBG_cls", "BG", "BG", 2, true},
    {FILTER_PERIODIC, "FilterPeriodic_cls", "Periodic", "Periodic", 0, true},
    // The default name has a space, the kind word none.
    {FILTER_BOX_CULLING, "FilterBoxCulling_cls", "BoxCulling", "Box Culling", 0, true},
    {FILTER_ANALYTICS, "FilterAnalytics_cls", "Analytics", "Analytics", 2, false},
    {FILTER_LOCUS, "FilterLocus_cls", "Locus", "Locus", 1, true},
    {FILTER_INFO, "FilterInfo_cls", nullptr, "Info", 0, false},
    {FILTER_OVERLAY, "FilterOverlay_cls", nullptr, "Overlay", 2, false},
};

// The add-filter ids in menu-id order.
struct AddMenuEntry {
    int menuId;
    FilterKind kind;
};

constexpr AddMenuEntry kAddMenu[] = {
    {6094, FILTER_BOOLEAN},   {6095, FILTER_DATABOX},   {6096, FILTER_OBJECT},      {6097, FILTER_GRID},
    {6098, FILTER_TEXT},      {6099, FILTER_FOG},       {6100, FILTER_FILTERING},   {6101, FILTER_PERIODIC},
    {6102, FILTER_BOX_CULLING}, {6103, FILTER_ANALYTICS}, {6104, FILTER_LOCUS},     {6105, FILTER_INFO},
    {6106, FILTER_COPY},      {6107, FILTER_STICK},     {6108, FILTER_BG},          {6109, FILTER_OVERLAY},
};

}  // namespace

const char* const FilterKindWords[kFilterKindWordCount] = {
    "Boolean", "DataBox", "Object", "Grid", "Text", "Fog", "Filtering",
    "CopyBox", "Stick", "BG", "Periodic", "BoxCulling", "Analytics", "Locus",
};

const FilterKindInfo* FilterKindInfoOf(int kind) { return IsFilterKind(kind) ? &kKinds[kind] : nullptr; }

int FilterListOfKind(int kind) { return IsFilterKind(kind) ? kKinds[kind].list : 0; }

FilterKind FilterKindOfAddMenuId(int menuId) {
    for (const AddMenuEntry& entry : kAddMenu) {
        if (entry.menuId == menuId) return entry.kind;
    }
    return FILTER_BOOLEAN;
}
