// The time label and legends drawn into the GL test canvas and read back: the label's
// text is opaque white in its box with transparent black around it, a label switched off
// touches nothing, and the legends take their box from the viewport.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/GLTestHarness.h"
#include "render/ColorCurve.h"
#include "view/OverlayDrawer.h"
#include "viewmodel/OverlaySettings.h"

namespace {

using tv3test::RGBA8;

const RGBA8 kBackground{0, 0, 128, 255};

// Where the lit (not background) pixels of the canvas lie.
struct LitArea {
    int count = 0;
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    int white = 0;
};

class OverlayDrawerTest : public tv3test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        InitOverlayDrawers(&settings_);
        MakeOverlayTextures();
        glClearColor(0.0f, 0.0f, 128.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        InitOverlayDrawers(nullptr);
        GLTest::TearDown();
    }
    static LitArea Lit() {
        LitArea area;
        const std::vector<RGBA8> pixels = ReadPixels(0, 0, kWidth, kHeight);
        for (int yy = 0; yy < kHeight; ++yy) {
            for (int xx = 0; xx < kWidth; ++xx) {
                const RGBA8& p = pixels[static_cast<size_t>(yy) * kWidth + xx];
                if (p == kBackground) continue;
                ++area.count;
                area.left = std::min(area.left, xx);
                area.right = std::max(area.right, xx);
                area.bottom = std::min(area.bottom, yy);
                area.top = std::max(area.top, yy);
                if (p == RGBA8{255, 255, 255, 255}) ++area.white;
            }
        }
        return area;
    }

    OverlaySettings settings_;
};

TEST_F(OverlayDrawerTest, TimeLabelIsWhiteTextInItsBoxWithTransparentBlackAround) {
    settings_.OverLayTimePos.value = 3;  // bottom right
    DrawTimeOverlay(1.5, kWidth, kHeight);
    EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR));
    const LitArea area = Lit();
    // The 260 x 40 label quad of a 240 x 36 box at (540, 20): x 540..799, y 6..45.
    ASSERT_GT(area.white, 20);
    EXPECT_GE(area.left, 540);
    EXPECT_LE(area.right, 799);
    EXPECT_GE(area.bottom, 6);
    EXPECT_LE(area.top, 45);
    // The text starts at the bitmap's top left corner.
    EXPECT_LE(area.left, 545);
    EXPECT_GE(area.top, 40);
    // Blending added it: the label's black is fully transparent, its text opaque.
    const std::vector<RGBA8> pixels = ReadPixels(540, 6, 260, 40);
    int untouched = 0;
    for (const RGBA8& p : pixels) untouched += p == kBackground;
    EXPECT_GT(untouched, 260 * 40 / 2);
    EXPECT_EQ(TimeOverlayDrawer().x, 540);
    EXPECT_EQ(TimeOverlayDrawer().y, 20);
    EXPECT_TRUE(TimeOverlayDrawer().pixels.empty());  // freed after the upload

    // "Time=Not Defined" is longer than "Time=1.5".
    glClear(GL_COLOR_BUFFER_BIT);
    settings_.OverLayTimePos.value = 2;  // bottom left: the text runs to the right
    DrawTimeOverlay(1.5, kWidth, kHeight);
    const LitArea defined = Lit();
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTimeOverlay(-9999.0, kWidth, kHeight);
    const LitArea undefined = Lit();
    EXPECT_GE(defined.left, 20);
    EXPECT_GT(undefined.right, defined.right + 30);
}

TEST_F(OverlayDrawerTest, TimeLabelSwitchedOffDrawsNothingAndTouchesNoState) {
    settings_.OverLayTimePos.value = 4;
    // A state unlike the defaults, so any change shows.
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);
    glViewport(10, 20, 300, 200);
    glMatrixMode(GL_PROJECTION);
    glBindTexture(GL_TEXTURE_2D, 0);
    auto state = [] {
        std::vector<GLint> values;
        for (GLenum name : {GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D}) values.push_back(glIsEnabled(name));
        for (GLenum name : {GL_BLEND_SRC, GL_BLEND_DST, GL_MATRIX_MODE, GL_TEXTURE_BINDING_2D,
                            GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH}) {
            values.push_back(Integer(name));
        }
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        values.push_back(mode);
        for (GLint v : Viewport()) values.push_back(v);
        return values;
    };
    const std::vector<GLint> before = state();
    const auto projection = Matrix(GL_PROJECTION_MATRIX);
    DrawTimeOverlay(1.5, kWidth, kHeight);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), projection);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, kWidth, kHeight);
    EXPECT_EQ(Lit().count, 0);
}

