/*
 * Builds, binds and frees off-screen draw targets, with the window as the fallback. Make allocates
 * GL objects for the size and channel bits its owner has set, Bind pushes the record and redirects
 * drawing to it, and Unbind undoes this and returns to the record below. All three consult the
 * process-wide FBOSupported, yet the stack and the attribute pushes go on without framebuffers, so
 * callers pair their calls the same way in both cases. Make has to come before Bind, because a
 * record without objects has framebuffer id 0, which is the window.
 */
#include "view/FrameBufferObject.h"

#include <algorithm>
#include <cstdio>

#include "view/GLInfo.h"
#include "view/GLProcAddress.h"

bool FBOSupported = true;
std::vector<FrameBufferObject*> FBOBindStack;

namespace {

// Separates "not checked yet" from FBOSupported's initial true.
bool supportChecked = false;

struct ColorFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// Only 8 selects bytes; every other channel count falls through to half floats.
ColorFormat ColorFormatFor(int channelBits, bool alpha) {
    if (channelBits == 8) {
        return alpha ? ColorFormat{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE} : ColorFormat{GL_RGB, GL_RGB, GL_UNSIGNED_BYTE};
    }
    return alpha ? ColorFormat{GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT} : ColorFormat{GL_RGB16F, GL_RGB, GL_HALF_FLOAT};
}

constexpr GLbitfield kClearAll =
    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;

}  // namespace

FrameBufferObject::FrameBufferObject(int width, int height) : width(width), height(height) {
    if (!supportChecked) CheckSupport();
}

FrameBufferObject::~FrameBufferObject() { DeleteObjects(); }

void FrameBufferObject::CheckSupport() {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    const glproc::GLCapabilities caps = glproc::GLCapabilities::FromCurrentContext();
    const bool present = caps.Has(glproc::GLFeature::FramebufferObjects);
    // The table is the views' GL start-up's; fill it if this check comes first.
    if (present && !gl.CheckFramebufferStatus) gl.Load(caps);
    // The entry point is tested again after Load, since a reported feature is no use without its
    // function.
    if (!present || !gl.CheckFramebufferStatus) {
        FBOSupported = false;
    } else if (FBOSupported && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        FBOSupported = false;
    }
    supportChecked = true;
}

// The colour texture and the renderbuffer share one size, so the smaller limit rules: with 16384
// and 8192, a side of 8192 passes and 8193 is refused.
bool FrameBufferObject::SizeAllowed() const {
    GLint maxTexture = 0;
    GLint maxRenderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    const int limit = std::min(maxTexture, maxRenderbuffer);
    if (width >= 1 && height >= 1 && width <= limit && height <= limit) return true;
    std::printf("FBO size %d x %d refused (1 to %d) at MAKE FBO INIT\n", width, height, limit);
    std::fflush(stdout);
    return false;
}

void FrameBufferObject::Make(bool alpha, bool depthTexture) {
    if (!FBOSupported) return;
    if (created_ && width == createdWidth_ && height == createdHeight_ && channelBits == createdChannelBits_ &&
        alpha == alpha_ && depthTexture == depthTextureFlag_) {
        return;
    }
    // Runs before the size check, so a refused size leaves no target at all, not the old one.
    DeleteObjects();
    // A failed texture or renderbuffer allocation would leave a target that draws nowhere.
    if (!SizeAllowed()) return;

    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    const ColorFormat color = ColorFormatFor(channelBits, alpha);
    glTexImage2D(GL_TEXTURE_2D, 0, color.internalFormat, width, height, 0, color.format, color.type, nullptr);
    // The default minifying filter needs mipmaps, which this texture does not have; linear
    // filtering keeps it complete with level 0 alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    if (depthTexture && !depthTexture_) {
        depthTexture_ = std::make_unique<DepthTextureRecord>();
        depthTexture_->width = width;
        depthTexture_->height = height;
        glGenTextures(1, &depthTexture_->texture);
        glBindTexture(GL_TEXTURE_2D, depthTexture_->texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    }
    ReportGLError("MAKE FBO INIT");

    gl.GenFramebuffers(1, &framebuffer_);
    gl.GenRenderbuffers(1, &renderbuffer_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    // With a depth texture the renderbuffer exists but stays unattached, so such a target has no
    // stencil.
    if (depthTexture) {
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_->texture, 0);
    } else {
        gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer_);
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    complete_ = gl.CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    createdWidth_ = width;
    createdHeight_ = height;
    createdChannelBits_ = channelBits;
    // Set even when the framebuffer is incomplete: DeleteObjects then frees everything, and a
    // repeated Make with the same values returns early without another try.
    created_ = true;
    alpha_ = alpha;
    depthTextureFlag_ = depthTexture;

    glClearColor(0, 0, 0, 0);
    glClear(kClearAll);
    // Make ends on the window's framebuffer, so a target that was bound before the call must be
    // bound again, as the repair in Bind does.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    ReportGLError("MAKE FBO FINISH");
}

