/*
 * Builds the GL programs of a fixed table of shader kinds, keeps each in a slot with its uniform
 * locations and last sent values, and feeds them their shared uniforms. RegisterPrograms comes
 * first, with a context current; it either builds the kinds it lists or marks them, and Program()
 * then builds a marked one when it is first asked for. The setters for viewport, samplers and
 * ensemble feed only programs already built, but remember their values so that one built later
 * catches up. currentProgram mirrors the GL binding to save repeated binds, so code that binds
 * directly must put the old program back.
 */
#include "view/ShaderCtrl.h"

#include <wx/string.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/ShadowCylinder.h"
#include "view/GL20Functions.h"
#include "view/GLInfo.h"
#include "widgets/MessageBox.h"

ShaderCtrl_cls* TheShaderCtrl = nullptr;
// While this is true, LightReceiveFlags reports only the light at SingleLightIndex, and reports it
// in entry 0.
bool SingleLightPass = false;
int SingleLightIndex = 0;

namespace {

const GL20EntryPoints& Gl() { return SharedGL20EntryPoints(); }

// LoadRecord adds .vert and .frag to the stem, and .geom when geometry is true. An entry's place
// in the table is also its index in programs and awaitingFirstUse.
struct ProgramEntry {
    int kind;
    const char* stem;
    bool geometry;
};

// The built-in records in their positions; position 13 holds no program.
constexpr ProgramEntry kPrograms[ShaderCtrl_cls::kBuiltInRecords] = {
    {SHADER_BASIC_POINT, "BasicPoint", false},
    {SHADER_CIRCLE_POINT, "CirclePoint", false},
    {SHADER_CIRCLE_POINT_HQ, "CirclePointHQ", false},
    {SHADER_BASIC_LINE, "BasicLine", false},
    {SHADER_GOURAUD, "Gouraud", false},
    {SHADER_PHONG, "Phong", false},
    {SHADER_CARTOON, "Cartoon", false},
    {SHADER_OUTLINE, "Outline", true},
    {SHADER_SCATTER, "Scatter", true},
    {SHADER_SCATTER_TGT, "ScatterTgt", true},
    {SHADER_POINT_SPRITE, "PointSprite", true},
    {SHADER_POINT_SPRITE_TARGET, "PointSpriteTarget", true},
    {SHADER_POINT_OBJECT_UNICOLOR, "PointObjectUnicolor", true},
    {-1, "", false},
    {SHADER_SHADOW_VOLUME_TRIANGLE_MESH_OPT, "ShadowVolumeTriangleMeshOpt", true},
    {SHADER_PROJECTED_NORMAL, "ProjectedNormal", false},
    {SHADER_USE_NORMAL, "UseNormal", false},
    {SHADER_USE_NORMAL_PS, "UseNormalPS", true},
    {SHADER_USE_NORMAL_PS_TGT, "UseNormalPSTgt", true},
    {SHADER_BASE_COLOR, "BaseColor", false},
    {SHADER_ALPHA_CLIP, "AlphaClip", false},
};

// Negative kinds are turned away first, since -1 would otherwise match the empty record at
// position 13. The result is -1 for an unknown kind, so test it before using it as an index.
int PositionOf(int kind) {
    if (kind < 0) return -1;
    for (int i = 0; i < ShaderCtrl_cls::kBuiltInRecords; ++i) {
        if (kPrograms[i].kind == kind) return i;
    }
    return -1;
}

// Kinds that may be rebuilt later by kind (smooth clipping changes).
bool IsLazyKind(int kind) { return (kind >= 1 && kind <= 7) || (kind >= 9 && kind <= 17); }

// The index of a name is the numeric value of its ShaderUniform, so both lists must change
// together. GL matches names exactly, so the spelling here has to be the one in the shader source.
constexpr const char* kUniformNames[kShaderUniformCount] = {
    "lightNumber", "textureImage", "textureImage0", "textureImage1", "textureMode", "fogMode", "useTexAlpha",
    "dissolveMode", "shadowVolumeMode", "indexListSize", "cullingSide", "lightRecieve", "indexList",
    "ensembleParamA", "ensembleParamB", "ensembleParamC", "projInv11", "projInv15", "edgeThreshold", "boldness",
    "scatter", "clipThreshold", "factorAmb", "aspectAngleFactor", "pointSize", "baseDistance", "shadowLength",
    "customParam", "viewport", "gamma", "color", "customColor", "LightSource0Pos", "vertex",
    "ModelViewProjectionMatrix", "ProjectionMatrix", "NormalMatrix",
};

// The programs of the per-frame setters, in the order they are fed.
constexpr int kViewportKinds[] = {SHADER_BASIC_POINT, SHADER_BASIC_LINE, SHADER_CIRCLE_POINT, SHADER_CIRCLE_POINT_HQ,
                                  SHADER_GOURAUD, SHADER_PHONG, SHADER_CARTOON, SHADER_OUTLINE, SHADER_SCATTER,
                                  SHADER_SCATTER_TGT, SHADER_ALPHA_CLIP, SHADER_POINT_SPRITE,
                                  SHADER_POINT_SPRITE_TARGET, SHADER_USE_NORMAL, SHADER_USE_NORMAL_PS,
                                  SHADER_USE_NORMAL_PS_TGT};

// LookUpUniforms dereferences Slot(kind) for each entry without a test, so a kind added here must
// also stand in kPrograms. The same holds for kViewportKinds and its setters.
constexpr int kLookUpOrder[] = {SHADER_GOURAUD, SHADER_PHONG, SHADER_CARTOON, SHADER_OUTLINE, SHADER_SCATTER,
                                SHADER_SCATTER_TGT, SHADER_ALPHA_CLIP, SHADER_POINT_SPRITE,
                                SHADER_POINT_SPRITE_TARGET, SHADER_USE_NORMAL, SHADER_USE_NORMAL_PS,
                                SHADER_USE_NORMAL_PS_TGT, SHADER_BASIC_POINT, SHADER_CIRCLE_POINT,
                                SHADER_CIRCLE_POINT_HQ, SHADER_BASIC_LINE, SHADER_BASE_COLOR,
                                SHADER_POINT_OBJECT_UNICOLOR, SHADER_SHADOW_VOLUME_TRIANGLE_MESH_OPT};

}  // namespace

