// The small records of the views: camera description, templates of the output dialogs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "viewmodel/CameraView.h"
#include "viewmodel/ImgTemplates.h"
#include "viewmodel/ViewProjection.h"

namespace {

TEST(CameraView, KeepsEverythingABarePoseCopyDrops) {
    Pose pose;
    pose.position[0] = 3;
    pose.target[1] = 4;
    pose.motionScale = 2;
    pose.axisFactors[2] = 5;
    pose.aspect = 1.5;
    const double block[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const CameraView view(pose, block, 42.0f, false, true, true, false);
    const CameraView copy(view);
    for (const CameraView* v : {&view, &copy}) {
        EXPECT_EQ(v->pose.position[0], 3);
        EXPECT_EQ(v->pose.target[1], 4);
        EXPECT_EQ(v->pose.motionScale, 2);
        EXPECT_EQ(v->pose.axisFactors[2], 5);
        EXPECT_EQ(v->pose.aspect, 1.5);
        EXPECT_EQ(v->pivotBlock[8], 9);
        EXPECT_EQ(v->viewAngle, 42.0f);
        EXPECT_FALSE(v->fisheye);
        EXPECT_TRUE(v->orthographic);
        EXPECT_TRUE(v->equirectangular);
        EXPECT_FALSE(v->sphericalFisheye);
    }
    const Pose bare(pose);
    EXPECT_EQ(bare.target[1], 0);

    const ViewCameraRecord record;
    EXPECT_EQ(record.valid, 0);
    EXPECT_EQ(record.nextDataRenderPose.orientation.direction[2], -1);
}

TEST(ImgTemplates, SizesMatchTheirTemplate) {
    ImgSizeTemplate_cls templates;
    struct Case {
        int width, height, selected;
    } cases[] = {{1366, 768, 9}, {768, 1024, 0}, {1024, 1024, 11}, {1024, 768, 1}, {4096, 4096, 13}, {0, 0, 0}};
    for (const Case& c : cases) {
        templates.selected = 5;
        templates.MatchTemplate(c.width, c.height);
        EXPECT_EQ(templates.selected, c.selected) << c.width << "x" << c.height;
    }
    EXPECT_EQ(templates.TemplateLabel(0), "Custom");
    EXPECT_EQ(templates.TemplateLabel(1), "1024x768");
    EXPECT_EQ(templates.TemplateLabel(13), "4096x4096");
    EXPECT_EQ(templates.TemplateLabel(14), "");
    EXPECT_EQ(templates.TemplateLabel(0, [](const char*) { return std::string("Frei"); }), "Frei");
}

TEST(ImgTemplates, ExtensionsFollowThePath) {
    ExtTemplate_cls ext;
    struct Case {
        const char* path;
        int selected;
    } cases[] = {
        {"/out/frame0001.JPG", 1}, {"a.tiff", 2},       {"shot.Exr", 5},     {"x.tga", 3},
        {"x.bmp", 4},              {"/out/a.jpeg", 0},  {"/out/a.png.gz", 0}, {"/out/noext", 0},
        {"/out.d/noext", 0},
    };
    for (const Case& c : cases) {
        ext.selected = 3;
        ext.SelectByPath(c.path);
        EXPECT_EQ(ext.selected, c.selected) << c.path;
    }
}

TEST(ViewProjection, AGridWithoutTilesProjectsTheWholeFrustum) {
    ViewProjection projection;
    projection.tiled = true;
    projection.tilesPerSide = 0;
    projection.tileIndex = 3;
    const ProjectionBounds b = projection.Bounds(Pose(), false);
    EXPECT_EQ(b.kind, ProjectionBounds::Perspective);
    EXPECT_EQ(b.fovy, 35);
}

// The part of a square target's near-plane rectangle a saved W x H picture shows: the longer
// side of the picture spans the whole target, the shorter one the centred band.
ProjectionBounds ShownPart(ProjectionBounds b, int w, int h) {
    if (b.kind == ProjectionBounds::Perspective) {
        b.top = std::tan(b.fovy * kPosePi / 360.0) * b.zNear;
        b.bottom = -b.top;
        b.right = b.top * b.aspect;
        b.left = -b.right;
    }
    const double cx = (b.left + b.right) * 0.5, cy = (b.bottom + b.top) * 0.5;
    if (w >= h) {
        const double half = (b.top - b.bottom) * 0.5 * h / w;
        b.bottom = cy - half;
        b.top = cy + half;
    } else {
        const double half = (b.right - b.left) * 0.5 * w / h;
        b.left = cx - half;
        b.right = cx + half;
    }
    return b;
}

// The n x n tiles of a saved picture, each shown at the output size, join edge to edge into
// the picture saved whole: tile (column, row) shows the column-th and row-th nth of it, rows
// from the bottom, for wide, tall and square pictures from wide and tall views, perspective
// and orthographic. The view's own size sets the angle of both.
TEST(ViewProjection, TilesJoinIntoThePictureSavedWhole) {
    Pose pose;
    pose.position[2] = 10;  // an orthographic picture as high as the distance to the target
    using Size = std::array<int, 2>;
    for (const bool perspective : {true, false}) {
        for (const Size view : {Size{600, 400}, Size{400, 600}}) {
            for (const Size picture : {Size{320, 240}, Size{240, 320}, Size{512, 512}}) {
                for (const int n : {2, 3}) {
                    ViewProjection projection;
                    projection.perspective = perspective;
                    projection.viewportWidth = projection.viewportHeight = 512;  // the square eye target
                    projection.outputWidth = view[0];
                    projection.outputHeight = view[1];
                    const ProjectionBounds whole = ShownPart(projection.Bounds(pose, true), picture[0], picture[1]);
                    const double width = whole.right - whole.left, height = whole.top - whole.bottom;
                    projection.tiled = true;
                    projection.tilesPerSide = n;
                    projection.tiledWidth = picture[0];
                    projection.tiledHeight = picture[1];
                    for (int index = 0; index < n * n; ++index) {
                        SCOPED_TRACE(testing::Message()
                                     << (perspective ? "perspective " : "orthographic ") << "view " << view[0] << "x"
                                     << view[1] << ", picture " << picture[0] << "x" << picture[1] << ", tile "
                                     << index << " of " << n << "x" << n);
                        projection.tileIndex = index;
                        const ProjectionBounds tile = projection.Bounds(pose, true);
                        EXPECT_EQ(tile.kind, perspective ? ProjectionBounds::Frustum : ProjectionBounds::Ortho);
                        const ProjectionBounds shown = ShownPart(tile, picture[0], picture[1]);
                        const int column = index % n, row = index / n;
                        const double tolerance = 1e-6 * width;
                        EXPECT_NEAR(shown.left, whole.left + width * column / n, tolerance);
                        EXPECT_NEAR(shown.right, whole.left + width * (column + 1) / n, tolerance);
                        EXPECT_NEAR(shown.bottom, whole.bottom + height * row / n, tolerance);
                        EXPECT_NEAR(shown.top, whole.bottom + height * (row + 1) / n, tolerance);
                    }
                }
            }
        }
    }
}

}  // namespace
