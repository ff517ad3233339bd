/*
 * Picks the GLSL program for what is drawn next, makes it current and sends its per-object
 * uniforms. The Use functions share one gate: without an available manager they do nothing, and
 * when shaders are not in use they return to fixed-function drawing. Uniform calls write to the
 * current program, so sending comes after UseProgram; the two Set functions do not switch programs
 * and rely on the caller having done so. Many values pass through the cache in the program's slot,
 * while matrices and some others are sent each time. Texture, matrix and light state is read back
 * from GL, so it must be set before these calls.
 */
#include "view/ShaderSelect.h"

#include <array>

#include "render/ColorCurve.h"
#include "render/SceneObjTexture.h"
#include "render/ShadowCylinder.h"
#include "render/ShadowSettings.h"
#include "view/GL20Functions.h"
#include "view/GLProcAddress.h"
#include "view/ShaderCtrl.h"
#include "viewmodel/Pose.h"

namespace {

const GL20EntryPoints& Gl() { return SharedGL20EntryPoints(); }

// The common rule of the Use entry points: the manager to use, or null after returning to
// fixed function (or doing nothing without the manager).
ShaderCtrl_cls* ManagerInUse() {
    ShaderCtrl_cls* manager = TheShaderCtrl;
    // Null has two meanings for GL: here the current program is left alone, while below it has
    // been released.
    if (!manager || !manager->available) return nullptr;
    if (!manager->inUse) {
        manager->ReleaseProgram();
        return nullptr;
    }
    return manager;
}

// The program of a kind when its last build worked; otherwise fixed function.
ShaderProgramSlot* BuiltProgram(ShaderCtrl_cls& manager, int kind) {
    // Asking for the program may build it at this point, when it was left to its first use. A kind
    // without a program ends in fixed function like a failed build.
    ShaderProgramSlot* slot = manager.Program(kind);
    if (slot && slot->record.built) return slot;
    manager.ReleaseProgram();
    return nullptr;
}

std::array<float, 16> ModelViewProjection() {
    std::array<float, 16> projection{}, modelview{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    // The product ends up in the second argument, so the array named modelview holds projection
    // times model-view when it is returned.
    MultMatrix4f(projection.data(), modelview.data());
    return modelview;
}

// The GL projection times the GL model-view, sent every time.
void SendModelViewProjection(GLint location) {
    const std::array<float, 16> matrix = ModelViewProjection();
    // No transposing, since GL returns its matrices column-major, as the uniform expects them.
    Gl().UniformMatrix4fv(location, 1, GL_FALSE, matrix.data());
}

// lightNumber and lightRecieve sent every time (the toon and custom programs keep no cache).
void SendLightsUncached(const ShaderProgramSlot& slot, int lightNumber, const std::uint8_t receive[7]) {
    Gl().Uniform1i(slot.Location(ShaderUniform::lightNumber), lightNumber);
    // For example, with light 2 as the single light and its flag set, the array is 1 followed by
    // six zeros, whatever the other flags say.
    const std::array<int, 7> flags = LightReceiveFlags(receive);
    Gl().Uniform1iv(slot.Location(ShaderUniform::lightRecieve), 7, flags.data());
}

// The sprite programs' common start (plain and scattering, each with its target variant):
// the program in use with its fog, dissolve, aspect (not for a target) and clip uniforms.
// Null when there is no manager or the program is not built.
ShaderProgramSlot* UseSpriteProgram(int kind, bool fogOn, float clipThreshold, int dissolve, bool target,
                                    float aspectAngleFactor) {
    ShaderCtrl_cls* manager = ManagerInUse();
    if (!manager) return nullptr;
    ShaderProgramSlot* slot = BuiltProgram(*manager, kind);
    if (!slot) return nullptr;
    // Fog that the object does not receive goes out as mode 0, whatever the fixed-function fog is.
    const int fog = fogOn ? manager->GetFogMode() : 0;
    // The switch has to precede the sends, or the values would land in another program while this
    // slot's cache recorded them as sent.
    manager->UseProgram(*slot);
    ShaderUniformCache& cache = slot->cache;
    SendCachedUniform(slot->Location(ShaderUniform::fogMode), fog, cache.fogMode);
    SendCachedUniform(slot->Location(ShaderUniform::dissolveMode), dissolve, cache.dissolveMode);
    // A target variant gets the full matrix from its caller instead, so its cached aspect stays
    // untouched.
    if (!target) SendCachedUniform(slot->Location(ShaderUniform::aspectAngleFactor), aspectAngleFactor, cache.aspectAngleFactor);
    SendCachedUniform(slot->Location(ShaderUniform::clipThreshold), clipThreshold, cache.clipThreshold);
    return slot;
}

}  // namespace

ShaderProgramSlot* UseBuiltProgram(int kind) {
    ShaderCtrl_cls* manager = ManagerInUse();
    if (!manager) return nullptr;
    ShaderProgramSlot* slot = BuiltProgram(*manager, kind);
    // No per-object uniforms are sent here; the caller feeds the returned slot, and null tells it
    // that there is nothing to feed.
    if (slot) manager->UseProgram(*slot);
    return slot;
}

void UsePointSpriteShader(bool fogOn, float clipThreshold, int dissolve, bool target, float aspectAngleFactor) {
    ShaderProgramSlot* slot = UseSpriteProgram(target ? SHADER_POINT_SPRITE_TARGET : SHADER_POINT_SPRITE, fogOn,
                                               clipThreshold, dissolve, target, aspectAngleFactor);
    // The slot is null when the common start fell back, and then no matrix may be sent, because
    // the program that would receive it is not current.
    if (slot && target) SendModelViewProjection(slot->Location(ShaderUniform::ModelViewProjectionMatrix));
}

void UseBasicLineShader(int dissolve) {
    ShaderCtrl_cls* manager = ManagerInUse();
    if (!manager) return;
    ShaderProgramSlot& slot = *manager->Program(SHADER_BASIC_LINE);
    manager->UseProgram(slot);
    // Lines have no fog switch of their own: they follow the fixed-function fog as it stands.
    SendCachedUniform(slot.Location(ShaderUniform::fogMode), manager->GetFogMode(), slot.cache.fogMode);
    SendCachedUniform(slot.Location(ShaderUniform::dissolveMode), dissolve, slot.cache.dissolveMode);
}

void UseBaseColorShader() {
    ShaderCtrl_cls* manager = ManagerInUse();
    if (!manager) return;
    ShaderProgramSlot* slot = BuiltProgram(*manager, SHADER_BASE_COLOR);
    if (!slot) return;
    manager->UseProgram(*slot);
    // SetTextureEnabled works on the current program, so it follows UseProgram.
    manager->SetTextureEnabled(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE);
}

void ShaderCtrl_cls::UsePointObjectUnicolor() {
    // The same gate as ManagerInUse, applied to this object instead of the process-wide pointer.
    if (!available) return;
    if (!inUse) {
        ReleaseProgram();
        return;
    }
    ShaderProgramSlot* slot = BuiltProgram(*this, SHADER_POINT_OBJECT_UNICOLOR);
    if (!slot) return;
    UseProgram(*slot);
    // The shadow pass's template once built, else the default prism.
    if (!ShadowCylinderArrays.indices.empty()) pointObjectShape.SetFrom(ShadowCylinderArrays);
    // "Shadow Only" shows the volumes themselves, in translucent red.
    static const float kVolumeRed[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    // Without a shadow colour neither branch sends anything, and the program keeps the colour it
    // was last given.
    if (CurrentShadowType() == SHADOW_ONLY) {
        Gl().Uniform4fv(slot->Location(ShaderUniform::color), 1, kVolumeRed);
    } else if (ShadowColor) {
        Gl().Uniform4fv(slot->Location(ShaderUniform::color), 1, ShadowColor->ConstantColor.values);
    }
    // Both arrays go out at full capacity, 128 positions (384 floats) and 128 indices, whatever
    // the shape uses; indexListSize tells the shader where the valid part ends.
    Gl().Uniform3fv(slot->Location(ShaderUniform::vertex), PointObjectShape::kCapacity, pointObjectShape.vertex.data());
    Gl().Uniform1iv(slot->Location(ShaderUniform::indexList), PointObjectShape::kCapacity,
                    pointObjectShape.indexList.data());
    Gl().Uniform1i(slot->Location(ShaderUniform::indexListSize), pointObjectShape.indexCount);
    SendModelViewProjection(slot->Location(ShaderUniform::ModelViewProjectionMatrix));
}

void SetUseNormalPSTgtUniforms(int lightNumber, int fogMode, float clipThreshold, int dissolve,
                               const std::uint8_t receive[7]) {
    // Only availability is tested, not whether shaders are in use: the caller has already made
    // this program current. The fog argument is the finished mode, not a switch.
    ShaderCtrl_cls* manager = TheShaderCtrl;
    if (!manager || !manager->available) return;
    ShaderProgramSlot& slot = *manager->Program(SHADER_USE_NORMAL_PS_TGT);
    ShaderUniformCache& cache = slot.cache;
    SendCachedUniform(slot.Location(ShaderUniform::fogMode), fogMode, cache.fogMode);
    SendCachedUniform(slot.Location(ShaderUniform::dissolveMode), dissolve, cache.dissolveMode);
    SendModelViewProjection(slot.Location(ShaderUniform::ModelViewProjectionMatrix));

    double modelview[16], inverse[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    // A singular model-view leaves the identity: normals pass unchanged.
    for (int i = 0; i < 16; ++i) inverse[i] = (i % 5 == 0) ? 1.0 : 0.0;
    InvertMatrix4d(modelview, inverse);
    // The transpose of the inverse's upper-left 3 x 3, column-major.
    float normal[9];
    for (int column = 0; column < 3; ++column) {
        // Both arrays are column-major, so swapping row and column in the index does the
        // transposing: normal[1] takes inverse[4], the element in row 0, column 1 of the inverse.
        // This keeps normals perpendicular to their surfaces under uneven scaling.
        for (int row = 0; row < 3; ++row) normal[column * 3 + row] = static_cast<float>(inverse[row * 4 + column]);
    }
    Gl().UniformMatrix3fv(slot.Location(ShaderUniform::NormalMatrix), 1, GL_FALSE, normal);
    SetLightUniforms(lightNumber, cache.lightNumber, slot.Location(ShaderUniform::lightNumber), receive,
                     cache.lightRecieve, slot.Location(ShaderUniform::lightRecieve));
    Gl().Uniform1f(slot.Location(ShaderUniform::clipThreshold), clipThreshold);
    // The threshold was sent without a comparison, so the cache is brought in line; a later cached
    // send would otherwise compare with a stale value.
    cache.clipThreshold = clipThreshold;
}

void SetShadowVolumeUniforms(float shadowLength, int cullingSide) {
    ShaderCtrl_cls* manager = TheShaderCtrl;
    if (!manager || !manager->available) return;
    const ShaderProgramSlot& slot = *manager->Program(SHADER_SHADOW_VOLUME_TRIANGLE_MESH_OPT);
    // The shadow volume program must be current already. None of its values are cached, so each
    // call sends them all.
    Gl().Uniform1f(slot.Location(ShaderUniform::shadowLength), shadowLength);
    Gl().Uniform1i(slot.Location(ShaderUniform::cullingSide), cullingSide);
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    Gl().UniformMatrix4fv(slot.Location(ShaderUniform::ProjectionMatrix), 1, GL_FALSE, projection);
    float light[4];
    // GL returns the position in eye coordinates, already transformed by the model-view that was
    // current when the light was set, so the shader must not transform it again.
    glGetLightfv(GL_LIGHT0, GL_POSITION, light);
    Gl().Uniform4fv(slot.Location(ShaderUniform::LightSource0Pos), 1, light);
}

void UseShadingProgram(const SceneObjTexture* material, int lightNumber, bool pointObject) {
    ShaderCtrl_cls* manager = TheShaderCtrl;
    if (!manager || !manager->available) return;
    // No material means fixed-function drawing, the same as shaders being switched off.
    if (!material || !manager->inUse) {
        manager->ReleaseProgram();
        return;
    }
    const int fog = material->FogRecieve.value ? manager->GetFogMode() : 0;
    const int dissolve = static_cast<int>(material->UseDissolveObj.value);
    // Read once before any program is chosen, so the caller has to bind and enable the object's
    // texture first.
    const bool textureOn = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    std::uint8_t receive[7];
    for (int i = 0; i < 7; ++i) receive[i] = material->LightRecieve.values[i] ? 1 : 0;
    // Point objects override the material's own type. Of the types below, 1 to 3 are built-in
    // shading, 5 to 7 the custom slots and 9 the point object program.
    const std::uint32_t type = pointObject ? 9u : material->ShaderType.value;

    switch (type) {
        case 0:
            manager->ReleaseProgram();
            return;
        case 1:
        case 2: {
            // Gouraud and Phong take the same uniforms, so one branch serves both; each slot has
            // its own cache, and switching between them does not mix up values.
            ShaderProgramSlot* slot = BuiltProgram(*manager, type == 1 ? SHADER_GOURAUD : SHADER_PHONG);
            if (!slot) return;
            manager->UseProgram(*slot);
            manager->SetTextureEnabled(textureOn);
            SendCachedUniform(slot->Location(ShaderUniform::fogMode), fog, slot->cache.fogMode);
            SendCachedUniform(slot->Location(ShaderUniform::dissolveMode), dissolve, slot->cache.dissolveMode);
            SetLightUniforms(lightNumber, slot->cache.lightNumber, slot->Location(ShaderUniform::lightNumber), receive,
                             slot->cache.lightRecieve, slot->Location(ShaderUniform::lightRecieve));
            return;
        }
        case 3: {
            // The outline needs a geometry stage; without one the toon shading has no outline.
            const bool outline = material->OutlineBold.value != 0.0f && glproc::SharedEntryPoints().ProgramParameteri;
            ShaderProgramSlot* slot = BuiltProgram(*manager, outline ? SHADER_OUTLINE : SHADER_CARTOON);
            if (!slot) return;
            // Culling stays enabled after the return; restoring it is left to the caller.
            if (outline) glEnable(GL_CULL_FACE);
            manager->UseProgram(*slot);
            manager->SetTextureEnabled(textureOn);
            SendCachedUniform(slot->Location(ShaderUniform::fogMode), fog, slot->cache.fogMode);
            SendCachedUniform(slot->Location(ShaderUniform::dissolveMode), dissolve, slot->cache.dissolveMode);
            SendLightsUncached(*slot, lightNumber, receive);
            // Bold values are sent each time, as the cache has no field for them.
            Gl().Uniform1f(slot->Location(ShaderUniform::edgeThreshold), material->CartoonBold.value);
            if (outline) Gl().Uniform1f(slot->Location(ShaderUniform::boldness), material->OutlineBold.value);
            // The shadow pass of a scene lit by one light without ambient.
            GLfloat ambient[4] = {0, 0, 0, 0};
            glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
            // One light with zero ambient red gives 0; two lights, or one with ambient red 0.2,
            // give 1. Only the red component is looked at.
            Gl().Uniform1i(slot->Location(ShaderUniform::shadowVolumeMode), lightNumber == 1 && ambient[0] == 0.0f ? 0 : 1);
            return;
        }
        case 4: {
            // This program gets no uniforms here, so fog, dissolve and light settings of the
            // material do not reach it.
            ShaderProgramSlot* slot = BuiltProgram(*manager, SHADER_PROJECTED_NORMAL);
            if (slot) manager->UseProgram(*slot);
            return;
        }
        case 5:
        case 6:
        case 7: {
            // Type 5 is slot 0 and type 7 slot 2. The same index selects the material's curve and
            // parameter, so the three must stay aligned.
            const int index = static_cast<int>(type) - 5;
            ShaderProgramSlot& slot = manager->Custom(index);
            if (!slot.record.built) {
                manager->ReleaseProgram();
                return;
            }
            manager->UseProgram(slot);
            // Sent directly, because SetTextureEnabled serves only some built-in programs and not
            // the custom ones.
            Gl().Uniform1i(slot.Location(ShaderUniform::textureMode), textureOn ? 1 : 0);
            Gl().Uniform1i(slot.Location(ShaderUniform::fogMode), fog);
            SendLightsUncached(slot, lightNumber, receive);
            // A material may have fewer curves than slots, or a null one. The colour is then not
            // sent, and the program keeps the one from its last use.
            if (index < static_cast<int>(material->customCurves.size()) && material->customCurves[index]) {
                Gl().Uniform4fv(slot.Location(ShaderUniform::customColor), 1,
                                material->customCurves[index]->ConstantColor.values);
            }
            Gl().Uniform1f(slot.Location(ShaderUniform::customParam), material->CustomParam[index].value);
            return;
        }
        case 8:
            return;  // whatever program is current stays
        case 9:
            // Does its own gate, colour and matrix, so the fog, dissolve and light values gathered
            // above are not used for points.
            manager->UsePointObjectUnicolor();
            return;
        default:
            // An unknown type leaves the current program in place, just as type 8 does.
            return;
    }
}

void UseScatterShader(bool fogOn, const SceneObjTexture* material, int lightNumber, const std::uint8_t receive[7],
                      float scatter, float clipThreshold, int dissolve, bool target, float aspectAngleFactor) {
    ShaderProgramSlot* slot = UseSpriteProgram(target ? SHADER_SCATTER_TGT : SHADER_SCATTER, fogOn, clipThreshold,
                                               dissolve, target, aspectAngleFactor);
    if (!slot) return;
    ShaderUniformCache& cache = slot->cache;
    SendCachedUniform(slot->Location(ShaderUniform::scatter), scatter, cache.scatter);
    // Without a material the ambient factor stays at the value last sent to this program.
    if (material) SendCachedUniform(slot->Location(ShaderUniform::factorAmb), material->ScatterAmbient.value, cache.factorAmb);
    if (target) SendModelViewProjection(slot->Location(ShaderUniform::ModelViewProjectionMatrix));
    // Lights are cached here, unlike in the toon and custom programs, so a run of objects with
    // equal light settings sends them once.
    SetLightUniforms(lightNumber, cache.lightNumber, slot->Location(ShaderUniform::lightNumber), receive,
                     cache.lightRecieve, slot->Location(ShaderUniform::lightRecieve));
}