const char* ShaderUniformName(ShaderUniform uniform) { return kUniformNames[static_cast<int>(uniform)]; }

// The uniform goes to the program in use, so that program must be the one that location and cached
// belong to. The cache holds only while nothing else writes the same uniform.
void SendCachedUniform(GLint location, int value, int& cached) {
    if (value == cached) return;
    Gl().Uniform1i(location, value);
    cached = value;
}

// The comparison is exact, so the smallest change is sent; a NaN never equals itself and is sent
// on every call.
void SendCachedUniform(GLint location, float value, float& cached) {
    if (value == cached) return;
    Gl().Uniform1f(location, value);
    cached = value;
}

// The target arrays have a fixed size: a shorter shape leaves zeros behind it, and what does not
// fit is dropped. indexCount is the number of indices really copied, not the number the shape has.
void PointObjectShape::SetFrom(const ShadowCylinderTemplate& shape) {
    vertex.fill(0.0f);
    indexList.fill(0);
    const std::size_t vertexCount = std::min(shape.vertices.size(), vertex.size());
    std::copy_n(shape.vertices.begin(), vertexCount, vertex.begin());
    const std::size_t usedIndices = std::min(shape.indices.size(), indexList.size());
    std::copy_n(shape.indices.begin(), usedIndices, indexList.begin());
    indexCount = static_cast<int>(usedIndices);
}

void PointObjectShape::SetDefault() { SetFrom(MakeShadowCylinderTemplate(0.0f, 0.0f, 0, 25.0f, 1.0f, 1.0f, 1.0f)); }

ShaderCtrl_cls::ShaderCtrl_cls(std::string baseFolder)
    : ShaderBuilder(std::move(baseFolder)), Group("ShaderCtrl", true) {
    for (int i = 0; i < kCustomSlots; ++i) {
        // The slot number follows a literal 0, so slot 2 gets the key CustomShaderString02=.
        Group.Add(CustomShaderString[static_cast<std::size_t>(i)], "CustomShaderString0" + std::to_string(i) + "=",
                  defaultCustomText);
    }
    pointObjectShape.SetDefault();
}

