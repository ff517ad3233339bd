// The Grid filter in OpenGL, read back as pixels in a view of known scale (100 pixels a
// unit, the origin in the middle): where its lines fall, its rings, its exposure passes and
// its labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "filters/FilterCtrl.h"
#include "filters/FilterGrid.h"
#include "filters/FilterText.h"
#include "render/ColorCurve.h"
#include "tests/filters/gui/FilterGLTestSupport.h"
#include "viewmodel/Pose.h"

namespace {

using tv3test::RGBA8;

class GridGLTest : public filtertest::FilterListsGLTest {
protected:
    void SetUp() override {
        FilterListsGLTest::SetUp();
        grid = &static_cast<FilterGrid_cls&>(Add(FILTER_GRID));
        // Lines one pixel wide in a dark grey that three passes cannot saturate.
        Data().texture.WidthLine.value = 1;
        std::fill(Data().colorParams[0]->ConstantColor.values, Data().colorParams[0]->ConstantColor.values + 3, 0.2f);
        Data().GridMin.value = -2;
        Data().GridMax.value = 2;
        Data().GridLineNum.value = 4;
        Data().GridCoord.value = false;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4, 4, -3, 3, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.position[2] = 10;
    }
    void TearDown() override {
        grid = nullptr;
        FilterListsGLTest::TearDown();
    }
    FilterGridData_cls& Data() { return *grid->GridData(); }

    // The list's Grid filters drawn as the views draw them, after a clear.
    void Draw() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        camera.LoadViewMatrix();
        FilterDrawContext context;
        context.pose = &camera;
        context.exposureLevel = exposureLevel;
        filtertest::DrawListPass(FILTER_GRID, FilterDrawPass::Grid, context);
        glLoadIdentity();
        pixels = ReadPixels(0, 0, kWidth, kHeight);
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    int Grey(int x, int y) const {
        const RGBA8& c = pixels[static_cast<std::size_t>(y) * kWidth + x];
        return std::max({c.r, c.g, c.b});
    }
    // The brightest of the three pixels about (x, y) along the row: a vertical line's grey.
    int LineGrey(int x, int y) const { return std::max({Grey(x - 1, y), Grey(x, y), Grey(x + 1, y)}); }
    // The columns of a row (rows: the same for a column) brighter than the threshold.
    std::vector<int> LitColumns(int y, int threshold = 20) const {
        std::vector<int> lit;
        for (int x = 0; x < kWidth; ++x) {
            if (Grey(x, y) > threshold) lit.push_back(x);
        }
        return lit;
    }
    std::vector<int> LitRows(int x, int threshold = 20) const {
        std::vector<int> lit;
        for (int y = 0; y < kHeight; ++y) {
            if (Grey(x, y) > threshold) lit.push_back(y);
        }
        return lit;
    }
    // Pixels of the box around (x, y) that are bright (labels; the lines are dark grey).
    int WhiteAround(int x, int y, int half) const {
        int count = 0;
        for (int v = std::max(0, y - half); v < std::min(kHeight, y + half); ++v) {
            for (int u = std::max(0, x - half); u < std::min(kWidth, x + half); ++u) count += Grey(u, v) > 150 ? 1 : 0;
        }
        return count;
    }
    static bool LitNear(const std::vector<int>& lit, int at) {
        return std::any_of(lit.begin(), lit.end(), [at](int x) { return std::abs(x - at) <= 1; });
    }
    static bool Near(const std::vector<int>& lit, const std::vector<int>& expected) {
        if (lit.size() < expected.size()) return false;
        for (const int at : lit) {
            const bool close = std::any_of(expected.begin(), expected.end(), [at](int e) { return std::abs(at - e) <= 1; });
            if (!close) return false;
        }
        for (const int e : expected) {
            if (std::none_of(lit.begin(), lit.end(), [e](int at) { return std::abs(at - e) <= 1; })) return false;
        }
        return true;
    }

