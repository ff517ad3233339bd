/*
 * Counts shadow volumes in the stencil buffer, with particles sent as GL points, and then paints
 * the shadow colour through the result. DrawBatch passes positions and signed radii to the program
 * in use and flips the signs between its passes; DrawEyeInside sends one point with its radius as
 * a constant attribute. Neither selects a program or enables the stencil test, so the caller does
 * both first. DrawShadowDarkening comes after the counting, once the caller has set a stencil
 * function that picks the shadowed pixels.
 */
#include "view/ShadowVolumeGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <numeric>
#include <vector>

#include "render/ColorCurve.h"
#include "render/ShadowSettings.h"
#include "view/GL20Functions.h"

namespace {

// 0, 1, 2, ... for one batch.
const std::vector<GLuint>& BatchIndices() {
    static const std::vector<GLuint> indices = [] {
        std::vector<GLuint> list(ShadowVolumeBatch::kCapacity);
        std::iota(list.begin(), list.end(), 0u);
        return list;
    }();
    return indices;
}

// The "side" attribute of the program in use, or -1.
GLint SideAttribute() {
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    if (!gl.GetAttribLocation) return -1;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // GL itself answers -1 when the linked program has no active attribute of this name; the
    // callers then still draw, but without sending a radius.
    return program != 0 ? gl.GetAttribLocation(static_cast<GLuint>(program), "side") : -1;
}

void Negate(float* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = -values[i];
}

void SetDepthTest(bool on) {
    if (on) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

}  // namespace

// The count may not exceed ShadowVolumeBatch::kCapacity, the length of the shared index list. GL
// reads these client arrays at each draw call, not when the pointers are set, so Negate between
// two draws takes effect without setting them again; this needs GL_ARRAY_BUFFER and
// GL_ELEMENT_ARRAY_BUFFER unbound. The radii return with the signs they came with. A single draw
// uses the caller's stencil operation.
void ShadowVolumeGL::DrawBatch(float* positions, float* radii, int count, bool singleDraw, bool fast) {
    if (count <= 0) return;
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    const GLint side = SideAttribute();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    if (side >= 0) {
        gl.EnableVertexAttribArray(static_cast<GLuint>(side));
        gl.VertexAttribPointer(static_cast<GLuint>(side), 1, GL_FLOAT, GL_FALSE, 0, radii);
    }
    auto draw = [&] {
        glDrawElements(GL_POINTS, count, GL_UNSIGNED_INT, BatchIndices().data());
        ++batchDraws;
    };
    if (singleDraw) {
        draw();
    } else if (fast) {
        // Wrapping makes the order of counting harmless: in an 8-bit buffer a decrement takes 0 to
        // 255 and a later increment brings it back to 0.
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        draw();
        Negate(radii, count);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
        draw();
        Negate(radii, count);
    } else {
        const GLboolean depthWas = glIsEnabled(GL_DEPTH_TEST);
        // GL_INCR stops at the maximum and GL_DECR at 0, so the increments of a batch come first.
        // With the depth test off a fragment counts as passing, so a negative-radius surface
        // behind the scene gets +1 and no -1, while one in front gets both and nets 0. A
        // positive-radius surface behind the scene nets -1.
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        SetDepthTest(false);
        Negate(radii, count);
        draw();
        SetDepthTest(true);
        Negate(radii, count);
        draw();
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        SetDepthTest(false);
        draw();
        SetDepthTest(true);
        Negate(radii, count);
        draw();
        Negate(radii, count);
        SetDepthTest(depthWas == GL_TRUE);
    }
    if (side >= 0) gl.DisableVertexAttribArray(static_cast<GLuint>(side));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void ShadowVolumeGL::DrawEyeInside(const float position[3], float radius) {
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    const GLint side = SideAttribute();
    const GLboolean depthWas = glIsEnabled(GL_DEPTH_TEST);
    const struct {
        GLenum op;
        bool depth;
        float sign;
    } steps[4] = {{GL_INCR, false, -1.0f}, {GL_INCR, true, 1.0f}, {GL_DECR, false, -1.0f}, {GL_DECR, true, 1.0f}};
    for (const auto& step : steps) {
        glStencilOp(GL_KEEP, GL_KEEP, step.op);
        SetDepthTest(step.depth);
        // A constant attribute value, used because no array is enabled here; it must be set before
        // glVertex3fv, which emits the point with the value current at that moment.
        if (side >= 0 && gl.VertexAttrib1f) gl.VertexAttrib1f(static_cast<GLuint>(side), step.sign * radius);
        glBegin(GL_POINTS);
        glVertex3fv(position);
        glEnd();
        ++singleDraws;
    }
    SetDepthTest(depthWas == GL_TRUE);
}

void DrawShadowDarkening() {
    // The stencil alone decides: a rectangle at mid depth would lose to nearer geometry.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (const auto useProgram = SharedGL20EntryPoints().UseProgram) useProgram(0);
    glDisable(GL_LIGHTING);
    const float* c = ShadowColor ? ShadowColor->ConstantColor.values : nullptr;
    // Lighting is off by now, since it would replace this colour. Without a ShadowColor curve the
    // paint is black. The attribute push covers the enables alone, so this colour stays current
    // afterwards.
    glColor4f(c ? c[0] : 0.0f, c ? c[1] : 0.0f, c ? c[2] : 0.0f, 1.0f);
    glRectf(0, 0, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