// GL objects are left to the context: the manager goes at exit, after the views.
ShaderCtrl_cls::~ShaderCtrl_cls() = default;

const char* ShaderCtrl_cls::SourceName(int kind) {
    const int position = PositionOf(kind);
    return position < 0 ? "" : kPrograms[position].stem;
}

bool ShaderCtrl_cls::HasGeometryStage(int kind) {
    const int position = PositionOf(kind);
    return position >= 0 && kPrograms[position].geometry;
}

// Finds a slot without building it, and gives null for an unknown kind. The setters use this
// instead of Program(), so feeding values does not start a first build.
ShaderProgramSlot* ShaderCtrl_cls::Slot(int kind) {
    const int position = PositionOf(kind);
    return position < 0 ? nullptr : &programs[static_cast<std::size_t>(position)];
}

// The slot can come back with record.built false when its build failed, and null for an unknown
// kind, so the caller has to check both.
ShaderProgramSlot* ShaderCtrl_cls::Program(int kind) {
    ShaderProgramSlot* slot = Slot(kind);
    if (slot && awaitingFirstUse[static_cast<std::size_t>(PositionOf(kind))]) BuildOnFirstUse(*slot, kind);
    return slot;
}

void ShaderCtrl_cls::BuildOnFirstUse(ShaderProgramSlot& slot, int kind) {
    // Cleared before the build, so a program that fails is not built again at every later request.
    awaitingFirstUse[static_cast<std::size_t>(PositionOf(kind))] = false;
    LoadRecord(slot, kind);
    if (slot.record.built) {
        // The program bound before the build goes back afterwards, read from GL: the
        // particle drawer marks currentProgram unknown (-1) for its draw, and that is no
        // program name.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        // Bound directly and not through UseProgram(slot), so currentProgram keeps whatever the
        // caller left in it while the new program is fed.
        Gl().UseProgram(slot.record.program);
        // These are the kinds that SetViewportUniforms and SetEnsembleUniforms feed. The sent
        // flags keep back values that no setter has supplied yet.
        if (std::find(std::begin(kViewportKinds), std::end(kViewportKinds), kind) != std::end(kViewportKinds)) {
            if (viewportSent) FeedViewport(slot, kind);
            if (ensembleSent) FeedEnsemble(slot);
        }
        if (samplersSent) FeedSamplers(slot, kind);
        Gl().UseProgram(static_cast<GLuint>(previous));
    }
    ShowNewErrors();
}

// shownErrors counts the log entries already displayed and goes on from there, so each message
// appears once however often this is called.
void ShaderCtrl_cls::ShowNewErrors() {
    for (; shownErrors < errorLog.entries.size(); ++shownErrors) {
        ShowInfoBox(registeredView, wxString::FromUTF8(errorLog.entries[shownErrors]), "Shader Initializing");
    }
}

void ShaderCtrl_cls::LoadRecord(ShaderProgramSlot& slot, int kind) {
    // GL may hand the deleted name out again: it must not still count as current.
    if (slot.record.program != 0 && slot.record.program == currentProgram) ReleaseProgram();
    // The old program is deleted before the record is overwritten, because the record holds its
    // only name here.
    slot.record.DeleteProgram();
    slot.record = ShaderProgram();
    const std::string stem = SourceName(kind);
    ShaderProgram::Load(slot.record, this, kind, stem + ".vert", HasGeometryStage(kind) ? stem + ".geom" : "",
                        stem + ".frag", smoothClippingOption, true);
    // A new program starts with its uniforms at their defaults. Values left in the cache would
    // make SendCachedUniform skip sends that the new program still needs.
    slot.cache.Reset();
    // PrepareSpritePointForm compares this count with the one it stored to learn that its uniform
    // locations may be out of date.
    ++programBuilds;
    // A rebuilt program may place its uniforms elsewhere (smooth clipping adds some).
    if (registered) LookUpSlot(slot);
}

