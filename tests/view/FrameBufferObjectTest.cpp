/*
 * Checks off-screen render targets on a live OpenGL context: nested binding, colour and depth
 * formats, remaking after a change, refused sizes, repair after an error, and release. The fixture
 * sets a target's fields and then calls Make; the tests draw between Bind and Unbind and read back
 * pixels, GL state or printed text. Binds are recorded on the global FBOBindStack, so each Bind
 * needs its Unbind; the fixture demands an empty stack at the start and unwinds what a test
 * leaves. FBOSupported is global too and is set back to true after every test.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <memory>
#include <string>

#include "tests/support/GLTestHarness.h"
#include "view/FrameBufferObject.h"
#include "view/GLProcAddress.h"

namespace {

using tv3test::RGBA8;

class FrameBufferObjectTest : public tv3test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A failed ASSERT in the base class only leaves the base SetUp, so it has to be looked for
        // here before any GL call is made.
        if (HasFatalFailure()) return;
        FrameBufferObject::CheckSupport();
        ASSERT_TRUE(FBOSupported) << "llvmpipe offers frame-buffer objects";
        ASSERT_TRUE(FBOBindStack.empty());
    }
    // A test that stops at a failed ASSERT can leave targets bound. They are unwound first, while
    // FBOSupported still has the value the test gave it, and only then is the flag restored and
    // the base class torn down.
    void TearDown() override {
        while (!FBOBindStack.empty()) FrameBufferObject::Unbind();
        FBOSupported = true;
        GLTest::TearDown();
    }

    // Make reads channelBits, so the bits are set before it: 16 gives a GL_RGBA16F colour texture
    // and 8 a GL_RGBA one. The result isn't checked here, because the tests of refused sizes need
    // the unusable target back.
    static std::unique_ptr<FrameBufferObject> MakeTarget(int width, int height, int bits, bool alpha = true,
                                                         bool depthTexture = false) {
        auto target = std::make_unique<FrameBufferObject>(width, height);
        target->channelBits = bits;
        target->Make(alpha, depthTexture);
        return target;
    }

    static GLint BoundFramebuffer() { return Integer(GL_DRAW_FRAMEBUFFER_BINDING); }

    // Asks GL itself what hangs on an attachment point. It ends with framebuffer 0 bound and
    // bypasses FBOBindStack, so call it only while no target is bound.
    static GLint AttachmentType(GLuint framebuffer, GLenum attachment) {
        glproc::SharedEntryPoints().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // GL_NONE is 0, so starting at -1 keeps a query that wrote nothing apart from an empty
        // attachment.
        GLint type = -1;
        auto query = glproc::LookupAs<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC>(
            "glGetFramebufferAttachmentParameteriv");
        query(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        glproc::SharedEntryPoints().BindFramebuffer(GL_FRAMEBUFFER, 0);
        return type;
    }

    // Reads the format of mipmap level 0 and leaves no 2D texture bound.
    static GLint ColorInternalFormat(const FrameBufferObject& target) {
        glBindTexture(GL_TEXTURE_2D, target.ColorTexture());
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glBindTexture(GL_TEXTURE_2D, 0);
        return format;
    }

    // Fills the bound target's whole viewport with a colour and its stencil with a value.
    static void Paint(float r, float g, float b, int stencil) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_TEXTURE_2D);  // Make leaves texturing on
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_STENCIL_TEST);
        // The test always passes and all three outcomes replace, so every covered pixel gets the
        // given stencil value whatever was there before.
        glStencilFunc(GL_ALWAYS, stencil, 0xff);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glColor4f(r, g, b, 1);
        // The rectangle spans -1 to 1, which fills the viewport only while the modelview and
        // projection matrices are the identity.
        glRectf(-1, -1, 1, 1);
        glPopAttrib();
    }
};

TEST_F(FrameBufferObjectTest, NestedBindsReturnToTheOuterTarget) {
    auto a = MakeTarget(64, 32, 8);
    auto b = MakeTarget(16, 16, 8);
    ASSERT_TRUE(a->IsUsable());
    ASSERT_TRUE(b->IsUsable());

    // The first argument asks for a clear. The viewport follows the target, so 64 x 32 here shows
    // that Bind set it and not the window's size.
    a->Bind(true, false);
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(a->Framebuffer()));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 64, 32}));
    Paint(1, 0, 0, 7);
    EXPECT_EQ(StencilAt(10, 10), 7);

    // Bound without unbinding A first: B goes on top of the stack, and A's record below it is what
    // Unbind returns to.
    b->Bind(true, false);
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(b->Framebuffer()));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 16, 16}));
    Paint(0, 1, 0, 3);
    EXPECT_EQ(PixelAt(5, 5), (RGBA8{0, 255, 0, 255}));
    ASSERT_EQ(FBOBindStack.size(), 2u);

    FrameBufferObject::Unbind();
    // A again, with its viewport; its colour stays, its stencil is cleared.
    ASSERT_EQ(FBOBindStack.size(), 1u);
    EXPECT_EQ(FBOBindStack.back(), a.get());
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(a->Framebuffer()));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 64, 32}));
    EXPECT_EQ(PixelAt(10, 10), (RGBA8{255, 0, 0, 255}));
    // The far corner of 64 x 32 is checked as well, as B's green 16 x 16 painting covered only the
    // low corner of its own target.
    EXPECT_EQ(PixelAt(63, 31), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(StencilAt(10, 10), 0);

    FrameBufferObject::Unbind();
    EXPECT_TRUE(FBOBindStack.empty());
    // Framebuffer 0 is the window's own, so the last Unbind has to bring back its size as well.
    EXPECT_EQ(BoundFramebuffer(), 0);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, kWidth, kHeight}));
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBufferObjectTest, HalfFloatTargetKeepsValuesAboveOne) {
    auto target = MakeTarget(8, 8, 16);
    EXPECT_EQ(ColorInternalFormat(*target), GL_RGBA16F);
    target->Bind(true, false);
    // Blue is 2.0 because a byte texture would clamp it to 1. All three values are powers of two,
    // which a half float holds exactly, so they can be compared without a tolerance.
    glClearColor(0.25f, 0.5f, 2.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::array<float, 4> pixel = PixelFloatAt(3, 3);
    EXPECT_FLOAT_EQ(pixel[0], 0.25f);
    EXPECT_FLOAT_EQ(pixel[1], 0.5f);
    EXPECT_FLOAT_EQ(pixel[2], 2.0f);
    FrameBufferObject::Unbind();

    // The colour texture holds the same values for the passes that sample it.
    std::array<float, 4 * 64> texels{};
    glBindTexture(GL_TEXTURE_2D, target->ColorTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // The array holds 8 x 8 texels of four floats, so index 2 is the blue of the first texel.
    EXPECT_FLOAT_EQ(texels[2], 2.0f);
}

TEST_F(FrameBufferObjectTest, MakeRecreatesOnlyWhatChanged) {
    auto target = MakeTarget(32, 32, 16);
    // The GL names are kept to compare later: equal names after Make mean that the same objects
    // are still in use.
    const GLuint texture = target->ColorTexture();
    const GLuint framebuffer = target->Framebuffer();
    target->Bind(true, false);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    FrameBufferObject::Unbind();

    // Same size, bits and choices: nothing is made again, the picture stays.
    target->Make(true, false);
    EXPECT_EQ(target->ColorTexture(), texture);
    EXPECT_EQ(target->Framebuffer(), framebuffer);
    // Bound without a clear, since a clear would wipe the red that has to be found here.
    target->Bind(false, false);
    EXPECT_EQ(PixelAt(4, 4), (RGBA8{255, 0, 0, 255}));
    FrameBufferObject::Unbind();

    // 16 -> 8 bits: the objects are made anew (a cleared byte texture).
    target->channelBits = 8;
    target->Make(true, false);
    EXPECT_EQ(ColorInternalFormat(*target), GL_RGBA);
    EXPECT_TRUE(target->IsUsable());
    target->Bind(false, false);
    EXPECT_EQ(PixelAt(4, 4), (RGBA8{0, 0, 0, 0}));
    FrameBufferObject::Unbind();

    // A resize in place is made at the new size.
    target->width = 20;
    target->Make(true, false);
    EXPECT_EQ(target->CreatedWidth(), 20);
    target->Bind(true, false);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 20, 32}));
    FrameBufferObject::Unbind();
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBufferObjectTest, DepthTextureTargetHasNoStencil) {
    auto plain = MakeTarget(16, 16, 8, true, false);
    // Without a depth texture the stencil is in a renderbuffer and DepthTexture gives 0, which is
    // no texture name.
    EXPECT_EQ(AttachmentType(plain->Framebuffer(), GL_STENCIL_ATTACHMENT), GL_RENDERBUFFER);
    EXPECT_EQ(plain->DepthTexture(), 0u);

    auto depth = MakeTarget(16, 16, 8, true, true);
    ASSERT_NE(depth->DepthTexture(), 0u);
    EXPECT_TRUE(depth->IsUsable());
    EXPECT_EQ(AttachmentType(depth->Framebuffer(), GL_DEPTH_ATTACHMENT), GL_TEXTURE);
    EXPECT_EQ(AttachmentType(depth->Framebuffer(), GL_STENCIL_ATTACHMENT), GL_NONE);

    // Depth drawn into the target lands in the texture.
    depth->Bind(true, false);
    // GL writes depth only while the depth test is on, and GL_ALWAYS lets the quad through
    // whatever depth is stored.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glBegin(GL_QUADS);
    for (auto [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) glVertex3f(x, y, 0.0f);
    glEnd();
    FrameBufferObject::Unbind();
    std::array<float, 256> depths{};
    glBindTexture(GL_TEXTURE_2D, depth->DepthTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // With identity matrices z = 0 stays 0 in normalized coordinates, and the default depth range
    // maps -1 .. 1 to 0 .. 1, giving 0.5. Index 8 * 16 + 8 is texel (8, 8) of the 16 x 16 texture,
    // inside the quad.
    EXPECT_NEAR(depths[8 * 16 + 8], 0.5f, 1e-4);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBufferObjectTest, UnsupportedTargetsOnlyPushAndPop) {
    auto target = MakeTarget(16, 16, 8);
    // Switched off only after the target was made, so the binds below meet a target that does have
    // GL objects and still must not use them.
    FBOSupported = false;
    const GLint attribDepth = Integer(GL_ATTRIB_STACK_DEPTH);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    target->Bind(true, false);
    // The same target may be bound twice in a row; each Bind pushes its own attribute level, so
    // the depth grows by two and two Unbinds are needed.
    target->Bind(true, false);
    EXPECT_EQ(Integer(GL_ATTRIB_STACK_DEPTH), attribDepth + 2);
    EXPECT_EQ(BoundFramebuffer(), 0);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, kWidth, kHeight}));  // no viewport, no clear
    EXPECT_EQ(PixelAt(400, 300), (RGBA8{0, 0, 255, 255}));
    FrameBufferObject::Unbind();
    FrameBufferObject::Unbind();
    EXPECT_EQ(Integer(GL_ATTRIB_STACK_DEPTH), attribDepth);
    EXPECT_TRUE(FBOBindStack.empty());

    // Nothing is made either.
    FrameBufferObject fresh(8, 8);
    fresh.Make(true, false);
    EXPECT_FALSE(fresh.IsCreated());
    EXPECT_FALSE(fresh.IsUsable());
}

TEST_F(FrameBufferObjectTest, SizesOutsideTheLimitsAreRefused) {
    // A target may need both a texture and a renderbuffer of its size, so the smaller of the two
    // limits counts.
    const GLint limit = std::min(Integer(GL_MAX_TEXTURE_SIZE), Integer(GL_MAX_RENDERBUFFER_SIZE));
    // Each pair breaks the range on one side only, by zero, a negative value or one past the
    // limit, so width and height are both seen to be checked.
    const std::pair<int, int> sizes[] = {{0, 16}, {16, 0}, {-4, 16}, {limit + 1, 16}, {16, limit + 1}};
    for (const auto& [width, height] : sizes) {
        // Capturing starts before MakeTarget, since the refusal is printed while Make runs. Each
        // capture has to be ended before the next one begins.
        testing::internal::CaptureStdout();
        auto target = MakeTarget(width, height, 8);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(target->IsUsable()) << width << " x " << height;
        EXPECT_EQ(target->ColorTexture(), 0u);
        EXPECT_NE(printed.find("refused"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("error="), std::string::npos) << printed;  // no GL call failed
    }

    // A usable target resized out of range lets its old objects go.
    auto target = MakeTarget(16, 16, 8);
    ASSERT_TRUE(target->IsUsable());
    // The target still owns the objects of its 16 x 16 size; Make has to drop them instead of
    // leaving a usable target with a size that no longer matches.
    target->height = 0;
    testing::internal::CaptureStdout();
    target->Make(true, false);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(target->IsUsable());
    EXPECT_EQ(target->ColorTexture(), 0u);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBufferObjectTest, FailedBindIsRepairedOnce) {
    auto target = MakeTarget(16, 16, 8);
    // The framebuffer vanishes behind the record's back, and the bind sees an error (here one
    // that earlier drawing left): the target is made afresh and bound through the EXT name.
    GLuint lost = target->Framebuffer();
    glproc::SharedEntryPoints().DeleteFramebuffers(1, &lost);
    // GL keeps an error until it is asked for, so this one waits for the check inside Bind.
    // GL_INVALID_ENUM is 0x500, the 1280 in the message expected below.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS + 12345);  // GL_INVALID_ENUM

    testing::internal::CaptureStdout();
    target->Bind(true, false);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The whole output is compared, so a second error line, from the repair itself or from binding
    // again, would fail the test.
    EXPECT_EQ(printed, "error=1280 at BIND FBO\n");
    EXPECT_TRUE(target->IsUsable());
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(target->Framebuffer()));
    Paint(0, 0, 1, 1);
    EXPECT_EQ(PixelAt(2, 2), (RGBA8{0, 0, 255, 255}));
    testing::internal::CaptureStdout();
    FrameBufferObject::Unbind();
    // Silence here means that the repair left no GL error behind for Unbind to report.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(FrameBufferObjectTest, UnbindWithoutBindChangesNothing) {
    glPushAttrib(GL_ENABLE_BIT);  // state an unpaired pop would take
    // Blending is turned on after the push, so a stray pop would show twice: the stack depth would
    // fall from 1 to 0 and blending would go back to its earlier state.
    glEnable(GL_BLEND);
    testing::internal::CaptureStdout();
    FrameBufferObject::Unbind();
    const std::string printed = testing::internal::GetCapturedStdout();
    // Exactly one line break: the call is reported, and only once.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(Integer(GL_ATTRIB_STACK_DEPTH), 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glPopAttrib();
}

TEST_F(FrameBufferObjectTest, DeleteReleasesTheGLObjects) {
    // Delete takes over the raw pointer, so the unique_ptr has to release it or the target would
    // be destroyed twice.
    FrameBufferObject* target = MakeTarget(16, 16, 8, true, true).release();
    // The names are read before Delete, as the target can't be asked afterwards. GL answers false
    // for a name whose object has been deleted.
    const GLuint color = target->ColorTexture();
    const GLuint depth = target->DepthTexture();
    const GLuint framebuffer = target->Framebuffer();
    const GLuint renderbuffer = target->Renderbuffer();
    FrameBufferObject::Delete(target);
    auto isFramebuffer = glproc::LookupAs<PFNGLISFRAMEBUFFERPROC>("glIsFramebuffer");
    auto isRenderbuffer = glproc::LookupAs<PFNGLISRENDERBUFFERPROC>("glIsRenderbuffer");
    EXPECT_FALSE(glIsTexture(color));
    EXPECT_FALSE(glIsTexture(depth));
    EXPECT_FALSE(isFramebuffer(framebuffer));
    EXPECT_FALSE(isRenderbuffer(renderbuffer));
}

}  // namespace
