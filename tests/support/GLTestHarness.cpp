/*
 * Keeps one GL window and context for the whole process and gives every fixture test the same
 * starting state on it. Canvas() fills the shared record on first demand; a failure noted there is
 * final, so later tests report the same reason instead of trying again. SetUp makes the context
 * current, resets the state, then notes the stack depths that TearDown compares. The read-back
 * helpers call GL directly, so they need that current context and see whatever is bound when they
 * are called.
 */
#include "tests/support/GLTestHarness.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "view/GL20Functions.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"

namespace tv3test {

namespace {

// The hidden frame, its canvas and the context, made once per process.
struct HiddenCanvas {
    wxFrame* frame = nullptr;
    wxGLCanvas* canvas = nullptr;
    std::unique_ptr<wxGLContext> context;
    std::string failure;  // why there is no context
};

// Never freed: the toolkit destroys the frame when it shuts down, and a context destroyed
// after that would talk to a closed display.
HiddenCanvas& Shared() {
    static HiddenCanvas* shared = new HiddenCanvas;
    return *shared;
}

// Stops at the first step that fails and leaves its reason in `failure`. The frame and canvas may
// already exist by then, so Canvas() goes by the reason and not by the pointer alone.
void CreateCanvas(HiddenCanvas& hidden) {
    if (!wxTheApp) {
        hidden.failure = "the toolkit is not running (the GUI test main starts it)";
        return;
    }
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).Stencil(8).EndList();
    if (!wxGLCanvas::IsDisplaySupported(attributes)) {
        hidden.failure = "the display offers no double-buffered RGBA visual with depth 24 and stencil 8";
        return;
    }
    hidden.frame = new wxFrame(nullptr, wxID_ANY, "GL tests", wxPoint(0, 0), wxDefaultSize,
                               wxFRAME_NO_TASKBAR | wxBORDER_NONE);
    hidden.canvas = new wxGLCanvas(hidden.frame, attributes, wxID_ANY, wxPoint(0, 0),
                                   wxSize(GLTest::kWidth, GLTest::kHeight));
    // A frame stretches its only child over its client area, so this is what keeps the canvas at
    // 800 by 600.
    hidden.frame->SetClientSize(GLTest::kWidth, GLTest::kHeight);
    hidden.context = std::make_unique<wxGLContext>(hidden.canvas);
    if (!hidden.context->IsOK()) {
        hidden.failure = "the GL context could not be created";
        return;
    }
    // GTK creates the X window when the frame is first shown; once the context has been made
    // current on it the frame is hidden again, and drawing goes on into its back buffer.
    hidden.frame->Show();
    bool current = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The window appears only as its events are handled, so each round yields before it looks.
    // SetCurrent is tried only once the canvas is on screen; after 10 s the loop gives up.
    while (!current && std::chrono::steady_clock::now() < deadline) {
        wxYield();
        current = hidden.canvas->IsShownOnScreen() && hidden.context->SetCurrent(*hidden.canvas);
        if (!current) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    hidden.frame->Hide();
    wxYield();
    // Made current a second time, because the context has to work on the canvas as the tests will
    // use it: hidden.
    if (!current || !hidden.context->SetCurrent(*hidden.canvas)) {
        hidden.failure = "the GL context could not be made current on the canvas";
        return;
    }
    // What the views' GL start-up does once per process.
    glproc::SharedEntryPoints().Load(glproc::GLCapabilities::FromCurrentContext());
    LoadGL20Functions();
    InitGlutOnce();
}

}  // namespace

// The channels are widened to int, since a stream prints an 8-bit unsigned value as a character.
std::ostream& operator<<(std::ostream& out, const RGBA8& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// The channels are promoted to int before the subtraction, so nothing wraps: (10, 20, 30, 255)
// against (12, 20, 25, 255) gives differences 2, 0, 5, 0 and the answer 5.
int ChannelDistance(const RGBA8& a, const RGBA8& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

wxGLCanvas* GLTest::Canvas() {
    HiddenCanvas& hidden = Shared();
    if (!hidden.canvas && hidden.failure.empty()) CreateCanvas(hidden);
    return hidden.failure.empty() ? hidden.canvas : nullptr;
}

// Goes through Canvas() first, so asking for the context also creates it when no test has yet.
wxGLContext* GLTest::Context() { return Canvas() ? Shared().context.get() : nullptr; }

void GLTest::SetUp() {
    wxGLCanvas* canvas = Canvas();
    ASSERT_NE(canvas, nullptr) << "no GL context: " << Shared().failure;
    ASSERT_TRUE(Shared().context->SetCurrent(*canvas)) << "the GL context could not be made current";
    ASSERT_TRUE(glproc::HasCurrentContext());

    // A known start, whatever the test before left.
    TakeGLError();
    const glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (gl.BindFramebuffer) gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // With a buffer left bound, GL would take a client array's pointer as an offset into that
    // buffer.
    if (gl.BindBuffer) {
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Program 0 hands drawing back to the fixed-function pipeline, which the lights and matrices
    // below belong to.
    if (const auto useProgram = SharedGL20EntryPoints().UseProgram) useProgram(0);
    for (GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_BLEND, GL_TEXTURE_2D, GL_STENCIL_TEST,
                              GL_NORMALIZE, GL_ALPHA_TEST, GL_FOG, GL_SCISSOR_TEST, GL_COLOR_MATERIAL}) {
        glDisable(capability);
    }
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY}) {
        glDisableClientState(array);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glViewport(0, 0, kWidth, kHeight);
    // Model-view comes last, so it is the matrix mode in which a test starts.
    for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glLoadIdentity();
    }
    // GL's default lights (positions under the identity model-view just loaded).
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, overhead[4] = {0, 0, 1, 0}, down[3] = {0, 0, -1};
    // Light 0 alone is white. A position with w = 0 is a direction, here along +z; a cutoff of 180
    // means no spot cone, and attenuation 1, 0, 0 means no fall-off with distance.
    for (int i = 0; i < 8; ++i) {
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        glDisable(light);
        glLightfv(light, GL_AMBIENT, black);
        glLightfv(light, GL_DIFFUSE, i == 0 ? white : black);
        glLightfv(light, GL_SPECULAR, i == 0 ? white : black);
        glLightfv(light, GL_POSITION, overhead);
        glLightfv(light, GL_SPOT_DIRECTION, down);
        glLightf(light, GL_SPOT_EXPONENT, 0);
        glLightf(light, GL_SPOT_CUTOFF, 180);
        glLightf(light, GL_CONSTANT_ATTENUATION, 1);
        glLightf(light, GL_LINEAR_ATTENUATION, 0);
        glLightf(light, GL_QUADRATIC_ATTENUATION, 0);
    }
    // The write masks must be open before the glClear below, which obeys them: a mask left closed
    // would keep the previous test's colour, depth or stencil.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(~0u);
    glDepthFunc(GL_LESS);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ASSERT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));

    // Taken after the reset as the baseline for TearDown. Stacks with nothing pushed report 0 for
    // attributes and 1 for a matrix.
    attribDepthAtStart_ = Integer(GL_ATTRIB_STACK_DEPTH);
    modelviewDepthAtStart_ = Integer(GL_MODELVIEW_STACK_DEPTH);
    projectionDepthAtStart_ = Integer(GL_PROJECTION_STACK_DEPTH);
}

