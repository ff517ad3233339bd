#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/GLTestHarness.h"
#include "tests/support/TestSupport.h"
#include "tests/view/OwnGLListsTest.h"
#include "view/GLDrawUtil.h"
#include "view/GLTexture.h"

namespace {

using tv3test::FeedbackPrimitive;
using tv3test::RGBA8;

class GLDrawUtilTest : public tv3test::OwnGLListsTest {
protected:
    // An 8 x 8 texture whose texel (i, j) is (32 i + 16, 32 j + 16, 128).
    static void LoadGridTexture(GLTexture& texture) {
        wxImage image(8, 8);
        for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 8; ++i) image.SetRGB(i, j, 32 * i + 16, 32 * j + 16, 128);
        }
        texture.Upload(image);
    }
    static RGBA8 GridTexel(int i, int j) {
        return {static_cast<std::uint8_t>(32 * i + 16), static_cast<std::uint8_t>(32 * j + 16), 128, 255};
    }

    static int CountLines(const std::vector<FeedbackPrimitive>& primitives) {
        return static_cast<int>(std::count_if(primitives.begin(), primitives.end(), [](const FeedbackPrimitive& p) {
            return p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN;
        }));
    }
    static int CountPolygons(const std::vector<FeedbackPrimitive>& primitives) {
        return static_cast<int>(std::count_if(primitives.begin(), primitives.end(),
                                              [](const FeedbackPrimitive& p) { return p.token == GL_POLYGON_TOKEN; }));
    }

    // What a 2-D helper must leave as it found it.
    struct State {
        std::array<double, 16> projection, modelview;
        std::array<GLint, 4> viewport;
        GLint matrixMode, texture;
        bool depthTest, blend, cullFace, texturing;
        bool operator==(const State& o) const {
            return projection == o.projection && modelview == o.modelview && viewport == o.viewport &&
                   matrixMode == o.matrixMode && texture == o.texture && depthTest == o.depthTest && blend == o.blend &&
                   cullFace == o.cullFace && texturing == o.texturing;
        }
    };
    static State Capture() {
        return {Matrix(GL_PROJECTION_MATRIX), Matrix(GL_MODELVIEW_MATRIX), Viewport(), Integer(GL_MATRIX_MODE),
                Integer(GL_TEXTURE_BINDING_2D), glIsEnabled(GL_DEPTH_TEST) == GL_TRUE,
                glIsEnabled(GL_BLEND) == GL_TRUE, glIsEnabled(GL_CULL_FACE) == GL_TRUE,
                glIsEnabled(GL_TEXTURE_2D) == GL_TRUE};
    }
    // A state unlike what the helpers set.
    static void Unusual() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-3, 5, -2, 7, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(0.25, 0.5, 0);
        glViewport(10, 20, 300, 200);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
};

TEST_F(GLDrawUtilTest, FittedTextureFillsTheRectangleOfTheFitRule) {
    GLTexture texture;
    LoadGridTexture(texture);

    // Mode 0 in 800 x 600: an 800 x 800 square at (0, -100), texel rows 100 pixels high.
    DrawTextureFitted(texture, 800, 600, 0, false);
    for (int j = 1; j <= 6; ++j) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_LE(tv3test::ChannelDistance(PixelAt(100 * i + 50, 100 * j - 50), GridTexel(i, j)), 1) << i << ", " << j;
        }
    }

    // Mode 1: a 600 x 600 square at (100, 0); the sides stay as they were.
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTextureFitted(texture, 800, 600, 1, false);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) EXPECT_EQ(PixelAt(100 + 75 * i + 37, 75 * j + 37), GridTexel(i, j)) << i << ", " << j;
    }
    EXPECT_EQ(PixelAt(99, 300), (RGBA8{0, 0, 0, 255}));  // the window has no alpha
    EXPECT_EQ(PixelAt(700, 300), (RGBA8{0, 0, 0, 255}));
    EXPECT_NE(PixelAt(100, 300), (RGBA8{0, 0, 0, 255}));

    // Any other mode: the view.
    EXPECT_EQ(FitRect(800, 600, 2).width, 800);
    EXPECT_EQ(FitRect(600, 800, 0).y, 100);  // a tall view: the square of its width, centred
}