// Zeroes the ids and flags, so a second call finds nothing to delete and the next Make cannot
// return early.
void FrameBufferObject::DeleteObjects() {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (created_) {
        if (gl.DeleteRenderbuffers && renderbuffer_) gl.DeleteRenderbuffers(1, &renderbuffer_);
        if (gl.DeleteFramebuffers && framebuffer_) gl.DeleteFramebuffers(1, &framebuffer_);
        if (depthTexture_ && depthTexture_->texture) glDeleteTextures(1, &depthTexture_->texture);
        depthTexture_.reset();
    }
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    colorTexture_ = 0;
    renderbuffer_ = 0;
    framebuffer_ = 0;
    created_ = false;
    complete_ = false;
}

void FrameBufferObject::Bind(bool clearAll, bool keepAttributes) {
    FBOBindStack.push_back(this);
    if (!keepAttributes) {
        GLbitfield mask = GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_FOG_BIT | GL_STENCIL_BUFFER_BIT |
                          GL_VIEWPORT_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT;
        GLint depth = 0;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
        // The colour-buffer group, which holds the clear colour and blend function, is saved only
        // by the outermost push on an empty attribute stack.
        if (depth == 0) mask |= GL_COLOR_BUFFER_BIT;
        glPushAttrib(mask);
    }
    if (!FBOSupported) return;

    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("error=%d at %s\n", static_cast<int>(error), "BIND FBO");
        std::fflush(stdout);
        // One repair: make the target afresh and bind it through the EXT entry point.
        createdWidth_ = 0;
        // The zeroed width can't match an allowed size, so Make skips its early return and
        // rebuilds with the same flags.
        Make(alpha_, depthTextureFlag_);
        if (gl.BindFramebufferEXT) {
            gl.BindFramebufferEXT(GL_FRAMEBUFFER, framebuffer_);
        } else {
            gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        }
        ReportGLError("RETRY BIND FBO");
    }
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(clearAll ? kClearAll : GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
}

void FrameBufferObject::Unbind() {
    if (FBOBindStack.empty()) {
        // Every unbind pairs with a bind; an extra one would pop state it never pushed.
        std::printf("FBO unbind without a bound target\n");
        std::fflush(stdout);
        return;
    }
    if (FBOSupported) {
        glproc::SharedEntryPoints().BindFramebuffer(GL_FRAMEBUFFER, 0);
        ReportGLError("BIND 0");
    }
    // Pops one level even without framebuffer support, matching the push in Bind. A bind made with
    // keepAttributes has pushed nothing and must not be closed through here.
    glPopAttrib();
    // Discards a pending error, which the next Bind would otherwise take for its own failure and
    // answer with a rebuild.
    glGetError();
    FBOBindStack.pop_back();
    if (!FBOBindStack.empty()) {
        // Bind pushes the outer record a second time, so the duplicate is popped afterwards: [A,
        // B] becomes [A], then [A, A], then [A]. Its attributes are still on the GL stack from its
        // first bind, hence keepAttributes.
        FBOBindStack.back()->Bind(false, true);
        FBOBindStack.pop_back();
    }
}

void FrameBufferObject::Delete(FrameBufferObject* record) { delete record; }
