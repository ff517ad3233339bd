// Scene objects placed in POV-Ray scenes: the transform text byte for byte, and a sphere
// placed by it where the object's world frame puts it, rendered by the real povray.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Platform.h"
#include "tests/scene/SceneObjTestSupport.h"
#include "tests/support/TestSupport.h"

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

// Pixels of a binary PPM (P6, 8 bits).
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    int Red(int x, int y) const { return rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

bool ReadPpm(const std::string& path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    // Header fields, skipping comment lines (POV-Ray names itself in one).
    const auto field = [&in](auto& value) {
        while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
        return static_cast<bool>(in >> value);
    };
    std::string magic;
    int maxValue = 0;
    if (!field(magic) || !field(image.width) || !field(image.height) || !field(maxValue)) return false;
    if (magic != "P6" || maxValue != 255) return false;
    in.get();
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    return static_cast<std::size_t>(in.gcount()) == image.rgb.size();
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

    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("scene.pov"), scene));
    const platform::ProgramResult result = platform::RunProgram(
        {"povray", "+Iscene.pov", "+Oscene.ppm", "+FP", "+W64", "+H64", "-D", "-V", "-GA"}, dir.Path());
    ASSERT_TRUE(result.started) << result.error << "\n" << scene;
    ASSERT_TRUE(result.Succeeded()) << "povray exit " << result.exitCode << "\n" << scene;
    Image image;
    ASSERT_TRUE(ReadPpm(dir.File("scene.ppm"), image));
    ASSERT_EQ(image.width, 64);

    // 8 pixels per unit, y upward; the sphere's world radius is 0.375 (3 pixels).
    const auto column = [](double x) { return static_cast<int>((x + 4) * 8); };
    const auto row = [](double y) { return static_cast<int>((4 - y) * 8); };
    EXPECT_GT(image.Red(column(cx), row(cy)), 200) << "the sphere's centre";
    EXPECT_LT(image.Red(column(cx + 0.75), row(cy)), 20) << "beside it";
    EXPECT_LT(image.Red(column(1), row(0)), 20) << "where no transform would put it";
    EXPECT_LT(image.Red(column(1), row(1)), 20) << "where the object would be without its parent";
}

}  // namespace
