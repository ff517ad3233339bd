// The views' GL selection names of filter handles: every list position has a name of its
// own, and names below 20 stay scene-object ids.
#include <gtest/gtest.h>

#include "filters/FilterCtrl.h"

namespace {

TEST(FilterPickNameTest, EveryListPositionDecodesToItselfAndObjectIdsAreNoHandles) {
    struct Case {
        int list, position;
    };
    // The 21st and 25th filters of list 0 read as list 1 under 20 names per list.
    for (const Case c : {Case{0, 0}, Case{0, 19}, Case{0, 20}, Case{0, 24}, Case{1, 0}, Case{2, 999}, Case{2, 100000}}) {
        int list = -1, position = -1;
        ASSERT_TRUE(DecodeFilterPickName(FilterHandlePickName(c.list, c.position), list, position));
        EXPECT_EQ(list, c.list) << c.position;
        EXPECT_EQ(position, c.position) << c.list;
    }
    EXPECT_NE(FilterHandlePickName(0, 20), FilterHandlePickName(1, 0));
    for (std::uint32_t id = 0; id < kFilterPickNameBase; ++id) {
        int list = -1, position = -1;
        EXPECT_FALSE(DecodeFilterPickName(id, list, position)) << id;
    }
}

}  // namespace
