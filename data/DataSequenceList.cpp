#include "data/DataSequenceList.h"

std::atomic<bool> AppQuitting{false};

DataSequenceList_cls::DataSequenceList_cls(std::int32_t budgetMB)
    : sequence(std::make_unique<DataSequence_cls>(0)), memoryBudgetMB(budgetMB) {}

std::int32_t SnapshotMemoryBudgetMB(std::uint64_t freeMB) {
    std::uint64_t budget = 4096;
    if (freeMB >= 32768) {
        budget = 16384;
    } else if (freeMB >= 16384) {
        budget = 8192;
    }
    const std::uint64_t cap = freeMB * 6 / 10;
    if (budget > cap) budget = cap;
    return static_cast<std::int32_t>(budget);
}
