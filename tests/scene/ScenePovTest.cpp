// Scene objects placed in POV-Ray scenes: the transform text byte for byte, and a sphere
// placed by it where the object's world frame puts it, rendered by the real povray.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scene/SceneObjTestSupport.h"
#include "tests/support/PovRender.h"

namespace {

using scenetest::SceneTest;
using scenetest::SetValues;

std::string Transform(SceneObj_cls& object, std::vector<double> pivot = {}, int order = 0) {
    std::string out = "before\n";
    object.WritePovTransform(out, 0, pivot, order);
    return out.substr(7);
}

TEST_F(SceneTest, PovTransformLines) {
    SceneObj_cls& plain = Add("Plain");
    EXPECT_EQ(Transform(plain), "");

    SceneObj_cls& example = Add("Example");
    SetValues(*example.rotationGroup, 0, 0, 30);
    SetValues(*example.translateGroup, 1, 2, 3);
    EXPECT_EQ(Transform(example), "\trotate<0.0000,0.0000,30.0000>\n\ttranslate<1.0000,2.0000,3.0000>\n");

    SceneObj_cls& pivoted = Add("Pivoted");
    SetValues(*pivoted.scaleGroup, 2, 1, 1);
    SetValues(*pivoted.rotationGroup, 10, 0, 20.123456789);
    EXPECT_EQ(Transform(pivoted, {1, 2, 3}, 4),
              "\tscale<2.0000,1.0000,1.0000>\n"
              "\ttranslate -<1.0000,2.0000,3.0000>\n"
              "\trotate<0.0000,0.0000,20.1235>\n"
              "\trotate<10.0000,0.0000,0.0000>\n"
              "\ttranslate +<1.0000,2.0000,3.0000>\n");
    EXPECT_EQ(Transform(pivoted, {}, 6), "\tscale<2.0000,1.0000,1.0000>\n");

    // Parents add scale and translation, never rotation; with a pivot their rotation leaves
    // the two translate lines with nothing between them.
    SceneObj_cls& parent = Add("Parent");
    SetValues(*parent.scaleGroup, 2, 2, 2);
    SetValues(*parent.rotationGroup, 0, 45, 0);
    SetValues(*parent.translateGroup, 0, 5, 0);
    SceneObj_cls& child = Add("Child", "Parent");
    SetValues(*child.translateGroup, 1, 0, 0);
    child.UseParentScale.value = false;  // the parent's scale is written all the same
    EXPECT_EQ(Transform(child),
              "\ttranslate<1.0000,0.0000,0.0000>\n"
              "\tscale<2.0000,2.0000,2.0000>\n"
              "\ttranslate<0.0000,5.0000,0.0000>\n");
    EXPECT_EQ(Transform(child, {1, 1, 1}),
              "\ttranslate<1.0000,0.0000,0.0000>\n"
              "\tscale<2.0000,2.0000,2.0000>\n"
              "\ttranslate -<1.0000,1.0000,1.0000>\n"
              "\ttranslate +<1.0000,1.0000,1.0000>\n"
              "\ttranslate<0.0000,5.0000,0.0000>\n");

    // A flagged loop writes only the object's own lines; stale flags still end.
    child.parentLoop = true;
    EXPECT_EQ(Transform(child), "\ttranslate<1.0000,0.0000,0.0000>\n");
    child.parentLoop = false;
    parent.ParentObjectName.valueText = "Child";
    EXPECT_EQ(Transform(child),
              "\ttranslate<1.0000,0.0000,0.0000>\n"
              "\tscale<2.0000,2.0000,2.0000>\n"
              "\ttranslate<0.0000,5.0000,0.0000>\n");

    SetValues(*example.translateGroup, NAN, 0, 0);
    EXPECT_EQ(Transform(example), "\trotate<0.0000,0.0000,30.0000>\n\ttranslate<0.0000,0.0000,0.0000>\n");
}

TEST_F(SceneTest, PovMatrixOfTheWorldPose) {
    SceneObj_cls& object = Add("Matrix");
    SetValues(*object.translateGroup, 1, 2, 3);
    SetValues(*object.rotationGroup, 0, 0, 90);
    ASSERT_TRUE(object.EvaluateWorldTransform(0, 0, {}));
    std::string out;
    object.WritePovMatrix(out);
    EXPECT_EQ(out,
              "\tmatrix <\n"
              "\t\t0.0000,1.0000,0.0000,\n"
              "\t\t1.0000,-0.0000,0.0000,\n"  // direction x up after an evaluation (pi is 3.14159)
              "\t\t0.0000,0.0000,1.0000,\n"
              "\t\t1.0000,2.0000,3.0000>\n");
}

TEST_F(SceneTest, SpherePlacedByTheTransformRendersWhereTheFrameIs) {
    SceneObj_cls& parent = Add("Parent");
    SetValues(*parent.translateGroup, 0, -1, 0);
    SetValues(*parent.scaleGroup, 1.5, 1.5, 1.5);
    SceneObj_cls& object = Add("Ball", "Parent");
    SetValues(*object.scaleGroup, 0.5, 0.5, 0.5);
    SetValues(*object.rotationGroup, 0, 0, 90);
    SetValues(*object.translateGroup, 1, 0.5, 0);
    ASSERT_TRUE(object.EvaluateWorldTransform(0, 0, {}));
    // Where the object's frame carries the local point (1, 0, 0): (1.5, 0.5, 0).
    double m[16];
    object.worldPose.ToMatrix(m);
    const double s = object.worldPose.scale[0];
    const double cx = m[0] * s + m[12], cy = m[1] * s + m[13];
    ASSERT_NEAR(cx, 1.5, 1e-5);
    ASSERT_NEAR(cy, 0.5, 1e-5);

    std::string scene =
        "#version 3.7;\n"
        "global_settings { assumed_gamma 1.0 }\n"
        "background { rgb 0 }\n"
        "camera { orthographic location <0,0,-10> look_at <0,0,0> right x*8 up y*8 }\n"
        "sphere { <1,0,0>, 0.5\n"
        "\tpigment { rgb 1 } finish { ambient 1 diffuse 0 }\n";
    object.WritePovTransform(scene, 0, {}, 0);
    scene += "}\n";

    tv3test::PpmImage image;
    const std::string failure = tv3test::RenderPovScene(scene, 64, 64, image);
    ASSERT_EQ(failure, "") << scene;

    // 8 pixels per unit, y upward; the sphere's world radius is 0.375 (3 pixels).
    const auto column = [](double x) { return static_cast<int>((x + 4) * 8); };
    const auto row = [](double y) { return static_cast<int>((4 - y) * 8); };
    EXPECT_GT(image.Red(column(cx), row(cy)), 200) << "the sphere's centre";
    EXPECT_LT(image.Red(column(cx + 0.75), row(cy)), 20) << "beside it";
    EXPECT_LT(image.Red(column(1), row(0)), 20) << "where no transform would put it";
    EXPECT_LT(image.Red(column(1), row(1)), 20) << "where the object would be without its parent";
}

}  // namespace
