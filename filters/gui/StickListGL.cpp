// The sticks in OpenGL: lines, lit open cylinders and the stencil shadow tubes.
#include "filters/gui/StickListGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "core/LongTaskAbort.h"
#include "core/StatusBarText.h"
#include "filters/StickList.h"
#include "render/SceneObjTexture.h"
#include "render/gui/ParticleDrawerShared.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"

namespace {

// Sticks sent to the GL between two checks of Abort: each batch is drawn well within a
// second by the software renderer on two cores, however wide the lines.
constexpr std::int32_t kLinesPerBatch = 4096;
constexpr std::int32_t kCylindersPerBatch = 256;
constexpr std::int32_t kTubesPerBatch = 128;

void ReleaseStickProgram() {
    if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
}

// draw(from, to) for the batches of [0, count), the long-draw check before each (never
// inside glBegin/glEnd): millions of sticks take seconds, the gauge shows how far the draw
// is and Abort ends it.
template <typename Draw>
void DrawInBatches(std::int32_t count, std::int32_t batch, Draw&& draw) {
    // The last batch is cut to what remains: 10000 sticks in batches of 4096 run as 0 to 4096,
    // 4096 to 8192 and 8192 to 10000. A count of 0 neither checks nor draws.
    for (std::int32_t begin = 0; begin < count; begin += batch) {
        if (ProgressAbort(begin, count)) return;
        draw(begin, std::min(count, begin + batch));
    }
}

}  // namespace

void DrawStickListGL(StickList_cls& list, const StickFrameInput& frame, const StickDrawInput& input) {
    if (list.first.empty() || !frame.positions) return;
    // Nothing after an abort earlier in the pass (the search's, say).
    if (CheckLongTaskAbort()) return;
    list.PrepareDraw(frame, input);
    const std::int32_t n = list.Size();
    const float* positions = frame.positions;
    // An index outside the weight array weighs 0, and a weight of 0 means hidden below, so such a
    // stick is skipped without reading past the array.
    const auto weightOf = [&list](std::int32_t particle) {
        return particle >= 0 && particle < static_cast<std::int32_t>(list.particleWeight.size())
                   ? list.particleWeight[static_cast<std::size_t>(particle)]
                   : 0.0f;
    };
    // The stick `i` at draw position r, when this pass draws it (both particles shown, its
    // shift in the mask), with its particles' weights times its value.
    const auto drawn = [&](std::int32_t r, std::int32_t& i, float& product) {
        i = list.order[static_cast<std::size_t>(r)].index;
        const float wA = weightOf(list.first[static_cast<std::size_t>(i)]);
        const float wB = weightOf(list.second[static_cast<std::size_t>(i)]);
        if (wA == 0.0f || wB == 0.0f || !list.InMask(i, input.edgeMask)) return false;
        // Weights of 0.5 and 1 with a value of 0.8 give 0.4, which the callers multiply by the
        // pass's alpha to get the opacity.
        product = wA * list.value[static_cast<std::size_t>(i)] * wB;
        return true;
    };
    if (input.stickType == 0) {
        glDisable(GL_LIGHTING);
        const std::uint32_t dissolve = input.material ? input.material->UseDissolveLine.value : 0;
        if (dissolve != 0) {
            UseBasicLineShader(static_cast<int>(dissolve));
        } else {
            ReleaseStickProgram();
        }
        // Line width is global GL state, so the caller's width is read first and put back after
        // the last batch, also when the draw was aborted.
        GLfloat savedWidth = 1.0f;
        glGetFloatv(GL_LINE_WIDTH, &savedWidth);
        glLineWidth(static_cast<GLfloat>(input.lineWidth));
        // No product of non-negative factors equals -1, so the first stick drawn sets the colour.
        // The variable lives outside the batches because the GL's current colour outlasts glEnd.
        float lastF = -1.0f;
        DrawInBatches(n, kLinesPerBatch, [&](std::int32_t from, std::int32_t to) {
            glBegin(GL_LINES);
            for (std::int32_t r = from; r < to; ++r) {
                std::int32_t i = 0;
                float f = 0.0f;
                if (!drawn(r, i, f)) continue;
                if (f != lastF) {
                    glColor4f(input.diffuse[0], input.diffuse[1], input.diffuse[2], f * input.alpha);
                    lastF = f;
                }
                float end[3];
                list.SecondEnd(positions, i, end);
                glVertex3fv(positions + 3 * static_cast<std::int64_t>(list.first[static_cast<std::size_t>(i)]));
                glVertex3fv(end);
            }
            glEnd();
        });
        glLineWidth(savedWidth);
        // Without the dissolve shader the program was already released before drawing.
        if (dissolve != 0) ReleaseStickProgram();
        return;
    }

    // This branch selects no program of its own, unlike the lines above.
    glEnable(GL_LIGHTING);
    float lastG = -1.0f;
    DrawInBatches(n, kCylindersPerBatch, [&](std::int32_t from, std::int32_t to) {
        for (std::int32_t r = from; r < to; ++r) {
            std::int32_t i = 0;
            float g = 0.0f;
            if (!drawn(r, i, g)) continue;
            const float j = g * input.alpha;
            // Ambient, diffuse and specular share the stick's opacity, so the material is sent
            // again only when the product changes; neighbours with equal weights and values cost
            // no further calls.
            if (g != lastG) {
                const GLfloat ambient[4] = {input.ambient[0], input.ambient[1], input.ambient[2], j};
                const GLfloat diffuse[4] = {input.diffuse[0], input.diffuse[1], input.diffuse[2], j};
                const GLfloat specular[4] = {input.specular[0], input.specular[1], input.specular[2], j};
                glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
                glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
                glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
                lastG = g;
            }
            // Nearly invisible cylinders are left out: a product of 0.1 at alpha 0.05 gives 0.005
            // and is skipped, at alpha 0.5 it gives 0.05 and is drawn. Lines have no such limit.
            if (j < 0.01f) continue;
            const float* a = positions + 3 * static_cast<std::int64_t>(list.first[static_cast<std::size_t>(i)]);
            float b[3];
            list.SecondEnd(positions, i, b);
            float u[3], w[3];
            // u and w span the ring's plane: where the cosine is 1 and the sine 0, the normal is u
            // itself. A stick without a basis is skipped before glBegin, so no strip is left open.
            if (!StickList_cls::TubeBasis(a, b, u, w)) continue;
            glBegin(GL_QUAD_STRIP);
            // Each ring point adds one vertex at either end with the same normal. A strip of n
            // pairs has n - 1 quads, so the tube closes only if the last ring point falls on the
            // first.
            for (int k = 0; k < StickList_cls::kRingPoints; ++k) {
                const float normal[3] = {u[0] * list.ringCos[k] + w[0] * list.ringSin[k],
                                         u[1] * list.ringCos[k] + w[1] * list.ringSin[k],
                                         u[2] * list.ringCos[k] + w[2] * list.ringSin[k]};
                glNormal3fv(normal);
                glVertex3f(a[0] + input.radius * normal[0], a[1] + input.radius * normal[1],
                           a[2] + input.radius * normal[2]);
                glNormal3fv(normal);
                glVertex3f(b[0] + input.radius * normal[0], b[1] + input.radius * normal[1],
                           b[2] + input.radius * normal[2]);
            }
            glEnd();
        }
    });
}

