// The Grid filter in OpenGL: its ranges drawn once per exposure pass in the filter's own
// transform, then the coordinate and axis labels through its Text part.
#include "filters/gui/FilterGridGL.h"

#include <GL/gl.h>

#include "filters/FilterGrid.h"
#include "filters/FilterText.h"
#include "filters/gui/GridLinesGL.h"
#include "params/ParamGroup.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "view/GLDrawUtil.h"
#include "viewmodel/Pose.h"

namespace {

// The label settings of the views; without them the defaults of a new view.
struct GridLabelStyle {
    float scale = 0.02f;
    std::string font = DefaultTextFontDesc();
    float colour[4] = {1, 1, 1, 1};
};

// Copies the views' label settings over the defaults. The colour is copied separately: with
// settings but no TagColor, scale and font still come from the settings and the colour stays
// white.
GridLabelStyle ViewLabelStyle() {
    GridLabelStyle style;
    if (!TheCanvasSettings) return style;
    style.scale = TheCanvasSettings->TagScale.value;
    style.font = TheCanvasSettings->TagFontDesc.valueText;
    if (TheCanvasSettings->TagColor) {
        for (int c = 0; c < 4; ++c) style.colour[c] = TheCanvasSettings->TagColor->ConstantColor.values[c];
    }
    return style;
}

}  // namespace

// The label drawing keeps a reference to the grid's text part, so labelText must exist before this
// drawing is made and outlive it.
FilterGridGL::FilterGridGL(FilterGrid_cls& grid) : FilterKindGL(grid), labelDrawing(*grid.labelText) {}

bool FilterGridGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    if (pass != FilterDrawPass::Grid) return false;
    // Without a pose the camera is a default Pose, a temporary that lives until DrawGrid returns.
    DrawGrid(context.time, context.pose ? *context.pose : Pose(), context.exposureLevel);
    return true;
}

void FilterGridGL::DrawGrid(double t, const Pose& camera, double exposureLevel) {
    FilterGridData_cls& grid = *filter.GridData();
    const std::vector<GridRange>& ranges = filter.ranges;
    // Tested before anything is pushed, so this return leaves the attribute and matrix stacks
    // balanced.
    if (!grid.FilterValid.value) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    if (!grid.texture.FogRecieve.value) glDisable(GL_FOG);
    // Lines in their own colour whatever the pass before left on.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(static_cast<GLfloat>(grid.texture.WidthLine.value));

    const std::vector<double> move = grid.translateGroup->EvaluateTracks(t, -1, false);
    const std::vector<double> turn = grid.rotationGroup->EvaluateTracks(t, -1, false);
    const std::vector<double> size = grid.scaleGroup->EvaluateTracks(t, -1, false);
    // If a group yields fewer than three values the whole transform is left out. OpenGL applies
    // the last call to a vertex first: scale, then the turns about y, x and z, then the move.
    if (move.size() >= 3 && turn.size() >= 3 && size.size() >= 3) {
        glTranslatef(static_cast<GLfloat>(move[0]), static_cast<GLfloat>(move[1]), static_cast<GLfloat>(move[2]));
        glRotatef(static_cast<GLfloat>(turn[2]), 0, 0, 1);
        glRotatef(static_cast<GLfloat>(turn[0]), 1, 0, 0);
        glRotatef(static_cast<GLfloat>(turn[1]), 0, 1, 0);
        glScalef(static_cast<GLfloat>(size[0]), static_cast<GLfloat>(size[1]), static_cast<GLfloat>(size[2]));
    }

    float colour[4];
    // The colour is taken at 0.0 whatever t is, so the lines do not change colour along the
    // normalised time.
    grid.LineColor(0.0, colour);
    glEnable(GL_NORMALIZE);
    // `ranges` above is a reference to the filter's own list, so the loop below sees what this
    // call builds.
    filter.BuildRanges();
    // Without depth writes the translucent lines do not hide what is drawn after them.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);

    // Drawn once per exposure pass, the first blended and the others added, so the lines
    // brighten with the exposure like the particles.
    GridLabelList labels;
    // A level of 2.5 gives three passes with alpha 2.5, 1.5 and 0.5, which fixed-function OpenGL
    // clamps to 1, 1 and 0.5. The curve's own alpha is not used, and a level of 0 draws no lines.
    for (int pass = 0; pass < exposureLevel; ++pass) {
        glBlendFunc(GL_SRC_ALPHA, pass == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        glColor4f(colour[0], colour[1], colour[2], static_cast<GLfloat>(exposureLevel - pass));
        // Labels are collected in the first pass alone; later passes would add the same ones
        // again.
        GridLabelList* passLabels = pass == 0 && grid.GridCoord.value ? &labels : nullptr;
        for (const GridRange& range : ranges) {
            const double a = range.min, b = range.max;
            // A range whose ends meet counts as length 1, so the divisions and the sphere never
            // get a zero extent: 2 to 2 gives 1, 2 to 5 gives 3.
            const double extent = a == b ? 1.0 : b - a;
            const int n = GridDivisions(extent, range.step);
            // Pushed per range, so a transform made while drawing one does not carry over to the
            // next.
            glPushMatrix();
            switch (grid.GridType.value) {
                case GRID_CARTESIAN_XY: DrawGridPlaneXY(a, b, n, 0, passLabels); break;
                case GRID_CARTESIAN_YZ: DrawGridPlaneYZ(a, b, n, 0, passLabels); break;
                case GRID_CARTESIAN_XZ: DrawGridPlaneXZ(a, b, n, 0, passLabels); break;
                case GRID_CUBIC: DrawGridBoxFaces(a, b, n, camera, passLabels); break;
                case GRID_CIRCLE: DrawPolarGridRings(a, b, n, passLabels); break;
                // The sphere takes the extent alone, so 2 to 5 and 0 to 3 look the same, and it
                // collects no coordinate labels.
                case GRID_SPHERICAL: DrawWireSphere(extent); break;
                default: break;
            }
            glPopMatrix();
        }
    }
    // Added outside the pass loop, so the axis labels appear once, and even when the exposure
    // level gave no pass.
    if (grid.GridAxis.value) {
        const GridLabelList axes = filter.AxisLabels();
        labels.insert(labels.end(), axes.begin(), axes.end());
    }
    if (!labels.empty()) {
        const GridLabelStyle style = ViewLabelStyle();
        // The text part is a scratch object here: its colour, text and font are overwritten at
        // each paint that has labels. They are drawn before the matrix is popped, hence in the
        // grid's own transform.
        FilterTextData_cls& text = *filter.labelText->TextData();
        for (int c = 0; c < 4; ++c) text.colorParams.front()->ConstantColor.values[c] = style.colour[c];
        text.TextText.valueText = FilterGrid_cls::LabelListText(labels, style.scale);
        text.TextFontDesc.valueText = style.font;
        labelDrawing.DrawLabels(false, camera, exposureLevel);
    }
    glPopMatrix();
    glPopAttrib();
}

std::unique_ptr<FilterDrawing> MakeGridDrawing(FilterBase_cls& filter) {
    return std::make_unique<FilterGridGL>(static_cast<FilterGrid_cls&>(filter));
}
