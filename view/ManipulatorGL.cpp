// The manipulators' handles and rings, and a view's manipulator pass. Drawn in the face
// pass's camera; the pick pass draws the same with names (0, then the axis).
#include <GL/glu.h>

#include <cmath>

#include "render/CanvasSettings.h"
#include "view/GLDrawUtil.h"
#include "view/ManipulatorState.h"
#include "view/ViewState.h"
#include "viewmodel/Pose.h"

namespace {

constexpr float kAxisColors[3][3] = {{1, 0, 0}, {0.2f, 1, 0.2f}, {0.2f, 0.2f, 1}};

void AxisColor(int axis) { glColor3fv(kAxisColors[axis]); }

// The line through the origin from -10 to 10 along the axis.
void AxisLine(int axis) {
    double from[3] = {0, 0, 0}, to[3] = {0, 0, 0};
    from[axis] = -10;
    to[axis] = 10;
    glBegin(GL_LINES);
    glVertex3dv(from);
    glVertex3dv(to);
    glEnd();
}

void SolidBox(double centerX, double half) {
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    double corners[8][3];
    for (int i = 0; i < 8; ++i) {
        corners[i][0] = centerX + ((i & 4) ? half : -half);
        corners[i][1] = (i & 2) ? half : -half;
        corners[i][2] = (i & 1) ? half : -half;
    }
    glBegin(GL_QUADS);
    for (const auto& face : kFaces) {
        for (int corner : face) glVertex3dv(corners[corner]);
    }
    glEnd();
}

// One handle along +x: an arrow head (kind 0) or a box (kind 1) at `length`, and its stem.
void DrawAxisHandle(double length, int kind) {
    if (length == 0) return;
    const double c = length > 0 ? length - 0.6 : length + 0.6;
    if (kind == 0) {
        glBegin(GL_TRIANGLE_FAN);
        glVertex3d(length, 0, 0);
        for (int k = 0; k <= 8; ++k) {
            const double t = k * 3.14159 / 4;
            glVertex3d(c, -0.1 * std::sin(t), -0.1 * std::cos(t));
        }
        glEnd();
    } else if (kind == 1) {
        SolidBox(length, 0.2);
    }
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    glVertex3d(length, 0, 0);
    glEnd();
}

// A ring of 24 points about the axis (0 x, 1 y, 2 z) through the centre.
void DrawAxisRing(int axis, const double centre[3], double radius) {
    static const double kPlanes[3][2][3] = {
        {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}};
    const double(*plane)[3] = kPlanes[axis];
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k < 24; ++k) {
        const double t = k * 15 * 3.14159 / 180;
        double point[3];
        for (int i = 0; i < 3; ++i) point[i] = centre[i] + radius * (std::cos(t) * plane[0][i] + std::sin(t) * plane[1][i]);
        glVertex3dv(point);
    }
    glEnd();
}

// A rotation handle: a stem from the origin to the unit point of the axis and the ring
// about the axis there, under the axis's pick name.
void RingHandle(int axis) {
    double tip[3] = {0, 0, 0};
    tip[axis] = 1;
    glPushName(static_cast<GLuint>(axis));
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    glVertex3dv(tip);
    glEnd();
    DrawAxisRing(axis, tip, 0.5);
    glPopName();
}

}  // namespace

