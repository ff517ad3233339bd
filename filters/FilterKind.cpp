#include "filters/FilterKind.h"

namespace {

struct AddMenuEntry {
    int menuId;
    FilterKind kind;
    int list;
};

// The add-filter ids in menu-id order.
constexpr AddMenuEntry kAddMenu[] = {
    {6094, FILTER_BOOLEAN, 0},   {6095, FILTER_DATABOX, 2},   {6096, FILTER_OBJECT, 1},
    {6097, FILTER_GRID, 1},      {6098, FILTER_TEXT, 1},      {6099, FILTER_FOG, 2},
    {6100, FILTER_FILTERING, 0}, {6101, FILTER_PERIODIC, 0},  {6102, FILTER_BOX_CULLING, 0},
    {6103, FILTER_ANALYTICS, 2}, {6104, FILTER_LOCUS, 1},     {6105, FILTER_INFO, 0},
    {6106, FILTER_COPY, 2},      {6107, FILTER_STICK, 1},     {6108, FILTER_BG, 2},
    {6109, FILTER_OVERLAY, 2},
};

}  // namespace

int FilterListOfKind(int kind) {
    for (const AddMenuEntry& entry : kAddMenu) {
        if (entry.kind == kind) return entry.list;
    }
    return 0;
}

FilterKind FilterKindOfAddMenuId(int menuId) {
    for (const AddMenuEntry& entry : kAddMenu) {
        if (entry.menuId == menuId) return entry.kind;
    }
    return FILTER_BOOLEAN;
}
