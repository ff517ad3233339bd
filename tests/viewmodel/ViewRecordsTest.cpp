// The small records of the views: camera description, templates of the output dialogs.
#include <gtest/gtest.h>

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

}  // namespace
