#pragma once
// What the selection list (list 0) does to each particle frame: the visibility pass of the
// sorts (Boolean and Filtering filters in list order, then the records compacted with their
// weights), the Periodic wrap of the frame preparation and the BoxCulling marks of the
// frame builds. InstallSelectionFilterPasses hands them to the render and data layers.
#include <cstdint>

class SnapFrame_cls;
class ZSortState_cls;
struct SortKey;

// The records of one visibility pass as each selection filter's job reads them.
struct VisibilityRecords {
    const SortKey* records = nullptr;
    const float* positions = nullptr;  // three per particle
    std::int32_t particleCount = 0;
    std::int32_t recordCount = 0;
    double time = 0.0;  // normalised
    const std::int32_t* ids32 = nullptr;  // the frame's particle IDs, when it has them
    const std::int64_t* ids64 = nullptr;
};

// Runs list 0's Boolean and Filtering filters over the records and keeps, in order, those
// whose weight ends above 0, each with its weight x 4096 in its weight field. Stores the
// list's signature at the time in the state. An empty list 0 returns the record count and
// touches nothing.
std::int32_t ApplyVisibilityFilters(SortKey* records, const float* positions, std::int32_t particleCount,
                                    std::int32_t recordCount, double time, ZSortState_cls& state,
                                    const std::int32_t* ids32, const std::int64_t* ids64);

// True when list 0 holds a valid Boolean filter whose "BorderFactor=" is not 0 (a value
// that is not a number counts as not 0): particles may then not share one colour.
bool AnyBooleanWithBorder();

// Every valid Periodic filter of list 0 wraps the frame's positions, in list order. Takes
// FilterMutex: the next-frame worker calls it too.
void WrapPeriodicFilters(SnapFrame_cls& frame);

// The first valid BoxCulling filter of list 0 marks the frame's particles. Takes
// FilterMutex (the frame builders' hook).
void MarkBoxCullingParticles(SnapFrame_cls& frame);

// Installs the visibility pass with the sorts and the marks with the frame builds (keeping
// the builds' other hooks). Once at start-up.
void InstallSelectionFilterPasses();