TEST_F(GLDrawUtilTest, TwoDimensionalHelpersRestoreMatricesAndAttributes) {
    GLTexture texture;
    LoadGridTexture(texture);
    CheckerboardTexture.LoadFile(ResourcePath("Resource/Checkerboard.png"), false);
    Unusual();
    const State before = Capture();
    DrawTextureQuad2D(texture, 800, 600, 50, 40, 10, 10, false);
    EXPECT_TRUE(Capture() == before);
    DrawTextureQuad2D(texture, 800, 600, 50, 40, 10, 10, true);
    EXPECT_TRUE(Capture() == before);
    DrawCheckerboard(800, 600, 1);
    EXPECT_TRUE(Capture() == before);
    ManipulatorIcons[0].Draw(800, true);
    EXPECT_TRUE(Capture() == before);

    // BeginOrtho2D pushes one matrix of each and sets a pixel projection.
    const GLint projectionDepth = Integer(GL_PROJECTION_STACK_DEPTH);
    BeginOrtho2D(640, 480);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 640, 480}));
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), projectionDepth + 1);
    const std::array<double, 16> pixels = Matrix(GL_PROJECTION_MATRIX);
    EXPECT_NEAR(pixels[0], 2.0 / 640, 1e-9);
    EXPECT_DOUBLE_EQ(pixels[12], -1.0);
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX)[12], 0.0);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, kWidth, kHeight);
}

TEST_F(GLDrawUtilTest, CheckerboardRepeatsEvery16Pixels) {
    ASSERT_TRUE(CheckerboardTexture.LoadFile(ResourcePath("Resource/Checkerboard.png"), false) ||
                CheckerboardTexture.Path() == ResourcePath("Resource/Checkerboard.png"));
    DrawCheckerboard(64, 32, 2);
    const RGBA8 white{255, 255, 255, 255};
    const RGBA8 grey{204, 204, 204, 255};
    // 4 x 2 repeats of 2 x 2 cells of 8 pixels.
    for (int b = 0; b < 2; ++b) {
        for (int a = 0; a < 4; ++a) {
            EXPECT_EQ(PixelAt(16 * a + 4, 16 * b + 4), white) << a << ", " << b;
            EXPECT_EQ(PixelAt(16 * a + 12, 16 * b + 4), grey) << a << ", " << b;
            EXPECT_EQ(PixelAt(16 * a + 4, 16 * b + 12), grey) << a << ", " << b;
            EXPECT_EQ(PixelAt(16 * a + 12, 16 * b + 12), white) << a << ", " << b;
        }
    }
    EXPECT_EQ(PixelAt(64, 10), (RGBA8{0, 0, 0, 255}));  // nothing past the rectangle
    EXPECT_EQ(PixelAt(10, 32), (RGBA8{0, 0, 0, 255}));
}

TEST_F(GLDrawUtilTest, ManipulatorButtonsStandInTheLowerLeftCorner) {
    ManipulatorIcon& move = ManipulatorIcons[0];
    move.Load(ResourcePath("ICONS/Translation.png"));
    ASSERT_GT(move.width, 0);
    ASSERT_GT(move.height, 0);
    EXPECT_EQ(ManipulatorIcons[1].yOffset, 4);   // scale lowest
    EXPECT_EQ(ManipulatorIcons[2].yOffset, 28);  // rotate between

    auto drawn = [&](bool active) {
        glClear(GL_COLOR_BUFFER_BIT);
        BeginOrtho2D(800, 600);
        move.Draw(800, active);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        // The brightest red inside the button's rectangle, and whether anything lies outside.
        int brightest = 0;
        bool outside = false;
        const std::vector<RGBA8> area = ReadPixels(0, 0, 100, 100);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const int red = area[y * 100 + x].r;
                const bool inside = x >= 4 && x < 4 + move.width && y >= 52 && y < 52 + move.height;
                if (inside) brightest = std::max(brightest, red);
                if (!inside && red > 0) outside = true;
            }
        }
        return std::make_pair(brightest, outside);
    };
    const auto active = drawn(true);
    const auto idle = drawn(false);
    EXPECT_GE(active.first, 220);
    EXPECT_LE(idle.first, 80);
    EXPECT_GT(idle.first, 40);
    EXPECT_FALSE(active.second);
    EXPECT_FALSE(idle.second);

    // Hovered: the button's ground shows where the icon is transparent.
    move.hovered = true;
    drawn(false);
    move.hovered = false;
    EXPECT_LE(tv3test::ChannelDistance(PixelAt(6, 54), RGBA8{51, 51, 77, 255}), 1);

    // An icon without alpha is opaque all over.
    tv3test::TempDir dir;
    wxImage red(4, 4);
    red.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(dir.File("red.png"), wxBITMAP_TYPE_PNG));
    ManipulatorIcon plain;
    plain.xOffset = 10;
    plain.yOffset = 10;
    plain.Load(dir.File("red.png"));
    glClear(GL_COLOR_BUFFER_BIT);
    BeginOrtho2D(800, 600);
    plain.Draw(800, true);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    for (const RGBA8& p : ReadPixels(10, 10, 4, 4)) EXPECT_LE(tv3test::ChannelDistance(p, RGBA8{229, 0, 0, 255}), 1) << p;
    glDeleteTextures(1, &plain.texture);
}