namespace {

// The position in this list picks the block of spritePointSlots that a kind's point forms occupy.
constexpr int kSpriteKindList[ShaderCtrl_cls::kSpriteKinds] = {SHADER_SCATTER,      SHADER_SCATTER_TGT,
                                                             SHADER_POINT_SPRITE, SHADER_POINT_SPRITE_TARGET,
                                                             SHADER_USE_NORMAL_PS, SHADER_USE_NORMAL_PS_TGT};

bool IsTargetSpriteKind(int kind) {
    return kind == SHADER_SCATTER_TGT || kind == SHADER_POINT_SPRITE_TARGET || kind == SHADER_USE_NORMAL_PS_TGT;
}

// Copies one uniform value (location `from` of the current program `source`) to location
// `to` of the program in use.
void CopyUniform(GLuint source, GLint from, GLint to, GLenum type) {
    const GL20EntryPoints& gl = Gl();
    GLfloat f[16] = {};
    GLint i[4] = {};
    // The setter has to fit the declared type, or GL refuses the call. Bools are read as integers
    // and may be set as integers; matrices come back column by column, as the setters expect them,
    // so nothing is transposed.
    switch (type) {
    case GL_FLOAT: gl.GetUniformfv(source, from, f); gl.Uniform1fv(to, 1, f); break;
    case GL_FLOAT_VEC2: gl.GetUniformfv(source, from, f); gl.Uniform2fv(to, 1, f); break;
    case GL_FLOAT_VEC3: gl.GetUniformfv(source, from, f); gl.Uniform3fv(to, 1, f); break;
    case GL_FLOAT_VEC4: gl.GetUniformfv(source, from, f); gl.Uniform4fv(to, 1, f); break;
    case GL_FLOAT_MAT2: gl.GetUniformfv(source, from, f); gl.UniformMatrix2fv(to, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT3: gl.GetUniformfv(source, from, f); gl.UniformMatrix3fv(to, 1, GL_FALSE, f); break;
    case GL_FLOAT_MAT4: gl.GetUniformfv(source, from, f); gl.UniformMatrix4fv(to, 1, GL_FALSE, f); break;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2: gl.GetUniformiv(source, from, i); gl.Uniform2iv(to, 1, i); break;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3: gl.GetUniformiv(source, from, i); gl.Uniform3iv(to, 1, i); break;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4: gl.GetUniformiv(source, from, i); gl.Uniform4iv(to, 1, i); break;
    default:  // int, bool and the samplers
        gl.GetUniformiv(source, from, i);
        gl.Uniform1iv(to, 1, i);
        break;
    }
}

}  // namespace

// Finds or builds the point form that matches a sprite strip program, copies the strip's present
// uniform values into it and returns its name. The result is 0 when shaders are unavailable, the
// name is not that of a built sprite program, or the form failed to build. On success the strip
// program is the one left in use, so the caller must bind the returned one.
GLuint ShaderCtrl_cls::PrepareSpritePointForm(GLuint stripProgram, const int viewport[4], bool atlas,
                                              const float* oneColour) {
    if (!available || stripProgram == 0) return 0;
    int index = -1;
    for (int k = 0; k < kSpriteKinds; ++k) {
        const ShaderProgramSlot* strip = Slot(kSpriteKindList[k]);
        if (strip && strip->record.built && strip->record.program == stripProgram) index = k;
    }
    if (index < 0) return 0;
    const int kind = kSpriteKindList[index];
    const ShaderProgram& stripRecord = Slot(kind)->record;
    // The strip program's own switches (0: off) choose the form with just those effects.
    auto switchedOn = [stripProgram](const char* name) {
        // A switch the strip program does not have gives location -1 and counts as off.
        const GLint at = Gl().GetUniformLocation(stripProgram, name);
        GLint value = 0;
        if (at >= 0) Gl().GetUniformiv(stripProgram, at, &value);
        return value != 0;
    };
    const bool fog = switchedOn("fogMode"), dissolve = switchedOn("dissolveMode");
    const bool colourPerSprite = oneColour == nullptr;
    // Each switch is one bit of the form number. The third kind (index 2) with fog, no dissolve,
    // an atlas and a colour per sprite gives 2 * kSpritePointVariants + 8 + 2 + 1. Sixteen
    // combinations are possible, so kSpritePointVariants must be at least 16 or the blocks of two
    // kinds would overlap.
    const int form = index * kSpritePointVariants + (fog ? 8 : 0) + (dissolve ? 4 : 0) + (atlas ? 2 : 0) +
                     (colourPerSprite ? 1 : 0);
    SpritePointSlot& slot = spritePointSlots[static_cast<std::size_t>(form)];
    // Only a built form can be stale. One that failed stays marked as tried and gives 0 from then
    // on without another build.
    const bool stale = slot.record.built && slot.record.smoothClipping != stripRecord.smoothClipping;
    if (!slot.tried || stale) {
        slot.record.DeleteProgram();
        slot.record = ShaderProgram();
        slot.record.kind = kind;
        slot.record.owner = this;
        // The sprite kinds share this vertex source, while the fragment source is the strip kind's
        // own, such as GL/Scatter.frag.
        slot.record.vertexPath = "GL/SpritePoint.vert";
        slot.record.fragmentSource = std::string("GL/") + SourceName(kind) + ".frag";
        slot.record.smoothClipping = stripRecord.smoothClipping;
        slot.record.spritePointForm = true;
        slot.record.spritePointVariant = SpritePointVariant{IsTargetSpriteKind(kind), atlas, colourPerSprite};
        slot.record.spritePointFog = fog;
        slot.record.spritePointDissolve = dissolve;
        ShaderProgram::Build(slot.record, true);
        slot.tried = true;
        ++programBuilds;
        const bool built = slot.record.built;
        slot.viewportLocation = built ? Gl().GetUniformLocation(slot.record.program, "spriteViewport") : -1;
        slot.colourLocation = built && !colourPerSprite ? Gl().GetUniformLocation(slot.record.program, "gColor") : -1;
    }
    if (!slot.record.built) return 0;
    const GLuint point = slot.record.program;
    // The location pairs hold for one strip program and one state of the builds. The name alone
    // would not do, since GL can give a deleted program's name to a new one; the build count
    // catches that.
    if (slot.copiedFrom != stripProgram || slot.copiedBuild != programBuilds) {
        slot.copies.clear();
        GLint active = 0;
        Gl().GetProgramiv(stripProgram, GL_ACTIVE_UNIFORMS, &active);
        for (GLint u = 0; u < active; ++u) {
            char name[256];
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            Gl().GetActiveUniform(stripProgram, static_cast<GLuint>(u), sizeof name, &length, &size, &type, name);
            std::string base(name, static_cast<std::size_t>(std::max(length, 0)));
            // Built-in uniforms have no location and cannot be set.
            if (base.compare(0, 3, "gl_") == 0) continue;
            // GL reports an array once, as name[0] with its size. With size 3 the bracket is cut
            // off and name[0], name[1] and name[2] are looked up one by one, because a read
            // returns a single element.
            const std::size_t bracket = base.find('[');
            if (bracket != std::string::npos) base.resize(bracket);
            for (GLint e = 0; e < size; ++e) {
                const std::string element = size > 1 ? base + "[" + std::to_string(e) + "]" : base;
                const GLint from = Gl().GetUniformLocation(stripProgram, element.c_str());
                const GLint to = Gl().GetUniformLocation(point, element.c_str());
                // A uniform that is active in only one of the two programs is left out.
                if (from >= 0 && to >= 0) slot.copies.push_back({from, to, static_cast<GLint>(type)});
            }
        }
        slot.copiedFrom = stripProgram;
        slot.copiedBuild = programBuilds;
    }
    // Uniform writes go to the program in use, while reads name their program; so the point form
    // is bound and the strip program is read by name.
    Gl().UseProgram(point);
    for (const std::array<GLint, 3>& copy : slot.copies) {
        CopyUniform(stripProgram, copy[0], copy[1], static_cast<GLenum>(copy[2]));
    }
    // Sent after the copies, so these values win should the strip program have a uniform of the
    // same name.
    Gl().Uniform4f(slot.viewportLocation, static_cast<float>(viewport[0]), static_cast<float>(viewport[1]),
                   static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
    if (oneColour != nullptr) Gl().Uniform4fv(slot.colourLocation, 1, oneColour);
    Gl().UseProgram(stripProgram);
    return point;
}

// Rebuilds a kind with the present smooth clipping option. Kinds outside IsLazyKind are ignored.
void ShaderCtrl_cls::LoadProgram(int kind) {
    if (!IsLazyKind(kind)) return;
    const int position = PositionOf(kind);
    // One still left to its first use is built then, with the options of that time.
    if (position < 0 || awaitingFirstUse[static_cast<std::size_t>(position)]) return;
    LoadRecord(programs[static_cast<std::size_t>(position)], kind);
}

// Without GL support this stops at once; available stays false, which also turns the setters into
// no-ops.
void ShaderCtrl_cls::RegisterPrograms(wxWindow* view, bool glAvailable) {
    available = glAvailable;
    if (!available) return;

    pointSizeLocation = AddAttribute("pointSize");
    subIndexLocation = AddAttribute("subIndex");
    tangentLocation = AddAttribute("tangent");
    ReportGLError("SHADER REGISTER");

    registeredView = view;
    for (const int kind : {14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 17}) {
        if (buildOnFirstUse) {
            awaitingFirstUse[static_cast<std::size_t>(PositionOf(kind))] = true;
        } else {
            LoadProgram(kind);
        }
    }
    // These kinds lie outside IsLazyKind, where LoadProgram would return without building, so
    // LoadRecord is called directly.
    for (const int kind : {18, 19, 21, 22}) {
        if (buildOnFirstUse) {
            awaitingFirstUse[static_cast<std::size_t>(PositionOf(kind))] = true;
        } else {
            LoadRecord(*Slot(kind), kind);
        }
    }

    LookUpUniforms();
    ReportGLError("SetShaderParamID");

    ShowNewErrors();
    if (!ExposureLogText().empty()) ShowInfoBox(view, wxString::FromUTF8(ExposureLogText()), "ShaderLog");

    ReleaseProgram();
    // Set last: until now LoadRecord leaves the locations alone and LookUpUniforms fetches them in
    // one pass. From here on each build looks up its own.
    registered = true;
}

// Locations start at -1, which GL ignores in uniform calls. That is why the setters can send a
// value to a program that lacks the uniform or has had it optimised away.
void ShaderCtrl_cls::LookUpSlot(ShaderProgramSlot& slot) {
    slot.locations.fill(-1);
    if (!slot.record.built) return;
    for (int u = 0; u < kShaderUniformCount; ++u) {
        slot.locations[static_cast<std::size_t>(u)] = Gl().GetUniformLocation(slot.record.program, kUniformNames[u]);
    }
}

void ShaderCtrl_cls::LookUpUniforms() {
    for (const int kind : kLookUpOrder) {
        ShaderProgramSlot& slot = *Slot(kind);
        // UseProgram can rebuild the program when the smooth clipping option differs, so the
        // locations are read after it.
        if (slot.record.built) UseProgram(slot);
        LookUpSlot(slot);
    }
}

void ShaderCtrl_cls::UseProgram(ShaderProgramSlot& slot) {
    if (slot.record.program == currentProgram) return;
    if (slot.record.smoothClipping != smoothClippingOption && IsLazyKind(slot.record.kind)) {
        // The rebuild replaces the record inside the same slot, so the lines below bind the new
        // program's name.
        LoadProgram(slot.record.kind);
    }
    Gl().UseProgram(slot.record.program);
    currentProgram = slot.record.program;
}

// An unknown binding (-1) is not 0, so it is unbound as well.
void ShaderCtrl_cls::ReleaseProgram() {
    if (currentProgram == 0) return;
    UnbindShaderProgram();
    currentProgram = 0;
}

// The answer is kept until fogModeCache is set back to -1, so a change of the GL fog state goes
// unnoticed before that. Fog that is off gives 0.
int ShaderCtrl_cls::GetFogMode() {
    if (fogModeCache != -1) return fogModeCache;
    int mode = 0;
    if (glIsEnabled(GL_FOG)) {
        GLint fog = 0;
        glGetIntegerv(GL_FOG_MODE, &fog);
        switch (fog) {
            case GL_EXP: mode = 1; break;
            case GL_EXP2: mode = 2; break;
            case GL_LINEAR: mode = 3; break;
            default: mode = fog; break;
        }
    }
    fogModeCache = mode;
    return mode;
}

// Asks GL for the binding, since currentProgram may be marked unknown. If the bound program is not
// one of the kinds listed below, nothing is sent.
void ShaderCtrl_cls::SetTextureEnabled(bool on) {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (current == 0) return;
    for (const int kind : {SHADER_GOURAUD, SHADER_PHONG, SHADER_CARTOON, SHADER_OUTLINE, SHADER_BASE_COLOR}) {
        const ShaderProgramSlot& slot = *Slot(kind);
        if (slot.record.program == static_cast<GLuint>(current)) {
            Gl().Uniform1i(slot.Location(ShaderUniform::textureMode), on ? 1 : 0);
            return;
        }
    }
}

void ShaderCtrl_cls::SetViewportUniforms(const int viewport[4], float projInv11, float projInv15) {
    if (!available || !inUse) return;
    // Stored before the loop because FeedViewport reads these members, both here and when
    // BuildOnFirstUse feeds a program later.
    std::copy_n(viewport, 4, lastViewport);
    lastProjInv11 = projInv11;
    lastProjInv15 = projInv15;
    viewportSent = true;
    for (const int kind : kViewportKinds) {
        ShaderProgramSlot& slot = *Slot(kind);
        if (!slot.record.built) continue;
        UseProgram(slot);
        FeedViewport(slot, kind);
    }
    ReleaseProgram();
}

void ShaderCtrl_cls::FeedViewport(ShaderProgramSlot& slot, int kind) {
    Gl().Uniform1f(slot.Location(ShaderUniform::projInv11), lastProjInv11);
    Gl().Uniform1f(slot.Location(ShaderUniform::projInv15), lastProjInv15);
    if (kind == SHADER_CIRCLE_POINT || kind == SHADER_CIRCLE_POINT_HQ) {
        Gl().Uniform4f(slot.Location(ShaderUniform::viewport), static_cast<float>(lastViewport[0]),
                       static_cast<float>(lastViewport[1]), static_cast<float>(lastViewport[2]),
                       static_cast<float>(lastViewport[3]));
    }
}

void ShaderCtrl_cls::SetSamplerUniforms(int useTextureAlpha) {
    if (!available || !inUse) return;
    lastUseTextureAlpha = useTextureAlpha;
    samplersSent = true;
    for (const int kind : {SHADER_GOURAUD, SHADER_PHONG, SHADER_CARTOON, SHADER_OUTLINE, SHADER_SCATTER,
                           SHADER_SCATTER_TGT, SHADER_ALPHA_CLIP, SHADER_POINT_SPRITE, SHADER_POINT_SPRITE_TARGET,
                           SHADER_USE_NORMAL, SHADER_USE_NORMAL_PS, SHADER_USE_NORMAL_PS_TGT, SHADER_BASE_COLOR}) {
        ShaderProgramSlot& slot = *Slot(kind);
        if (!slot.record.built) continue;
        UseProgram(slot);
        FeedSamplers(slot, kind);
    }
    // Custom programs have no kind for FeedSamplers to switch on, so they get both uniforms here.
    for (ShaderProgramSlot& slot : customPrograms) {
        if (!slot.record.built) continue;
        UseProgram(slot);
        Gl().Uniform1i(slot.Location(ShaderUniform::useTexAlpha), useTextureAlpha);
        Gl().Uniform1i(slot.Location(ShaderUniform::textureImage), 0);
    }
    ReleaseProgram();
}

// The slot's program must already be in use. The values sent to textureImage, textureImage0 and
// textureImage1 are texture unit numbers, not texture names.
void ShaderCtrl_cls::FeedSamplers(ShaderProgramSlot& slot, int kind) {
    const auto send = [&slot](ShaderUniform uniform, int value) { Gl().Uniform1i(slot.Location(uniform), value); };
    switch (kind) {
    case SHADER_GOURAUD:
    case SHADER_PHONG:
        send(ShaderUniform::textureImage, 0);
        send(ShaderUniform::useTexAlpha, lastUseTextureAlpha);
        break;
    case SHADER_CARTOON:
    case SHADER_OUTLINE:
    case SHADER_SCATTER:
    case SHADER_SCATTER_TGT:
    case SHADER_ALPHA_CLIP:
    case SHADER_POINT_SPRITE:
    case SHADER_POINT_SPRITE_TARGET:
        send(ShaderUniform::textureImage, 0);
        break;
    case SHADER_USE_NORMAL:
    case SHADER_USE_NORMAL_PS:
    case SHADER_USE_NORMAL_PS_TGT:
        send(ShaderUniform::textureImage0, 0);
        send(ShaderUniform::textureImage1, 1);
        break;
    case SHADER_BASE_COLOR:
        send(ShaderUniform::useTexAlpha, lastUseTextureAlpha);
        Gl().Uniform4f(slot.Location(ShaderUniform::gamma), 0.0f, 0.0f, 0.0f, 0.0f);
        break;
    default:
        break;
    }
}

void ShaderCtrl_cls::SetEnsembleUniforms(int sampleIndex) {
    if (!available || !inUse) return;
    lastSample = sampleIndex;
    ensembleSent = true;
    for (const int kind : kViewportKinds) {
        ShaderProgramSlot& slot = *Slot(kind);
        if (!slot.record.built) continue;
        UseProgram(slot);
        FeedEnsemble(slot);
    }
    ReleaseProgram();
}

// Turns the sample index into values that differ from sample to sample. Sample 2 gives A = (2, 1),
// B of about 43760.55 and C = (100 sin 0.3, 100 cos 0.3), about (29.55, 95.53); C moves 0.1 radian
// along a circle of radius 100 per sample.
void ShaderCtrl_cls::FeedEnsemble(ShaderProgramSlot& slot) {
    const double k = lastSample;
    const float a[2] = {static_cast<float>(k), static_cast<float>(k * 0.5)};
    const float b = static_cast<float>(k + 43758.5453);
    const float c[2] = {static_cast<float>(100.0 * std::sin(0.1 * (k + 1.0))),
                        static_cast<float>(100.0 * std::cos(0.1 * (k + 1.0)))};
    Gl().Uniform2f(slot.Location(ShaderUniform::ensembleParamA), a[0], a[1]);
    Gl().Uniform1f(slot.Location(ShaderUniform::ensembleParamB), b);
    Gl().Uniform2f(slot.Location(ShaderUniform::ensembleParamC), c[0], c[1]);
}

// All this does is unbind the current program, and only when a manager exists and shaders are
// available.
void CheckShaderErrorOnce() {
    if (TheShaderCtrl && TheShaderCtrl->available) TheShaderCtrl->ReleaseProgram();
}

// Any non-zero byte becomes 1. In a single light pass with SingleLightIndex 3 and receive[3] set,
// the result is {1, 0, 0, 0, 0, 0, 0}; an index outside 0 to 6 is read as 0.
std::array<int, 7> LightReceiveFlags(const std::uint8_t receive[7]) {
    std::array<int, 7> flags{};
    if (SingleLightPass) {
        const int index = SingleLightIndex >= 0 && SingleLightIndex < 7 ? SingleLightIndex : 0;
        flags[0] = receive[index] ? 1 : 0;
    } else {
        for (int i = 0; i < 7; ++i) flags[static_cast<std::size_t>(i)] = receive[i] ? 1 : 0;
    }
    return flags;
}

void SetLightUniforms(int lightNumber, int& cachedNumber, GLint numberLocation, const std::uint8_t receive[7],
                      std::array<int, 7>& cachedReceive, GLint receiveLocation) {
    SendCachedUniform(numberLocation, lightNumber, cachedNumber);
    const std::array<int, 7> flags = LightReceiveFlags(receive);
    // The seven flags are compared and sent as one block, so a change in one light resends them
    // all. As with the light number, the program that owns the caches must be in use.
    if (flags == cachedReceive) return;
    Gl().Uniform1iv(receiveLocation, 7, flags.data());
    cachedReceive = flags;
}
