/*
 * Holds GL helpers for drawing particles: radius and mesh lookups, attribute arrays, sphere lists
 * and point sprites drawn with two programs. For the sprites, PrepareSpritePoints records the
 * current program and view, DrawSpriteRuns sorts each sprite into a form and draws neighbours of
 * equal form together, and FinishSpriteRuns puts the program and point states back. They share one
 * SpritePointForms, and a batch stays open over several draw calls until it is finished.
 */
#include "render/gui/ParticleDrawerShared.h"

#include <algorithm>

#include "render/GLAttribute.h"
#include "render/ParticleGeometry.h"
#include "viewmodel/Pose.h"
#include "view/GL20Functions.h"
#include "view/GLMesh.h"
#include "view/ShaderCtrl.h"

void LeaveProgram() {
    if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
}

float RadiusFactorOf(const GLAttribute_cls& a) {
    return a.RadiusType.value == 1 ? a.RadiusFactorForConst.value : a.RadiusFactor.value;
}

int ObjectGridSide(const GLAttribute_cls& attribute) {
    if (!attribute.UsesMeshGrid() || !GLAttribute_cls::objectMeshes) return 1;
    return GLAttribute_cls::objectMeshes->GridSide(attribute.ObjectIndex.value);
}

// A negative location, which GL reports for an attribute the program does not use, is ignored, as
// is an entry point that was not loaded.
void EnableAttributeArray(int location, bool on) {
    if (location < 0) return;
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    if (on && gl.EnableVertexAttribArray) gl.EnableVertexAttribArray(static_cast<GLuint>(location));
    if (!on && gl.DisableVertexAttribArray) gl.DisableVertexAttribArray(static_cast<GLuint>(location));
}

// Quality above 2 counts as 2, so level runs from 1 to 3. Textured spheres use cache keys 4, 8 and
// 12 and plain ones 25, 26 and 27, so the two kinds never share a list.
GLuint SphereList(std::uint32_t quality, bool textured) {
    const int level = 1 + static_cast<int>(std::min<std::uint32_t>(quality, 2));
    return TheIcosphereCache().List(textured ? 4 * level : 24 + level);
}

void PrepareSpritePoints(SpritePointForms& forms, bool facing, bool allowed, bool atlas) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    FinishSpriteRuns(forms);
    forms.strip = static_cast<GLuint>(program);
    // Zero means that no point program is available. Each early return below leaves it so, and
    // DrawSpriteRuns then draws everything with the current program.
    forms.point = 0;
    forms.points = forms.squares = 0;
    if (!allowed || forms.strip == 0 || TheShaderCtrl == nullptr) return;
    GLint maxPlanes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &maxPlanes);
    for (GLint k = 0; k < maxPlanes; ++k) {
        // GL clips a point as a whole by its centre but cuts triangles along the plane, so with a
        // clip plane enabled the two forms would differ at the cut.
        if (glIsEnabled(static_cast<GLenum>(GL_CLIP_PLANE0 + k))) return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat range[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const bool colourArray = glIsEnabled(GL_COLOR_ARRAY);
    if (!colourArray) glGetFloatv(GL_CURRENT_COLOR, colour);
    forms.point = TheShaderCtrl->PrepareSpritePointForm(forms.strip, viewport, atlas, colourArray ? nullptr : colour);
    if (forms.point == 0) return;
    SpritePointView& view = forms.view;
    // The matrices are copied here, so a later change of view, projection or viewport needs
    // another call before the next draw, or sprites are classified by the old view.
    glGetFloatv(GL_MODELVIEW_MATRIX, view.clip);
    glGetFloatv(GL_PROJECTION_MATRIX, view.projection);
    MultMatrix4f(view.projection, view.clip);  // clip = projection x modelview
    view.halfViewport[0] = 0.5f * static_cast<float>(viewport[2]);
    view.halfViewport[1] = 0.5f * static_cast<float>(viewport[3]);
    view.maxPointSide = range[1];
    view.facing = facing;
}

// Keeps the sprites in their given order, which is why programs may switch several times. With
// forms strip, strip, hidden, point, point, point it draws 2 from index 0, skips index 2, switches
// program and draws 3 from index 3; squares grows by 2 and points by 3.
void DrawSpriteRuns(SpritePointForms& forms, std::int32_t count, const float* positions, const float* sizes,
                    const float* rights) {
    if (count <= 0) return;
    if (forms.point == 0) {
        glDrawArrays(GL_POINTS, 0, count);
        forms.squares += count;
        return;
    }
    forms.spriteForm.resize(static_cast<std::size_t>(count));
    ClassifySpritePoints(forms.view, count, positions, sizes, rights, forms.spriteForm.data());
    // States are saved only when a batch opens; saving them again on a later call would record the
    // changed values as the ones to restore.
    if (!forms.running) {
        // Points take their side from the program, unsmoothed, and are plain points (the
        // programs read the window position, not the point coordinate). The strips'
        // triangles are not touched by these states.
        forms.smooth = glIsEnabled(GL_POINT_SMOOTH);
        forms.programSize = glIsEnabled(GL_VERTEX_PROGRAM_POINT_SIZE);
        forms.sprite = glIsEnabled(GL_POINT_SPRITE);
        if (forms.smooth) glDisable(GL_POINT_SMOOTH);
        if (!forms.programSize) glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
        if (forms.sprite) glDisable(GL_POINT_SPRITE);
        forms.current = forms.strip;
        forms.running = true;
    }
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    for (std::int32_t first = 0; first < count;) {
        const std::uint8_t form = forms.spriteForm[static_cast<std::size_t>(first)];
        std::int32_t end = first + 1;
        while (end < count && forms.spriteForm[static_cast<std::size_t>(end)] == form) ++end;
        // Hidden sprites leave the program alone, so equal runs on both sides of them need no
        // switch.
        if (form == kSpriteHidden) {
            first = end;
            continue;
        }
        const GLuint wanted = form == kSpritePoint ? forms.point : forms.strip;
        if (wanted != forms.current) {
            gl.UseProgram(wanted);
            forms.current = wanted;
        }
        glDrawArrays(GL_POINTS, first, end - first);
        (form == kSpritePoint ? forms.points : forms.squares) += end - first;
        first = end;
    }
}

// Does nothing when no batch is open, so repeated calls are harmless. It must run before other
// drawing that relies on the strip program or the caller's point states.
void FinishSpriteRuns(SpritePointForms& forms) {
    if (!forms.running) return;
    if (forms.current != forms.strip) SharedGL20EntryPoints().UseProgram(forms.strip);
    if (forms.smooth) glEnable(GL_POINT_SMOOTH);
    if (!forms.programSize) glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    if (forms.sprite) glEnable(GL_POINT_SPRITE);
    forms.running = false;
}