void DrawStickShadowVolume(StickList_cls& list, const StickFrameInput& frame, const StickDrawInput& input) {
    // Sticks drawn as lines (type 0) cast no shadow, and neither do any without a material that
    // asks for it.
    if (!input.material || input.material->CastShadow.value == 0 || input.stickType == 0 || list.first.empty()) return;
    if (!frame.positions) return;
    // The tubes consist of positions only. The other arrays are switched off so that the GL does
    // not read them through pointers left by earlier drawing.
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (!UseBuiltProgram(SHADER_SHADOW_VOLUME_TRIANGLE_MESH_OPT)) ReleaseStickProgram();
    glDisable(GL_CULL_FACE);
    const float length = input.material->ShadowLength.value;
    struct ShadowPass {
        int side;
        GLenum operation;
        bool depthTest;
    };
    // The stencil changes only where the depth test passes. A pixel where just the side 0 face
    // passes ends at 1; where both sides pass, +1 and -1 leave 0.
    static constexpr ShadowPass kTwoPasses[] = {{0, GL_INCR_WRAP, true}, {1, GL_DECR, true}};
    // Together these count the faces that fail the depth test, as each side's untested pass is
    // offset by its tested one. Side 0 passing and side 1 failing gives 1 + 1 - 1 - 0 = 1; both
    // passing gives 1 + 1 - 1 - 1 = 0, both failing 1 + 0 - 1 - 0 = 0. The raising passes come
    // first because GL_DECR stops at 0.
    static constexpr ShadowPass kFourPasses[] = {
        {1, GL_INCR_WRAP, false}, {0, GL_INCR, true}, {0, GL_DECR_WRAP, false}, {1, GL_DECR, true}};
    const ShadowPass* passes = input.twoPassShadow ? kTwoPasses : kFourPasses;
    const int passCount = input.twoPassShadow ? 2 : 4;
    for (int p = 0; p < passCount; ++p) {
        // Each pass its own part of the filter's share: the percentage goes on, not back.
        const DrawProgressPart part(static_cast<float>(p) / passCount, static_cast<float>(p + 1) / passCount);
        SetShadowVolumeUniforms(length, passes[p].side);
        glStencilOp(GL_KEEP, GL_KEEP, passes[p].operation);
        // Both tables end with a depth-tested pass, so the test is on again when the loop is done.
        if (passes[p].depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        DrawStickShadowTubes(list, frame, input);
    }
    ReleaseStickProgram();
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Runs once per stencil pass and walks the sticks by their own index, not through list.order as
// the visible draw does. CastsShadowInPass decides here in place of the weights.
void DrawStickShadowTubes(StickList_cls& list, const StickFrameInput& frame, const StickDrawInput& input) {
    // Set once for all sticks, since each FillTube puts the next tube into the same storage; that
    // storage must not be reallocated during the loop. Vertices and indices are client memory, so
    // no array or element buffer may be bound here.
    glVertexPointer(3, GL_FLOAT, 0, list.tube.data());
    DrawInBatches(list.Size(), kTubesPerBatch, [&](std::int32_t from, std::int32_t to) {
        for (std::int32_t i = from; i < to; ++i) {
            if (!list.CastsShadowInPass(i, input) || !list.InMask(i, input.edgeMask)) continue;
            const float* a = frame.positions + 3 * static_cast<std::int64_t>(list.first[static_cast<std::size_t>(i)]);
            float b[3];
            list.SecondEnd(frame.positions, i, b);
            if (!list.FillTube(a, b, input.radius)) continue;
            // glDrawElements has read client memory by the time it returns, so the next stick may
            // overwrite the tube at once.
            glDrawElements(GL_TRIANGLES_ADJACENCY, StickList_cls::kTubeIndices, GL_UNSIGNED_INT,
                           list.tubeIndices.data());
        }
    });
}
