// The sticks in OpenGL: lines, lit open cylinders and the stencil shadow tubes.
#include "filters/gui/StickListGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "filters/StickList.h"
#include "render/SceneObjTexture.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"

namespace {

// Sticks drawn between two polls of Abort.
constexpr std::int32_t kSticksPerPoll = 16384;

void ReleaseStickProgram() {
    if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
}

}  // namespace

void DrawStickListGL(StickList_cls& list, const StickFrameInput& frame, const StickDrawInput& input) {
    if (list.first.empty() || !frame.positions) return;
    // Millions of sticks take seconds: the gauge shows how far the draw is, and Abort ends it.
    StickPassProgress progress;
    if (progress.Step(0, list.Size())) return;
    list.PrepareDraw(frame, input);
    const std::int32_t n = list.Size();
    const float* positions = frame.positions;
    const auto weightOf = [&list](std::int32_t particle) {
        return particle >= 0 && particle < static_cast<std::int32_t>(list.particleWeight.size())
                   ? list.particleWeight[static_cast<std::size_t>(particle)]
                   : 0.0f;
    };
    if (input.stickType == 0) {
        glDisable(GL_LIGHTING);
        const std::uint32_t dissolve = input.material ? input.material->UseDissolveLine.value : 0;
        if (dissolve != 0) {
            UseBasicLineShader(static_cast<int>(dissolve));
        } else {
            ReleaseStickProgram();
        }
        GLfloat savedWidth = 1.0f;
        glGetFloatv(GL_LINE_WIDTH, &savedWidth);
        glLineWidth(static_cast<GLfloat>(input.lineWidth));
        glBegin(GL_LINES);
        bool open = true;
        float lastF = -1.0f;
        for (std::int32_t r = 0; r < n; ++r) {
            if (r % kSticksPerPoll == 0 && r > 0) {
                // The poll refreshes the status bar: no window work inside glBegin/glEnd.
                glEnd();
                open = !progress.Step(r, n);
                if (!open) break;
                glBegin(GL_LINES);
            }
            const std::int32_t i = list.order[static_cast<std::size_t>(r)].index;
            const float wA = weightOf(list.first[static_cast<std::size_t>(i)]);
            const float wB = weightOf(list.second[static_cast<std::size_t>(i)]);
            if (wA == 0.0f || wB == 0.0f || !list.InMask(i, input.edgeMask)) continue;
            const float f = wA * list.value[static_cast<std::size_t>(i)] * wB;
            if (f != lastF) {
                glColor4f(input.diffuse[0], input.diffuse[1], input.diffuse[2], f * input.alpha);
                lastF = f;
            }
            float end[3];
            list.SecondEnd(positions, i, end);
            glVertex3fv(positions + 3 * static_cast<std::int64_t>(list.first[static_cast<std::size_t>(i)]));
            glVertex3fv(end);
        }
        if (open) glEnd();
        glLineWidth(savedWidth);
        if (dissolve != 0) ReleaseStickProgram();
        return;
    }

    glEnable(GL_LIGHTING);
    float lastG = -1.0f;
    for (std::int32_t r = 0; r < n; ++r) {
        if (r % kSticksPerPoll == 0 && r > 0 && progress.Step(r, n)) break;
        const std::int32_t i = list.order[static_cast<std::size_t>(r)].index;
        const float wA = weightOf(list.first[static_cast<std::size_t>(i)]);
        const float wB = weightOf(list.second[static_cast<std::size_t>(i)]);
        if (wA == 0.0f || wB == 0.0f || !list.InMask(i, input.edgeMask)) continue;
        const float g = wA * list.value[static_cast<std::size_t>(i)] * wB;
        const float j = g * input.alpha;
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
        if (j < 0.01f) continue;
        const float* a = positions + 3 * static_cast<std::int64_t>(list.first[static_cast<std::size_t>(i)]);
        float b[3];
        list.SecondEnd(positions, i, b);
        float u[3], w[3];
        if (!StickList_cls::TubeBasis(a, b, u, w)) continue;
        glBegin(GL_QUAD_STRIP);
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
}

void DrawStickShadowVolume(StickList_cls& list, const StickFrameInput& frame, const StickDrawInput& input) {
    if (!input.material || input.material->CastShadow.value == 0 || input.stickType == 0 || list.first.empty()) return;
    if (!frame.positions) return;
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
    static constexpr ShadowPass kTwoPasses[] = {{0, GL_INCR_WRAP, true}, {1, GL_DECR, true}};
    static constexpr ShadowPass kFourPasses[] = {
        {1, GL_INCR_WRAP, false}, {0, GL_INCR, true}, {0, GL_DECR_WRAP, false}, {1, GL_DECR, true}};
    const ShadowPass* passes = input.twoPassShadow ? kTwoPasses : kFourPasses;
    const int passCount = input.twoPassShadow ? 2 : 4;
    for (int p = 0; p < passCount; ++p) {
        SetShadowVolumeUniforms(length, passes[p].side);
        glStencilOp(GL_KEEP, GL_KEEP, passes[p].operation);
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

void DrawStickShadowTubes(StickList_cls& list, const StickFrameInput& frame, const StickDrawInput& input) {
    const std::int32_t n = list.Size();
    StickPassProgress progress;
    glVertexPointer(3, GL_FLOAT, 0, list.tube.data());
    for (std::int32_t i = 0; i < n; ++i) {
        if (i % kSticksPerPoll == 0 && progress.Step(i, n)) break;
        if (!list.CastsShadowInPass(i, input) || !list.InMask(i, input.edgeMask)) continue;
        const float* a = frame.positions + 3 * static_cast<std::int64_t>(list.first[static_cast<std::size_t>(i)]);
        float b[3];
        list.SecondEnd(frame.positions, i, b);
        if (!list.FillTube(a, b, input.radius)) continue;
        glDrawElements(GL_TRIANGLES_ADJACENCY, StickList_cls::kTubeIndices, GL_UNSIGNED_INT, list.tubeIndices.data());
    }
}
