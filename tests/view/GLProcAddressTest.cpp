/*
 * Checks how version texts are parsed, which GL features follow from a version and its extensions,
 * and which function pointers are then loaded. The plain tests build GLCapabilities from texts
 * written here, so they can state the answers for drivers the machine does not have. The fixture
 * tests read the capabilities of a real context and hold the answers against it. Both keep one
 * order: capabilities first, then Load on an entry point table, then use of its pointers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/GLTestHarness.h"
#include "view/GLProcAddress.h"

// After the GL headers: Xlib's macros stay below everything else.
#include <GL/glx.h>

using glproc::GLCapabilities;
using glproc::GLFeature;

namespace {

// The parser takes the first pair of numbers joined by a dot, wherever it stands in the text. In
// "Vendor 2 build 4.6" no dot follows the 2, so the search goes on to 4 and 6; "4." has no second
// number and gives 0.0.
TEST(GLProcAddress, ParsesVersionTexts) {
    struct Case {
        const char* text;
        int major;
        int minor;
        bool es;
    };
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5, false},
        {"3.3.0 NVIDIA 535.54", 3, 3, false},
        {"1.4", 1, 4, false},
        {"4.50", 4, 50, false},  // GLSL texts: "%d.%d" reads the minor as fifty
        {"OpenGL ES 3.2 Mesa 22.3.6", 3, 2, true},
        {"OpenGL ES GLSL ES 3.20", 3, 20, true},
        {"OpenGL ES-CM 1.1", 1, 1, true},
        {"Vendor 2 build 4.6", 4, 6, false},  // a lone number is no version
        {"", 0, 0, false},
        {"4.", 0, 0, false},
        {"garbage", 0, 0, false},
        {"99999999999999999999.1", 99999, 1, false},  // bounded, no overflow
    };
    for (const Case& c : cases) {
        const glproc::GLVersion version = glproc::ParseVersion(c.text);
        EXPECT_EQ(version.major, c.major) << c.text;
        EXPECT_EQ(version.minor, c.minor) << c.text;
        EXPECT_EQ(version.es, c.es) << c.text;
    }
    EXPECT_EQ(glproc::ParseVersion(nullptr).major, 0);
}

TEST(GLProcAddress, FeaturesFollowVersionAndExtensions) {
    struct Case {
        const char* version;
        std::set<std::string> extensions;
        GLFeature feature;
        bool present;
    };
    const Case cases[] = {
        {"1.2.1", {}, GLFeature::Multitexture, false},
        {"1.3", {}, GLFeature::Multitexture, true},
        {"1.4 Vendor", {}, GLFeature::BlendFuncSeparate, true},
        {"1.3", {}, GLFeature::BlendFuncSeparate, false},
        {"1.3", {"GL_EXT_blend_func_separate"}, GLFeature::BlendFuncSeparateEXT, true},
        {"1.3", {"GL_ARB_imaging"}, GLFeature::BlendColor, true},
        {"1.4", {}, GLFeature::BufferObjects, false},
        {"1.5", {}, GLFeature::BufferObjects, true},
        {"1.5", {}, GLFeature::Shaders, false},
        {"2.0", {}, GLFeature::Shaders, true},
        {"2.0", {"GL_ARB_pixel_buffer_object"}, GLFeature::PixelBufferObjects, true},
        {"2.1", {}, GLFeature::FramebufferObjects, false},
        {"2.1", {"GL_ARB_framebuffer_object"}, GLFeature::FramebufferObjects, true},
        {"2.1", {"GL_EXT_framebuffer_object"}, GLFeature::FramebufferObjects, false},
        {"2.1", {"GL_EXT_framebuffer_object"}, GLFeature::FramebufferObjectsEXT, true},
        {"4.6", {}, GLFeature::FramebufferObjectsEXT, false},  // EXT names only with the EXT extension
        {"3.0", {}, GLFeature::StringIndexed, true},
        {"3.0", {}, GLFeature::ClampColor, true},
        {"3.1", {}, GLFeature::GeometryShaders, false},
        {"3.2", {}, GLFeature::GeometryShaders, true},
        {"2.1", {"GL_EXT_geometry_shader4"}, GLFeature::GeometryShaders, true},
        {"4.6", {}, GLFeature::GeometryProgramParameters, false},
        {"2.1", {"GL_ARB_geometry_shader4"}, GLFeature::GeometryProgramParameters, true},
        {"4.0", {}, GLFeature::ProgramParameter, false},
        {"4.1", {}, GLFeature::ProgramParameter, true},
        {"3.3", {"GL_ARB_get_program_binary"}, GLFeature::ProgramParameter, true},
        {"3.3", {"GL_ARB_geometry_shader4"}, GLFeature::ProgramParameterARB, true},
        {"3.1", {}, GLFeature::SyncObjects, false},
        {"3.2", {}, GLFeature::SyncObjects, true},
        {"2.1", {"GL_ARB_sync"}, GLFeature::SyncObjects, true},
        {"OpenGL ES 3.2 Mesa", {}, GLFeature::Shaders, false},  // desktop versions only
        {"", {}, GLFeature::Multitexture, false},
    };
    for (const Case& c : cases) {
        // The version text goes in whole, as a driver gives it. The ES row shows why the number
        // alone is not enough: 3.2 is above the 2.0 that shaders need, yet the answer must be no.
        const GLCapabilities caps(c.version, c.extensions);
        EXPECT_EQ(caps.Has(c.feature), c.present) << c.version << " feature " << static_cast<int>(c.feature);
    }
}

TEST(GLProcAddress, EntryPointsAreFetchedOnlyForPresentFeatures) {
    // GLX answers nearly any "gl" name with a pointer; the table must not trust that.
    glproc::GLEntryPoints old;
    // The count is exact, so a change to the entries that Load counts must be made here too.
    EXPECT_EQ(old.Load(GLCapabilities("1.2", {})), 32);
    EXPECT_EQ(old.ActiveTexture, nullptr);
    EXPECT_FALSE(old.multiTexCoordAvailable);
    EXPECT_FALSE(old.separateBlendAvailable);

    glproc::GLEntryPoints withFallbacks;
    // Version 1.3 has multitexture in its core, but neither separate blending, which came with
    // 1.4, nor buffer objects, which came with 1.5. An extension fills in the first of these, and
    // the checks below show under which name.
    withFallbacks.Load(GLCapabilities("1.3", {"GL_EXT_blend_func_separate", "GL_ARB_geometry_shader4",
                                              "GL_EXT_framebuffer_object"}));
    EXPECT_TRUE(withFallbacks.multiTexCoordAvailable);
    EXPECT_TRUE(withFallbacks.separateBlendAvailable);
    // Comparing addresses shows which name was looked up: the plain member holds the function with
    // the EXT suffix. Both sides are cast to one type because the function pointer types differ.
    EXPECT_EQ(reinterpret_cast<glproc::Proc>(withFallbacks.BlendFuncSeparate), glproc::Lookup("glBlendFuncSeparateEXT"));
    EXPECT_EQ(reinterpret_cast<glproc::Proc>(withFallbacks.ProgramParameteri), glproc::Lookup("glProgramParameteriARB"));
    EXPECT_NE(withFallbacks.BindFramebufferEXT, nullptr);
    EXPECT_EQ(withFallbacks.BindFramebuffer, nullptr);
    EXPECT_EQ(withFallbacks.BindBuffer, nullptr);

    EXPECT_EQ(glproc::Lookup(""), nullptr);
    EXPECT_EQ(glproc::Lookup(nullptr), nullptr);
}

// googletest refuses to mix TEST and TEST_F in one suite, so the tests that need a context get a
// suite name of their own.
class GLContextTest : public tv3test::GLTest {};

TEST_F(GLContextTest, CoreFunctionsAreFoundAndWork) {
    ASSERT_TRUE(glproc::HasCurrentContext());
    // The pointers are called as well as compared with null, since GLX may return a pointer for a
    // function the driver lacks.
    auto createShader = glproc::LookupAs<PFNGLCREATESHADERPROC>("glCreateShader");
    auto isShader = glproc::LookupAs<PFNGLISSHADERPROC>("glIsShader");
    auto deleteShader = glproc::LookupAs<PFNGLDELETESHADERPROC>("glDeleteShader");
    ASSERT_NE(createShader, nullptr);
    ASSERT_NE(isShader, nullptr);
    ASSERT_NE(deleteShader, nullptr);
    const GLuint shader = createShader(GL_VERTEX_SHADER);
    EXPECT_NE(shader, 0u);
    EXPECT_EQ(isShader(shader), GL_TRUE);
    deleteShader(shader);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLContextTest, FeatureChecksFollowTheContextsVersion) {
    const GLCapabilities caps = GLCapabilities::FromCurrentContext();
    // An error raised by a rejected query would stay set and be blamed on the next caller that
    // asks glGetError.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));  // reading leaves no error behind
    ASSERT_FALSE(caps.VersionText().empty());
    EXPECT_EQ(caps.VersionText(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // Mesa's llvmpipe gives "4.5 (Compatibility Profile) Mesa ..."; any shader-capable GL will do.
    EXPECT_TRUE(caps.HasVersion(2, 0)) << caps.VersionText();
    EXPECT_FALSE(caps.Extensions().empty());
    EXPECT_GE(caps.GlslVersion().major, 1) << caps.GlslVersionText();

    // The expected answers are worked out from the same capabilities, so the test is not tied to
    // one driver. Its conditions repeat the rules of the feature checks and have to change along
    // with them.
    EXPECT_EQ(caps.Has(GLFeature::Shaders), caps.HasVersion(2, 0));
    EXPECT_EQ(caps.Has(GLFeature::FramebufferObjects),
              caps.HasVersion(3, 0) || caps.HasExtension("GL_ARB_framebuffer_object"));
    EXPECT_EQ(caps.Has(GLFeature::FramebufferObjectsEXT), caps.HasExtension("GL_EXT_framebuffer_object"));
    EXPECT_EQ(caps.Has(GLFeature::GeometryProgramParameters),
              caps.HasExtension("GL_ARB_geometry_shader4") || caps.HasExtension("GL_EXT_geometry_shader4"));
    EXPECT_EQ(caps.Has(GLFeature::ProgramParameter),
              caps.HasVersion(4, 1) || caps.HasExtension("GL_ARB_get_program_binary") ||
                  caps.HasExtension("GL_ARB_separate_shader_objects"));
    // A name no driver implements: GLX may still hand out a pointer, the check says no.
    EXPECT_FALSE(caps.HasExtension("GL_TV3_no_such_extension"));
}

TEST_F(GLContextTest, EntryPointTableDrivesTheFramebuffer) {
    const GLCapabilities caps = GLCapabilities::FromCurrentContext();
    ASSERT_TRUE(caps.Has(GLFeature::FramebufferObjects)) << caps.VersionText();
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    gl.Load(caps);
    EXPECT_TRUE(gl.multiTexCoordAvailable);
    EXPECT_TRUE(gl.separateBlendAvailable);
    ASSERT_NE(gl.CheckFramebufferStatus, nullptr);
    ASSERT_NE(gl.GenFramebuffers, nullptr);
    ASSERT_NE(gl.BindFramebuffer, nullptr);

    // The window's own framebuffer, then an off-screen one with a colour texture.
    EXPECT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Null data reserves 16 x 16 texels with undefined contents, which is enough, because
    // completeness depends on size and format.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    EXPECT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Binding 0 sends drawing back to the window for whatever runs next, and the framebuffer goes
    // before the texture attached to it.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLContextTest, WithoutAContextNothingIsPresent) {
    // All three are read before the release, because GLX reports none of them once no context is
    // current.
    GLXContext current = glXGetCurrentContext();
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    ASSERT_TRUE(glXMakeCurrent(display, 0, nullptr));  // releases the context
    // EXPECT and not ASSERT until the context is back: a failed ASSERT would leave the test early
    // and skip the last line, with no context current.
    EXPECT_FALSE(glproc::HasCurrentContext());
    const GLCapabilities caps = GLCapabilities::FromCurrentContext();
    EXPECT_TRUE(caps.VersionText().empty());
    EXPECT_FALSE(caps.Has(GLFeature::Multitexture));
    EXPECT_TRUE(caps.Extensions().empty());
    ASSERT_TRUE(glXMakeCurrent(display, drawable, current));
}

}  // namespace
