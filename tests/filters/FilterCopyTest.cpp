// The Copy filter: the block of copies, their offsets, visibility by script, the depth
// order, the box's screen test and the POV-Ray translation.
#include <gtest/gtest.h>

#include "data/PeriodicBoundary.h"
#include "filters/FilterCopy.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PostRecorder.h"

namespace {

using Coord = std::array<std::int32_t, 3>;

// Fixture with one Copy filter in list 2 and a known cell. The helpers write straight into the
// filter's config items, so a test can change ranges or script at any point and query the same
// filter again.
class CopyTest : public filtertest::FilterListsTest {
protected:
    // The base SetUp has to run first, since the lists used here come from it. The edge of 10 is
    // what turns cell coordinates into the expected offsets: copy 1 along x sits at 10.
    void SetUp() override {
        FilterListsTest::SetUp();
        cell.InitConfig();  // a cube of edge 10 on the axes
        lists[2]->periodicBoundary = &cell;
        copy = &static_cast<FilterCopy_cls&>(Add(FILTER_COPY));
    }
    // The maximum is exclusive: 0 to 3 gives the coordinates 0, 1 and 2, and -1 to 2 gives -1, 0
    // and 1.
    void Ranges(Coord min, Coord max) {
        for (int axis = 0; axis < 3; ++axis) {
            copy->CopyData()->CopyArrayMin[axis].value = min[axis];
            copy->CopyData()->CopyArrayMax[axis].value = max[axis];
        }
    }
    // The text has to be in place before CompileScripts runs, so a changed body takes effect
    // through this helper and not by setting the item alone.
    void Script(const std::string& body) {
        copy->CopyData()->UseExpression.value = true;
        copy->CopyData()->Expression.valueText = body;
        lists[2]->CompileScripts();
    }

