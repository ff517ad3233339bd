// The Text filter's labels in OpenGL: textures rendered with the font and drawn as quads in
// the label's frame, read back as pixels in a view of known scale (100 pixels a unit).
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "filters/FilterCtrl.h"
#include "filters/FilterText.h"
#include "filters/gui/FilterTextGL.h"
#include "render/ColorCurve.h"
#include "tests/filters/gui/FilterGLTestSupport.h"
#include "viewmodel/Pose.h"

namespace {

using tv3test::RGBA8;

// The pixels that are not the black background.
struct Box {
    // The bounds are inclusive pixel indices, so 300 to 399 is 100 wide. The defaults are
    // inverted: a box that no pixel has widened has right < left and reports a size of 0, which
    // the tests read as "nothing drawn".
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;
    int Width() const { return right >= left ? right - left + 1 : 0; }
    int Height() const { return top >= bottom ? top - bottom + 1 : 0; }
};

// Each test sets the filter's data, draws through DrawFrom, and then measures the copy read back
// into pixels. The measuring helpers see only that copy, so a change to the data shows up in them
// after the next draw.
class TextGLTest : public filtertest::FilterListsGLTest {
protected:
    void SetUp() override {
        FilterListsGLTest::SetUp();
        text = &static_cast<FilterText_cls&>(Add(FILTER_TEXT));
        drawing = dynamic_cast<FilterTextGL*>(text->Drawing());
        ASSERT_NE(drawing, nullptr);
        // Three different colours tell the layers apart in the pixels: 0 is the glyphs, 1 the
        // background panel, 2 the rim.
        Colour(0, {1, 1, 0, 1});
        Colour(1, {0, 0, 1, 1});
        Colour(2, {1, 0, 0, 1});
        Orthographic();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        // Neither pointer owns anything: the drawing belongs to the filter. Both are dropped
        // before the base fixture takes its part down, so none is kept beyond that.
        text = nullptr;
        drawing = nullptr;
        FilterListsGLTest::TearDown();
    }
    FilterTextData_cls& Data() { return *text->TextData(); }
    void Colour(int layer, std::vector<float> rgba) {
        // Copies as many floats as it is given, so callers must pass no more than the parameter
        // holds; they pass the four of an RGBA colour.
        std::copy(rgba.begin(), rgba.end(), Data().colorParams[layer]->ConstantColor.values);
    }

    // 100 pixels a unit, the origin in the middle.
    static void Orthographic() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The 8 by 6 units fill a window of 800 by 600 pixels, the same scale both ways, so a
        // world length times 100 is a length in pixels and the origin lies at (400, 300).
        glOrtho(-4, 4, -3, 3, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    static void Perspective() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The 60 degrees are vertical. At distance d the view is 2 * d * tan(30°) units high, so a
        // unit at distance 4 covers about 130 of 600 pixels, and at distance 8 about 65.
        gluPerspective(60, static_cast<double>(kWidth) / kHeight, 0.1, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Draws the filter seen from the camera, after a clear.
    void DrawFrom(const Pose& camera, bool shifted = false) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.LoadViewMatrix();
        // The camera is passed as well as loaded into the matrix, because labels that face the
        // camera or adjust to its distance depend on the pose itself. It must be the same pose in
        // both places.
        drawing->DrawLabels(shifted, camera, exposureLevel);
        glLoadIdentity();
        pixels = ReadPixels(0, 0, kWidth, kHeight);
    }
    void Draw() { DrawFrom(Pose()); }
    // Rows run from the bottom up, as OpenGL reads them, so y = 0 is the lowest row and
    // Box::bottom is the smallest y.
    RGBA8 Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
    template <class Test>
    Box BoxOf(Test test) const {
        Box box;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!test(Pixel(x, y))) continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = std::min(box.bottom, y);
                box.top = std::max(box.top, y);
            }
        }
        return box;
    }
    Box Drawn() const {
        // The threshold of 20 skips nearly black pixels, such as the faintest edges of smoothed
        // glyphs.
        return BoxOf([](const RGBA8& c) { return c.r > 20 || c.g > 20 || c.b > 20; });
    }
    // Pixels in the box's rows [from, to) (fractions of its height from the bottom) that
    // pass the test.
    template <class Test>
    int CountIn(const Box& box, double from, double to, Test test) const {
        int count = 0;
        // The first row is rounded down and the last is compared as a fraction. For a box 200 high
        // with its bottom at 200, the range 0.5 to 1.0 covers rows 300 to 399.
        for (int y = box.bottom + static_cast<int>(from * box.Height()); y < box.bottom + to * box.Height(); ++y) {
            for (int x = box.left; x <= box.right; ++x) count += test(Pixel(x, y)) ? 1 : 0;
        }
        return count;
    }
    // Blue must be low too, so that glyph edges blended strongly with the blue panel do not count
    // as text.
    static bool Yellow(const RGBA8& c) { return c.r > 100 && c.g > 100 && c.b < 60; }
    static Pose CameraAt(double x, double y, double z, const double direction[3]) {
        Pose camera;
        camera.position[0] = x, camera.position[1] = y, camera.position[2] = z;
        for (int a = 0; a < 3; ++a) camera.orientation.direction[a] = direction[a];
        camera.orientation.Normalize();
        return camera;
    }

    FilterText_cls* text = nullptr;
    FilterTextGL* drawing = nullptr;
    double exposureLevel = 1.0;  // the view's, as without exposure settings
    std::vector<RGBA8> pixels;
};

