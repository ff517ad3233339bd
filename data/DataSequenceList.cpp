/*
 * Holds the cache of the sequence to a megabyte budget: a trim measures, frees one piece, measures
 * again, and stops when the estimate fits or nothing is left to free. The budget itself comes from
 * a rule on free memory.
 */
#include "data/DataSequenceList.h"

#include <algorithm>

std::atomic<bool> AppQuitting{false};

DataSequenceList_cls::DataSequenceList_cls(std::int32_t budgetMB)
    : sequence(std::make_unique<DataSequence_cls>(0)), memoryBudgetMB(budgetMB) {}

void DataSequenceList_cls::UpdateMemoryInUse() {
    const std::int64_t mb = sequence->MemoryInUseBytes() / (1024 * 1024);
    memoryInUseMB = static_cast<std::int32_t>(std::min<std::int64_t>(mb, INT32_MAX));
}

void DataSequenceList_cls::TrimMemory(std::int32_t currentIndex, std::int32_t step) {
    // A step of zero or less counts as 1, so the sequence is never handed a stride below one.
    step = std::max(1, step);
    sequence->DropSkippedSnapshots(currentIndex, step);
    // Measured after the drop, so nothing more is freed than the budget calls for.
    UpdateMemoryInUse();
    // Kept arrays go before any snapshot does.
    while (memoryInUseMB > memoryBudgetMB) {
        // Snapshots are tried only when no spare array was freed; when both refuse, the loop must
        // end although still over budget.
        if (!sequence->FreeSpareArrays() && !sequence->FreeOneSnapshot(currentIndex, step)) break;
        UpdateMemoryInUse();
    }
}

bool DataSequenceList_cls::IsSnapReady(std::int32_t index, double fraction, bool playing) {
    return sequence->IsSnapReady(index, fraction, playing);
}

std::string DataSequenceList_cls::ToText() const { return sequence->ToText(); }

std::int32_t SnapshotMemoryBudgetMB(std::uint64_t freeMB) {
    std::uint64_t budget = 4096;
    if (freeMB >= 32768) {
        budget = 16384;
    } else if (freeMB >= 16384) {
        budget = 8192;
    }
    // With 5000 MB free the cap is 3000, which replaces the 4096 tier.
    const std::uint64_t cap = freeMB * 6 / 10;
    if (budget > cap) budget = cap;
    return static_cast<std::int32_t>(budget);
}
