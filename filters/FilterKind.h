#pragma once
// The filter kinds, written as "FilterType=" in every filter section, the list that holds
// each kind, and the kind each add-filter menu item adds.

enum FilterKind : int {
    FILTER_BOOLEAN = 0,
    FILTER_DATABOX = 1,
    FILTER_OBJECT = 2,
    FILTER_GRID = 3,
    FILTER_TEXT = 4,
    FILTER_FOG = 5,
    FILTER_FILTERING = 6,
    FILTER_COPY = 7,
    FILTER_STICK = 8,
    FILTER_BG = 9,
    FILTER_PERIODIC = 10,
    FILTER_BOX_CULLING = 11,
    FILTER_ANALYTICS = 12,
    FILTER_LOCUS = 13,
    FILTER_INFO = 14,
    FILTER_OVERLAY = 15,
};

// The filter list of the kind: 0 selection ("Filtering"), 1 "Object", 2 "World". Kinds
// outside the table belong to list 0.
int FilterListOfKind(int kind);

// The kind the add-filter menu item adds (ids 6094 ... 6109); 6094 and any id outside the
// menus add a Boolean filter.
FilterKind FilterKindOfAddMenuId(int menuId);