TEST_F(TextGLTest, OneLineLabelIsOneUnitHighAndItsAspectWideFacingTheCamera) {
    Data().TextText.valueText = "MMMM";
    // With the panel painted, the drawn box is the label's whole rectangle; without it only the
    // glyphs would be measured.
    Data().PaintBG.value = true;
    Draw();
    ASSERT_EQ(text->labels.size(), 1u);
    const TextLabel& label = text->labels[0];
    ASSERT_GT(label.width, 0);
    ASSERT_GT(label.height, 0);
    // The label's size is in texture pixels and only its ratio matters here: one line is one unit
    // high, whatever the font size.
    const double aspect = static_cast<double>(label.width) / label.height;
    const Box front = Drawn();
    EXPECT_NEAR(front.Height(), 100, 2);
    EXPECT_NEAR(front.Width(), 100 * aspect, 2);
    EXPECT_NEAR((front.left + front.right) / 2.0, kWidth / 2.0, 2);
    EXPECT_GT(CountIn(front, 0, 1, Yellow), 100);

    // Seen from the side the label turns with the camera: the same rectangle.
    const double fromRight[3] = {-1, 0, 0};
    DrawFrom(CameraAt(10, 0, 0, fromRight));
    const Box side = Drawn();
    EXPECT_NEAR(side.Width(), front.Width(), 2);
    EXPECT_NEAR(side.Height(), front.Height(), 2);
    // Not turned, it is seen edge on (once evaluated again: a turned pose stays until then).
    Data().TextFaceCamera.value = false;
    lists[1]->EvaluateAll(0.0);
    DrawFrom(CameraAt(10, 0, 0, fromRight));
    // A quad seen edge on has no width; the few pixels allowed are for rasterization.
    EXPECT_LT(Drawn().Width(), 4);
}

TEST_F(TextGLTest, TwoLineLabelIsTwoUnitsHighAndUpright) {
    // The second line is blank: the glyphs are all in the upper half.
    Data().TextText.valueText = "MMMM\n | 0,0,0";
    Data().PaintBG.value = true;
    Draw();
    ASSERT_EQ(text->labels.size(), 1u);
    EXPECT_EQ(text->labels[0].LineCount(), 2);
    const Box box = Drawn();
    EXPECT_NEAR(box.Height(), 200, 2);
    EXPECT_GT(CountIn(box, 0.5, 1.0, Yellow), 100);
    // Stopping at 0.45 rather than 0.5 keeps the rows around the middle, where the two lines meet,
    // out of the count.
    EXPECT_EQ(CountIn(box, 0.0, 0.45, Yellow), 0);
    // The panel shows the background colour where there is no text.
    const RGBA8 panel = Pixel((box.left + box.right) / 2, box.bottom + box.Height() / 4);
    // A quarter of the way up is the middle of the blank second line, where no glyph can cover the
    // panel.
    EXPECT_EQ(panel, (RGBA8{0, 0, 255, 255}));
}

