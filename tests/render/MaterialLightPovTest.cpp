// The POV-Ray text of lights and materials byte for byte, and a scene made of it (the
// camera's place, the two default lights, textured spheres) rendered by the real povray.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/ConfItemGroup.h"
#include "core/PovText.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "render/SceneObjTexture.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "tests/support/PovRender.h"

namespace {

// A material of its own (a filter's: no prefix).
struct Material {
    // The constructor's body runs after both members exist, so the group is ready to take the
    // texture's settings. The group is declared first and therefore outlives the texture.
    Material() { texture.InitConfig(group, TEXTURE_SURFACES, ""); }
    ConfItemGroup group{"", true};
    SceneObjTexture texture;
};

class PovTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The edit history is shared by the whole program, so it is emptied before and after each
        // test to keep the tests independent.
        ResetEditHistory();
        lights = std::make_unique<LightSRCCtrl_cls>();
        // WritePov is called without placing the light itself, so the lights get their pose for
        // frame 0 here.
        for (LightSRC_cls* light : lights->lights) light->EvaluateWorldTransform(0, 0, {});
    }
    void TearDown() override {
        // The lights go before the history is emptied, so nothing of them is left for the next
        // test.
        lights.reset();
        ResetEditHistory();
    }
    LightSRC_cls& Light(int slot) { return *lights->lights[static_cast<std::size_t>(slot)]; }

    std::unique_ptr<LightSRCCtrl_cls> lights;
};

std::string Transform(const SceneObjTexture& texture) {
    std::string text;
    // The writer adds to the string it is given. An empty result means that it wrote nothing,
    // which is what the rows with defaults check.
    texture.WritePovTextureTransform(text);
    return text;
}

std::string Interior(const SceneObjTexture& texture) {
    std::string text;
    texture.WritePovInterior(text);
    return text;
}

const std::string kWhite = "color<1.00000000,1.00000000,1.00000000>\n";