    PeriodicBoundary_cls cell;
    FilterCopy_cls* copy = nullptr;
};

TEST_F(CopyTest, DefaultsAndInvalidFilterGiveOneUnshiftedCopy) {
    EXPECT_EQ(copy->GetCopyCount(), 1);
    EXPECT_EQ(copy->GetCopyCoord(0), (Coord{0, 0, 0}));
    // ASSERT and not EXPECT: the next check dereferences the optional, which must not happen when
    // it is empty.
    ASSERT_TRUE(copy->GetCopyOffset(0, 0).has_value());
    EXPECT_EQ(*copy->GetCopyOffset(0, 0), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(copy->GetEdgeMask(0), 0);
    EXPECT_FALSE(copy->IsShiftedCopy(0, false));

    // These ranges would give 27 copies, so index 5 would be a real one. With the filter off the
    // count falls to 1, and index 5 yields zero coordinates, no offset and empty text.
    Ranges({-1, -1, -1}, {2, 2, 2});
    copy->CopyData()->FilterValid.value = false;
    EXPECT_EQ(copy->GetCopyCount(), 1);
    EXPECT_EQ(copy->GetCopyCoord(5), (Coord{0, 0, 0}));
    EXPECT_FALSE(copy->GetCopyOffset(5, 0).has_value());
    EXPECT_EQ(copy->GetPovTranslate(5, 0), "");
    EXPECT_EQ(copy->GetEdgeMask(5), 0);
    EXPECT_FALSE(copy->IsShiftedCopy(5, false));
}

TEST_F(CopyTest, CoordinatesEdgeMasksAndOffsetsTable) {
    Ranges({0, 0, 0}, {3, 1, 1});
    ASSERT_EQ(copy->GetCopyCount(), 3);
    const Coord coords[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // In this row of three the mask is 1 for the copies that have another one after them along x,
    // and 0 for the last.
    const int masks[] = {1, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->GetCopyCoord(i), coords[i]) << i;
        EXPECT_EQ(copy->GetEdgeMask(i), masks[i]) << i;
        EXPECT_EQ(copy->IsShiftedCopy(i, false), i != 0);
    }
    // Cell coordinate 1 times the edge of 10, written with eight decimals.
    EXPECT_EQ(copy->GetPovTranslate(1, 0), "translate<10.00000000,0.00000000,0.00000000>");

    Ranges({-1, -1, -1}, {2, 2, 2});
    // Three coordinates on each axis make 3 * 3 * 3 = 27 copies, and index 13, the middle of 0 to
    // 26, is the home cell.
    ASSERT_EQ(copy->GetCopyCount(), 27);
    EXPECT_EQ(copy->GetCopyCoord(0), (Coord{-1, -1, -1}));
    EXPECT_EQ(copy->GetCopyCoord(13), (Coord{0, 0, 0}));
    EXPECT_EQ(copy->GetCopyCoord(26), (Coord{1, 1, 1}));

    // Inverted ranges on two axes: a positive count, counted from the minima.
    Ranges({0, 2, 0}, {2, 0, -1});
    // The signed extents are 2, -2 and -1, and their product is 4. Copy 1 advances x from 0 to 1
    // while y and z stay at their minima, 2 and 0.
    EXPECT_EQ(copy->GetCopyCount(), 4);
    EXPECT_EQ(copy->GetCopyCoord(1), (Coord{1, 2, 0}));

    // A zero range: no copies, and no division by it.
    Ranges({0, 0, 0}, {0, 1, 1});
    EXPECT_EQ(copy->GetCopyCount(), 0);
    EXPECT_EQ(copy->GetCopyCoord(3), (Coord{0, 0, 0}));
    // The temporary array lives until the end of this statement, so the pointer is good for the
    // call. Sorting zero copies has to leave an empty list.
    copy->SortCopiesByDepth(std::array<double, 3>{0, 0, 1}.data(), 0);
    EXPECT_TRUE(copy->SortedCopies().empty());
}

TEST_F(CopyTest, AbsurdCountsAreRefusedWithOneLogLine) {
    // The recorder is made before the ranges are set, so it is listening when the first count is
    // refused.
    tv3test::PostRecorder posts;
    Ranges({0, 0, 0}, {10000, 10000, 10000});  // 10^12 copies
    // 10^12 does not fit in a 32-bit int, so the refusal cannot rest on a product that has already
    // wrapped. A refused block behaves like a single unshifted copy.
    EXPECT_EQ(copy->GetCopyCount(), 1);
    EXPECT_EQ(copy->GetCopyCoord(7), (Coord{0, 0, 0}));
    EXPECT_FALSE(copy->GetCopyOffset(7, 0).has_value());
    // Asking again must not log again; the single entry expected below covers all the queries
    // above it.
    EXPECT_EQ(copy->GetCopyCount(), 1);
    const auto lines = posts.LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("FilterCopy::"), std::string::npos);
    Ranges({0, 0, 0}, {1000, 1000, 1});  // exactly the limit
    // 1000 * 1000 * 1 is accepted, so the limit of one million is itself allowed.
    EXPECT_EQ(copy->GetCopyCount(), 1000000);
}

TEST_F(CopyTest, ScriptVisibilityAndOffsets) {
    Ranges({0, 0, 0}, {2, 1, 1});
    Script("return nx,ny,nz");
    // The script returns three values and no visibility, and a copy without one counts as visible.
    // The last argument picks which result is read: false takes the fourth, true the fifth.
    EXPECT_TRUE(copy->IsCopyVisible(1, 0, false, false));
    EXPECT_TRUE(copy->IsCopyVisible(1, 0, false, true));
    Script("return nx,ny,nz,false,true");
    EXPECT_FALSE(copy->IsCopyVisible(1, 0, false, false));
    EXPECT_TRUE(copy->IsCopyVisible(1, 0, false, true));
    // The first three results are cell coordinates, not lengths: copy 1 gives 2, 0.5 and 0, which
    // times the edge of 10 is 20, 5 and 0. A nil in fourth place hides the copy, whereas leaving
    // the value out, as in the first script, shows it.
    Script("return nx*2, ny + 0.5, nz, nil, false");
    EXPECT_EQ(*copy->GetCopyOffset(1, 0), (std::array<float, 3>{20, 5, 0}));
    EXPECT_FALSE(copy->IsCopyVisible(1, 0, false, false));
    EXPECT_FALSE(copy->IsCopyVisible(1, 0, false, true));
    lists[2]->CloseScripts();
    // Closed: every copy visible, offsets from the cell coordinates.
    EXPECT_TRUE(copy->IsCopyVisible(1, 0, false, false));
    EXPECT_EQ(*copy->GetCopyOffset(1, 0), (std::array<float, 3>{10, 0, 0}));
}

TEST_F(CopyTest, ScriptErrorIsLoggedOnceAndTheRestIsVisibleAtTheirCells) {
    Ranges({0, 0, 0}, {3, 1, 1});
    tv3test::PostRecorder posts;
    Script("error('bad copy')");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(copy->IsCopyVisible(i, 0, false, false)) << i;
    // The failing script is still switched on, yet the offsets fall back to the cell coordinates:
    // 0, 10 and 20. Six calls in all lead to one log entry.
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*copy->GetCopyOffset(i, 0))[0], 10.0f * i) << i;
    const auto lines = posts.LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bad copy"), std::string::npos);
    EXPECT_NE(lines[0].find("FilterCopy::"), std::string::npos);
    lists[2]->CloseScripts();

    // A text that does not compile: reported by its first call, once.
    Script("return (");
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*copy->GetCopyOffset(i, 0))[0], 10.0f * i) << i;
    const auto more = posts.LogLines();
    // The recorder still holds the entry of the first script, so 2 means that the second one added
    // a single entry.
    ASSERT_EQ(more.size(), 2u);
    EXPECT_NE(more[1].find("Copy Filter"), std::string::npos);
}

