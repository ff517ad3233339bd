// The World filters in OpenGL: fog on a far surface, the Overlay image over a view, and
// the Copy filter's translation and box test with real matrices.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <wx/image.h>

#include <memory>

#include "data/PeriodicBoundary.h"
#include "filters/FilterCopy.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterFog.h"
#include "filters/FilterOverlay.h"
#include "filters/gui/FilterFogGL.h"
#include "filters/gui/FilterOverlayGL.h"
#include "params/ParamGroup.h"
#include "tests/filters/gui/FilterGLTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class WorldFiltersGLTest : public filtertest::FilterListsGLTest {
protected:
    // A solid image file of the size and colour.
    std::string Image(const std::string& name, int width, int height, unsigned char r, unsigned char g,
                      unsigned char b) {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), r, g, b);
        const std::string path = dir.File(name);
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
        return path;
    }
    // A red square 30 units in front of a perspective camera.
    static void DrawFarSquare() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 800.0 / 600.0, 1, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 0, 0, 1);
        glBegin(GL_QUADS);
        glVertex3f(-5, -5, -30);
        glVertex3f(5, -5, -30);
        glVertex3f(5, 5, -30);
        glVertex3f(-5, 5, -30);
        glEnd();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }

    tv3test::TempDir dir;
};

TEST_F(WorldFiltersGLTest, FogMovesAFarSurfaceTowardTheFogColour) {
    auto& fog = static_cast<FilterFog_cls&>(Add(FILTER_FOG));
    fog.FogData()->parameterGroup->SetKeyFrame({0.1, 1.0}, 0.0, -1);
    DrawFarSquare();
    const tv3test::RGBA8 clear = PixelAt(400, 300);
    EXPECT_EQ(clear.r, 255);
    glClear(GL_COLOR_BUFFER_BIT);
    FilterDrawContext context;
    EXPECT_FALSE(fog.Drawing()->Draw(FilterDrawPass::Geometry, context));
    EXPECT_TRUE(fog.Drawing()->Draw(FilterDrawPass::Fog, context));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLfloat density = 0;
    glGetFloatv(GL_FOG_DENSITY, &density);
    EXPECT_FLOAT_EQ(density, 0.1f);
    DrawFarSquare();
    glDisable(GL_FOG);
    const tv3test::RGBA8 fogged = PixelAt(400, 300);
    // exp(-0.1 * 30) leaves about 5 % of the red; the rest is the grey fog.
    EXPECT_LT(fogged.r, 150);
    EXPECT_GT(fogged.g, 100);
    EXPECT_NEAR(fogged.g, fogged.b, 2);
    // An invalid filter has no part in the pass and leaves the fog as it was.
    fog.GetData()->FilterValid.value = false;
    EXPECT_FALSE(fog.Drawing()->Draw(FilterDrawPass::Fog, context));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(WorldFiltersGLTest, OverlayCoversTheViewByItsRules) {
    auto& overlay = static_cast<FilterOverlay_cls&>(Add(FILTER_OVERLAY));
    FilterOverlayData_cls& data = *overlay.OverlayData();
    auto* drawing = dynamic_cast<FilterOverlayGL*>(overlay.Drawing());
    ASSERT_NE(drawing, nullptr);
    const auto draw = [drawing](int width, int height) {
        FilterDrawContext context;
        context.viewWidth = width;
        context.viewHeight = height;
        EXPECT_TRUE(drawing->Draw(FilterDrawPass::Overlay, context));
    };
    data.OverlayTecture.valueText = Image("wide.png", 400, 200, 255, 0, 0);
    data.OverlayAlpha.value = 1;
    // 400 x 200 on 600 x 800: 600 x 300 at (0, 250).
    draw(600, 800);
    EXPECT_EQ(PixelAt(300, 260).r, 255);
    EXPECT_EQ(PixelAt(300, 240).r, 0);
    EXPECT_EQ(PixelAt(590, 400).r, 255);
    EXPECT_EQ(PixelAt(610, 400).r, 0);
    // On 800 x 600 it covers the whole view (1200 x 600 at (-200, 0)).
    glClear(GL_COLOR_BUFFER_BIT);
    draw(800, 600);
    EXPECT_EQ(PixelAt(1, 1).r, 255);
    EXPECT_EQ(PixelAt(798, 598).r, 255);
    // Alpha 0 draws nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    data.OverlayAlpha.value = 0;
    draw(800, 600);
    EXPECT_EQ(PixelAt(400, 300).r, 0);
    // A path that does not load keeps the image, and is not retried.
    data.OverlayAlpha.value = 1;
    data.OverlayTecture.valueText = dir.File("missing.png");
    draw(800, 600);
    EXPECT_EQ(PixelAt(400, 300).r, 255);
    EXPECT_EQ(drawing->LoadedPath(), data.OverlayTecture.valueText);
    // Half alpha blends over the picture.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    data.OverlayAlpha.value = 0.5f;
    draw(800, 600);
    EXPECT_NEAR(PixelAt(400, 300).r, 128, 2);
    EXPECT_NEAR(PixelAt(400, 300).b, 127, 2);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // "NONE" lets the texture go.
    data.OverlayTecture.valueText = "NONE";
    draw(800, 600);
    EXPECT_EQ(drawing->Texture(), nullptr);
}

TEST_F(WorldFiltersGLTest, CopyTranslationAndBoxTestWithRealMatrices) {
    PeriodicBoundary_cls cell;
    cell.InitConfig();
    lists[2]->periodicBoundary = &cell;
    auto& copy = static_cast<FilterCopy_cls&>(Add(FILTER_COPY));
    FilterCopyData_cls& data = *copy.CopyData();
    CopyBlockGL* placement = copy.PlacementGL();
    ASSERT_NE(placement, nullptr);
    data.CopyArrayMax[0].value = 3;
    data.UseBoxCulling.value = true;
    const double direction[3] = {0, 0, -1};
    copy.SortCopiesByDepth(direction, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20, 20, -15, 15, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    for (int position = 0; position < 3; ++position) {
        glPushMatrix();
        placement->TranslateCopy(position, 0);
        EXPECT_DOUBLE_EQ(Matrix(GL_MODELVIEW_MATRIX)[12], 10.0 * copy.SortedCopies()[position].index);
        // Boxes at x 0 and 10 reach into the view; the one at 20 lies beyond its right edge
        // from x 15 on, but its left half is in view.
        EXPECT_TRUE(placement->CopyMayBeOnScreen()) << position;
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(40, 0, 0);
    EXPECT_FALSE(placement->CopyMayBeOnScreen());
    glPopMatrix();
    data.UseBoxCulling.value = false;
    glPushMatrix();
    glTranslatef(40, 0, 0);
    EXPECT_TRUE(placement->CopyMayBeOnScreen());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace
