// The Fog filter: its GL state and its POV-Ray text, rendered by the real povray.
#include <gtest/gtest.h>

#include "filters/FilterFog.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PovRender.h"

namespace {

// Puts one fog filter in the filter lists and checks what it gives to the GL fog state, the
// background blend and the POV-Ray text. Set writes density and alpha at time 0, and the tests
// read the filter at that same time after changing its items directly. The save test empties
// lists[2] and reads the project back, so from there it uses At(0) instead of the fixture's
// pointer. The last test renders a scene with and without the text and compares pixels.
class FogTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        RecordEditHistory = false;
        fog = &static_cast<FilterFog_cls&>(Add(FILTER_FOG));
    }
    void Set(double density, double alpha) { fog->FogData()->parameterGroup->SetKeyFrame({density, alpha}, 0.0, -1); }

    FilterFog_cls* fog = nullptr;
};

TEST_F(FogTest, NewFilterHasItsGroupCurveAndItemsAndWritesNothing) {
    FilterFogData_cls& data = *fog->FogData();
    ASSERT_EQ(data.rootGroup->childGroups.size(), 1u);
    EXPECT_EQ(data.parameterGroup->name, "Filter Parameter");
    EXPECT_EQ(data.parameterGroup->GetValues(0.0), (std::vector<double>{0, 1}));
    ASSERT_EQ(data.colorParams.size(), 1u);
    float colour[4];
    data.FogColor(colour);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(data.FogType.value, 0u);
    EXPECT_TRUE(data.FogEffectBG.value);
    EXPECT_EQ(data.FogEnd.value, 1.0f);
    // The new filter's key is part of the filter, not an undo step.
    EXPECT_EQ(fog->WritePov(0.0), "");

    // Saved and read back with its group and curve, nothing left over.
    Set(0.25, 0.75);
    const std::string text = ProjectText();
    // Pins the key exactly as the saved text spells it; a different spelling in the writer fails
    // here.
    EXPECT_NE(text.find("deinsity"), std::string::npos);
    lists[2]->DeleteAll();
    ReadProject(text);
    auto& read = static_cast<FilterFog_cls&>(*lists[2]->At(0));
    // These values differ from a new filter's {0, 1}, so a read that fell back to the defaults
    // would fail.
    EXPECT_EQ(read.FogData()->parameterGroup->GetValues(0.0), (std::vector<double>{0.25, 0.75}));
    EXPECT_TRUE(read.FogData()->keptGroupLines.empty()) << read.FogData()->keptGroupLines;
    // Byte-identical from the first read on (a new filter's root expression loses a space).
    const std::string again = ProjectText();
    lists[2]->DeleteAll();
    ReadProject(again);
    EXPECT_EQ(ProjectText(), again);
}

TEST_F(FogTest, GLStateAndPovTextTable) {
    Set(0.5, 0.4);
    FogGLState state;
    ASSERT_TRUE(fog->GLFogAt(0.0, state));
    EXPECT_EQ(state.mode, FilterFog_cls::kGLExp);
    // Density times alpha: 0.5 * 0.4 = 0.2. The text below has distance 1 / 0.5 = 2 and transmit 1
    // - 0.4 = 0.6.
    EXPECT_FLOAT_EQ(state.density, 0.2f);
    EXPECT_FLOAT_EQ(state.color[3], 0.4f);
    const std::string text = fog->WritePov(0.0);
    EXPECT_EQ(text,
              "background {rgbt <0.5000,0.5000,0.5000,1.0000>}\nfog { \n\tdistance 2.000000\n"
              "\tcolor rgbt <0.5000,0.5000,0.5000,0.6000>\n}\n");

    Set(0.5, 1.0);
    EXPECT_NE(fog->WritePov(0.0).find("background {rgbt <0.5000,0.5000,0.5000,0.0000>}"), std::string::npos);

    FilterFogData_cls& data = *fog->FogData();
    data.FogType.value = 2;
    data.FogEnd.value = 10;
    Set(0, 0.4);  // the distance of linear fog does not depend on the density
    // At density 0 a distance of 1 / density would not be finite; the end of 10 gives 5 instead.
    EXPECT_NE(fog->WritePov(0.0).find("\tdistance 5.000000\n"), std::string::npos);
    ASSERT_TRUE(fog->GLFogAt(0.0, state));
    EXPECT_EQ(state.mode, FilterFog_cls::kGLLinear);
    EXPECT_EQ(state.end, 10.0f);

    data.FilterValid.value = false;
    EXPECT_FALSE(fog->GLFogAt(0.0, state));
    EXPECT_EQ(fog->WritePov(0.0), "");
}

TEST_F(FogTest, BackgroundBlendFollowsTheSwitch) {
    Set(0.5, 0.5);
    float colour[4] = {0.1f, 0.3f, 0.9f, 1};
    ASSERT_TRUE(fog->BlendBackground(0.0, colour));
    // Half way to the grey of 0.5: 0.1 becomes 0.3 and 0.9 becomes 0.7.
    EXPECT_FLOAT_EQ(colour[0], 0.3f);
    EXPECT_FLOAT_EQ(colour[2], 0.7f);
    fog->FogData()->FogEffectBG.value = false;
    float kept[4] = {0.1f, 0.3f, 0.9f, 0};
    EXPECT_FALSE(fog->BlendBackground(0.0, kept));
    EXPECT_FLOAT_EQ(kept[0], 0.1f);
}

TEST_F(FogTest, PovTextRendersAndFogsAFarSphere) {
    Set(0.5, 0.4);
    // Ambient 1 with diffuse 0 keeps the sphere's red independent of the light, so only the fog
    // can change its pixels.
    const std::string scene = "camera { location <0,0,-5> look_at <0,0,0> }\n"
                              "light_source { <0,10,-10> color rgb 1 }\n"
                              "sphere { <0,0,20>, 6 pigment { color rgb <1,0,0> } finish { ambient 1 diffuse 0 } }\n";
    tv3test::PpmImage clear, fogged;
    ASSERT_EQ(tv3test::RenderPovScene(scene, 40, 30, clear), "");
    ASSERT_EQ(tv3test::RenderPovScene(scene + fog->WritePov(0.0), 40, 30, fogged), "");
    // The sphere's centre pixel moves from red toward the grey fog.
    EXPECT_GT(clear.Red(20, 15), 200);
    EXPECT_LT(fogged.Red(20, 15), clear.Red(20, 15) - 40);
    // Three bytes per pixel in rows of 40. Pure red has no green, so this value comes from the
    // fog.
    const int green = fogged.rgb[3 * (15 * 40 + 20) + 1];
    EXPECT_GT(green, 30);
}

}  // namespace
