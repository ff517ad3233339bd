#pragma once
// The store of loaded data sequences: one sequence place, the current sequence (always 0)
// and the snapshot cache's memory budget. Still missing: snapshot slots, loading, trimming
// and the sequence's text; the store only records what start-up sets.
#include <atomic>
#include <cstdint>
#include <memory>

// Set by the main frame's close handler; once it is set no new snapshot load starts.
extern std::atomic<bool> AppQuitting;

// One opened file sequence. Still missing: its 10000 snapshot slots, render attributes,
// particle drawer and files.
class DataSequence_cls {
public:
    explicit DataSequence_cls(int sequenceIndex) : index(sequenceIndex) {}
    int index = 0;
};

class DataSequenceList_cls {
public:
    // The budget from the free memory (Mbytes) as the start-up rule gives it.
    explicit DataSequenceList_cls(std::int32_t budgetMB);

    DataSequence_cls* Current() { return sequence.get(); }

    std::unique_ptr<DataSequence_cls> sequence;
    std::int32_t currentIndex = 0;
    std::int32_t memoryInUseMB = 0;
    std::int32_t memoryBudgetMB = 0;
};

// Snapshot-cache budget in MB for `freeMB` of free memory: 16384 from 32768 up, 8192 from
// 16384 up, else 4096; never above 0.6 of the free memory (truncated).
std::int32_t SnapshotMemoryBudgetMB(std::uint64_t freeMB);