TEST_F(TextGLTest, ConstantKeepsItsPixelHeightPerspectiveHalvesIt) {
    Data().TextText.valueText = "MMMM";
    Data().PaintBG.value = true;
    Perspective();
    const double ahead[3] = {0, 0, -1};
    const auto heightAt = [&](double distance) {
        DrawFrom(CameraAt(0, 0, distance, ahead));
        return Drawn().Height();
    };
    const int near = heightAt(4), far = heightAt(8);
    EXPECT_GT(near, 100);
    EXPECT_NEAR(far, near / 2.0, 2);
    Data().TextAdjustType.value = TEXT_ADJUST_CONSTANT;
    const int constantNear = heightAt(4), constantFar = heightAt(8);
    // Guards the next comparison: two empty images would also have equal heights.
    EXPECT_GT(constantNear, 20);
    EXPECT_NEAR(constantFar, constantNear, 2);
    Data().TextAdjustType.value = TEXT_ADJUST_SQRT;
    // Here the height falls with the square root of the distance, so doubling it leaves about
    // 0.707 of the height.
    EXPECT_NEAR(heightAt(8) / static_cast<double>(heightAt(4)), 1 / std::sqrt(2.0), 0.03);
}

TEST_F(TextGLTest, ExposurePassesMultiplyTheTextsBrightness) {
    Data().TextText.valueText = "MMMM";
    // Dark enough not to saturate: 0.3 * 255 is about 77, and 2.5 times that is 191. A full yellow
    // would clip at 255 and hide the factor.
    Colour(0, {0.3f, 0.3f, 0.3f, 1});
    const auto brightest = [&] {
        Draw();
        int most = 0;
        for (const RGBA8& c : pixels) most = std::max<int>(most, c.r);
        return most;
    };
    EXPECT_NEAR(brightest(), 77, 3);
    exposureLevel = 2.5;
    // The tolerance is wider than for a single pass because the rounding of each added pass
    // accumulates.
    EXPECT_NEAR(brightest(), 191, 6);
    // No pass at all below 0.
    exposureLevel = 0;
    EXPECT_EQ(brightest(), 0);
}

TEST_F(TextGLTest, RimBandsInTheRimColourEquallyThickOnScreen) {
    Data().TextText.valueText = "MMMM";
    Data().PaintRim.value = true;
    Draw();
    const Box box = Drawn();
    ASSERT_NEAR(box.Height(), 100, 2);
    const RGBA8 red{255, 0, 0, 255};
    const int middleX = (box.left + box.right) / 2, middleY = (box.bottom + box.top) / 2;
    // Sampled one pixel inside the box, where the band is fully covered, so an exact colour can be
    // expected.
    EXPECT_EQ(Pixel(middleX, box.top - 1), red);
    EXPECT_EQ(Pixel(middleX, box.bottom + 1), red);
    EXPECT_EQ(Pixel(box.left + 1, middleY), red);
    EXPECT_EQ(Pixel(box.right - 1, middleY), red);
    // 2.5 pixels thick: five pixels in there is no rim.
    EXPECT_NE(Pixel(box.left + 5, middleY), red);
    EXPECT_NE(Pixel(middleX, box.top - 5), red);
}

TEST_F(TextGLTest, ShiftedCopyAndDisabledFilterDrawNothing) {
    Data().TextText.valueText = "MMMM";
    Data().PaintBG.value = true;
    DrawFrom(Pose(), true);
    EXPECT_EQ(Drawn().Width(), 0);
    Data().FilterValid.value = false;
    Draw();
    EXPECT_EQ(Drawn().Width(), 0);
    Data().FilterValid.value = true;
    // Drawing again after switching the filter back on shows that the empty image came from the
    // switch and not from the setup.
    Draw();
    EXPECT_GT(Drawn().Width(), 0);
}

