// The projection pass in GL: the set-up of one face, its stencil mask and the accumulation
// of the ensemble samples into the face targets.
#include <GL/gl.h>

#include "render/CanvasSettings.h"
#include "view/FrameBufferObject.h"
#include "view/GL20Functions.h"
#include "view/GLDrawUtil.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"
#include "viewmodel/ViewProjection.h"

void ProjectionPass::SetupFace(ViewProjection& projection, Pose& pose, unsigned face, int mode) {
    projection.tiled = false;
    // Still missing: the cube-face turns, angles and FisheyeB viewports of the non-planar
    // modes (the non-planar issue); every mode is set up as the planar one.
    projection.outputWidth = outputWidth;
    projection.outputHeight = outputHeight;
    glViewport(0, 0, projection.viewportWidth, projection.viewportHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

bool ProjectionPass::MarkFaceStencil(int face, int mode) {
    if (mode == NONPLANAR_FISHEYE && (face == 0 || face == 1)) return false;
    const int s = maskSize;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    BeginOrtho2D(s, s);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(255);
    glStencilFunc(GL_ALWAYS, 1, 255);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glColor4f(1, 1, 1, 1);
    // The part of the face no warp reads.
    int triangle[3][2] = {};
    bool draw = true;
    if (mode == NONPLANAR_FISHEYE && face == 2) {
        triangle[0][0] = 0, triangle[0][1] = 0, triangle[1][0] = s, triangle[1][1] = 0, triangle[2][0] = s,
        triangle[2][1] = s;
    } else if ((mode == NONPLANAR_FISHEYE && face == 3) || (mode == NONPLANAR_FISHEYE_B && face == 0)) {
        triangle[0][0] = 0, triangle[0][1] = 0, triangle[1][0] = s, triangle[1][1] = s, triangle[2][0] = 0,
        triangle[2][1] = s;
    } else if (mode == NONPLANAR_FISHEYE_B && face == 1) {
        triangle[0][0] = s, triangle[0][1] = 0, triangle[1][0] = s, triangle[1][1] = s, triangle[2][0] = 0,
        triangle[2][1] = s;
    } else if (mode == NONPLANAR_FISHEYE_B && face == 2) {
        triangle[0][0] = 0, triangle[0][1] = 0, triangle[1][0] = s, triangle[1][1] = 0, triangle[2][0] = s,
        triangle[2][1] = s;
    } else {
        draw = false;
    }
    if (draw) {
        glBegin(GL_TRIANGLES);
        for (const auto& corner : triangle) glVertex2i(corner[0], corner[1]);
        glEnd();
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    EndOrtho2D();
    glPopAttrib();
    return true;
}

void ProjectionPass::AccumulateEnsembleSample(int face, bool accumulate, bool linear, int sample, int count) {
    glDisable(GL_STENCIL_TEST);
    FrameBufferObject::Unbind();
    if (!accumulate || face < 0 || face >= 6 || !faceTargets[face] || !ensembleTargets[face]) return;
    faceTargets[face]->Bind(sample == 0, false);
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    glEnable(GL_BLEND);
    if (gl.BlendFuncSeparate) {
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    glColor4f(1, 1, 1, 1.0f / static_cast<float>(count > 0 ? count : 1));
    UseBaseColorShader();
    const float white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    ShaderProgramSlot* base = TheShaderCtrl ? TheShaderCtrl->Program(SHADER_BASE_COLOR) : nullptr;
    const bool programCurrent = TheShaderCtrl && TheShaderCtrl->currentProgram != 0 && base;
    if (linear && programCurrent) SharedGL20EntryPoints().Uniform4f(base->Location(ShaderUniform::gamma), 2.2f, 2.2f, 2.2f, 2.2f);
    if (TheShaderCtrl) TheShaderCtrl->SetTextureEnabled(true);
    // Blending as set above: opaque keeps the caller's state.
    DrawTextureNameQuad2D(ensembleTargets[face]->ColorTexture(), faceSize, faceSize, faceSize, faceSize, 0, 0, true);
    if (programCurrent) {
        SharedGL20EntryPoints().Uniform4f(base->Location(ShaderUniform::gamma), 0, 0, 0, 0);
        UnbindShaderProgram();
        TheShaderCtrl->currentProgram = 0;
    }
    FrameBufferObject::Unbind();
}

void ProjectionPass::ReleaseGLObjects() {
    for (int i = 0; i < 6; ++i) {
        FrameBufferObject::Delete(faceTargets[i]);
        FrameBufferObject::Delete(ensembleTargets[i]);
        faceTargets[i] = ensembleTargets[i] = nullptr;
    }
}