// At a view's scale (2 on a desktop scaled by two) a button is drawn that many times its
// icon's size and distance from the corner, and takes a press (in the view's pixels, y
// downward) exactly over what is drawn.
TEST_F(GLDrawUtilTest, AtAScaleAButtonIsThatManyTimesItsSizeAndTakesPressesThere) {
    // The rotate button's place (4 from the left, 28 from the bottom) with an opaque icon of
    // the icons' size, which shows the whole button.
    tv3test::TempDir dir;
    wxImage opaque(22, 22);
    opaque.SetRGB(wxRect(0, 0, 22, 22), 255, 255, 255);
    ASSERT_TRUE(opaque.SaveFile(dir.File("opaque.png"), wxBITMAP_TYPE_PNG));
    ManipulatorIcon icon = ManipulatorIcons[2];
    icon.Load(dir.File("opaque.png"));
    ASSERT_EQ(icon.width, 22);
    const RGBA8 black{0, 0, 0, 255};
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        glClear(GL_COLOR_BUFFER_BIT);
        BeginOrtho2D(kWidth, kHeight);
        icon.Draw(kWidth, false, scale);
        EndOrtho2D();
        // The drawn rectangle, y upward.
        int left = kWidth, right = -1, bottom = kHeight, top = -1;
        const std::vector<RGBA8> pixels = ReadPixels(0, 0, kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (pixels[static_cast<std::size_t>(y) * kWidth + x] == black) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
        EXPECT_EQ(left, 4 * scale);
        EXPECT_EQ(right - left + 1, 22 * scale);
        EXPECT_EQ(bottom, 28 * scale);
        EXPECT_EQ(top - bottom + 1, 22 * scale);
        const ManipulatorIcon::Rect r = icon.Place(kWidth, scale);
        EXPECT_EQ(r.x, left);
        EXPECT_EQ(r.y, bottom);
        // Presses on the drawn pixels hit it but for its left column and top row (the
        // bounds are exclusive); the pixels around it do not.
        const int middleX = (left + right) / 2, middleDown = kHeight - 1 - (bottom + top) / 2;
        const int topDown = kHeight - 1 - top, bottomDown = kHeight - 1 - bottom;
        EXPECT_TRUE(icon.Hits(left + 1, middleDown, kWidth, kHeight, scale));
        EXPECT_TRUE(icon.Hits(right, middleDown, kWidth, kHeight, scale));
        EXPECT_TRUE(icon.Hits(middleX, topDown + 1, kWidth, kHeight, scale));
        EXPECT_TRUE(icon.Hits(middleX, bottomDown, kWidth, kHeight, scale));
        EXPECT_FALSE(icon.Hits(left, middleDown, kWidth, kHeight, scale));
        EXPECT_FALSE(icon.Hits(right + 1, middleDown, kWidth, kHeight, scale));
        EXPECT_FALSE(icon.Hits(middleX, topDown, kWidth, kHeight, scale));
        EXPECT_FALSE(icon.Hits(middleX, bottomDown + 1, kWidth, kHeight, scale));
    }
    // Placed from the right edge: the offset doubles too.
    icon.corner = 3;
    EXPECT_EQ(icon.Place(kWidth, 2).x, kWidth - 8);
    EXPECT_EQ(icon.Place(kWidth, 2).y, 56);
    glDeleteTextures(1, &icon.texture);
}