TEST_F(PovTextTest, LightsAndMaterialsByteForByte) {
    struct Row {
        std::string label, text, expected;
    };
    std::vector<Row> rows;
    // The text is made when row is called and compared at the end of the test. The rows share one
    // light and change it step by step, so a setting stays in force for the following rows until
    // it is reset.
    const auto row = [&rows](std::string label, std::string text, std::string expected) {
        rows.push_back({std::move(label), std::move(text), std::move(expected)});
    };

    // Lights. Slot 0 starts as a parallel light at (2, 2, 2.83) aimed from the origin.
    LightSRC_cls& light = Light(0);
    light.Fade.value = 1;         // no fade lines for a parallel light
    light.DrawObject.value = true;  // no marker for a parallel light
    // The position (2, 2, 2.828) has length 4, so its direction is (0.5, 0.5, 0.707). Times 1000
    // this gives the expected numbers, up to float rounding.
    row("default parallel, its direction times 1000", light.WritePov(0, nullptr),
        "light_source {\n\t<500.00332642,499.99734497,707.10626221>\n\t" + kWhite +
            "\tparallel\n\tpoint_at <0, 0, 0>\n}\n");
    light.LightArea.value = true;
    // A parallel light's area grows with the distance passed in: 0.2 x 1000 = 200. The point light
    // further down gets the same 1000 and keeps 0.2.
    row("parallel area light", light.PovAreaLightText(1000),
        "\tarea_light \tx * 200, y * 200,5,5\n\tcircular orient\n\tadaptive 1\n");
    light.LightArea.value = false;
    light.DrawObject.value = false;
    light.Type.value = LIGHT_SPOT;
    light.Fade.value = 0;
    // The aim is one unit from the light towards the origin: 2 - 0.5 = 1.5 and 2.828 - 0.707 =
    // 2.121.
    row("spot light", light.WritePov(0, nullptr),
        "light_source {\n\t<2.00000000,2.00000000,2.82842708>\n\t" + kWhite +
            "\tspotlight\n\tpoint_at<1.49999666,1.50000262,2.12132072>\n\tradius 35\n\tfalloff 42\n}\n");
    light.Type.value = LIGHT_POINT;
    // The value is the power itself: 0 writes no fading, 2 writes fade_power 2.
    light.Fade.value = 2;
    light.FadeDistance.value = 10;
    light.DrawObject.value = true;
    light.CastShadow.value = false;
    row("point light fading, with its marker, casting no shadow", light.WritePov(0, nullptr),
        "light_source {\n\t<2.00000000,2.00000000,2.82842708>\n\t" + kWhite +
            "\tlooks_like { sphere { <0, 0, 0>, 0.05 texture { pigment { rgb <1, 1, 1> } finish { emission 1 } } }  }\n"
            "\tshadowless\n\tfade_distance 10.000000\n\tfade_power 2\n}\n");
    light.LightArea.value = true;
    // The quality is the number of lights along both sides. At the default 5 adaptive was 1, at 6
    // it is 2.
    light.LightAreaQuality.value = 6;
    row("quality 6", light.PovAreaLightText(1000),
        "\tarea_light \tx * 0.2, y * 0.2,6,6\n\tcircular orient\n\tadaptive 2\n");
    // Marker, fading, missing shadow and area are still switched on from the rows above. The
    // cylinder drops the first two and keeps the last two.
    light.Type.value = LIGHT_CYLINDER;
    row("cylinder: neither marker nor fading", light.WritePov(0, nullptr),
        "light_source {\n\t<2.00000000,2.00000000,2.82842708>\n\t" + kWhite +
            "\tshadowless\n\tarea_light \tx * 0.2, y * 0.2,6,6\n\tcircular orient\n\tadaptive 2\n}\n");
    light.Enable.value = false;
    row("disabled light", light.WritePov(0, nullptr), "");
    // The second default light shines from the opposite direction with a tenth of the brightness.
    row("dim slot 1", Light(1).WritePov(0, nullptr),
        "light_source {\n\t<-500.00195312,-499.99865723,-707.10626221>\n\tcolor<0.10000000,0.10000000,0.10000000>\n"
        "\tparallel\n\tpoint_at <0, 0, 0>\n}\n");

    // Materials.
    Material plain;
    row("defaults: no transform", Transform(plain.texture), "");
    row("defaults: no interior", Interior(plain.texture), "");
    row("defaults: no reflection", plain.texture.WritePovReflection(false), "");
    row("defaults: no normal", plain.texture.WritePovNormal(1), "");
    // The text begins with a space because it is appended inside a finish block that is already
    // open.
    row("emission only", plain.texture.WritePovReflection(true), " diffuse 0 specular 0 emission 1");

    Material scaled;
    // POV-Ray scales the pattern itself, so the reciprocals are written: 2 becomes 0.5 and 4
    // becomes 0.25.
    scaled.texture.TextureScale.values[0] = 2;
    scaled.texture.TextureScale.values[1] = 4;
    row("scale (2, 4, 1)", Transform(scaled.texture), "\tscale <0.50000000,0.25000000,1.00000000>\n");
    // Zero has no reciprocal; the axis is written with factor 1. The y scale of 4 is still set
    // from the row before.
    scaled.texture.TextureScale.values[0] = 0;
    scaled.texture.TextureTranslate.values[2] = 1.5f;
    row("translate first, a flat axis kept", Transform(scaled.texture),
        "\ttranslate <0.00000000,0.00000000,1.50000000>\n\tscale <1.00000000,0.25000000,1.00000000>\n");

    Material glass;
    // A refractive index alone makes an interior without hollow. The media rows below need that
    // word, since POV-Ray shows no media inside a solid object.
    glass.texture.IOR.value = 1.5f;
    row("IOR 1.5", Interior(glass.texture), "\tinterior {\n ior 1.500000\t}\n");
    Material glow;
    glow.texture.Emission.value = 0.5f;
    row("media emission", Interior(glow.texture),
        "\tinterior {\n\t\tmedia{\n\t\t\temission 0.500000*<1.000,1.000,1.000>\n\t\t\tmethod 3\n"
        "\t\t\tsamples 4,16\n\t\t}\n\t}\n\thollow\n");
    Material smoke;
    smoke.texture.Absorption.value = 0.25f;
    smoke.texture.Scattering.value = 2;
    // The second sample count is four times the first: 3 gives 3,12, and the default 4 gives 4,16.
    smoke.texture.Samples.value = 3;
    // Curve 2 colours the scattering, so the green of 0.5 appears there and the absorption stays
    // white.
    smoke.texture.mediaCurves[2]->ConstantColor.values[1] = 0.5f;
    row("media absorption and scattering", Interior(smoke.texture),
        "\tinterior {\n\t\tmedia{\n\t\t\tabsorption 0.250000*<1.000,1.000,1.000>\n"
        "\t\t\tscattering { 1, 2.000000*<1.000,0.500,1.000>}\n\t\t\tmethod 3\n\t\t\tsamples 3,12\n\t\t}\n\t}\n"
        "\thollow\n");

    Material metal;
    // Type 2 adds the word metallic, type 1 further down leaves it out. Conserving energy is a
    // setting of the finish and therefore follows the closing brace of the reflection.
    metal.texture.ReflectType.value = 2;
    metal.texture.ReflectFresnel.value = true;
    metal.texture.ReflectConserve.value = true;
    row("metal, Fresnel, conserving", metal.texture.WritePovReflection(false),
        " reflection{0.200000,0.500000 metallic 1 fresnel on} conserve_energy");
    metal.texture.ReflectType.value = 1;
    metal.texture.ReflectFresnel.value = false;
    row("mirror, conserving", metal.texture.WritePovReflection(false),
        " reflection{0.200000,0.500000} conserve_energy");

    Material bumpy;
    // The argument of WritePovNormal is the depth of the indent in tabs, and a single slot is
    // written directly, without a map.
    bumpy.texture.NormalPattern[0].value = NORMAL_BUMPS;
    row("one normal slot", bumpy.texture.WritePovNormal(1),
        "\tnormal {\n\t\tbumps 0.300000 scale <1.0000,1.0000,1.0000> }");
    // From two slots on the normals are averaged in a normal_map with equal weights. This form
    // ends with a line break, the single form does not.
    bumpy.texture.NormalPattern[1].value = NORMAL_RIDGED;
    bumpy.texture.NormalScale[1].value = 2;
    row("two normal slots", bumpy.texture.WritePovNormal(1),
        "\tnormal {\n\t\taverage\n\t\t\tnormal_map {\n"
        "\t\t\t\t[ 1.00 bumps 0.300000 scale <1.0000,1.0000,1.0000> ]\n"
        "\t\t\t\t[ 1.00 function { f_ridged_mf(x, y, z, 0.07, 2.2,  7, 0.6, 0.9, 1) } 0.300000 scale "
        "<2.0000,2.0000,2.0000> ]\n\t\t\t}\n\t}\n");
    // The slot is left out before the slots are counted, so the ridged one remains as a single
    // normal and no average is written.
    bumpy.texture.NormalPattern[0].value = 12;
    row("a pattern without a word counts as none", bumpy.texture.WritePovNormal(0),
        "normal {\n\tfunction { f_ridged_mf(x, y, z, 0.07, 2.2,  7, 0.6, 0.9, 1) } 0.300000 scale "
        "<2.0000,2.0000,2.0000> }");

    for (const Row& r : rows) EXPECT_EQ(r.text, r.expected) << r.label;
}

