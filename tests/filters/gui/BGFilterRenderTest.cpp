// The BG filter's POV-Ray text rendered by the real povray: a star field, a fisheye dome
// on a small generated PNG and the colour sky, each seen from inside.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cmath>
#include <string>

#include "filters/FilterBG.h"
#include "filters/FilterCtrl.h"
#include "render/ColorCurve.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PovRender.h"
#include "tests/support/TestSupport.h"

namespace {

class BGRenderTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        bg = &static_cast<FilterBG_cls&>(Add(FILTER_BG));
        data = bg->BGData();
        ListOf(FILTER_BG).InitParamGroup(data->FilterName.valueText, "Filter Scale", {1, 1, 1});
    }
    FilterBG_cls* bg = nullptr;
    FilterBGData_cls* data = nullptr;
    tv3test::TempDir work;
};

const char* const kSceneHead =
    "#version 3.7;\n"
    "global_settings { assumed_gamma 1.0 }\n"
    "background { rgb <0,0,0> }\n"
    "camera { location <0,0,10> look_at <0,0,20> }\n"
    "light_source { <0,0,10> rgb 1 }\n";

TEST_F(BGRenderTest, StarFieldDomeAndSky) {
    // Star field: some bright points, most of the sky dark.
    data->BGStarNumber.value = 400;
    data->StarScale.value = 40;
    std::string scene = kSceneHead;
    bg->WritePov(scene, 0, "");
    tv3test::PpmImage image;
    ASSERT_EQ(tv3test::RenderPovScene(scene, 64, 48, image), "") << scene;
    int bright = 0, dark = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int sum = image.Sum(x, y);
            if (sum > 300) ++bright;
            if (sum < 30) ++dark;
        }
    }
    EXPECT_GT(bright, 0);
    EXPECT_GT(dark, bright);

    // Fisheye dome along +z on a small image: its centre colour straight ahead.
    const std::string png = work.File("dome.png");
    {
        wxImage dome(32, 32);
        dome.SetRGB(wxRect(0, 0, 32, 32), 20, 20, 220);
        dome.SetRGB(wxRect(8, 8, 16, 16), 200, 120, 40);
        ASSERT_TRUE(dome.SaveFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    }
    data->BGType.value = BG_TEXTURE_MAP;
    data->BGTectureA.valueText = png;
    scene = kSceneHead;
    bg->WritePov(scene, 0, "");
    ASSERT_EQ(tv3test::RenderPovScene(scene, 64, 48, image), "") << scene;
    // POV-Ray writes its files sRGB-encoded; the image map is read with gamma 1.
    const auto sRGB = [](int linear) {
        const double v = linear / 255.0;
        return static_cast<int>(std::lround(255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055)));
    };
    const int centre = 3 * (24 * 64 + 32);
    EXPECT_NEAR(image.rgb[centre], sRGB(200), 4) << scene;
    EXPECT_NEAR(image.rgb[centre + 1], sRGB(120), 4);
    EXPECT_NEAR(image.rgb[centre + 2], sRGB(40), 4);

    // Colour sky, "Even": the curve's value 1 (red) straight up the z axis.
    data->BGType.value = BG_COLOR_CURVE;
    data->BGColor().UseColorCurve.value = true;
    scene = kSceneHead;
    bg->WritePov(scene, 0, "");
    ASSERT_EQ(tv3test::RenderPovScene(scene, 64, 48, image), "") << scene;
    EXPECT_GT(image.rgb[centre], 200);
    EXPECT_LT(image.rgb[centre + 1], 40);
}

}  // namespace
