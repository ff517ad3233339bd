// The filter handles in OpenGL: their pick names and their colours.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "filters/FilterBase.h"
#include "filters/FilterBoolean.h"
#include "data/PeriodicBoundary.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterKindGUI.h"
#include "params/EditRecording.h"
#include "params/ParamGroup.h"
#include "tests/filters/gui/FilterGLTestSupport.h"

namespace {

// Draws the filter handles of the three lists and checks the results in two ways: through the
// names recorded in OpenGL selection mode, and through pixels read back after a normal draw. Tests
// add filters with Add, which files them in the list for their kind, and then change the filter
// data in place, so the next draw shows the change. The pick tests share PickAll, while the colour
// and outline tests set up the same -1 to 1 orthographic view in their own lambdas. Filters are
// found again by list and position, so the order of the Add calls matters.
class FilterHandlesTest : public filtertest::FilterListsGLTest {
protected:
    // The handles come from the kinds' drawings, as in the program.
    void SetUp() override {
        FilterListsGLTest::SetUp();
        InstallFilterKindGUI();
    }

    // The names of every hit of a pick over the whole view.
    std::vector<GLuint> PickAll() {
        // Selection mode needs its buffer before it is entered. A hit with one name takes 4
        // entries, so the 28 handles of the largest test use 112 of the 4096.
        std::vector<GLuint> buffer(4096);
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        // The name stack can only be changed in selection mode, so this has to follow the switch.
        glInitNames();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        for (auto& list : lists) list->DrawHandles(nullptr);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        // Leaving selection mode returns the number of hit records, or -1 if the buffer
        // overflowed. In that case the loop below does not run and the result is empty.
        const GLint hits = glRenderMode(GL_RENDER);
        std::vector<GLuint> names;
        std::size_t at = 0;
        for (GLint h = 0; h < hits; ++h) {
            // A hit record is the name count, the minimum and maximum depth, then the names. Names
            // therefore start at offset 3, and a record with one name moves the position on by 4.
            const GLuint count = buffer[at];
            for (GLuint n = 0; n < count; ++n) names.push_back(buffer[at + 3 + n]);
            at += 3 + count;
        }
        return names;
    }
};

TEST_F(FilterHandlesTest, HandleNamesDecodeToTheirOwnListAndPosition) {
    for (int i = 0; i < 25; ++i) Add(FILTER_BOOLEAN);
    for (int i = 0; i < 3; ++i) Add(FILTER_DATABOX);
    const std::vector<GLuint> names = PickAll();
    // 25 + 3 handles with one name each; a handle that pushed a second name or made a second hit
    // would raise the count.
    ASSERT_EQ(names.size(), 28u);
    const struct {
        int list;
        int position;
    } cases[] = {{0, 24}, {0, 20}, {0, 0}, {2, 2}, {2, 0}};
    for (const auto& c : cases) {
        const GLuint name = FilterHandlePickName(c.list, c.position);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << c.list << " " << c.position;
        // Starting from -1, which no case expects, shows that the decoder really wrote both
        // values.
        int list = -1, position = -1;
        ASSERT_TRUE(DecodeFilterPickName(name, list, position));
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(position, c.position);
    }
    // A handle hidden in the view, or a DataBox switched off, is not drawn.
    lists[0]->At(3)->GetData()->rootGroup->eye = 0;
    lists[2]->At(1)->GetData()->FilterValid.value = false;
    const std::vector<GLuint> fewer = PickAll();
    EXPECT_EQ(fewer.size(), 26u);
    EXPECT_EQ(std::find(fewer.begin(), fewer.end(), FilterHandlePickName(0, 3)), fewer.end());
    EXPECT_EQ(std::find(fewer.begin(), fewer.end(), FilterHandlePickName(2, 1)), fewer.end());
}

TEST_F(FilterHandlesTest, CellHandlesAreDrawnOnlyWithTheListsCell) {
    Add(FILTER_PERIODIC);
    Add(FILTER_BOX_CULLING);
    Add(FILTER_FILTERING);  // draws no handle: never hit
    // Positions follow the order of the Add calls above: 0, 1, and 2 for the filter without a
    // handle.
    const GLuint periodic = FilterHandlePickName(0, 0), culling = FilterHandlePickName(0, 1);
    std::vector<GLuint> names = PickAll();
    EXPECT_EQ(std::count(names.begin(), names.end(), periodic), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), culling), 0);
    PeriodicBoundary_cls cell;
    cell.InitConfig();
    lists[0]->periodicBoundary = &cell;
    names = PickAll();
    EXPECT_EQ(std::count(names.begin(), names.end(), periodic), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), culling), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), FilterHandlePickName(0, 2)), 0);
    // Hidden in the view: neither cell is drawn.
    for (int position : {0, 1}) lists[0]->At(position)->GetData()->rootGroup->eye = 0;
    // The cell is still attached here, so the zero counts come from the eye flag alone.
    names = PickAll();
    EXPECT_EQ(std::count(names.begin(), names.end(), periodic), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), culling), 0);
    // The cell is a local of this test, but the lists live until TearDown, so the pointer is
    // cleared before the cell goes out of scope.
    lists[0]->periodicBoundary = nullptr;
}

