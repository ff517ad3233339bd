/*
 * Keeps one list of rows as the source of the whole table: it is expanded here into the struct's
 * members and in Load into the fetches, so a row added or removed changes both together. Control
 * runs from LoadGL20Functions, which asks the current context what it offers, to Load on the
 * shared table, which fills or empties the slots. A GL context must therefore be current before
 * that call, and a slot may be called through only after it. A result of 1 does not mean an empty
 * table: slots that were obtained stay filled.
 */
#pragma once
// The OpenGL 2.0 entry points (shaders, uniforms, vertex attributes, separate stencil and
// blend equations, draw buffers), fetched once at GL start-up and called through this table
// by every user of them. They are fetched only when the context offers OpenGL 2.0, since
// GLX hands out a pointer for any name.
#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>

#include "view/GLProcAddress.h"

// X(pointer type, member, GL name) for each of the 93 functions.
#define TV3_GL20_FUNCTIONS(X) \
    X(PFNGLATTACHSHADERPROC, AttachShader, "glAttachShader") \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, "glBindAttribLocation") \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate, "glBlendEquationSeparate") \
    X(PFNGLCOMPILESHADERPROC, CompileShader, "glCompileShader") \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, "glCreateProgram") \
    X(PFNGLCREATESHADERPROC, CreateShader, "glCreateShader") \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, "glDeleteProgram") \
    X(PFNGLDELETESHADERPROC, DeleteShader, "glDeleteShader") \
    X(PFNGLDETACHSHADERPROC, DetachShader, "glDetachShader") \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray, "glDisableVertexAttribArray") \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers, "glDrawBuffers") \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, "glEnableVertexAttribArray") \
    X(PFNGLGETACTIVEATTRIBPROC, GetActiveAttrib, "glGetActiveAttrib") \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform, "glGetActiveUniform") \
    X(PFNGLGETATTACHEDSHADERSPROC, GetAttachedShaders, "glGetAttachedShaders") \
    X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation, "glGetAttribLocation") \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, "glGetProgramInfoLog") \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, "glGetProgramiv") \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, "glGetShaderInfoLog") \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, "glGetShaderiv") \
    X(PFNGLGETSHADERSOURCEPROC, GetShaderSource, "glGetShaderSource") \
    X(PFNGLGETUNIFORMFVPROC, GetUniformfv, "glGetUniformfv") \
    X(PFNGLGETUNIFORMIVPROC, GetUniformiv, "glGetUniformiv") \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, "glGetUniformLocation") \
    X(PFNGLGETVERTEXATTRIBDVPROC, GetVertexAttribdv, "glGetVertexAttribdv") \
    X(PFNGLGETVERTEXATTRIBFVPROC, GetVertexAttribfv, "glGetVertexAttribfv") \
    X(PFNGLGETVERTEXATTRIBIVPROC, GetVertexAttribiv, "glGetVertexAttribiv") \
    X(PFNGLGETVERTEXATTRIBPOINTERVPROC, GetVertexAttribPointerv, "glGetVertexAttribPointerv") \
    X(PFNGLISPROGRAMPROC, IsProgram, "glIsProgram") \
    X(PFNGLISSHADERPROC, IsShader, "glIsShader") \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, "glLinkProgram") \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, "glShaderSource") \
    X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate, "glStencilFuncSeparate") \
    X(PFNGLSTENCILMASKSEPARATEPROC, StencilMaskSeparate, "glStencilMaskSeparate") \
    X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate, "glStencilOpSeparate") \
    X(PFNGLUNIFORM1FPROC, Uniform1f, "glUniform1f") \
    X(PFNGLUNIFORM1FVPROC, Uniform1fv, "glUniform1fv") \
    X(PFNGLUNIFORM1IPROC, Uniform1i, "glUniform1i") \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv, "glUniform1iv") \
    X(PFNGLUNIFORM2FPROC, Uniform2f, "glUniform2f") \
    X(PFNGLUNIFORM2FVPROC, Uniform2fv, "glUniform2fv") \
    X(PFNGLUNIFORM2IPROC, Uniform2i, "glUniform2i") \
    X(PFNGLUNIFORM2IVPROC, Uniform2iv, "glUniform2iv") \
    X(PFNGLUNIFORM3FPROC, Uniform3f, "glUniform3f") \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv, "glUniform3fv") \
    X(PFNGLUNIFORM3IPROC, Uniform3i, "glUniform3i") \
    X(PFNGLUNIFORM3IVPROC, Uniform3iv, "glUniform3iv") \
    X(PFNGLUNIFORM4FPROC, Uniform4f, "glUniform4f") \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv, "glUniform4fv") \
    X(PFNGLUNIFORM4IPROC, Uniform4i, "glUniform4i") \
    X(PFNGLUNIFORM4IVPROC, Uniform4iv, "glUniform4iv") \
    X(PFNGLUNIFORMMATRIX2FVPROC, UniformMatrix2fv, "glUniformMatrix2fv") \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv, "glUniformMatrix3fv") \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, "glUniformMatrix4fv") \
    X(PFNGLUSEPROGRAMPROC, UseProgram, "glUseProgram") \
    X(PFNGLVALIDATEPROGRAMPROC, ValidateProgram, "glValidateProgram") \
    X(PFNGLVERTEXATTRIB1DPROC, VertexAttrib1d, "glVertexAttrib1d") \
    X(PFNGLVERTEXATTRIB1DVPROC, VertexAttrib1dv, "glVertexAttrib1dv") \
    X(PFNGLVERTEXATTRIB1FPROC, VertexAttrib1f, "glVertexAttrib1f") \
    X(PFNGLVERTEXATTRIB1FVPROC, VertexAttrib1fv, "glVertexAttrib1fv") \
    X(PFNGLVERTEXATTRIB1SPROC, VertexAttrib1s, "glVertexAttrib1s") \
    X(PFNGLVERTEXATTRIB1SVPROC, VertexAttrib1sv, "glVertexAttrib1sv") \
    X(PFNGLVERTEXATTRIB2DPROC, VertexAttrib2d, "glVertexAttrib2d") \
    X(PFNGLVERTEXATTRIB2DVPROC, VertexAttrib2dv, "glVertexAttrib2dv") \
    X(PFNGLVERTEXATTRIB2FPROC, VertexAttrib2f, "glVertexAttrib2f") \
    X(PFNGLVERTEXATTRIB2FVPROC, VertexAttrib2fv, "glVertexAttrib2fv") \
    X(PFNGLVERTEXATTRIB2SPROC, VertexAttrib2s, "glVertexAttrib2s") \
    X(PFNGLVERTEXATTRIB2SVPROC, VertexAttrib2sv, "glVertexAttrib2sv") \
    X(PFNGLVERTEXATTRIB3DPROC, VertexAttrib3d, "glVertexAttrib3d") \
    X(PFNGLVERTEXATTRIB3DVPROC, VertexAttrib3dv, "glVertexAttrib3dv") \
    X(PFNGLVERTEXATTRIB3FPROC, VertexAttrib3f, "glVertexAttrib3f") \
    X(PFNGLVERTEXATTRIB3FVPROC, VertexAttrib3fv, "glVertexAttrib3fv") \
    X(PFNGLVERTEXATTRIB3SPROC, VertexAttrib3s, "glVertexAttrib3s") \
    X(PFNGLVERTEXATTRIB3SVPROC, VertexAttrib3sv, "glVertexAttrib3sv") \
    X(PFNGLVERTEXATTRIB4BVPROC, VertexAttrib4bv, "glVertexAttrib4bv") \
    X(PFNGLVERTEXATTRIB4DPROC, VertexAttrib4d, "glVertexAttrib4d") \
    X(PFNGLVERTEXATTRIB4DVPROC, VertexAttrib4dv, "glVertexAttrib4dv") \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f, "glVertexAttrib4f") \
    X(PFNGLVERTEXATTRIB4FVPROC, VertexAttrib4fv, "glVertexAttrib4fv") \
    X(PFNGLVERTEXATTRIB4IVPROC, VertexAttrib4iv, "glVertexAttrib4iv") \
    X(PFNGLVERTEXATTRIB4NBVPROC, VertexAttrib4Nbv, "glVertexAttrib4Nbv") \
    X(PFNGLVERTEXATTRIB4NIVPROC, VertexAttrib4Niv, "glVertexAttrib4Niv") \
    X(PFNGLVERTEXATTRIB4NSVPROC, VertexAttrib4Nsv, "glVertexAttrib4Nsv") \
    X(PFNGLVERTEXATTRIB4NUBPROC, VertexAttrib4Nub, "glVertexAttrib4Nub") \
    X(PFNGLVERTEXATTRIB4NUBVPROC, VertexAttrib4Nubv, "glVertexAttrib4Nubv") \
    X(PFNGLVERTEXATTRIB4NUIVPROC, VertexAttrib4Nuiv, "glVertexAttrib4Nuiv") \
    X(PFNGLVERTEXATTRIB4NUSVPROC, VertexAttrib4Nusv, "glVertexAttrib4Nusv") \
    X(PFNGLVERTEXATTRIB4SPROC, VertexAttrib4s, "glVertexAttrib4s") \
    X(PFNGLVERTEXATTRIB4SVPROC, VertexAttrib4sv, "glVertexAttrib4sv") \
    X(PFNGLVERTEXATTRIB4UBVPROC, VertexAttrib4ubv, "glVertexAttrib4ubv") \
    X(PFNGLVERTEXATTRIB4UIVPROC, VertexAttrib4uiv, "glVertexAttrib4uiv") \
    X(PFNGLVERTEXATTRIB4USVPROC, VertexAttrib4usv, "glVertexAttrib4usv") \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, "glVertexAttribPointer")