TEST_F(OverlayDrawerTest, LegendsTakeTheirBoxFromTheViewport) {
    settings_.OverLayShowLegend.values[0] = false;
    settings_.OverLayShowLegend.values[1] = true;
    settings_.OverLayShowLegend.values[3] = true;
    settings_.OverLayLegendPos.value = 3;
    const std::array<ColorCurve_cls*, 4> curves{};
    DrawLegendOverlays(curves, 2000, 1000);
    const OverlayDrawer& drawer = LegendOverlayDrawer();
    EXPECT_EQ(drawer.boxWidth, 500);
    EXPECT_EQ(drawer.boxHeight, 50);
    EXPECT_EQ(drawer.x, 2000 - 500 - 20);
    EXPECT_EQ(drawer.y, 70);  // type 3 above type 1
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR));
    glViewport(0, 0, kWidth, kHeight);
    // Without curves there is no bar to show.
    EXPECT_EQ(Lit().count, 0);
}

// Two legends stacked up from the bottom right corner of an 800 x 600 viewport, each
// 240 x 36: the colour bar of the type's curve (its value range and a tenth beyond) in the
// lower 19 of 32 texture rows, the tick ruler in the upper 13; the curve's alpha shows over
// the grey checkerboard unless "Hide Alpha".
TEST_F(OverlayDrawerTest, LegendsShowEachTypesCurveUnderItsTicks) {
    ColorCurve_cls greenToRed("L0", "Legend 0", "1 1 1 1");  // opaque green at 0, red at 1
    greenToRed.UseColorCurve.value = true;
    const ColorCurveKey clearRed[2] = {{0.0, 1.0, 0.0, 0.0, 0.0}, {1.0, 1.0, 0.0, 0.0, 0.0}};
    ColorCurve_cls transparent("L2", "Legend 2", "1 1 1 1", 2, clearRed);
    transparent.UseColorCurve.value = true;
    const std::array<ColorCurve_cls*, 4> curves{&greenToRed, nullptr, &transparent, nullptr};
    settings_.OverLayShowLegend.values[0] = true;
    settings_.OverLayShowLegend.values[2] = true;
    settings_.OverLayLegendPos.value = 3;

    constexpr int kLeft = 800 - 240 - 20;
    const int bottoms[2] = {20, 56};  // type 0, then type 2 directly above it
    constexpr int kBarMiddle = 10, kRulerMiddle = 29;
    const auto draw = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawLegendOverlays(curves, kWidth, kHeight);
        glViewport(0, 0, kWidth, kHeight);
        EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR));
    };
    const auto whiteIn = [](const std::vector<RGBA8>& pixels) {
        int count = 0;
        for (const RGBA8& p : pixels) count += p.r > 200 && p.g > 200 && p.b > 200;
        return count;
    };
    draw();
    // Type 0's bar: column c of 240 shows the curve at 1.1 c / 239.
    for (const int column : {24, 120, 200, 230}) {
        float rgba[4];
        greenToRed.EvaluateAt(rgba, std::min(1.0, 1.1 * column / 239.0));
        const RGBA8 p = PixelAt(kLeft + column, bottoms[0] + kBarMiddle);
        EXPECT_NEAR(p.r, 255 * rgba[0], 16) << "column " << column;
        EXPECT_NEAR(p.g, 255 * rgba[1], 16) << "column " << column;
        EXPECT_LE(p.b, 16) << "column " << column;
    }
    // Its ruler: white ticks over the transparent band.
    EXPECT_GT(whiteIn(ReadPixels(kLeft, bottoms[0] + 22, 240, 13)), 10);
    // Type 2's curve has no alpha: the checkerboard's dark and light grey (a row inside
    // the bar's lower half; the halves swap them).
    const std::vector<RGBA8> clear = ReadPixels(kLeft + 2, bottoms[1] + 5, 236, 1);
    int dark = 0, light = 0;
    for (const RGBA8& p : clear) {
        dark += ChannelDistance(p, RGBA8{64, 64, 64, 255}) <= 8;
        light += ChannelDistance(p, RGBA8{192, 192, 192, 255}) <= 8;
    }
    EXPECT_GT(dark, 60);
    EXPECT_GT(light, 60);
    // Nothing outside the two boxes.
    EXPECT_EQ(PixelAt(kLeft - 4, bottoms[0] + kBarMiddle), kBackground);
    EXPECT_EQ(PixelAt(kLeft + 120, bottoms[1] + 36 + 4), kBackground);
    EXPECT_EQ(PixelAt(kLeft + 120, bottoms[0] - 4), kBackground);

    // "Hide Alpha": the curve's colour itself; "Hide Tics": the ruler band stays clear.
    settings_.OverLayLegendIgnoreAlphe.value = 1;
    settings_.OverLayLegendIgnoreTics.value = 1;
    draw();
    const RGBA8 red = PixelAt(kLeft + 120, bottoms[1] + kBarMiddle);
    EXPECT_LE(ChannelDistance(red, RGBA8{255, 0, 0, 255}), 8) << red;
    for (const int bottom : bottoms) {
        EXPECT_EQ(whiteIn(ReadPixels(kLeft, bottom + 22, 240, 13)), 0);
        EXPECT_EQ(PixelAt(kLeft + 120, bottom + kRulerMiddle), kBackground);
    }
}

