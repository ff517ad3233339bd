#pragma once
// The off-screen render target of the views: one colour texture, one packed depth-stencil
// renderbuffer (or, on request, a depth texture) and one framebuffer. Binding nests: the
// process-wide bind stack remembers the open targets, so closing an inner one re-binds the
// outer one with its viewport.
//
// GUI thread only, with the views' GL context current; the framebuffer entry points come
// from glproc::SharedEntryPoints().
#include <GL/gl.h>

#include <memory>
#include <vector>

class FrameBufferObject {
public:
    FrameBufferObject(int width, int height);
    ~FrameBufferObject();
    FrameBufferObject(const FrameBufferObject&) = delete;
    FrameBufferObject& operator=(const FrameBufferObject&) = delete;

    // Decides FBOSupported from the context's features and the window framebuffer's status;
    // the views' GL start-up calls it once, the first record made calls it when it has not run.
    static void CheckSupport();

    // Creates or re-creates the GL objects for the current width, height and channel bits;
    // returns at once when nothing changed. A size below 1 or beyond the context's texture or
    // renderbuffer limit is refused with a printed line (the record then stays unusable).
    void Make(bool alpha, bool depthTexture);

    // Makes this the draw target; clearAll clears colour, depth, stencil and accumulation,
    // otherwise only stencil and accumulation. keepAttributes skips pushing the GL attributes.
    void Bind(bool clearAll, bool keepAttributes);

    // Closes the innermost target and returns to the one below it, or to the window.
    static void Unbind();

    // Releases the record and its GL objects.
    static void Delete(FrameBufferObject* record);

    // The GL objects exist and the framebuffer was complete when made: what it holds can be
    // read back and saved.
    bool IsUsable() const { return created_ && complete_; }

    GLuint ColorTexture() const { return colorTexture_; }
    GLuint DepthTexture() const { return depthTexture_ ? depthTexture_->texture : 0; }
    GLuint Framebuffer() const { return framebuffer_; }
    GLuint Renderbuffer() const { return renderbuffer_; }
    bool IsCreated() const { return created_; }
    bool HasAlpha() const { return alpha_; }
    int CreatedWidth() const { return createdWidth_; }
    int CreatedHeight() const { return createdHeight_; }

    // Written by the owners before Make.
    GLenum wrapS = GL_REPEAT;
    GLenum wrapT = GL_REPEAT;
    int width = 0;
    int height = 0;
    int channelBits = 16;  // 16 (half floats) or 8 (bytes)

private:
    // The depth texture made on request: the same leading fields as this record.
    struct DepthTextureRecord {
        GLuint texture = 0;
        GLenum wrapS = GL_REPEAT;
        GLenum wrapT = GL_REPEAT;
        int width = 0;
        int height = 0;
    };

    void DeleteObjects();
    bool SizeAllowed() const;

    GLuint colorTexture_ = 0;
    std::unique_ptr<DepthTextureRecord> depthTexture_;
    bool created_ = false;
    bool complete_ = false;
    int createdWidth_ = 0;
    int createdHeight_ = 0;
    int createdChannelBits_ = 0;
    bool alpha_ = false;
    bool depthTextureFlag_ = false;
    GLuint renderbuffer_ = 0;
    GLuint framebuffer_ = 0;
};

// Frame-buffer objects can be used; turned false by FrameBufferObject::CheckSupport, never
// true again. While false, targets only push and pop state and drawing goes to the window.
extern bool FBOSupported;

// The bound records, innermost last.
extern std::vector<FrameBufferObject*> FBOBindStack;
