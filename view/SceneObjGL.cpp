// Scene objects in OpenGL: their frame multiplied into the current matrix, their path and
// their pick gizmo.
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "scene/SceneObj.h"
#include "view/GLDrawUtil.h"

// These calls multiply on the right, so a vertex is first scaled along the object's own axes and
// then placed by the pose. Swapped, they would stretch a turned object along the wrong axes.
void SceneObj_cls::MultGLMatrix() {
    double m[16];
    worldPose.ToMatrix(m);
    glMultMatrixd(m);
    glScaled(worldPose.scale[0], worldPose.scale[1], worldPose.scale[2]);
}

// Undoes MultGLMatrix: the inverse of pose times scale is inverse scale times inverse pose, hence
// the opposite order of calls. Each scale component must be non-zero.
void SceneObj_cls::MultGLInverseMatrix() {
    double n[16];
    worldPose.ToInverseMatrix(n);
    glScaled(1 / worldPose.scale[0], 1 / worldPose.scale[1], 1 / worldPose.scale[2]);
    glMultMatrixd(n);
}

void SceneObj_cls::DrawPath(const TimeLine_cls& timeLine) {
    if (!rootGroup || !rootGroup->eye) return;
    std::vector<double> saved;
    // The tracks' current values are set aside here and put back after the last point, so drawing
    // the path leaves them as they were.
    for (const Parameter_cls& track : translateGroup->tracks) saved.push_back(track.currentValue);

    glColor4d(0.2, 1.0, 0.2, 1.0);
    glBegin(GL_POINTS);
    const double a = timeLine.GetWorkAreaStartNT();
    const double b = timeLine.GetWorkAreaEndNT();
    // The clamped stepping: an interval of 0 read from a project must not divide by zero.
    const long long n = (static_cast<long long>(timeLine.TimeWorkAreaMax.value) - timeLine.TimeWorkAreaMin.value + 1) *
                        timeLine.SubFrames() / timeLine.PlayStep();
    // A work area of frames 0 to 99 with two subframes and a play step of 1 gives n = 200. The
    // last point then stands at 199/200 of the span, so b itself gets no point. With n zero or
    // less the loop draws nothing.
    for (long long i = 0; i < n; ++i) {
        const double time = a + (static_cast<double>(i) / static_cast<double>(n)) * (b - a);
        const std::vector<double> p = translateGroup->EvaluateTracks(time, 0, false);
        glVertex3d(p[0], p[1], p[2]);
    }
    glEnd();

    for (std::size_t i = 0; i < saved.size(); ++i) translateGroup->tracks[i].currentValue = saved[i];
}

namespace {

void DrawCubeGizmo() {
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    glBegin(GL_LINES);
    for (const auto& c : corners) {
        glVertex3f(c[0], c[1], -0.5f);
        glVertex3f(c[0], c[1], 0.5f);
    }
    glEnd();
    for (const float z : {-0.5f, 0.5f}) {
        glBegin(GL_LINE_LOOP);
        for (const auto& c : corners) glVertex3f(c[0], c[1], z);
        glEnd();
    }
}

void DrawSquareGizmo() {
    glBegin(GL_LINE_LOOP);
    glVertex3f(-0.5f, -0.5f, 0);
    glVertex3f(0.5f, -0.5f, 0);
    glVertex3f(0.5f, 0.5f, 0);
    glVertex3f(-0.5f, 0.5f, 0);
    glEnd();
}

void CircleVertex(int degrees, float z) {
    const double radians = degrees * kPosePi / 180.0;
    glVertex3f(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)), z);
}

void DrawCylinderGizmo() {
    glBegin(GL_LINES);
    // Starts at 30 because the strip below draws the side at 0 degrees: eleven sides here, the
    // twelfth there.
    for (int a = 30; a <= 330; a += 30) {
        CircleVertex(a, 1);
        CircleVertex(a, -1);
    }
    glEnd();
    // One strip: the top circle, then the bottom one; the jump between them is the line
    // at 0 degrees.
    glBegin(GL_LINE_STRIP);
    for (int a = 0; a <= 360; a += 10) CircleVertex(a, 1);
    for (int a = 0; a <= 360; a += 10) CircleVertex(a, -1);
    glEnd();
}

}  // namespace

// Shapes outside 0 to 3 draw nothing. The factor enlarges the gizmo about the object's own origin,
// and the pushes and pops keep the caller's matrix and attributes unchanged.
void SceneObj_cls::DrawGizmo(int shape, float factor) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    MultGLMatrix();
    if (factor != 1) glScalef(factor, factor, factor);
    switch (shape) {
        case 0: DrawCubeGizmo(); break;
        case 1: DrawSquareGizmo(); break;
        case 2: DrawWireSphere(1.0); break;
        case 3: DrawCylinderGizmo(); break;
        default: break;
    }
    glPopMatrix();
    glPopAttrib();
}
