// The periodic cell in OpenGL, for the filters that draw it as a handle.
#include <GL/gl.h>

#include "data/PeriodicBoundary.h"

void PeriodicBoundary_cls::DrawBox() const {
    glBegin(GL_LINES);
    for (const PeriodicBoxEdge& edge : BoxEdges()) {
        glVertex3fv(edge.from.data());
        glVertex3fv(edge.to.data());
    }
    glEnd();
}
