// The time label and legends drawn into the GL test canvas and read back: the label's
// text is opaque white in its box with transparent black around it, a label switched off
// touches nothing, and the legends take their box from the viewport.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <array>
#include <vector>

#include "tests/support/GLTestHarness.h"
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
    // Until the colour bar and its ruler can be drawn no legend texture exists to show.
    EXPECT_EQ(Lit().count, 0);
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
