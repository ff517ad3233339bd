// The OpenGL side of poses and projections: loading a camera, a projection and the
// distortion-mesh pass into the current context.
#include <GL/gl.h>
#include <GL/glu.h>

#include "viewmodel/DistortionMesh.h"
#include "viewmodel/Pose.h"
#include "viewmodel/ViewProjection.h"

// GL applies the last multiplied matrix first: a point is shifted by the negated position, then
// rotated. With the camera at (0, 0, 5), the origin moves to (0, 0, -5) before the rotation. The
// matrix mode is left at GL_MODELVIEW.
void Pose::LoadViewMatrix() const {
    double rotation[16];
    ViewRotationMatrix(rotation);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixd(rotation);
    glTranslated(-position[0], -position[1], -position[2]);
}

// Multiplies onto the current matrix, so the caller must select GL_PROJECTION and load the
// identity first.
void ViewProjection::Apply(const Pose& pose, bool convertAngle) const {
    const ProjectionBounds b = Bounds(pose, convertAngle);
    switch (b.kind) {
        case ProjectionBounds::Perspective: gluPerspective(b.fovy, b.aspect, b.zNear, b.zFar); break;
        case ProjectionBounds::Frustum: glFrustum(b.left, b.right, b.bottom, b.top, b.zNear, b.zFar); break;
        case ProjectionBounds::Ortho: glOrtho(b.left, b.right, b.bottom, b.top, b.zNear, b.zFar); break;
    }
}

void BeginDistortionMeshPass(int width, int height) {
    ViewProjection projection;
    Pose camera;
    DistortionMeshPassCamera(width, height, projection, camera);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    projection.Apply(camera, true);
    // Comes after the projection because it switches the matrix mode.
    camera.LoadViewMatrix();
}