// The box of the pixels of a band of rows [bottom, top) that pass a test.
struct Extent {
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return top - bottom + 1; }
};
Extent ExtentOf(const std::vector<RGBA8>& pixels, int width, int bottom, int top, bool (*pass)(const RGBA8&)) {
    Extent e;
    for (int y = bottom; y < top; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!pass(pixels[static_cast<std::size_t>(y) * width + x])) continue;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.bottom = std::min(e.bottom, y);
            e.top = std::max(e.top, y);
        }
    }
    return e;
}

// On a desktop scaled by two a view's time label and legends are laid out in its logical
// pixels and drawn twice as large: what a 400 x 300 view shows at scale 1, an 800 x 600 view
// shows at scale 2 with every extent doubled. The legend's bar and box double exactly; text
// is drawn at the finer resolution, so its ink is within a few pixels of twice the scale-1
// ink (the old drawing kept the text, ticks and label at their scale-1 pixel size).
TEST_F(OverlayDrawerTest, AtScaleTwoTheLabelAndLegendsAreTheScaleOneOnesTwiceAsLarge) {
    ColorCurve_cls greenToRed("L0", "Legend 0", "1 1 1 1");
    greenToRed.UseColorCurve.value = true;
    greenToRed.ScalingMin.value = 0;
    greenToRed.ScalingMax.value = 100;
    const std::array<ColorCurve_cls*, 4> curves{&greenToRed, nullptr, nullptr, nullptr};
    settings_.OverLayTimePos.value = 1;  // top right
    settings_.OverLayShowLegend.values[0] = true;
    settings_.OverLayLegendPos.value = 3;  // bottom right
    const auto white = [](const RGBA8& p) { return p.r > 160 && p.g > 160 && p.b > 160; };
    const auto lit = [](const RGBA8& p) { return p != kBackground; };
    struct Drawn {
        Extent label, legend, ticks;
    };
    const auto draw = [&](int scale) {
        glClear(GL_COLOR_BUFFER_BIT);
        const int w = kWidth / 2 * scale, h = kHeight / 2 * scale;
        DrawTimeOverlay(1.5, w, h, scale);
        DrawLegendOverlays(curves, w, h, scale);
        glViewport(0, 0, kWidth, kHeight);
        EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR));
        const std::vector<RGBA8> pixels = ReadPixels(0, 0, kWidth, kHeight);
        Drawn d;
        d.label = ExtentOf(pixels, kWidth, h / 2, h, white);
        d.legend = ExtentOf(pixels, kWidth, 0, h / 2, lit);
        // The ruler band: above the bar (19 of the 32 texture rows the box shows) to the top.
        const int rulerBottom = (20 + 21) * scale;
        d.ticks = ExtentOf(pixels, kWidth, rulerBottom, (20 + 36) * scale, white);
        return d;
    };
    const Drawn one = draw(1);
    const Drawn two = draw(2);
    const auto show = [](const Extent& e) {
        return std::to_string(e.left) + ".." + std::to_string(e.right) + " x " + std::to_string(e.bottom) + ".." +
               std::to_string(e.top);
    };
    std::printf("label %s -> %s; legend %s -> %s; ticks %s -> %s\n", show(one.label).c_str(), show(two.label).c_str(),
                show(one.legend).c_str(), show(two.legend).c_str(), show(one.ticks).c_str(), show(two.ticks).c_str());
    ASSERT_GT(one.label.Width(), 20);
    ASSERT_GT(one.ticks.Height(), 4);
    // The legend's box: 240 x 36 logical pixels 20 from the right and bottom edges.
    EXPECT_EQ(one.legend.right, 400 - 20 - 1);
    EXPECT_EQ(two.legend.right + 1, 2 * (one.legend.right + 1));
    EXPECT_NEAR(two.legend.left, 2 * one.legend.left, 1);
    EXPECT_NEAR(two.legend.bottom, 2 * one.legend.bottom, 1);
    EXPECT_NEAR(two.legend.Height(), 2 * one.legend.Height(), 2);
    // The text of the label and of the tick labels.
    EXPECT_NEAR(two.label.left, 2 * one.label.left, 3);
    EXPECT_NEAR(two.label.Width(), 2 * one.label.Width(), 4);
    EXPECT_NEAR(two.label.Height(), 2 * one.label.Height(), 3);
    EXPECT_NEAR(two.label.top, 2 * one.label.top, 3);
    EXPECT_NEAR(two.ticks.Height(), 2 * one.ticks.Height(), 3);
    EXPECT_NEAR(two.ticks.Width(), 2 * one.ticks.Width(), 6);
    // The drawers keep the logical layout.
    EXPECT_EQ(TimeOverlayDrawer().x, 400 - 240 - 20);
    EXPECT_EQ(LegendOverlayDrawer().boxWidth, 240);

    // A curve of one colour fills its bar, whose outline (black: transparent) the toolkit
    // draws a pixel in at the finer resolution: what it leaves at the box's edges shows
    // nothing, no light line.
    ColorCurve_cls red("L1", "Legend 1", "1 0 0 1");
    const std::array<ColorCurve_cls*, 4> plain{&red, nullptr, nullptr, nullptr};
    glClear(GL_COLOR_BUFFER_BIT);
    DrawLegendOverlays(plain, kWidth, kHeight, 2);
    glViewport(0, 0, kWidth, kHeight);
    const std::vector<RGBA8> pixels = ReadPixels(0, 0, kWidth, kHeight);
    const int boxLeft = 2 * (400 - 240 - 20), boxRight = 2 * (400 - 20), boxBottom = 2 * 20;
    int light = 0, reddest = 0;
    // The bar's rows: 19 of the 32 texture rows the 36 of the box show, the ticks above.
    for (int y = boxBottom; y < boxBottom + 2 * 20; ++y) {
        for (int x = boxLeft; x < boxRight; ++x) {
            const RGBA8& p = pixels[static_cast<std::size_t>(y) * kWidth + x];
            light += p.g > 100 && p.b > 100;
            reddest = std::max<int>(reddest, p.r);
        }
    }
    EXPECT_GT(reddest, 200);
    EXPECT_EQ(light, 0) << "light pixels at the edges of the bar";
}