void Manipulator::Draw(const Pose& target, int axis, const double* angles) {
    if (kind == 2) {
        DrawRotation(target, angles, axis);
        return;
    }
    glPushMatrix();
    glTranslated(target.position[0], target.position[1], target.position[2]);
    const double depth = EyeDepthOfOrigin();
    if (angles) {
        glRotated(angles[2], 0, 0, 1);
        glRotated(angles[1], 0, 1, 0);
        glRotated(angles[0], 1, 0, 0);
    }
    const double size = -depth * 0.025;
    glScaled(size, size, size);

    glPushName(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPushName(0);
    AxisColor(0);
    DrawAxisHandle(2 * axisLength[0], kind);
    glPopName();
    glPushName(1);
    glRotated(90, 0, 0, 1);
    AxisColor(1);
    DrawAxisHandle(2 * axisLength[1], kind);
    glRotated(-90, 0, 0, 1);
    glPopName();
    glPushName(2);
    glRotated(-90, 0, 1, 0);
    AxisColor(2);
    DrawAxisHandle(2 * axisLength[2], kind);
    glRotated(90, 0, 1, 0);
    glPopName();
    glPopName();

    if (axis >= 0 && axis < 3) {
        AxisColor(axis);
        AxisLine(axis);
    }
    glPopMatrix();
}

void Manipulator::DrawRotation(const Pose& target, const double* angles, int axis) {
    static const double kOrigin[3] = {0, 0, 0};
    static const double kUnit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    glPushMatrix();
    glTranslated(target.position[0], target.position[1], target.position[2]);
    const double size = -EyeDepthOfOrigin() * 0.05;
    glScaled(size, size, size);
    glPushName(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);

    // z first, then y turned by the z angle, then x turned by the y angle as well; the
    // chosen axis (none counts as z) gets its line and the facing test.
    for (int ring = 2; ring >= 0; --ring) {
        AxisColor(ring);
        if (angles && ring == 1) glRotated(angles[2], 0, 0, 1);
        if (angles && ring == 0) glRotated(angles[1], 0, 1, 0);
        if (axis == ring || (ring == 2 && axis == -1)) {
            AxisLine(ring);
            TestAxisFacing(kOrigin, kUnit[ring]);
        }
        RingHandle(ring);
    }

    glPopName();
    glPopMatrix();
}

void Manipulator::TestAxisFacing(const double p0[3], const double p1[3]) {
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double w0[3], w1[3];
    gluProject(p0[0], p0[1], p0[2], modelview, projection, viewport, &w0[0], &w0[1], &w0[2]);
    gluProject(p1[0], p1[1], p1[2], modelview, projection, viewport, &w1[0], &w1[1], &w1[2]);
    facing = w0[2] > w1[2];
}

void ManipulatorSet::Draw(int width, int height) {
    const ManipulatorState& state = TheManipulatorState;
    Pose pose;
    for (int i = 0; i < 3; ++i) pose.position[i] = state.translation[i];
    const int axis = DragAxisLock;
    if (ManipulatorMode == 0) {
        if (manipulators[0]) manipulators[0]->Draw(pose, axis, nullptr);
        return;
    }
    double angles[3];
    for (int i = 0; i < 3; ++i) angles[i] = state.rotation[i] + state.rotationChange[i];
    if (ManipulatorMode == 2 && manipulators[2]) manipulators[2]->Draw(pose, axis == -1 ? 2 : axis, angles);
    if (ManipulatorMode == 1 && manipulators[1]) manipulators[1]->Draw(pose, axis, angles);

    if (!dragging || !dragMotion.points) return;
    // The mouse point in the picture's pixels: the inverse of the normalisation the drag's
    // centre uses.
    double mouse[2] = {dragMotion.currentX, dragMotion.currentY};
    const double aspect = dragMotion.aspect;
    if (width == height && aspect > 0) {
        if (aspect >= 1) {
            mouse[1] /= aspect;
        } else {
            mouse[0] *= aspect;
        }
    }
    BeginOrtho2D(width, height);
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xF0F0);
    if (axis == 0) {
        glColor3f(1, 0.3f, 0.3f);
    } else if (axis == 1 || axis == 2) {
        AxisColor(axis);
    } else {
        glColor3f(0.8f, 0.8f, 0.8f);
    }
    glBegin(GL_LINES);
    glVertex2d(state.targetWindowPosition[0], state.targetWindowPosition[1]);
    glVertex2d((mouse[0] * 0.5 + 0.5) * width, (mouse[1] * 0.5 + 0.5) * height);
    glEnd();
    glPopAttrib();
    EndOrtho2D();
}
