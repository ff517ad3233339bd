// The selection kinds in a GL view: the sub-boxes the view can see, marked by the list's
// first valid BoxCulling filter through its drawing.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "data/PeriodicBoundary.h"
#include "filters/FilterBoxCulling.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterKindGUI.h"
#include "params/ParamGroup.h"
#include "tests/filters/gui/FilterGLTestSupport.h"

namespace {

class SelectionFiltersGLTest : public filtertest::FilterListsGLTest {
protected:
    void SetUp() override {
        FilterListsGLTest::SetUp();
        InstallFilterKindGUI();
        cell.InitConfig();  // edges of 10 along x, y, z
        lists[0]->periodicBoundary = &cell;
        // A perspective of 60 degrees looking down -z from the origin.
        const double f = 1 / std::tan(30 * 3.141592653589793 / 180), nearZ = 1, farZ = 100;
        const double projection[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, (farZ + nearZ) / (nearZ - farZ), -1,
                                       0, 0, 2 * farZ * nearZ / (nearZ - farZ), 0};
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        lists[0]->periodicBoundary = nullptr;
        FilterListsGLTest::TearDown();
    }

    FilterBoxCulling_cls& AddCulling(std::vector<double> translate) {
        auto& filter = static_cast<FilterBoxCulling_cls&>(Add(FILTER_BOX_CULLING));
        for (auto& count : filter.Data().BoxNum.values) count = 1;
        filter.GetData()->translateGroup->SetKeyFrame(translate, 0.0);
        lists[0]->EvaluateAll(0.0);
        return filter;
    }

    PeriodicBoundary_cls cell;
};

TEST_F(SelectionFiltersGLTest, TheFirstValidCullingMarksWhatTheCurrentViewSees) {
    FilterBoxCulling_cls& off = AddCulling({-5, -5, -30});
    off.GetData()->FilterValid.value = false;
    FilterBoxCulling_cls& first = AddCulling({-5, -5, -30});  // before the eye
    FilterBoxCulling_cls& second = AddCulling({-5, -5, -30});
    EXPECT_TRUE(lists[0]->DrawPass(FilterDrawPass::VisibleBoxes, {}));
    EXPECT_EQ(first.visibleBoxes, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(off.visibleBoxes.empty());
    EXPECT_TRUE(second.visibleBoxes.empty());
    // Moved behind the eye by the current matrix (as a copy's translation moves it): culled.
    glTranslated(0, 0, 40);
    lists[0]->DrawPass(FilterDrawPass::VisibleBoxes, {});
    EXPECT_EQ(first.visibleBoxes, std::vector<std::uint8_t>{0});
    glLoadIdentity();
    // No valid culling filter: nothing is marked.
    first.GetData()->FilterValid.value = false;
    second.GetData()->FilterValid.value = false;
    EXPECT_FALSE(lists[0]->DrawPass(FilterDrawPass::VisibleBoxes, {}));
    EXPECT_TRUE(second.visibleBoxes.empty());
}

}  // namespace
