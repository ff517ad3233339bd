/*
 * Draws a small axis cross into an offscreen image and gathers typed characters into an exact
 * value for the manipulator. DrawGizmo makes its frame buffer on first use, and ReleaseGLObjects
 * clears the pointer so that a later draw makes another. HandleKey collects the text and, on
 * Enter, stores the number in the field the shared ManipulatorMode selects and ends the entry
 * through NumericEntryActive.
 */
#include "view/Navigator.h"

#include <GL/gl.h>

#include "core/NumberFormat.h"
#include "view/FrameBufferObject.h"
#include "view/GLDrawUtil.h"
#include "view/ViewState.h"
#include "viewmodel/Pose.h"
#include "viewmodel/ViewProjection.h"

Navigator::~Navigator() {
    // The image is freed by the view with its context current (ReleaseGLObjects); a record
    // left here only loses its GL names with the context.
    delete image;
}

void Navigator::ReleaseGLObjects() {
    FrameBufferObject::Delete(image);
    image = nullptr;
}

namespace {

// Draws along x in the current matrix and leaves it moved and scaled, so each caller encloses the
// call in a push and pop.
void Arrow(float r, float g, float b) {
    glColor4f(r, g, b, 1);
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glEnd();
    glTranslatef(0.6f, 0, 0);
    glScalef(0.4f, 0.4f, 0.4f);
    glCallList(ArrowHeadList);
}

}  // namespace

void Navigator::DrawGizmo(const Pose& cameraPose) {
    if (!image) {
        image = new FrameBufferObject(kImageEdge, kImageEdge);
        image->Make(true, false);
        glDisable(GL_TEXTURE_2D);  // making a target leaves texturing on
    }
    image->Bind(true, false);
    glEnable(GL_DEPTH_TEST);

    ViewProjection projection;
    projection.perspective = true;
    projection.tiled = false;
    projection.viewAngle = 15;
    projection.nearClip = 0.03;
    projection.farClip = 5000;
    projection.viewportWidth = projection.outputWidth = kImageEdge;
    projection.viewportHeight = projection.outputHeight = kImageEdge;
    // The scene's turn, the origin 6 units ahead.
    Pose camera = cameraPose;
    // A camera looking along (0, 0, -1) is put at (0, 0, 6), so its turn reaches the picture but
    // not its place in the scene.
    for (int i = 0; i < 3; ++i) camera.position[i] = -6 * camera.orientation.direction[i];

    glViewport(0, 0, kImageEdge, kImageEdge);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    projection.Apply(camera, true);
    camera.LoadViewMatrix();

    glLineWidth(5);
    glTranslatef(-0.25f, -0.25f, -0.25f);
    glPushMatrix();
    Arrow(1, 0.1f, 0.1f);
    glPopMatrix();
    glPushMatrix();
    glRotatef(90, 0, 0, 1);
    Arrow(0.1f, 1, 0.1f);
    glPopMatrix();
    glPushMatrix();
    // Turning by -90 about y carries x onto z; +90 would give -z.
    glRotatef(-90, 0, 1, 0);
    Arrow(0.1f, 0.1f, 1);
    glPopMatrix();
    FrameBufferObject::Unbind();
}

void Navigator::ClearEntry() {
    entryText.clear();
    moveOffset = 0;
    rotateAngle = 0;
    scaleFactor = 1;
}

bool Navigator::HandleKey(int code) {
    switch (code) {
        case 27:
            ClearEntry();
            NumericEntryActive = false;
            return false;
        case 8:
            if (!entryText.empty()) entryText.pop_back();
            return false;
        case 13: {
            if (entryText.empty()) {
                NumericEntryActive = false;
                return false;
            }
            // Not a number ("-" alone): 0.
            const float value = static_cast<float>(numfmt::ToDouble(entryText));
            // The two fields the mode does not select keep their values. Keys 1, 2, Backspace, 5,
            // Enter in mode 0 make moveOffset 15.
            if (ManipulatorMode == 0) moveOffset = value;
            if (ManipulatorMode == 2) rotateAngle = value;
            if (ManipulatorMode == 1) scaleFactor = value;
            entryText.clear();
            NumericEntryActive = false;
            return true;
        }
        default:
            entryText.push_back(static_cast<char>(code));
            return false;
    }
}