TEST_F(TextGLTest, ADrawingMadeAfterTheLabelsWereBuiltRendersThemAgain) {
    // The labels are the filter's, their textures the drawing's: a drawing made anew (its
    // filter kept) must not take the built labels for textured ones.
    Data().TextText.valueText = "MMMM";
    Draw();
    const int width = Drawn().Width();
    ASSERT_GT(width, 0);
    // The labels must count as current here, or the redraw below would rebuild them anyway and
    // prove nothing about the new drawing.
    ASSERT_FALSE(text->NeedsRebuild());
    // This destroys the object that the fixture's pointer refers to, so the pointer has to be
    // fetched again before the next Draw.
    text->drawing.reset();
    drawing = dynamic_cast<FilterTextGL*>(text->Drawing());
    ASSERT_NE(drawing, nullptr);
    Draw();
    EXPECT_EQ(Drawn().Width(), width);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextGLTest, FontsOfOtherSystemsStillDrawAndChangesRebuild) {
    Data().TextText.valueText = "MMMM";
    Data().TextFontDesc.valueText = "Meiryo 24 windows-932";
    Draw();
    ASSERT_EQ(text->labels.size(), 1u);
    EXPECT_GT(text->labels[0].height, 10);
    EXPECT_GT(BoxOf(Yellow).Width(), 50);
    EXPECT_FALSE(text->NeedsRebuild());
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));

    // A bigger font gives a bigger texture of the same label: the aspect stays, the
    // rebuild happened at the draw.
    const int before = text->labels[0].height;
    Data().TextFontDesc.valueText = "Sans 48";
    Draw();
    // The size goes from 24 to 48, but the font family changes too, so only half as much again is
    // required instead of double.
    EXPECT_GT(text->labels[0].height, before * 3 / 2);
    EXPECT_FALSE(text->NeedsRebuild());
}

TEST_F(TextGLTest, HugeLabelsAreDrawnSmallerWithinTheLimits) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    // One case is far too wide and the other far too high, so each side of the texture limit is
    // put to the test.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a line of 10^5 characters", std::string(100000, 'W')},
        {"thousands of lines", [] {
             std::string lines;
             for (int i = 0; i < 3000; ++i) lines += "line " + std::to_string(i) + "\n";
             return lines;
         }()},
    };
    for (const auto& c : cases) {
        Data().TextText.valueText = c.text;
        // Called directly instead of through Draw, so that the texture is still bound when its
        // size is queried below.
        drawing->RebuildTextures();
        ASSERT_EQ(text->labels.size(), 1u) << c.what;
        // The texture is the one the rebuild left bound.
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_GT(width, 0) << c.what;
        EXPECT_LE(width, limit) << c.what;
        EXPECT_LE(height, limit) << c.what;
        EXPECT_LE(static_cast<double>(width) * height, 8.5 * 1024 * 1024) << c.what;
        // The label keeps its unreduced size while the texture is smaller, which shows that the
        // text was scaled down to fit.
        EXPECT_GT(std::max(text->labels[0].width, text->labels[0].height), std::max(width, height)) << c.what;
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        EXPECT_FALSE(text->NeedsRebuild()) << c.what;
    }
}

TEST_F(TextGLTest, PickHandleOutlinesEveryLabelsPanel) {
    Data().TextText.valueText = "A | -1,0,0\nB | 1,1,0";
    Data().PaintScaleY.value = 2;
    // Feedback returns window coordinates in pixels, so the corners compare directly with the 100
    // pixels a unit of the view.
    const auto primitives = CaptureFeedback([&] { drawing->DrawHandle(); });
    std::vector<std::array<float, 3>> corners;
    for (const auto& primitive : primitives) {
        for (const auto& vertex : primitive.vertices) corners.push_back(vertex);
    }
    ASSERT_EQ(text->labels.size(), 2u);
    ASSERT_FALSE(corners.empty());
    // Label A centred at x = -1 unit (300 pixels), two units high with the panel scale.
    float lowest = 1e9f, highest = -1e9f, leftmost = 1e9f;
    for (const auto& v : corners) {
        lowest = std::min(lowest, v[1]);
        highest = std::max(highest, v[1]);
        leftmost = std::min(leftmost, v[0]);
    }
    EXPECT_NEAR(lowest, 300 - 100, 1.5);
    // The top edge is label B's: its centre is one unit above the middle, at 400, and half of its
    // two units adds 100, giving 500.
    EXPECT_NEAR(highest, 300 + 100 + 100, 1.5);
    const float aspectA = static_cast<float>(text->labels[0].width) / static_cast<float>(text->labels[0].height);
    // The vertical panel scale leaves the width alone: half of label A's width is still 50 pixels
    // times its aspect.
    EXPECT_NEAR(leftmost, 300 - 50 * aspectA, 1.5);
}

}  // namespace
