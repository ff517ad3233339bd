/*
 * Turns mouse drags into a new translation, scale factors or rotation change for one object, and
 * finds what lies under the mouse with OpenGL selection. The drag half works on the shared
 * TheManipulatorState: SetManipulatorTarget fills it from the object's parameter groups,
 * ManipulatorSet::Drag changes it step by step, and ReadManipulatorDrag copies the move and turn
 * out while the drag lasts. Drag relies on the matrices and viewport stored there. BeginPick and
 * EndPick enclose the drawing of named objects and must be called as a pair, since one pushes the
 * matrices the other pops.
 */
#include "view/ManipulatorState.h"

#include <GL/glu.h>

#include <cmath>

#include "params/ParamGroup.h"
#include "scene/SceneObj.h"
#include "scene/SceneObjLiveDrag.h"
#include "view/FrameBufferObject.h"
#include "view/ViewState.h"
#include "viewmodel/ViewProjection.h"

ManipulatorState TheManipulatorState;
PickState ThePickState;

namespace {

// Normalised distances below this are the centre itself: far below a pixel, far above the
// rounding of the centre's projection.
constexpr double kOnCentre = 1e-6;

// Evaluates at most three tracks; a group with fewer leaves the remaining entries of out as they
// were.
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

bool ReadManipulatorDrag(const SceneObj_cls* object, SceneObjLiveDrag& drag) {
    const ManipulatorState& state = TheManipulatorState;
    if (!object || state.target != object || !state.dragging) return false;
    for (int i = 0; i < 3; ++i) {
        drag.translation[i] = state.translation[i];
        drag.rotationChange[i] = state.rotationChange[i];
    }
    return true;
}

void WindowToNormalized(const double window[2], const int viewport[4], double aspect, double centre[2]) {
    const double w = viewport[2] > 0 ? viewport[2] : 1;
    const double h = viewport[3] > 0 ? viewport[3] : 1;
    centre[0] = 2 * (window[0] - viewport[0]) / w - 1;
    centre[1] = 2 * (window[1] - viewport[1]) / h - 1;
    // A square face shown in a window of another shape covers its longer side; a picture
    // drawn straight into the window has the window's shape.
    if (viewport[2] != viewport[3] || !(aspect > 0)) return;
    // Example: in a 512 x 512 viewport the point (256, 384) gives (0, 0.5); with aspect 2 the y
    // becomes 1, the window's top edge. With aspect 0.5 the x is doubled instead.
    if (aspect >= 1) {
        centre[1] *= aspect;
    } else {
        centre[0] /= aspect;
    }
}

bool ManipulatorSet::Drag(const Pose& pose, bool facing) {
    ManipulatorState& state = TheManipulatorState;
    if (!state.target || !dragMotion.points) return false;
    // The first step reads the object's values afresh, so startTranslation and the factors belong
    // to this drag. The flag in the shared state is the one ReadManipulatorDrag tests.
    if (!dragging) {
        SetManipulatorTarget(state.target);
        dragging = true;
        state.dragging = true;
    }
    double window[3] = {0, 0, 0};
    gluProject(state.translation[0], state.translation[1], state.translation[2], state.modelview, state.projection,
               state.viewport, &window[0], &window[1], &window[2]);
    double centre[2];
    WindowToNormalized(window, state.viewport, dragMotion.aspect, centre);

    const float* p = dragMotion.points;
    const double dx = p[2] - p[0];
    const double dy = p[3] - p[1];
    const int axis = DragAxisLock;
    if (ManipulatorMode == 0) {
        const double* direction = pose.orientation.direction;
        const double* up = pose.orientation.up;
        const double right[3] = {direction[1] * up[2] - direction[2] * up[1], direction[2] * up[0] - direction[0] * up[2],
                                 direction[0] * up[1] - direction[1] * up[0]};
        double depth = 0;
        for (int i = 0; i < 3; ++i) depth += (state.translation[i] - pose.position[i]) * direction[i];
        depth = std::fabs(depth);
        for (int i = 0; i < 3; ++i) {
            // Adds this step's mouse motion, scaled by the depth because the same motion on screen
            // spans more of the scene farther away. At depth 10 and aspect 2, a dx of 0.1 moves
            // 0.3 * 10 * 0.1 * 2 = 0.6 along right.
            state.translation[i] += 0.3 * depth * (dx * dragMotion.aspect * right[i] + dy * up[i]);
        }
        if (axis >= 0 && axis < 3) {
            for (int i = 0; i < 3; ++i) {
                if (i != axis) state.translation[i] = state.startTranslation[i];
            }
        }
    } else if (ManipulatorMode == 1) {
        const double pressDistance = std::hypot(p[4] - centre[0], p[5] - centre[1]);
        // A press on the centre has no distance to scale by.
        if (!(pressDistance > kOnCentre)) return true;
        // Measured from the press and assigned, not accumulated, so steps do not compound: pressed
        // 0.2 from the centre and now 0.5 away, the factor is 2.5.
        const double factor = std::hypot(p[2] - centre[0], p[3] - centre[1]) / pressDistance;
        for (int i = 0; i < 3; ++i) {
            if (axis < 0 || axis > 2 || axis == i) state.scaleFactors[i] = factor;
        }
    } else if (ManipulatorMode == 2) {
        const double rx = p[2] - centre[0];
        const double ry = p[3] - centre[1];
        const double squared = rx * rx + ry * ry;
        // On the centre the turn has no direction.
        if (!(squared > kOnCentre * kOnCentre)) return true;
        // Cross product of arm and step over the squared arm length, about the angle in radians
        // for a small step; clockwise is positive. An arm (1, 0) with dy 0.1 gives -0.1, so
        // rotationChange falls by 7.5, or grows by 7.5 when facing is set.
        double turn = (ry * dx - rx * dy) / squared;
        if (facing) turn = -turn;
        const int turned = axis >= 0 && axis < 3 ? axis : 2;
        state.rotationChange[turned] += 75 * turn;
    }
    return true;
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
    // The shorter side of a perspective view fills the viewport and the longer is stretched past
    // it; otherwise the width fills it. With a 512 viewport and aspect 2, u = 0.6 gives x = 512 *
    // 0.1 * 2 + 256 = 358.4. The sign of v flips because window y runs upward.
    if (eyeProjection.perspective) {
        x = vw * (u - 0.5) * (aspect >= 1 ? aspect : 1.0) + vw / 2;
        y = vh * (0.5 - v) / (aspect >= 1 ? 1.0 : aspect) + vh / 2;
    } else {
        x = vw * (u - 0.5) + vw / 2;
        y = vh * (0.5 - v) / aspect + vh / 2;
    }
    state.pickPoint[0] = static_cast<float>(x);
    state.pickPoint[1] = static_cast<float>(y);
    // Goes into the matrix before the projection, as selection needs; it narrows the volume to
    // 1/25 of the viewport each way, 20.48 pixels of 512, around the point.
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
    // Records vary in length: 1, min, max, 7 followed by 2, min, max, 3, 5 gives the hits {7} and
    // {3, 5} and moves at by 4, then by 5. A record without names still adds an empty hit.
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
