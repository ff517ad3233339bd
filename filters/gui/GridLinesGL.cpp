/*
 * Draws grid lines in immediate mode and polar circles from one shared ring mesh. The plane
 * functions and the box faces all go through DrawGridPlane, which draws in a plane through the
 * origin; DrawGridBoxFaces moves each face into place with its own matrix.
 */
#include "filters/gui/GridLinesGL.h"

#include <GL/gl.h>

#include "view/GLMesh.h"
#include "view/GLProcAddress.h"
#include "viewmodel/Pose.h"

namespace {

void DrawGridPlane(GridPlane plane, double a, double b, int n, double d, GridLabelList* labels) {
    glBegin(GL_LINES);
    for (const GridSegment& line : GridPlaneSegments(plane, a, b, n, 0)) {
        glVertex3fv(line.from);
        glVertex3fv(line.to);
    }
    glEnd();
    if (labels) AddGridCornerLabels(plane, a, b, d, *labels);
}

}  // namespace

void DrawGridPlaneXY(double a, double b, int n, double d, GridLabelList* labels) {
    DrawGridPlane(GRID_PLANE_XY, a, b, n, d, labels);
}

void DrawGridPlaneYZ(double a, double b, int n, double d, GridLabelList* labels) {
    DrawGridPlane(GRID_PLANE_YZ, a, b, n, d, labels);
}

void DrawGridPlaneXZ(double a, double b, int n, double d, GridLabelList* labels) {
    DrawGridPlane(GRID_PLANE_XZ, a, b, n, d, labels);
}

void DrawGridBoxFaces(double a, double b, int n, const Pose& camera, GridLabelList* labels) {
    for (const GridFace& face : GridBoxFaces(a, b, camera.orientation.direction)) {
        const float offset = static_cast<float>(face.offset);
        glPushMatrix();
        switch (face.plane) {
            case GRID_PLANE_XY: glTranslatef(0, 0, offset); break;
            case GRID_PLANE_YZ: glTranslatef(offset, 0, 0); break;
            case GRID_PLANE_XZ: glTranslatef(0, offset, 0); break;
        }
        // The matrix moves the lines but not the labels, so these get the offset as d: an XY face
        // at 5 has its lines at z = 0 under a translation by 5, and its labels carry 5.
        DrawGridPlane(face.plane, a, b, n, face.offset, labels);
        glPopMatrix();
    }
}

void DrawPolarGridRings(double a, double b, int n, GridLabelList* labels) {
    BuildCircleAndIndexBuffers();
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    // Without the ring's buffer or the buffer entry point there are neither circles nor labels.
    if (CircleRing.arrayBuffer == 0 || !gl.BindBuffer) return;
    BindMeshVertexBuffer(CircleRing);
    for (const double radius : PolarRingRadii(a, b, n)) {
        glPushMatrix();
        glScaled(radius, radius, radius);
        if (RingBufferBound == -1) BindMeshVertexBuffer(CircleRing);
        glDrawElements(GL_LINE_STRIP, CircleRing.vertexCount, GL_UNSIGNED_SHORT, nullptr);
        glPopMatrix();
        if (labels) labels->push_back(RingLabel(radius));
    }
    // A buffer left bound would make later client-memory pointers count as offsets into it. The -1
    // tells the next user to bind again.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    RingBufferBound = -1;
}
