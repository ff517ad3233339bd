#pragma once
// The store of loaded data sequences: the sequence (exactly one, number 0, is used), the
// current sequence index and the snapshot cache's memory budget. Trimming, readiness and
// the text form act on the current sequence.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "data/DataSequence.h"

// Set by the main frame's close handler; once it is set no new snapshot load starts.
extern std::atomic<bool> AppQuitting;

class DataSequenceList_cls {
public:
    // The budget from the free memory (Mbytes) as the start-up rule gives it.
    explicit DataSequenceList_cls(std::int32_t budgetMB);

    DataSequence_cls* Current() { return sequence.get(); }

    // Called from every idle pass with the current data frame and the time line's animation
    // step: drops the snapshots the step skips, then frees snapshots far from the current
    // one while the estimate exceeds the budget.
    void TrimMemory(std::int32_t currentIndex, std::int32_t step);
    // Recomputes memoryInUseMB from the arrays that exist now.
    void UpdateMemoryInUse();
    bool IsSnapReady(std::int32_t index, double fraction, bool playing);
    std::string ToText() const;

    std::unique_ptr<DataSequence_cls> sequence;
    std::int32_t currentIndex = 0;
    std::int32_t memoryInUseMB = 0;
    std::int32_t memoryBudgetMB = 0;
};

// Snapshot-cache budget in MB for `freeMB` of free memory: 16384 from 32768 up, 8192 from
// 16384 up, else 4096; never above 0.6 of the free memory (truncated).
std::int32_t SnapshotMemoryBudgetMB(std::uint64_t freeMB);
