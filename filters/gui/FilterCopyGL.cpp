// The Copy filter in OpenGL: a copy's translation and its box's screen test.
#include "filters/gui/FilterCopyGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

// Position counts in the sorted order, which is mapped to the copy's own index. A position outside
// the sorted list is taken as the index itself, so with an empty list position 5 means copy 5. A
// copy without an offset leaves the matrix alone.
void FilterCopyGL::TranslateCopy(int position, double time) {
    const std::vector<CopyBlock::SortedCopy>& sorted = filter.SortedCopies();
    const int index = position >= 0 && position < static_cast<int>(sorted.size()) ? sorted[position].index : position;
    if (const auto offset = filter.GetCopyOffset(index, time)) glTranslatef((*offset)[0], (*offset)[1], (*offset)[2]);
}

bool FilterCopyGL::CopyMayBeOnScreen() {
    if (!filter.CopyData()->UseBoxCulling.value) return true;
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The box is centred on the origin of the current modelview matrix, so a copy's translation
    // must already be in that matrix when it is tested.
    const std::array<double, 3> half = filter.BoxHalfExtents();
    double window[8][3];
    // The three low bits of i pick the signs of x, y and z: i = 5 is the corner (+x, -y, +z).
    for (int i = 0; i < 8; ++i) {
        const double x = (i & 1) ? half[0] : -half[0];
        const double y = (i & 2) ? half[1] : -half[1];
        const double z = (i & 4) ? half[2] : -half[2];
        gluProject(x, y, z, modelview, projection, viewport, &window[i][0], &window[i][1], &window[i][2]);
    }
    const int box[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    return FilterCopy_cls::BoxMayBeOnScreen(window, box);
}
