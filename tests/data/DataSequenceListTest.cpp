/*
 * Checks how free memory in MB is turned into a snapshot budget in MB, and that a new list starts
 * with one sequence and the budget it was given.
 */
#include <gtest/gtest.h>

#include "data/DataSequenceList.h"

namespace {

TEST(SnapshotMemoryBudget, FollowsFreeMemory) {
    // From 8192 MB free the budget moves in steps; below that it is 60 percent rounded down, at
    // most 4096: 6827 gives 4096, 6826 gives 4095.
    const struct {
        std::uint64_t freeMB;
        std::int32_t budget;
    } cases[] = {
        {40960, 16384}, {32768, 16384}, {32767, 8192}, {20480, 8192}, {16384, 8192},
        {16383, 4096},  {8192, 4096},   {6827, 4096},  {6826, 4095},  {4096, 2457},
        {0, 0},         {1, 0},         {1u << 30, 16384},
    };
    for (const auto& c : cases) EXPECT_EQ(SnapshotMemoryBudgetMB(c.freeMB), c.budget) << c.freeMB;
}

TEST(DataSequenceList, HoldsOneSequenceAndTheBudget) {
    DataSequenceList_cls store(2457);
    EXPECT_EQ(store.memoryBudgetMB, 2457);
    EXPECT_EQ(store.currentIndex, 0);
    ASSERT_NE(store.Current(), nullptr);
    EXPECT_EQ(store.Current()->SequenceNumber, 0);
}

}  // namespace

namespace {

TEST(SnapshotMemoryBudget, StartUpExamples) {
    EXPECT_EQ(SnapshotMemoryBudgetMB(40000), 16384);
    EXPECT_EQ(SnapshotMemoryBudgetMB(20000), 8192);
    EXPECT_EQ(SnapshotMemoryBudgetMB(10000), 4096);
    EXPECT_EQ(SnapshotMemoryBudgetMB(6000), 3600);
}

}  // namespace