TEST_F(CopyTest, DepthOrderBackToFrontAndSortedLookUps) {
    Ranges({0, 0, 0}, {1, 1, 3});
    const double direction[3] = {0, 0, 1};
    // The three copies lie at z 0, 10 and 20. Looking along +z, the largest z is the farthest, so
    // the order is 2, 1, 0.
    copy->SortCopiesByDepth(direction, 0);
    ASSERT_EQ(copy->SortedCopies().size(), 3u);
    EXPECT_EQ(copy->SortedCopies()[0].index, 2);  // offset z 20 first
    EXPECT_EQ(copy->SortedCopies()[2].index, 0);  // the home cell last
    // With true the index is a position in the sorted list, so the sort must have run first.
    // Position 0 holds copy 2, which is shifted, and position 2 holds the home cell.
    EXPECT_TRUE(copy->IsShiftedCopy(0, true));
    EXPECT_FALSE(copy->IsShiftedCopy(2, true));
}

TEST_F(CopyTest, BoxScreenTestTable) {
    const int viewport[4] = {0, 0, 640, 480};
    // All eight corners get the same point, so each case of the table depends on that one point.
    auto box = [](double x, double y, double z) {
        std::array<std::array<double, 3>, 8> points{};
        for (auto& p : points) p = {x, y, z};
        return points;
    };
    auto test = [](const std::array<std::array<double, 3>, 8>& points, const int* vp) {
        double w[8][3];
        for (int i = 0; i < 8; ++i) std::copy(points[i].begin(), points[i].end(), w[i]);
        return FilterCopy_cls::BoxMayBeOnScreen(w, vp);
    };
    EXPECT_TRUE(test(box(100, 100, 0.5), viewport));
    EXPECT_FALSE(test(box(-10, 100, 0.5), viewport));
    EXPECT_FALSE(test(box(700, 100, 0.5), viewport));
    EXPECT_FALSE(test(box(100, 500, 0.5), viewport));
    EXPECT_FALSE(test(box(100, 100, 1.5), viewport));  // all behind the camera
    EXPECT_FALSE(test(box(100, 100, -0.5), viewport));
    // One corner inside, the others off to the right: never culled.
    auto mixed = box(900, 100, 0.5);
    // Seven corners lie past the right edge at x 900 and one lies in the middle of the view. A box
    // may be rejected when all its corners are outside on the same side, not when some are.
    mixed[3] = {320, 240, 0.5};
    EXPECT_TRUE(test(mixed, viewport));
    // A right-hand viewport of a side-by-side pair starts at x 640.
    const int right[4] = {640, 0, 640, 480};
    // This viewport covers x 640 to 1280, so 700 is inside here although it was outside the first
    // viewport. 1300 and 600 miss it on either side.
    EXPECT_TRUE(test(box(700, 100, 0.5), right));
    EXPECT_FALSE(test(box(1300, 100, 0.5), right));
    EXPECT_FALSE(test(box(600, 100, 0.5), right));
}

TEST_F(CopyTest, BoxExtentsTakeAbsoluteComponents) {
    cell.PeriodicBaseVector[1].values[0] = -10;  // a sheared cell leaning back along x
    // Along x the vectors contribute 10, -10 and 0. Half the sum of the absolute values is 10,
    // while a signed sum would give 0 and shrink the box to nothing. Along y it is 10 / 2 = 5.
    const std::array<double, 3> half = copy->BoxHalfExtents();
    EXPECT_DOUBLE_EQ(half[0], 10);
    EXPECT_DOUBLE_EQ(half[1], 5);
}

}  // namespace