TEST_F(PovTextTest, DataBoxMovesTheWrittenLightOnlyWhenItsInfluenceIs2) {
    LightSRC_cls& light = Light(0);
    light.Type.value = LIGHT_POINT;
    SceneObj_cls box("Box", true);
    // The light at (2, 2, 2.828) becomes (-2, 2, 2.828) by the quarter turn and then (-2, 2,
    // 7.828) by the lift of 5.
    box.translateGroup->SetKeyFrame({0, 0, 5});
    box.rotationGroup->SetKeyFrame({0, 0, 90});
    box.scaleGroup->SetKeyFrame({1, 1, 1});
    ParamGroup_cls pivot("Box Anchor", 3, {"x", "y", "z"}, 0, false);
    // The mapping holds pointers to the box and the pivot, so both must live as long as it is
    // used. The last field is the influence.
    LightDataBox mapping{&box, &pivot, 2};
    float position[4], angles[2];
    light.ComputePosition(0, 0, position, angles, false, {&box}, &mapping);
    // Built from the computed floats with the eight decimals of the light's own text, so the
    // search needs no tolerance.
    const std::string mapped = "\t" + PovVector3f("", position[0], position[1], position[2], 8) + "\n";
    EXPECT_NEAR(position[0], -2, 1e-4);  // turned a quarter about z, then lifted
    EXPECT_NEAR(position[1], 2, 1e-4);
    EXPECT_NEAR(position[2], 7.8284, 1e-4);
    EXPECT_NE(light.WritePov(0, &mapping).find(mapped), std::string::npos);
    // With influence 1 the same box and pivot leave the written position where it was.
    mapping.influence = 1;
    EXPECT_NE(light.WritePov(0, &mapping).find("\t<2.00000000,2.00000000,2.82842708>\n"), std::string::npos);
}

