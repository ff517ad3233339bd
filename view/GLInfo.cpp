/*
 * Records what the OpenGL implementation reports about itself and offers the error, shader and
 * text helpers used around drawing. Collect reads the context's strings and limits into the record
 * from TheGLInfo, and ComposeGLInfoText turns that record into text, so Collect has to run first
 * for real figures. The error helpers read and thereby clear OpenGL's error state. DrawBitmapText
 * starts GLUT itself and sets up its own matrices.
 */
#include "view/GLInfo.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>

#include "view/GL20Functions.h"
#include "view/GLProcAddress.h"
#include "view/ScaledBitmapFont.h"

namespace {

// glGetString returns null on an error, and a std::string must not be built from null.
std::string TextOf(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Far above any driver's figure; the recommendation below it is never used.
constexpr int kMinBatchElements = 1048576;

}  // namespace

// Below GL 2 the glsl argument is ignored and "0.0" stands in for it. ComposeGLInfoText reads a
// glslMajor of 0 as no GLSL.
void GLInfo::SetVersionTexts(const std::string& version, const std::string& glsl) {
    versionText = version;
    const glproc::GLVersion gl = glproc::ParseVersion(versionText.c_str());
    glMajor = gl.major;
    glMinor = gl.minor;
    glslVersionText = glMajor < 2 ? std::string("0.0") : glsl;
    const glproc::GLVersion sl = glproc::ParseVersion(glslVersionText.c_str());
    glslMajor = sl.major;
    glslMinor = sl.minor;
}

void GLInfo::Collect() {
    const std::string version = TextOf(GL_VERSION);
    extensionsText = TextOf(GL_EXTENSIONS);
    const int major = glproc::ParseVersion(version.c_str()).major;
    // The GLSL name is unknown before GL 2, and asking for it would leave an error pending.
    SetVersionTexts(version, major >= 2 ? TextOf(GL_SHADING_LANGUAGE_VERSION) : std::string());

    maxElementsVertices = 0;
    maxElementsIndices = 0;
    stencilBits = 0;
    // A name the implementation does not know leaves its field as it was.
    glGetIntegerv(GL_MAX_ELEMENTS_VERTICES, &maxElementsVertices);
    glGetIntegerv(GL_MAX_ELEMENTS_INDICES, &maxElementsIndices);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_MAX_GEOMETRY_OUTPUT_VERTICES, &maxGeometryOutputVertices);

    nvxMemoryInfo = false;
    const glproc::GLCapabilities caps = glproc::GLCapabilities::FromCurrentContext();
    if (caps.HasExtension("GL_NVX_gpu_memory_info")) {
        nvxMemoryInfo = true;
        std::printf("ex : %s\n", "GL_NVX_gpu_memory_info");
    }
}

// A driver figure of 3000 becomes 1048576, while 2000000 stays as it is.
int GLInfo::BatchMaxElementsVertices() const { return std::max(maxElementsVertices, kMinBatchElements); }
int GLInfo::BatchMaxElementsIndices() const { return std::max(maxElementsIndices, kMinBatchElements); }

GLInfo& TheGLInfo() {
    static GLInfo info;
    return info;
}

// Text is appended, so the caller clears the string if it wants only these lines.
void ComposeGLInfoText(std::string& out, const GLInfo& info) {
    char line[128];
    std::snprintf(line, sizeof line, "OpenGL ver. %d.%d\n", info.glMajor, info.glMinor);
    out += line;
    if (info.glslMajor != 0) {
        std::snprintf(line, sizeof line, "GLSL ver. %d.%d\n", info.glslMajor, info.glslMinor);
        out += line;
    } else {
        out += "GLSL Not Implemented\n";
    }
    const std::pair<const char*, int> limits[] = {
        {"Max Elements Vertices: ", info.maxElementsVertices},
        {"Max Elements Indices: ", info.maxElementsIndices},
        {"Max Texture Size: ", info.maxTextureSize},
        {"Max Light Num: ", info.maxLights},
        {"Stencil Bit: ", info.stencilBits},
        {"Depth Bit: ", info.depthBits},
        {"MaxGeometryOutputVertices: ", info.maxGeometryOutputVertices},
    };
    for (const auto& [label, value] : limits) out += label + std::to_string(value) + "\n";
}

void ComposeGLInfoText(std::string& out) { ComposeGLInfoText(out, TheGLInfo()); }

// glGetError clears the error it returns, so callers must use the result instead of asking again.
// The stage tells where the error was noticed; an earlier call may have raised it.
GLenum ReportGLError(const char* stage) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("error=%d at %s\n", static_cast<int>(error), stage);
        std::fflush(stdout);
    }
    return error;
}

// Reporting first takes a pending error out of the way, so that it is not mistaken for a failure
// of the switch.
GLenum UnbindShaderProgram() {
    ReportGLError("glUseProgram(0)");
    // Without OpenGL 2.0 no program can be in use.
    if (const auto useProgram = SharedGL20EntryPoints().UseProgram) useProgram(0);
    return glGetError();
}

void InitGlutOnce() {
    static bool initialised = false;
    if (initialised) return;
    initialised = true;
    // glutInit takes a writable argument list, hence the array in place of a literal.
    char name[] = "dummy";
    char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
}

// The viewport must already cover width x height, or the units are not pixels. With height 600 and
// y 10, counting from the top puts the first baseline at 578, or at 566 for scale 2.
void DrawBitmapText(int width, int height, void* font, const std::string& text, int x, int y, int fromTop,
                    int scale) {
    InitGlutOnce();
    scale = std::max(1, scale);
    if (fromTop == 1) y = height - y - 12 * scale;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    const int lineStep = (fromTop == 0 ? 24 : -24) * scale;
    // The raster position takes the current colour, so the caller sets the colour before the call.
    // A start outside the window makes the position invalid, and its text is not drawn.
    glRasterPos2i(x, y);
    for (const char c : text) {
        if (c == '\n') {
            y += lineStep;
            glRasterPos2i(x, y);
        }
        // Without the enlarged glyphs (no frame buffer objects) the text keeps its place.
        if (!ScaledBitmapCharacter(font, static_cast<unsigned char>(c), scale)) {
            glutBitmapCharacter(font, static_cast<unsigned char>(c));
        }
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