    FilterGrid_cls* grid = nullptr;
    Pose camera;
    double exposureLevel = 1.0;  // the view's, as without exposure settings
    std::vector<RGBA8> pixels;
};

TEST_F(GridGLTest, PlanesDrawTheirLinesAtTheLevels) {
    // Levels -2 .. 2: columns and rows at 100-pixel steps from the middle.
    const std::vector<int> columns{200, 300, 400, 500, 600};
    const std::vector<int> rows{100, 200, 300, 400, 500};
    Draw();
    EXPECT_TRUE(Near(LitColumns(150), columns)) << ::testing::PrintToString(LitColumns(150));
    EXPECT_TRUE(Near(LitRows(250), rows)) << ::testing::PrintToString(LitRows(250));
    // Nothing outside the grid's square.
    EXPECT_TRUE(LitColumns(50).empty());
    EXPECT_NEAR(LineGrey(300, 150), 51, 3);

    // The x-z plane is seen edge on: one row of the y = 0 plane; with the filter turned 90
    // degrees about x it lies in the view again.
    Data().GridType.value = GRID_CARTESIAN_XZ;
    Draw();
    EXPECT_TRUE(LitColumns(150).empty());
    EXPECT_TRUE(Near(LitRows(350), {300}));
    lists[1]->InitParamGroup(Data().FilterName.valueText, "Filter Rotation", {90, 0, 0});
    Draw();
    EXPECT_TRUE(Near(LitColumns(150), columns));
    EXPECT_TRUE(Near(LitRows(250), rows));

    // Moved by the filter's translate.
    Data().GridType.value = GRID_CARTESIAN_XY;
    lists[1]->InitParamGroup(Data().FilterName.valueText, "Filter Rotation", {0, 0, 0});
    lists[1]->InitParamGroup(Data().FilterName.valueText, "Filter Translate", {0.5, 0, 0});
    Draw();
    EXPECT_TRUE(Near(LitColumns(150), {250, 350, 450, 550, 650}));

    // A disabled grid draws nothing.
    Data().FilterValid.value = false;
    Draw();
    EXPECT_TRUE(LitColumns(150).empty());
}

TEST_F(GridGLTest, RingsFromOneBufferSkipNegativeRadii) {
    Data().GridType.value = GRID_CIRCLE;
    Data().GridMin.value = -1;
    Data().GridMax.value = 1;
    Data().GridLineNum.value = 4;
    Draw();
    // Radii 0.5 and 1 about the centre (400, 300); none at 0.75 or beyond 1.
    for (const int x : {450, 500, 350, 300}) EXPECT_TRUE(LitNear(LitColumns(300), x)) << x;
    for (const int y : {350, 400, 250, 200}) EXPECT_TRUE(LitNear(LitRows(400), y)) << y;
    for (const int x : {475, 325, 550, 250}) EXPECT_LT(Grey(x, 300), 20) << x;
    for (const int y : {375, 225, 450, 150}) EXPECT_LT(Grey(400, y), 20) << y;
}

TEST_F(GridGLTest, ExposurePassesBrightenLinesAndZeroDrawsOnlyAxisLabelsToTheText) {
    Data().GridCoord.value = true;
    exposureLevel = 1;
    Draw();
    EXPECT_NEAR(LineGrey(300, 150), 51, 3);
    // The corner labels, white, at the corners.
    EXPECT_GT(WhiteAround(200, 100, 40), 20);
    EXPECT_GT(WhiteAround(600, 500, 40), 20);
    EXPECT_LT(WhiteAround(400, 300, 40), 1);
    EXPECT_NE(grid->labelText->TextData()->TextText.valueText.find("(-2, -2, 0) | "), std::string::npos);

    // 2.5: three passes, alphas 2.5, 1.5 and 0.5, the last two added: 0.2 + 0.2 + 0.1.
    exposureLevel = 2.5;
    Draw();
    EXPECT_NEAR(LineGrey(300, 150), 128, 3);

    // 0: no line and no coordinate label; the axis labels still drawn.
    exposureLevel = 0;
    Data().GridAxis.value = true;
    Draw();
    EXPECT_TRUE(LitColumns(150).empty());
    EXPECT_TRUE(LitRows(250).empty());
    EXPECT_LT(WhiteAround(200, 100, 40), 1);
    EXPECT_GT(WhiteAround(600, 300, 30), 10);
    EXPECT_GT(WhiteAround(400, 100, 30), 10);
    const std::string labels = grid->labelText->TextData()->TextText.valueText;
    EXPECT_EQ(labels.find("(-2"), std::string::npos) << labels;
    EXPECT_NE(labels.find("+X | 2.000000,0.000000,0.000000 | "), std::string::npos) << labels;

    // Without coordinate labels, the axis labels alone at the axes' ends.
    exposureLevel = 1;
    Data().GridCoord.value = false;
    Draw();
    EXPECT_LT(WhiteAround(200, 100, 40), 1);
    EXPECT_GT(WhiteAround(600, 300, 30), 10);
    EXPECT_GT(WhiteAround(400, 100, 30), 10);
}

TEST_F(GridGLTest, CubicFacesBehindTheContentWithEachCornerLabelledOnce) {
    Data().GridType.value = GRID_CUBIC;
    Data().GridCoord.value = true;
    // Looking down -z: the far face z = a square-on, the four side faces edge on.
    Draw();
    EXPECT_TRUE(Near(LitColumns(150), {200, 300, 400, 500, 600}));
    const std::string text = grid->labelText->TextData()->TextText.valueText;
    EXPECT_EQ(FilterText_cls::ParseLabelList(text).size(), 8u) << text;
    // Seen along three non-zero components: three faces, seven corners.
    camera.orientation.direction[0] = 0.3, camera.orientation.direction[1] = -0.2, camera.orientation.direction[2] = -1;
    camera.orientation.Normalize();
    Draw();
    EXPECT_EQ(FilterText_cls::ParseLabelList(grid->labelText->TextData()->TextText.valueText).size(), 7u);
}

}  // namespace