TEST_F(PovTextTest, SceneOfTheseTextsRendersLitFromTheLightsSide) {
    CameraPath_cls camera;
    ASSERT_TRUE(camera.EvaluateWorldTransform(0, 0, {}));
    // Points into the camera, which therefore has to stay alive while the scene is put together.
    const double* at = camera.worldPose.position;

    Material ball;
    ball.texture.IOR.value = 1.5f;
    ball.texture.ReflectType.value = 2;
    ball.texture.ReflectMin.value = 0.05f;
    ball.texture.ReflectMax.value = 0.1f;
    ball.texture.NormalPattern[0].value = NORMAL_BUMPS;
    ball.texture.NormalDegree[0].value = 0.1f;
    ball.texture.TextureScale.values[0] = 2;
    Material glow;
    glow.texture.Emission.value = 0.5f;

    std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\nbackground { rgb 0 }\n";
    // The z axis is up, and a right vector of length 1 gives the square picture that 64 x 64
    // needs.
    scene += "camera { " + PovVector3d("location ", at[0], at[1], at[2]) +
             " sky <0,0,1> up <0,0,1> right <1,0,0> angle 40 look_at <0,0,0> }\n";
    for (int slot = 0; slot < lights->Count(); ++slot) scene += Light(slot).WritePov(0, nullptr);
    scene += "sphere { <0,0,0>, 1\n\ttexture {\n\t\tpigment { rgb <0.9,0.8,0.7> }\n" +
             ball.texture.WritePovNormal(2) + "\n\t\tfinish { ambient 0 diffuse 0.8" +
             ball.texture.WritePovReflection(false) + " }\n";
    // The transform has to come before the texture's closing brace and the interior after it,
    // because POV-Ray takes the interior as part of the object.
    ball.texture.WritePovTextureTransform(scene);
    scene += "\t}\n";
    ball.texture.WritePovInterior(scene);
    scene += "}\n";
    // The pigment is fully transparent, so the emitting medium is all there is to see. The hollow
    // it needs comes from WritePovInterior.
    scene += "sphere { <0,1.3,0>, 0.25\n\tpigment { rgbt 1 }\n";
    glow.texture.WritePovInterior(scene);
    scene += "}\n";

    tv3test::PpmImage image;
    const std::string failure = tv3test::RenderPovScene(scene, 64, 64, image);
    // An empty string means success. The test stops here otherwise, because the checks below read
    // the picture.
    ASSERT_EQ(failure, "") << scene;

    // The big sphere covers about 21 pixels around the centre. The strong light comes from
    // above (+z, the image's top), the dim one from below: the upper half of the disc is
    // brighter than the lower half, which the dim light still reaches.
    long upper = 0, lower = 0;
    int upperCount = 0, lowerCount = 0;
    for (int y = 14; y < 51; ++y) {
        for (int x = 14; x < 51; ++x) {
            // A radius of 16 stays well inside the disc of about 21 and so keeps its edge out. Row
            // 32 is the border and belongs to neither half.
            if ((x - 32) * (x - 32) + (y - 32) * (y - 32) > 16 * 16 || y == 32) continue;
            (y < 32 ? upper : lower) += image.Sum(x, y);
            ++(y < 32 ? upperCount : lowerCount);
        }
    }
    // The sums become means per pixel in whole numbers, so the check for more than 0 below asks
    // for at least 1 on average.
    upper /= upperCount;
    lower /= lowerCount;
    EXPECT_GT(upper, 2 * lower) << "upper half " << upper << ", lower half " << lower << "\n" << scene;
    EXPECT_GT(lower, 0) << "the dim light reaches the far side";
    // This pixel near the corner lies far outside the disc and shows the black background.
    EXPECT_LT(image.Sum(2, 2), 10) << "the background";
}

}  // namespace
