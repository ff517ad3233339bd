/*
 * Finds out which GL features the current context offers and fetches function pointers for those.
 * GLCapabilities::FromCurrentContext reads the version and extension texts, RuleOf states what a
 * feature needs, and GLCapabilities::Has compares the two. GLEntryPoints::Load takes the finished
 * capabilities and fills the table that SharedEntryPoints() hands out, so they have to be read
 * before loading. Parsing and the feature checks work on stored text alone; reading the context
 * and loading need it current.
 */
#include "view/GLProcAddress.h"

// After the GL headers: Xlib's macros (None, Bool, Status) stay inside this file.
#include <GL/glx.h>

#include <cctype>
#include <cstring>

namespace glproc {

namespace {

// A feature is present from a desktop GL version on (0.0: never by version) or with any
// of its extensions.
struct FeatureRule {
    // A major of 0 switches the version test off, because Has looks at the version only when major
    // is above 0.
    int major;
    int minor;
    const char* extensions[2];  // unused entries are null
};

// The switch has no default, so a compiler can warn about a new enumerator that lacks a rule. A
// rule lists an extension only where it fits the names or constants of that feature; suffixed
// functions have features of their own.
FeatureRule RuleOf(GLFeature feature) {
    switch (feature) {
        case GLFeature::Multitexture: return {1, 3, {}};
        case GLFeature::BlendColor: return {1, 4, {"GL_ARB_imaging"}};
        case GLFeature::BlendFuncSeparate: return {1, 4, {}};
        case GLFeature::BlendFuncSeparateEXT: return {0, 0, {"GL_EXT_blend_func_separate"}};
        // No extension is listed: the ARB form of buffer objects exports names with an ARB suffix,
        // while Load asks for the plain ones.
        case GLFeature::BufferObjects: return {1, 5, {}};
        case GLFeature::Shaders: return {2, 0, {}};
        case GLFeature::PixelBufferObjects: return {2, 1, {"GL_ARB_pixel_buffer_object"}};
        case GLFeature::StringIndexed: return {3, 0, {}};
        // The functions of this ARB extension carry no suffix, so the same names work for it and
        // for GL 3.0. Those of the EXT extension are suffixed and come under the next feature.
        case GLFeature::FramebufferObjects: return {3, 0, {"GL_ARB_framebuffer_object"}};
        case GLFeature::FramebufferObjectsEXT: return {0, 0, {"GL_EXT_framebuffer_object"}};
        case GLFeature::IntegerVertexAttributes: return {3, 0, {}};
        case GLFeature::ClampColor: return {3, 0, {}};
        case GLFeature::GeometryShaders:
            return {3, 2, {"GL_ARB_geometry_shader4", "GL_EXT_geometry_shader4"}};
        case GLFeature::GeometryProgramParameters:
            return {0, 0, {"GL_ARB_geometry_shader4", "GL_EXT_geometry_shader4"}};
        case GLFeature::ProgramParameter:
            return {4, 1, {"GL_ARB_get_program_binary", "GL_ARB_separate_shader_objects"}};
        case GLFeature::ProgramParameterARB: return {0, 0, {"GL_ARB_geometry_shader4"}};
        case GLFeature::SyncObjects: return {3, 2, {"GL_ARB_sync"}};
    }
    // For a value outside the enumerators: with no version and no extension, Has answers false.
    return {0, 0, {}};
}

// glGetString returns null on an error, and building a std::string from null is undefined, so null
// becomes an empty text.
std::string TextOf(const GLubyte* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Far above any real driver; a broken count must not loop for ages.
constexpr GLint kMaxExtensions = 16384;

// For "GL_A GL_B" the first pass takes characters 0 to 3 and goes on at 5, the second takes the
// rest up to size(). Doubled or trailing spaces give end == start and add no empty name. Whole
// names in a set also keep a lookup from matching just the beginning of a longer name.
std::set<std::string> SplitExtensions(const std::string& text) {
    std::set<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) names.insert(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// A run of digits, held at 99999 so a silly text cannot overflow.
int ReadNumber(const char*& p) {
    int value = 0;
    // Once the value is 9999 or more, a further digit sets it to 99999: "12345" is read as it
    // stands, "123456" gives 99999. The caller's pointer still moves past the whole run.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) value = value >= 9999 ? 99999 : value * 10 + (*p - '0');
    return value;
}

template <class Function>
void Fetch(Function& slot, bool present, const char* name) {
    // An absent feature writes null instead of leaving the slot alone, so a second Load with other
    // capabilities keeps no pointer from the first.
    slot = present ? LookupAs<Function>(name) : nullptr;
}

}  // namespace

Proc Lookup(const char* name) {
    if (!name || !*name) return nullptr;
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

bool HasCurrentContext() { return glXGetCurrentContext() != nullptr; }

// For "OpenGL ES 3.2 Mesa" the loop skips to the 3, reads major 3 and minor 2, and returns at
// once. A number without a dot and a following digit is passed over.
GLVersion ParseVersion(const char* text) {
    GLVersion version;
    if (!text) return version;
    version.es = std::strncmp(text, "OpenGL ES", 9) == 0;
    for (const char* p = text; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) continue;
        // The first run of digits followed by "." and more digits.
        const char* q = p;
        // q is a copy, so p still stands at the start of the run if this is no version.
        const int major = ReadNumber(q);
        // Reading q[1] stays inside the text: after a "." comes at worst the terminating zero.
        if (*q == '.' && std::isdigit(static_cast<unsigned char>(q[1]))) {
            ++q;
            version.major = major;
            version.minor = ReadNumber(q);
            return version;
        }
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        // The skip may have reached the terminating zero, and the loop's ++p would then step past
        // it.
        if (!*p) break;
    }
    return version;
}

// The versions are parsed from the members, since the parameters have already been moved from.
// This relies on the class declaring both texts before both versions, because members are
// initialised in declaration order.
GLCapabilities::GLCapabilities(std::string versionText, std::set<std::string> extensions,
                               std::string glslVersionText)
    : versionText_(std::move(versionText)),
      glslVersionText_(std::move(glslVersionText)),
      version_(ParseVersion(versionText_.c_str())),
      glslVersion_(ParseVersion(glslVersionText_.c_str())),
      extensions_(std::move(extensions)) {}

GLCapabilities GLCapabilities::FromCurrentContext() {
    if (!HasCurrentContext()) return GLCapabilities();
    const std::string versionText = TextOf(glGetString(GL_VERSION));
    // The version is needed here, ahead of the constructor's own parse, to choose how the
    // extensions are read.
    const GLVersion version = ParseVersion(versionText.c_str());

    std::set<std::string> extensions;
    if (version.major >= 3) {
        // From 3.0 on the list is read by index; the single string is gone in core profiles.
        auto getStringi = LookupAs<PFNGLGETSTRINGIPROC>("glGetStringi");
        // If the query fails the count stays 0, and the single string below is tried instead.
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        if (getStringi && count > 0) {
            if (count > kMaxExtensions) count = kMaxExtensions;
            for (GLint i = 0; i < count; ++i) {
                const std::string name = TextOf(getStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
                if (!name.empty()) extensions.insert(name);
            }
        }
    }
    // Reached by contexts before 3.0 and by newer ones whose indexed read gave no names.
    if (extensions.empty()) {
        extensions = SplitExtensions(TextOf(glGetString(GL_EXTENSIONS)));
        // Each glGetError call returns and clears one recorded error, hence the loop. Errors
        // recorded before this function ran are cleared too.
        while (glGetError() != GL_NO_ERROR) {
            // A core profile refuses the single string; leave no error behind for the caller.
        }
    }

    std::string glslText;
    // This query exists from GL 2.0 on; an older context would record an error. The empty text
    // then parses as GLSL version 0.0.
    if (version.major >= 2) glslText = TextOf(glGetString(GL_SHADING_LANGUAGE_VERSION));
    return GLCapabilities(versionText, std::move(extensions), glslText);
}

bool GLCapabilities::HasVersion(int major, int minor) const {
    // The test for major above 0 keeps empty capabilities from passing even a request for version
    // 0.0.
    return !version_.es && version_.major > 0 && version_.AtLeast(major, minor);
}

// Either the version or one listed extension is enough: a 2.1 context with GL_ARB_sync has
// SyncObjects although 3.2 is not reached. An ES context can pass through its extensions only.
bool GLCapabilities::Has(GLFeature feature) const {
    const FeatureRule rule = RuleOf(feature);
    if (rule.major > 0 && HasVersion(rule.major, rule.minor)) return true;
    for (const char* extension : rule.extensions) {
        if (extension && HasExtension(extension)) return true;
    }
    return false;
}

int GLEntryPoints::Load(const GLCapabilities& caps) {
    const bool buffers = caps.Has(GLFeature::BufferObjects);
    Fetch(BindBuffer, buffers, "glBindBuffer");
    Fetch(GenBuffers, buffers, "glGenBuffers");
    Fetch(DeleteBuffers, buffers, "glDeleteBuffers");
    Fetch(BufferData, buffers, "glBufferData");
    Fetch(MapBuffer, buffers, "glMapBuffer");
    Fetch(UnmapBuffer, buffers, "glUnmapBuffer");
    Fetch(GetStringi, caps.Has(GLFeature::StringIndexed), "glGetStringi");
    Fetch(BlendColor, caps.Has(GLFeature::BlendColor), "glBlendColor");
    Fetch(BlendFuncSeparate, caps.Has(GLFeature::BlendFuncSeparate), "glBlendFuncSeparate");
    // Runs after the core fetch, so the EXT function goes in only when that slot is still null.
    // Both take the same arguments, so callers need not know which one they hold.
    if (!BlendFuncSeparate && caps.Has(GLFeature::BlendFuncSeparateEXT)) {
        BlendFuncSeparate = LookupAs<PFNGLBLENDFUNCSEPARATEPROC>("glBlendFuncSeparateEXT");
    }

    const bool framebuffers = caps.Has(GLFeature::FramebufferObjects);
    Fetch(GenFramebuffers, framebuffers, "glGenFramebuffers");
    Fetch(DeleteFramebuffers, framebuffers, "glDeleteFramebuffers");
    Fetch(BindFramebuffer, framebuffers, "glBindFramebuffer");
    Fetch(FramebufferTexture2D, framebuffers, "glFramebufferTexture2D");
    Fetch(GenRenderbuffers, framebuffers, "glGenRenderbuffers");
    Fetch(DeleteRenderbuffers, framebuffers, "glDeleteRenderbuffers");
    Fetch(BindRenderbuffer, framebuffers, "glBindRenderbuffer");
    Fetch(RenderbufferStorage, framebuffers, "glRenderbufferStorage");
    Fetch(FramebufferRenderbuffer, framebuffers, "glFramebufferRenderbuffer");
    Fetch(CheckFramebufferStatus, framebuffers, "glCheckFramebufferStatus");
    Fetch(BlitFramebuffer, framebuffers, "glBlitFramebuffer");
    // This has its own slot and is no fallback for BindFramebuffer; a context offering both
    // features can fill both.
    Fetch(BindFramebufferEXT, caps.Has(GLFeature::FramebufferObjectsEXT), "glBindFramebufferEXT");

    const bool multitexture = caps.Has(GLFeature::Multitexture);
    Fetch(ActiveTexture, multitexture, "glActiveTexture");
    Fetch(ClientActiveTexture, multitexture, "glClientActiveTexture");
    Fetch(MultiTexCoord3fv, multitexture, "glMultiTexCoord3fv");
    Fetch(ProgramParameteri, caps.Has(GLFeature::ProgramParameter), "glProgramParameteri");
    if (!ProgramParameteri && caps.Has(GLFeature::ProgramParameterARB)) {
        ProgramParameteri = LookupAs<PFNGLPROGRAMPARAMETERIPROC>("glProgramParameteriARB");
    }
    const bool integerAttributes = caps.Has(GLFeature::IntegerVertexAttributes);
    Fetch(VertexAttribIPointer, integerAttributes, "glVertexAttribIPointer");
    Fetch(VertexAttribI1i, integerAttributes, "glVertexAttribI1i");
    Fetch(ClampColor, caps.Has(GLFeature::ClampColor), "glClampColor");
    const bool sync = caps.Has(GLFeature::SyncObjects);
    Fetch(FenceSync, sync, "glFenceSync");
    Fetch(ClientWaitSync, sync, "glClientWaitSync");
    Fetch(IsSync, sync, "glIsSync");
    Fetch(DeleteSync, sync, "glDeleteSync");

    // Both flags follow from the pointers, so they must be set after the fetches, including the
    // EXT fallback for blending.
    multiTexCoordAvailable = MultiTexCoord3fv != nullptr;
    separateBlendAvailable = BlendFuncSeparate != nullptr;

    // The slots are counted through this list, so a pointer added to GLEntryPoints must be added
    // here to count as missing. A result above 0 need not be a failure: without
    // GL_EXT_framebuffer_object, BindFramebufferEXT is null and counts.
    const Proc slots[] = {
        reinterpret_cast<Proc>(BindBuffer), reinterpret_cast<Proc>(GenBuffers),
        reinterpret_cast<Proc>(DeleteBuffers), reinterpret_cast<Proc>(BufferData),
        reinterpret_cast<Proc>(MapBuffer), reinterpret_cast<Proc>(UnmapBuffer),
        reinterpret_cast<Proc>(GetStringi), reinterpret_cast<Proc>(BlendColor),
        reinterpret_cast<Proc>(BlendFuncSeparate), reinterpret_cast<Proc>(GenFramebuffers),
        reinterpret_cast<Proc>(DeleteFramebuffers), reinterpret_cast<Proc>(BindFramebuffer),
        reinterpret_cast<Proc>(FramebufferTexture2D), reinterpret_cast<Proc>(GenRenderbuffers),
        reinterpret_cast<Proc>(DeleteRenderbuffers), reinterpret_cast<Proc>(BindRenderbuffer),
        reinterpret_cast<Proc>(RenderbufferStorage), reinterpret_cast<Proc>(FramebufferRenderbuffer),
        reinterpret_cast<Proc>(CheckFramebufferStatus), reinterpret_cast<Proc>(BlitFramebuffer),
        reinterpret_cast<Proc>(BindFramebufferEXT), reinterpret_cast<Proc>(ActiveTexture),
        reinterpret_cast<Proc>(ClientActiveTexture), reinterpret_cast<Proc>(MultiTexCoord3fv),
        reinterpret_cast<Proc>(ProgramParameteri), reinterpret_cast<Proc>(VertexAttribIPointer),
        reinterpret_cast<Proc>(VertexAttribI1i), reinterpret_cast<Proc>(ClampColor),
        reinterpret_cast<Proc>(FenceSync), reinterpret_cast<Proc>(ClientWaitSync),
        reinterpret_cast<Proc>(IsSync), reinterpret_cast<Proc>(DeleteSync),
    };
    int missing = 0;
    for (Proc slot : slots) {
        if (!slot) ++missing;
    }
    return missing;
}

GLEntryPoints& SharedEntryPoints() {
    // Created on the first call with every slot null; it stays that way until Load has run.
    static GLEntryPoints entryPoints;
    return entryPoints;
}

}  // namespace glproc
