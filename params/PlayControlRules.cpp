/*
 * Judges how many snapshots fit from the average size of those loaded.
 */
#include "params/PlayControlRules.h"

int CapPrefetchCount(int requested, int loaded, std::int32_t memoryInUseMB, std::int32_t budgetMB) {
    int fits = 99;
    if (loaded > 0) {
        const std::int32_t perSnapshot = memoryInUseMB / loaded;
        if (perSnapshot != -1) {
            fits = budgetMB / (perSnapshot > 1 ? perSnapshot : 1);
            if (fits == -1) fits = 99;
        }
    }
    // 100 MB each and a 1000 MB budget fit 10, so 8 becomes 6.
    if (requested > 0.6 * fits && requested > 3) return static_cast<int>(0.6 * fits);
    return requested;
}
