#pragma once
// The GL context of every GL test: one hidden canvas per test process (double buffer, RGBA,
// depth 24, stencil 8) whose context is made current before each test, with read-back of
// pixels, matrices and state. Without a context a test fails; it is never skipped.
//
// Use it as a fixture base:
//     class FrameBufferTest : public tv3test::GLTest {};
//     TEST_F(FrameBufferTest, ...) { glClear(...); EXPECT_EQ(PixelAt(0, 0), ...); }
// Each test starts with the window's framebuffer bound, the full viewport, identity
// matrices, no program, buffer or texture bound, the usual capabilities off (depth test,
// culling, lighting, blending, texturing, ...) with the default depth, stencil and facing
// functions, GL's default lights, colour white, and the clear colour (0, 0, 0, 0) cleared; each test must leave the attribute and matrix stacks as it found
// them (checked after the test).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class wxGLCanvas;
class wxGLContext;

namespace tv3test {

struct RGBA8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA8& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const RGBA8& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& out, const RGBA8& c);

// The largest difference of one channel between two colours.
int ChannelDistance(const RGBA8& a, const RGBA8& b);

// One primitive recorded in GL feedback mode: its kind (GL_POINT_TOKEN, GL_LINE_TOKEN,
// GL_LINE_RESET_TOKEN, GL_POLYGON_TOKEN, ...) and its vertices in window coordinates.
struct FeedbackPrimitive {
    GLenum token = 0;
    std::vector<std::array<float, 3>> vertices;
};

class GLTest : public ::testing::Test {
public:
    // Size of the hidden canvas.
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    // The process-wide canvas (created by the first test that needs it); null when no GL
    // context could be made.
    static wxGLCanvas* Canvas();
    // Its context (null when none could be made).
    static wxGLContext* Context();

protected:
    void SetUp() override;
    void TearDown() override;

    // Pixels of the bound read framebuffer (the window's back buffer unless a test binds
    // another), bottom row first, RGBA 8 bits. The window has no alpha channel: it reads 255.
    static std::vector<RGBA8> ReadPixels(int x, int y, int width, int height);
    static RGBA8 PixelAt(int x, int y);
    // The same as floats (for floating-point targets).
    static std::array<float, 4> PixelFloatAt(int x, int y);
    // The stencil value and the depth (0 .. 1) of one pixel.
    static int StencilAt(int x, int y);
    static float DepthAt(int x, int y);

    // GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX or GL_TEXTURE_MATRIX, column-major.
    static std::array<double, 16> Matrix(GLenum which);
    static GLint Integer(GLenum name);
    static std::array<GLint, 4> Viewport();

    // The primitives that draw() sends through the current matrices (GL feedback, 3-D
    // window coordinates); at most the first 2^20 floats are kept.
    static std::vector<FeedbackPrimitive> CaptureFeedback(const std::function<void()>& draw);

    // A resource file as the build installs it next to the programs ("ICONS/Scale.png").
    static std::string ResourcePath(const std::string& relative);

    // Reads and clears every pending GL error; the first one (GL_NO_ERROR when none).
    static GLenum TakeGLError();

    // The wall the shadow tests cast on: the square x, y in -10 .. 10 at z = -10 in the
    // current colour `grey` (unlit unless lighting is on), drawn through the current state.
    static void DrawWall(float grey);

private:
    GLint attribDepthAtStart_ = 0;
    GLint modelviewDepthAtStart_ = 0;
    GLint projectionDepthAtStart_ = 0;
};

}  // namespace tv3test
