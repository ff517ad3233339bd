#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GLTestHarness.h"
#include "view/FrameBufferObject.h"
#include "view/GL20Functions.h"
#include "view/GLInfo.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(GLInfo, GLSLLineFollowsTheVersions) {
    struct Case {
        const char* version;
        const char* glsl;
        const char* line;
    };
    const Case cases[] = {
        {"1.5 Vendor", "1.10", "GLSL Not Implemented"},  // below GL 2 the GLSL text is ignored
        {"2.1 Mesa", "1.20", "GLSL ver. 1.20"},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "4.50", "GLSL ver. 4.50"},
        {"3.0", "", "GLSL Not Implemented"},
    };
    for (const Case& c : cases) {
        GLInfo info;
        info.SetVersionTexts(c.version, c.glsl);
        std::string text;
        ComposeGLInfoText(text, info);
        const std::vector<std::string> lines = Lines(text);
        ASSERT_EQ(lines.size(), 9u) << text;
        EXPECT_EQ(lines[1], c.line) << c.version;
    }
    GLInfo old;
    old.SetVersionTexts("1.5", "1.10");
    EXPECT_EQ(old.glslVersionText, "0.0");
}

TEST(GLInfo, BatchSizesAreNeverTheDriversTinyRecommendation) {
    GLInfo info;
    info.maxElementsVertices = 3000;
    info.maxElementsIndices = 3000;
    EXPECT_EQ(info.BatchMaxElementsVertices(), 1048576);
    EXPECT_EQ(info.BatchMaxElementsIndices(), 1048576);
    info.maxElementsVertices = 2000000;
    EXPECT_EQ(info.BatchMaxElementsVertices(), 2000000);
}

TEST(GL20Functions, EverySlotIsFetchedEvenAfterAMissingOne) {
    GL20EntryPoints table;
    std::vector<std::string> asked;
    const int missing = table.Load(true, [&asked](const char* name) {
        asked.push_back(name);
        // Any non-null address will do: nothing is called.
        return asked.back() == "glUniform3iv" ? nullptr : reinterpret_cast<glproc::Proc>(&glFlush);
    });
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(GL20EntryPoints::kCount));
    EXPECT_EQ(table.Uniform3iv, nullptr);
    EXPECT_NE(table.VertexAttribPointer, nullptr);  // the last one
    EXPECT_NE(table.AttachShader, nullptr);         // the first one

    // Without OpenGL 2.0 nothing is asked for and every slot is empty.
    asked.clear();
    EXPECT_EQ(table.Load(false, [&asked](const char* name) {
        asked.push_back(name);
        return reinterpret_cast<glproc::Proc>(&glFlush);
    }), GL20EntryPoints::kCount);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(table.AttachShader, nullptr);
}

class GLInfoContextTest : public tv3test::GLTest {};

