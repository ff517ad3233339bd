#include "view/ManipulatorState.h"

#include <GL/glu.h>

#include "params/ParamGroup.h"
#include "scene/SceneObj.h"
#include "view/FrameBufferObject.h"
#include "viewmodel/ViewProjection.h"

ManipulatorState TheManipulatorState;
PickState ThePickState;

namespace {

void CurrentValues(ParamGroup_cls& group, double out[3]) {
    for (int i = 0; i < 3 && i < static_cast<int>(group.tracks.size()); ++i) {
        out[i] = group.tracks[static_cast<std::size_t>(i)].Evaluate(-1, -1);
    }
}

}  // namespace

void SetManipulatorTarget(SceneObj_cls* object) {
    ManipulatorState& state = TheManipulatorState;
    state.target = object;
    if (!object) return;
    CurrentValues(*object->translateGroup, state.translation);
    CurrentValues(*object->rotationGroup, state.rotation);
    CurrentValues(*object->scaleGroup, state.startScale);
    for (int i = 0; i < 3; ++i) {
        state.startTranslation[i] = state.translation[i];
        state.scaleFactors[i] = 1;
        state.rotationChange[i] = 0;
    }
    gluProject(state.translation[0], state.translation[1], state.translation[2], state.modelview, state.projection,
               state.viewport, &state.targetWindowPosition[0], &state.targetWindowPosition[1],
               &state.targetWindowPosition[2]);
}

void PickState::ReleaseGLObjects() {
    FrameBufferObject::Delete(frameBuffer);
    frameBuffer = nullptr;
}

void BeginPick(PickState& state, float u, float v, double aspect, const ViewProjection& eyeProjection,
               const Pose& camera) {
    state.active = true;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    if (!state.frameBuffer) {
        state.frameBuffer = new FrameBufferObject(state.frameBufferEdge, state.frameBufferEdge);
        state.frameBuffer->Make(true, false);
        glDisable(GL_TEXTURE_2D);
    }
    state.frameBuffer->Bind(true, false);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double vw = viewport[2], vh = viewport[3];
    double x, y;
    if (eyeProjection.perspective) {
        x = vw * (u - 0.5) * (aspect >= 1 ? aspect : 1.0) + vw / 2;
        y = vh * (0.5 - v) / (aspect >= 1 ? 1.0 : aspect) + vh / 2;
    } else {
        x = vw * (u - 0.5) + vw / 2;
        y = vh * (0.5 - v) / aspect + vh / 2;
    }
    state.pickPoint[0] = static_cast<float>(x);
    state.pickPoint[1] = static_cast<float>(y);
    gluPickMatrix(x, y, vw / 25, vh / 25, viewport);

    ViewProjection projection = eyeProjection;
    projection.viewportWidth = projection.outputWidth = state.frameBufferEdge;
    projection.viewportHeight = projection.outputHeight = state.frameBufferEdge;
    projection.Apply(camera, true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera.LoadViewMatrix();

    glSelectBuffer(PickState::kBufferSize, state.buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
}

void EndPick(PickState& state) {
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<std::vector<GLuint>> hits;
    // A negative count is an overflow: no hit is trusted.
    std::size_t at = 0;
    for (GLint i = 0; i < count && at < PickState::kBufferSize; ++i) {
        const GLuint names = state.buffer[at];
        at += 3;  // name count, minimum and maximum depth
        std::vector<GLuint> hit;
        for (GLuint n = 0; n < names && at < PickState::kBufferSize; ++n) hit.push_back(state.buffer[at++]);
        hits.push_back(hit);
    }
    state.hits = hits;
    FrameBufferObject::Unbind();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    state.active = false;
}
