#pragma once
// OpenGL entry points beyond 1.1, fetched by name, and the checks that say whether a
// feature is there. GLX hands out a pointer for any name that starts with "gl", whether
// the driver implements it or not, so a feature counts as present only when the context's
// version or extension list says so; a pointer is fetched only for a present feature.
//
// Everything here needs a current GL context and runs on the GUI thread.
#include <GL/gl.h>
#include <GL/glext.h>

#include <set>
#include <string>

namespace glproc {

using Proc = void (*)();

// gl.h claims OpenGL 1.3 itself, so glext.h leaves out these two pointer types.
using ClientActiveTextureProc = void(APIENTRYP)(GLenum texture);
using MultiTexCoord3fvProc = void(APIENTRYP)(GLenum target, const GLfloat* v);

// The address of a GL function by name (glXGetProcAddressARB); nullptr for an empty name.
// A non-null result alone does not mean the function can be called.
Proc Lookup(const char* name);

template <class Function>
Function LookupAs(const char* name) {
    return reinterpret_cast<Function>(Lookup(name));
}

// True when a GL context is current on this thread.
bool HasCurrentContext();

// A version as GL_VERSION or GL_SHADING_LANGUAGE_VERSION states it: the first
// "major.minor" of the text ("4.5 (Compatibility Profile) Mesa 22.3.6" gives 4.5,
// "OpenGL ES 3.2 Mesa" gives 3.2 with es set, "4.50" gives 4.50). 0.0 when there is none.
struct GLVersion {
    int major = 0;
    int minor = 0;
    bool es = false;

    bool AtLeast(int wantMajor, int wantMinor) const {
        return major > wantMajor || (major == wantMajor && minor >= wantMinor);
    }
};

GLVersion ParseVersion(const char* text);

// The features the program asks about, each under the names it calls.
enum class GLFeature {
    Multitexture,              // glActiveTexture, glClientActiveTexture, glMultiTexCoord*: GL 1.3
    BlendColor,                // glBlendColor: GL 1.4 or GL_ARB_imaging
    BlendFuncSeparate,         // glBlendFuncSeparate: GL 1.4
    BlendFuncSeparateEXT,      // glBlendFuncSeparateEXT: GL_EXT_blend_func_separate
    BufferObjects,             // glBindBuffer ... glMapBuffer: GL 1.5
    Shaders,                   // the OpenGL 2.0 shader and vertex-attribute functions: GL 2.0
    PixelBufferObjects,        // GL_PIXEL_PACK_BUFFER: GL 2.1 or GL_ARB_pixel_buffer_object
    StringIndexed,             // glGetStringi: GL 3.0
    FramebufferObjects,        // glGenFramebuffers ... glBlitFramebuffer: GL 3.0 or GL_ARB_framebuffer_object
    FramebufferObjectsEXT,     // glBindFramebufferEXT: GL_EXT_framebuffer_object
    IntegerVertexAttributes,   // glVertexAttribIPointer, glVertexAttribI1i: GL 3.0
    ClampColor,                // glClampColor: GL 3.0
    GeometryShaders,           // geometry shader stage: GL 3.2, GL_ARB_ or GL_EXT_geometry_shader4
    GeometryProgramParameters, // GL_GEOMETRY_VERTICES_OUT and kin set by glProgramParameteri*:
                               // only GL_ARB_ or GL_EXT_geometry_shader4 (core GL declares them in the shader)
    ProgramParameter,          // glProgramParameteri: GL 4.1, GL_ARB_get_program_binary or GL_ARB_separate_shader_objects
    ProgramParameterARB,       // glProgramParameteriARB: GL_ARB_geometry_shader4
    SyncObjects,               // glFenceSync, glClientWaitSync, glIsSync, glDeleteSync: GL 3.2 or GL_ARB_sync
};

// What a context offers: its version texts and its extensions.
class GLCapabilities {
public:
    GLCapabilities() = default;
    GLCapabilities(std::string versionText, std::set<std::string> extensions, std::string glslVersionText = "");

    // Read from the current context; empty (version 0.0, nothing present) without one.
    static GLCapabilities FromCurrentContext();

    const std::string& VersionText() const { return versionText_; }
    const std::string& GlslVersionText() const { return glslVersionText_; }
    const GLVersion& Version() const { return version_; }
    const GLVersion& GlslVersion() const { return glslVersion_; }
    const std::set<std::string>& Extensions() const { return extensions_; }

    // Desktop GL of at least this version (an ES context never counts).
    bool HasVersion(int major, int minor) const;
    bool HasExtension(const std::string& name) const { return extensions_.count(name) != 0; }
    bool Has(GLFeature feature) const;

private:
    std::string versionText_;
    std::string glslVersionText_;
    GLVersion version_;
    GLVersion glslVersion_;
    std::set<std::string> extensions_;
};

// The entry points the views' GL initialisation fetches. A pointer stays null when its
// feature is absent; the blend-separate and program-parameter slots take the EXT or ARB
// function when only that one is present.
struct GLEntryPoints {
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLMAPBUFFERPROC MapBuffer = nullptr;
    PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;
    PFNGLGETSTRINGIPROC GetStringi = nullptr;
    PFNGLBLENDCOLORPROC BlendColor = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC BindFramebufferEXT = nullptr;  // retry of a failed bind
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    ClientActiveTextureProc ClientActiveTexture = nullptr;
    MultiTexCoord3fvProc MultiTexCoord3fv = nullptr;
    PFNGLPROGRAMPARAMETERIPROC ProgramParameteri = nullptr;
    PFNGLVERTEXATTRIBIPOINTERPROC VertexAttribIPointer = nullptr;
    PFNGLVERTEXATTRIBI1IPROC VertexAttribI1i = nullptr;
    PFNGLCLAMPCOLORPROC ClampColor = nullptr;
    PFNGLFENCESYNCPROC FenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
    PFNGLISSYNCPROC IsSync = nullptr;
    PFNGLDELETESYNCPROC DeleteSync = nullptr;

    // The two availability flags the drawing code checks.
    bool multiTexCoordAvailable = false;
    bool separateBlendAvailable = false;

    // Fills every slot for the given context's features (all of them, also when one is
    // missing) and sets the flags. Returns the number of slots left null.
    int Load(const GLCapabilities& capabilities);
};

// The one table of the process, filled by the views' GL initialisation.
GLEntryPoints& SharedEntryPoints();

}  // namespace glproc