TEST_F(GLInfoContextTest, CollectReadsTheContext) {
    GLInfo& info = TheGLInfo();
    info.Collect();
    EXPECT_EQ(info.versionText, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    std::string text;
    ComposeGLInfoText(text);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 9u) << text;
    EXPECT_EQ(lines[0], "OpenGL ver. 4.5") << "llvmpipe's compatibility profile";
    EXPECT_EQ(lines[1], "GLSL ver. 4.50");
    const std::pair<const char*, GLenum> limits[] = {
        {"Max Elements Vertices: ", GL_MAX_ELEMENTS_VERTICES},
        {"Max Elements Indices: ", GL_MAX_ELEMENTS_INDICES},
        {"Max Texture Size: ", GL_MAX_TEXTURE_SIZE},
        {"Max Light Num: ", GL_MAX_LIGHTS},
        {"Stencil Bit: ", GL_STENCIL_BITS},
        {"Depth Bit: ", GL_DEPTH_BITS},
        {"MaxGeometryOutputVertices: ", GL_MAX_GEOMETRY_OUTPUT_VERTICES},
    };
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(lines[2 + i], limits[i].first + std::to_string(Integer(limits[i].second)));
    }
    EXPECT_EQ(info.stencilBits, 8);
    EXPECT_EQ(info.depthBits, 24);
    EXPECT_FALSE(info.nvxMemoryInfo);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLInfoContextTest, UnbindShaderProgramReportsAPendingError) {
    ASSERT_EQ(LoadGL20Functions(), 0) << "llvmpipe offers every OpenGL 2.0 entry point";
    GL20EntryPoints& gl = SharedGL20EntryPoints();
    const GLuint program = gl.CreateProgram();
    gl.UseProgram(program);  // not linked: GL_INVALID_OPERATION is pending

    testing::internal::CaptureStdout();
    EXPECT_EQ(UnbindShaderProgram(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error=1282 at glUseProgram(0)\n");
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);

    testing::internal::CaptureStdout();
    EXPECT_EQ(UnbindShaderProgram(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    gl.DeleteProgram(program);
}

TEST_F(GLInfoContextTest, BitmapTextLinesFromTheTop) {
    // A 300-pixel-high target: "a" on the baseline 300 - 10 - 12 = 278, "b" 24 lower.
    glViewport(0, 0, 300, 300);
    glColor3f(1, 1, 1);
    DrawBitmapText(300, 300, GLUT_BITMAP_8_BY_13, "a\nb", 20, 10, 1);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);

    auto rowHasInk = [](int y) {
        for (const tv3test::RGBA8& p : ReadPixels(0, y, 300, 1)) {
            if (p.r > 0) return true;
        }
        return false;
    };
    // Both glyphs stand on their baselines, and nothing lies between the two lines.
    EXPECT_TRUE(rowHasInk(278));
    EXPECT_TRUE(rowHasInk(254));
    EXPECT_FALSE(rowHasInk(277));
    EXPECT_FALSE(rowHasInk(266));
    // Ink starts at the text's x.
    bool leftOfText = false;
    for (int y = 240; y < 300; ++y) {
        for (int x = 0; x < 20; ++x) leftOfText |= PixelAt(x, y).r > 0;
    }
    EXPECT_FALSE(leftOfText);

    // From the bottom, lines go up.
    glClear(GL_COLOR_BUFFER_BIT);
    DrawBitmapText(300, 300, GLUT_BITMAP_8_BY_13, "a\nb", 20, 100, 0);
    EXPECT_TRUE(rowHasInk(100));
    EXPECT_TRUE(rowHasInk(124));
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The pixels of text drawn at scale 2 in a w x h area against the same text at scale 1 in the
// w/2 x h/2 area below it: each scale-1 pixel must be a 2 x 2 block. The number of pixels
// that differ, and of lit ones.
struct Doubled {
    long differing = 0;
    long lit = 0;
};
Doubled CompareDoubled(const std::vector<tv3test::RGBA8>& small, const std::vector<tv3test::RGBA8>& large, int width,
                       int height) {
    Doubled d;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const tv3test::RGBA8& p = large[static_cast<std::size_t>(y) * width + x];
            const tv3test::RGBA8& q = small[static_cast<std::size_t>(y / 2) * (width / 2) + x / 2];
            d.differing += p != q;
            d.lit += p.r > 0;
        }
    }
    return d;
}

// On a desktop scaled by two a view's text is the same text with each pixel a 2 x 2 block:
// the glyphs, their advances, the 12 pixels from the top and the 24 of a new line all double
// (GLUT has no Helvetica of twice 12 points, and glPixelZoom does not reach its glyphs).
TEST_F(GLInfoContextTest, BitmapTextAtScaleTwoIsTheScaleOneTextTwiceAsLarge) {
    struct Case {
        void* font;
        const char* text;
        int x, y, fromTop;
    };
    const Case cases[] = {
        {GLUT_BITMAP_HELVETICA_12, "T=0:nt=0:N=[12:0:0:0:]8000:16ms:61.35fps:DDIX 96 gjpqy", 5, 10, 1},
        {GLUT_BITMAP_HELVETICA_12, "Forced Abort. \nAuto Aborted. ", 100, 10, 0},
        {GLUT_BITMAP_8_BY_13, "FBO is NOT supported.", 3, 140, 0},
        {GLUT_BITMAP_TIMES_ROMAN_24, "Wg_|@\n~", 40, 40, 1},
        {GLUT_BITMAP_HELVETICA_18, "Move:x:-12.5", 10, 200, 0},
    };
    constexpr int w = kWidth / 2, h = kHeight / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        glColor3f(1, 0.5f, 0.25f);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(0, 0, w, h);
        DrawBitmapText(w, h, c.font, c.text, c.x, c.y, c.fromTop);
        const std::vector<tv3test::RGBA8> small = ReadPixels(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(0, 0, kWidth, kHeight);
        DrawBitmapText(kWidth, kHeight, c.font, c.text, 2 * c.x, 2 * c.y, c.fromTop, 2);
        const std::vector<tv3test::RGBA8> large = ReadPixels(0, 0, kWidth, kHeight);
        const Doubled d = CompareDoubled(small, large, kWidth, kHeight);
        EXPECT_EQ(d.differing, 0);
        EXPECT_GT(d.lit, 400);
        // In the current colour, as GLUT draws.
        long otherColour = 0;
        for (const tv3test::RGBA8& p : large) otherColour += p.r > 0 && p != tv3test::RGBA8{255, 128, 64, 255};
        EXPECT_EQ(otherColour, 0);
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A font's first use at scale 2 reads its glyphs through a frame buffer of its own: text
// drawn while a view's target is bound lands in that target, which stays bound with its
// viewport, and the window is not touched.
TEST_F(GLInfoContextTest, ScaledBitmapTextInsideATargetLeavesTheTargetBound) {
    glClear(GL_COLOR_BUFFER_BIT);
    FrameBufferObject target(256, 256);
    target.channelBits = 8;
    target.Make(true, false);
    ASSERT_TRUE(target.IsUsable());
    target.Bind(true, false);
    glDisable(GL_TEXTURE_2D);  // making a target leaves texturing on
    glColor3f(1, 1, 1);
    glViewport(0, 0, 128, 128);
    DrawBitmapText(128, 128, GLUT_BITMAP_TIMES_ROMAN_10, "Times 10,\nat two", 4, 10, 1);
    const std::vector<tv3test::RGBA8> small = ReadPixels(0, 0, 128, 128);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, 256, 256);
    DrawBitmapText(256, 256, GLUT_BITMAP_TIMES_ROMAN_10, "Times 10,\nat two", 8, 20, 1, 2);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_DRAW_FRAMEBUFFER_BINDING)), target.Framebuffer());
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_READ_FRAMEBUFFER_BINDING)), target.Framebuffer());
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 256, 256}));
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    const Doubled d = CompareDoubled(small, ReadPixels(0, 0, 256, 256), 256, 256);
    EXPECT_EQ(d.differing, 0);
    EXPECT_GT(d.lit, 100);
    FrameBufferObject::Unbind();
    glViewport(0, 0, kWidth, kHeight);
    long windowInk = 0;
    for (const tv3test::RGBA8& p : ReadPixels(0, 0, kWidth, kHeight)) windowInk += p.r > 0;
    EXPECT_EQ(windowInk, 0);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
