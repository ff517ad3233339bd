#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GLTestHarness.h"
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

}  // namespace
