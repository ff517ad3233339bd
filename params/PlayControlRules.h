#pragma once
// The arithmetic of the play control's prefetch field, apart from its windows. (A new
// play step moves the current frame by SnapToPlayStep, params/TLPanelGeom.h.)
#include <cstdint>

// The prefetch count the play control accepts: with `loaded` snapshots using
// `memoryInUseMB` of the `budgetMB` cache, a count above 3 and above 0.6 of the snapshots
// the budget holds is cut to that.
int CapPrefetchCount(int requested, int loaded, std::int32_t memoryInUseMB, std::int32_t budgetMB);