void GLTest::TearDown() {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so without a context no GL
    // call may follow.
    if (!Canvas()) return;
    EXPECT_EQ(Integer(GL_ATTRIB_STACK_DEPTH), attribDepthAtStart_) << "the test left attributes pushed";
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), modelviewDepthAtStart_) << "the test left a model-view matrix pushed";
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), projectionDepthAtStart_) << "the test left a projection matrix pushed";
    while (Integer(GL_ATTRIB_STACK_DEPTH) > 0) glPopAttrib();
    TakeGLError();
}

// A negative size counts as zero and gives an empty vector. Rows follow one another: in a 4 by 3
// read, column 1 of row 2 is element 2 * 4 + 1 = 9.
std::vector<RGBA8> GLTest::ReadPixels(int x, int y, int width, int height) {
    std::vector<RGBA8> pixels(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height));
    if (pixels.empty()) return pixels;
    // Set again in case the test changed it. With alignment 8, a row of 3 pixels (12 bytes) would
    // be padded to 16 and no longer match the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

RGBA8 GLTest::PixelAt(int x, int y) { return ReadPixels(x, y, 1, 1)[0]; }

std::array<float, 4> GLTest::PixelFloatAt(int x, int y) {
    std::array<float, 4> pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
    return pixel;
}

// A read that GL refuses leaves the 0 set here, and its error waits for TakeGLError.
int GLTest::StencilAt(int x, int y) {
    GLuint value = 0;
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_INT, &value);
    return static_cast<int>(value);
}