TEST(OverlayDrawerPixels, BlackIsTransparentAndEveryOtherColourOpaque) {
    wxImage first(3, 1);
    first.SetRGB(0, 0, 0, 0, 0);
    first.SetRGB(1, 0, 1, 0, 0);  // the faintest grey edge of a glyph
    first.SetRGB(2, 0, 255, 255, 255);
    wxImage second(3, 2);
    second.SetRGB(0, 1, 10, 20, 30);
    OverlayDrawer drawer(240, 36, 20, 20);
    drawer.SetPixelsFromImages(first, &second);
    EXPECT_EQ(drawer.imageWidth, 3);
    EXPECT_EQ(drawer.imageHeight, 3);
    ASSERT_EQ(drawer.pixels.size(), 3u * 3u * 4u);
    std::vector<int> alpha;
    for (size_t i = 3; i < drawer.pixels.size(); i += 4) alpha.push_back(drawer.pixels[i]);
    EXPECT_EQ(alpha, (std::vector<int>{0, 255, 255, 0, 0, 0, 255, 0, 0}));
    // The second image's rows follow the first's, colours copied.
    EXPECT_EQ(std::vector<int>(drawer.pixels.begin() + 24, drawer.pixels.begin() + 28),
              (std::vector<int>{10, 20, 30, 255}));
}

}  // namespace