TEST_F(FilterHandlesTest, ASelectedHandleIsDrawnInItsOwnColour) {
    FilterBase_cls& filter = Add(FILTER_BOOLEAN);
    auto drawnColours = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLineWidth(5);
        lists[0]->DrawHandles(nullptr);
        glLineWidth(1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        // The cube's left edge at x = -0.5: a quarter of the view's width.
        std::vector<tv3test::RGBA8> colours;
        // Nine pixels, from 4 left to 4 right of the edge's column, leave room for the line of
        // width 5 and for rounding.
        for (const tv3test::RGBA8& pixel : ReadPixels(kWidth / 4 - 4, kHeight / 2, 9, 1)) {
            if (pixel != tv3test::RGBA8{0, 0, 0, 255}) colours.push_back(pixel);  // no alpha channel: 255
        }
        return colours;
    };
    const std::vector<tv3test::RGBA8> plain = drawnColours();
    ASSERT_FALSE(plain.empty());
    // 0.3 of 255 is 76.5, so a tolerance of 1 accepts rounding either way.
    EXPECT_LE(tv3test::ChannelDistance(plain.front(), {77, 204, 77, 255}), 1) << plain.front();
    filter.SetSelected(1);
    const std::vector<tv3test::RGBA8> selected = drawnColours();
    ASSERT_FALSE(selected.empty());
    EXPECT_LE(tv3test::ChannelDistance(selected.front(), {204, 179, 77, 255}), 1) << selected.front();
}

TEST_F(FilterHandlesTest, BooleanHandleShowsItsWedgeOutline) {
    auto& filter = static_cast<FilterBoolean_cls&>(Add(FILTER_BOOLEAN));
    FilterBooleanData_cls& data = filter.Data();
    data.RegionType.value = REGION_WEDGE;
    // Lit pixels of the row through the middle of the view (the meridian at azimuth 0 runs
    // along +x out to R max; the view looks down z, spanning -1 .. 1).
    auto litColumns = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLineWidth(3);
        lists[0]->DrawHandles(nullptr);
        glLineWidth(1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        std::vector<int> columns;
        const std::vector<tv3test::RGBA8> row = ReadPixels(0, kHeight / 2, kWidth, 1);
        for (int x = 0; x < kWidth; ++x) {
            if (row[static_cast<std::size_t>(x)] != tv3test::RGBA8{0, 0, 0, 255}) columns.push_back(x);
        }
        return columns;
    };
    auto lit = [&](const std::vector<int>& columns, double ndcX) {
        // Maps -1 .. 1 to pixel columns: in a view 100 pixels wide, 0.6 gives 1.6 / 2 * 100 = 80,
        // and a lit column from 78 to 82 counts.
        const int x = static_cast<int>((ndcX + 1) / 2 * kWidth);
        return std::any_of(columns.begin(), columns.end(), [x](int c) { return std::abs(c - x) <= 2; });
    };
    data.WedgeR.values[1] = 0.8f;
    std::vector<int> columns = litColumns();
    EXPECT_TRUE(lit(columns, 0.6));
    EXPECT_FALSE(lit(columns, 0.9));
    // The point 0.6 was lit with the radius at 0.8 and must now be dark, so the outline follows
    // the value.
    data.WedgeR.values[1] = 0.5f;
    columns = litColumns();
    EXPECT_TRUE(lit(columns, 0.4));
    EXPECT_FALSE(lit(columns, 0.6));
    // The box region draws its cube instead: nothing on the axis beyond its edge at 0.5.
    data.RegionType.value = REGION_BOX;
    columns = litColumns();
    EXPECT_FALSE(lit(columns, 0.6));
    // 0.3 lies within the wedge's radius of 0.5, so a meridian still being drawn would light it.
    EXPECT_FALSE(lit(columns, 0.3));
}

}  // namespace