float GLTest::DepthAt(int x, int y) {
    float depth = 0;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

// `which` must name a state of 16 values. In column-major order a translation stands in elements
// 12, 13 and 14.
std::array<double, 16> GLTest::Matrix(GLenum which) {
    std::array<double, 16> m{};
    glGetDoublev(which, m.data());
    return m;
}

// `name` must be a state of a single value, since GL writes as many integers as the state has; the
// viewport has four and so its own method.
GLint GLTest::Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::array<GLint, 4> GLTest::Viewport() {
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

// In feedback mode GL writes the transformed, clipped primitives to the buffer and draws no
// pixels. The buffer must be given before the mode is entered, and leaving the mode returns the
// number of floats written, negative on overflow.
std::vector<FeedbackPrimitive> GLTest::CaptureFeedback(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint used = glRenderMode(GL_RENDER);
    if (used < 0) used = static_cast<GLint>(buffer.size());  // overflowed: what fitted

    std::vector<FeedbackPrimitive> primitives;
    std::size_t i = 0;
    const std::size_t end = static_cast<std::size_t>(used);
    auto vertex = [&]() {
        std::array<float, 3> v{buffer[i], buffer[i + 1], buffer[i + 2]};
        i += 3;
        return v;
    };
    // Each record is a token and its data. A line takes 1 + 2 * 3 = 7 floats; a polygon also
    // stores its vertex count, so a triangle takes 2 + 3 * 3 = 11.
    while (i < end) {
        FeedbackPrimitive primitive;
        primitive.token = static_cast<GLenum>(buffer[i++]);
        int count = 0;
        switch (primitive.token) {
            case GL_POINT_TOKEN:
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN: count = 1; break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN: count = 2; break;
            case GL_POLYGON_TOKEN: count = static_cast<int>(buffer[i++]); break;
            case GL_PASS_THROUGH_TOKEN: ++i; continue;
            default: return primitives;  // not a token: stop rather than misread
        }
        // A primitive cut off by an overflow keeps the whole vertices that fitted.
        for (int k = 0; k < count && i + 3 <= end; ++k) primitive.vertices.push_back(vertex());
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}

// The corners run counter-clockwise seen from +z, so the wall's front faces that way, as does its
// normal.
void GLTest::DrawWall(float grey) {
    glColor3f(grey, grey, grey);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-10, -10, -10);
    glVertex3f(10, -10, -10);
    glVertex3f(10, 10, -10);
    glVertex3f(-10, 10, -10);
    glEnd();
}

std::string GLTest::ResourcePath(const std::string& relative) { return std::string(TV3_BIN_DIR) + "/" + relative; }

// GL can hold several error flags and gives one per call. The limit of 64 ends the loop when
// glGetError keeps answering an error, as it can without a current context.
GLenum GLTest::TakeGLError() {
    GLenum first = GL_NO_ERROR;
    for (int i = 0; i < 64; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (first == GL_NO_ERROR) first = error;
    }
    return first;
}

}  // namespace tv3test