TEST_F(GLDrawUtilTest, SymbolsAndListsDrawTheirLines) {
    glScaled(0.5, 0.5, 0.5);
    glRotated(30, 1, 1, 0);  // so no line of the lists is seen end on
    struct Case {
        const char* name;
        std::function<void()> draw;
        int lines;
    };
    const GLuint grid = BuildUnitGridList(false);
    const GLuint gridWithAxes = BuildUnitGridList(true);
    const GLuint circles = BuildSymbolList(3);
    const GLuint none = BuildSymbolList(7);
    const Case cases[] = {
        {"camera", [] { DrawSceneSymbol(0, 0.2, 60); }, 12 + 4 + 4 + 2},
        {"wide camera", [] { DrawSceneSymbol(1, 0.2, 60); }, 12 + 36 + 2 * 18 + 4},
        {"wide camera 180", [] { DrawSceneSymbol(1, 0.2, 180); }, 12 + 36 + 2 * 18 + 1},
        {"axis cross", [] { DrawSceneSymbol(2, 1, 0); }, 3},
        {"grid", [grid] { glCallList(grid); }, 18 * 2 * 20 + 4},
        {"grid with axes", [gridWithAxes] { glCallList(gridWithAxes); }, 20 * 2 * 20 + 4 + 3 * 200},
        {"circles", [circles] { glCallList(circles); }, 18 + 36},
        {"other kind", [none] { glCallList(none); }, 0},
        {"wire sphere", [] { DrawWireSphere(1); }, 12 * 36 + 5 * 72},
    };
    for (const Case& c : cases) EXPECT_EQ(CountLines(CaptureFeedback(c.draw)), c.lines) << c.name;

    // With a wide angle the camera's one line runs to (1, 0, 0) scaled.
    glLoadIdentity();
    const std::vector<FeedbackPrimitive> wide = CaptureFeedback([] { DrawSceneSymbol(1, 0.2, 180); });
    ASSERT_FALSE(wide.empty());
    EXPECT_NEAR(wide.back().vertices[1][0], (0.2 + 1) / 2 * kWidth, 1e-3);
    EXPECT_NEAR(wide.back().vertices[1][1], kHeight / 2.0, 1e-3);

    // The arrow head: a cone from x = 0 to 1 of radius 0.3.
    const GLuint arrow = BuildArrowHeadList();
    glScaled(0.5, 0.5, 0.5);
    float minX = 1e9f, maxX = -1e9f, maxY = 0;
    const std::vector<FeedbackPrimitive> cone = CaptureFeedback([arrow] { glCallList(arrow); });
    EXPECT_GE(CountPolygons(cone), 17);
    for (const FeedbackPrimitive& p : cone) {
        for (const auto& v : p.vertices) {
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            maxY = std::max(maxY, std::abs(v[1] - kHeight / 2.0f));
        }
    }
    EXPECT_NEAR(minX, kWidth / 2.0f, 1e-3);
    EXPECT_NEAR(maxX, kWidth * 0.75f, 1e-3);
    EXPECT_NEAR(maxY, 0.15f * kHeight / 2, 1e-2);
    for (GLuint list : {grid, gridWithAxes, circles, none, arrow}) glDeleteLists(list, 1);
}

TEST_F(GLDrawUtilTest, ReversedShadowTubeShowsTheOtherFaces) {
    // A tube along x with back faces culled, identity matrices (depth grows with z): its
    // outside shows the half at +z, the reversed tube the inside of the half at -z.
    glScaled(0.05, 0.5, 0.5);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    auto depthOfTube = [](bool reversed) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        DrawShadowCylinderArrays(reversed, 0, 0, 20);
        glEndList();
        glCallList(list);
        glDeleteLists(list, 1);
        return DepthAt(kWidth * 3 / 4, kHeight / 2);
    };
    EXPECT_NEAR(depthOfTube(false), 0.5 + 0.49 / 2, 0.01);
    EXPECT_NEAR(depthOfTube(true), 0.5 - 0.49 / 2, 0.01);
    EXPECT_EQ(PixelAt(kWidth * 3 / 4, kHeight / 2), (RGBA8{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(kWidth * 3 / 4, kHeight - 10), (RGBA8{0, 0, 0, 255}));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

}  // namespace