// Each slot is null until Load runs and then holds what the last Load gave it, so a slot that was
// not obtained must not be called through. Load keeps nothing from an earlier run: with present
// false it never calls lookup, nulls every slot and returns the number of rows. With present true
// and a lookup that gives null for two names, it returns 2, the other slots are filled, and
// LoadGL20Functions turns the 2 into 1. kCount is a literal that the list does not feed, so it has
// to be changed along with the rows.
struct GL20EntryPoints {
// Turns one row into one member: the row for glUseProgram becomes "PFNGLUSEPROGRAMPROC UseProgram
// = nullptr;". The name argument is dropped here, as only Load needs the string. The semicolon
// belongs to this macro because the rows have no separators between them. Type and string must
// agree within a row: Load converts the looked-up pointer with reinterpret_cast, so the compiler
// accepts a wrong signature or a misspelled name, and the mistake shows only at run time.
#define TV3_GL20_MEMBER(type, member, name) type member = nullptr;
    // The list macro stays defined after this header because Load expands it again with a row
    // macro of its own, whereas the member macro is undefined at once so that it does not leak
    // into including files. Load reaches slots by member name, so the order of the rows does not
    // matter to it. The rows form one logical line joined by backslashes: a row that loses its
    // backslash ends the list there, and a // comment inside the list would swallow the rows after
    // it, since lines are joined before comments are removed.
    TV3_GL20_FUNCTIONS(TV3_GL20_MEMBER)
#undef TV3_GL20_MEMBER

    static constexpr int kCount = 93;

    // Fetches every slot through lookup (all of them, also after a failure) when present
    // is true, else empties them. Returns the number of slots left empty.
    int Load(bool present, const std::function<glproc::Proc(const char*)>& lookup);
};

// The one table of the process.
GL20EntryPoints& SharedGL20EntryPoints();

// Fills the shared table for the current context: 0 when every entry point was obtained,
// 1 otherwise (then "Could not obtain all of entry points." goes to standard error).
int LoadGL20Functions();
