// The BG filter in OpenGL, seen from a view at the origin: what lies along each direction
// of the filter's frame for the star field, the fisheye, dual-fisheye and equirectangular
// images and the colour sky, and the brightness passes.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cmath>
#include <functional>
#include <string>

#include "filters/FilterBG.h"
#include "filters/FilterCtrl.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "tests/filters/gui/FilterGLTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using tv3test::RGBA8;

struct Direction {
    const char* name;
    double x, y, z;
};
constexpr Direction kPlusX{"+x", 1, 0, 0}, kPlusY{"+y", 0, 1, 0}, kPlusZ{"+z", 0, 0, 1};
constexpr Direction kMinusX{"-x", -1, 0, 0}, kMinusY{"-y", 0, -1, 0}, kMinusZ{"-z", 0, 0, -1};

// An image file whose pixel (x, y) (y down, as stored) has the colour the function gives.
std::string WriteImage(const tv3test::TempDir& dir, const std::string& name, int width, int height,
                       const std::function<RGBA8(int x, int y)>& colour) {
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const RGBA8 c = colour(x, y);
            image.SetRGB(x, y, c.r, c.g, c.b);
        }
    }
    const std::string path = dir.File(name);
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    return path;
}

constexpr RGBA8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
constexpr RGBA8 kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

class BGFilterGLTest : public filtertest::FilterListsGLTest {
protected:
    void SetUp() override {
        FilterListsGLTest::SetUp();
        bg = &static_cast<FilterBG_cls&>(Add(FILTER_BG));
        data = bg->BGData();
        glClearColor(kClear[0], kClear[1], kClear[2], 1);
    }
    void TearDown() override {
        glClearColor(0, 0, 0, 0);
        FilterListsGLTest::TearDown();
    }

    // The filter's part of the views' background pass at time 0; whether it drew.
    bool DrawBackground() {
        FilterDrawContext context;
        context.time = 0.0;
        return bg->Drawing()->Draw(FilterDrawPass::Background, context);
    }
    // The view's centre pixel looking from the origin along the direction (a narrow
    // perspective view reaching past the sphere), after a clear and the filter's Draw.
    RGBA8 Look(const Direction& d, int x = kWidth / 2, int y = kHeight / 2) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(20, static_cast<double>(kWidth) / kHeight, 1, 5000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const bool vertical = std::fabs(d.z) > 0.9;
        gluLookAt(0, 0, 0, d.x, d.y, d.z, 0, vertical ? 1 : 0, vertical ? 0 : 1);
        DrawBackground();
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
        return PixelAt(x, y);
    }
    // The stars of a field as the list draws them: one quad each, in window coordinates.
    std::vector<tv3test::FeedbackPrimitive> StarQuads() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1500, 1500, -1500, 1500, -2000, 2000);  // every star inside
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        auto quads = CaptureFeedback([&] { DrawBackground(); });
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        return quads;
    }
    static RGBA8 Clear() {
        return {static_cast<std::uint8_t>(std::lround(kClear[0] * 255)),
                static_cast<std::uint8_t>(std::lround(kClear[1] * 255)),
                static_cast<std::uint8_t>(std::lround(kClear[2] * 255)), 255};
    }
    static constexpr float kClear[3] = {0.2f, 0.2f, 0.4f};

    FilterBG_cls* bg = nullptr;
    FilterBGData_cls* data = nullptr;
    tv3test::TempDir dir;
};

#define EXPECT_NEAR_RGB(got, want, tolerance)                                                   \
    EXPECT_LE(tv3test::ChannelDistance(got, want), tolerance) << "got " << (got) << " want " << (want)

TEST_F(BGFilterGLTest, BrightnessZeroLeavesTheClearColourForEveryType) {
    data->BGTectureA.valueText = WriteImage(dir, "a.png", 32, 32, [](int, int) { return kRed; });
    data->BGColor().UseColorCurve.value = true;
    for (const std::uint32_t type : {BG_STAR_FIELD, BG_TEXTURE_MAP, BG_COLOR_CURVE}) {
        data->BGType.value = type;
        data->BGBrightness.value = 0;
        for (const Direction& d : {kPlusX, kMinusY, kPlusZ}) {
            Look(d);
            for (const RGBA8& pixel : ReadPixels(0, 0, kWidth, kHeight)) {
                ASSERT_EQ(pixel, Clear()) << "type " << type << " " << d.name;
            }
        }
        // The same settings at brightness 1 do draw (so the zero above is the brightness).
        data->BGBrightness.value = 1;
        bool drawn = false;
        for (const Direction& d : {kPlusX, kMinusY, kPlusZ, kMinusX, kPlusY, kMinusZ}) {
            Look(d);
            for (const RGBA8& pixel : ReadPixels(0, 0, kWidth, kHeight)) drawn = drawn || pixel != Clear();
        }
        EXPECT_TRUE(drawn) << "type " << type;
    }
}

TEST_F(BGFilterGLTest, AnInvalidFilterDrawsNothing) {
    data->BGType.value = BG_COLOR_CURVE;
    data->FilterValid.value = false;
    EXPECT_FALSE(DrawBackground());
    Look(kMinusX);
    for (const RGBA8& pixel : ReadPixels(0, 0, kWidth, kHeight)) ASSERT_EQ(pixel, Clear());
}

TEST_F(BGFilterGLTest, ColorCurveSkyRunsAlongTheFramesXAxis) {
    data->BGType.value = BG_COLOR_CURVE;
    ColorCurve_cls& curve = data->BGColor();
    curve.UseColorCurve.value = true;
    // Blue at 0, red at 1 (the keys at 0 of green and blue changed).
    curve.tracks->tracks[1].keys.front().value = 0;
    curve.tracks->tracks[2].keys.front().value = 1;
    for (Parameter_cls& track : curve.tracks->tracks) track.UpdateAutoSlopes();
    const auto table = curve.MakeColorTable(0);
    ASSERT_EQ(table[2], 255);
    ASSERT_EQ(table[255 * 4], 255);

    struct Case {
        std::uint32_t colorMap;
        Direction direction;
        RGBA8 expected;
    };
    const Case cases[] = {
        // Odd: entry 255 (the curve at 1) along -x, entry 0 along +x; halfway at the equator.
        {0, kMinusX, kRed},
        {0, kPlusX, kBlue},
        {0, kPlusZ, {128, 0, 127, 255}},
        {0, kMinusY, {128, 0, 127, 255}},
        // Even: the curve at 1 at both poles, at 0 on the equator.
        {1, kMinusX, kRed},
        {1, kPlusX, kRed},
        {1, kPlusZ, kBlue},
        {1, kPlusY, kBlue},
    };
    for (const Case& c : cases) {
        data->BGColorMap.value = c.colorMap;
        EXPECT_NEAR_RGB(Look(c.direction), c.expected, 12) << "map " << c.colorMap << " " << c.direction.name;
    }
    // The filter's frame carries the sky: turned a quarter about z, the red pole lies along -y.
    data->BGColorMap.value = 0;
    lists[2]->InitParamGroup(data->FilterName.valueText, "Filter Rotation", {0, 0, 90});
    EXPECT_NEAR_RGB(Look(kMinusY), kRed, 12);
    EXPECT_NEAR_RGB(Look(kPlusY), kBlue, 12);
}

TEST_F(BGFilterGLTest, FisheyeImageAFillsTheHemisphereOfTheDirection) {
    // Red in the middle of the disc, green towards its rim.
    data->BGTectureA.valueText = WriteImage(dir, "fisheye.png", 64, 64, [](int x, int y) {
        const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
        return dx * dx + dy * dy < 12 * 12 ? kRed : kGreen;
    });
    data->BGType.value = BG_TEXTURE_MAP;
    data->BGMappingType.value = BG_MAP_FISHEYE;
    const Direction poles[6] = {kPlusX, kPlusY, kPlusZ, kMinusX, kMinusY, kMinusZ};
    for (std::uint32_t direction = 0; direction < 6; ++direction) {
        data->BGDirection.value = direction;
        const Direction& pole = poles[direction];
        const Direction& opposite = poles[(direction + 3) % 6];
        EXPECT_NEAR_RGB(Look(pole), kRed, 2) << "direction " << direction;
        EXPECT_EQ(Look(opposite), Clear()) << "direction " << direction;
    }
    // Near the horizon of the +z dome: the disc's rim colour.
    data->BGDirection.value = BG_PLUS_Z;
    EXPECT_NEAR_RGB(Look({"low +x", 1, 0, 0.2}), kGreen, 2);
    EXPECT_EQ(Look({"low -x", 1, 0, -0.2}), Clear());
    // "NONE" removes the image.
    data->BGTectureA.valueText = "NONE";
    EXPECT_EQ(Look(kPlusZ), Clear());
}

TEST_F(BGFilterGLTest, FisheyeImageBFillsTheOppositeHemisphere) {
    data->BGTectureA.valueText = WriteImage(dir, "a.png", 32, 32, [](int, int) { return kRed; });
    data->BGTectureB.valueText = WriteImage(dir, "b.png", 32, 32, [](int, int) { return kBlue; });
    data->BGType.value = BG_TEXTURE_MAP;
    EXPECT_NEAR_RGB(Look(kPlusZ), kRed, 2);
    EXPECT_NEAR_RGB(Look(kMinusZ), kBlue, 2);
    // Image B without image A.
    data->BGTectureA.valueText = "NONE";
    EXPECT_EQ(Look(kPlusZ), Clear());
    EXPECT_NEAR_RGB(Look(kMinusZ), kBlue, 2);
}

TEST_F(BGFilterGLTest, DualFisheyeTakesTheLeftHalfAndTheTurnedRightHalf) {
    // Left half red; right half blue with a yellow band along its top.
    data->BGTectureA.valueText = WriteImage(dir, "dual.png", 128, 64, [](int x, int y) {
        if (x < 64) return kRed;
        return y < 12 ? kYellow : kBlue;
    });
    data->BGTectureB.valueText = WriteImage(dir, "ignored.png", 32, 32, [](int, int) { return kGreen; });
    data->BGType.value = BG_TEXTURE_MAP;
    data->BGMappingType.value = BG_MAP_DUAL_FISHEYE;
    EXPECT_NEAR_RGB(Look(kPlusZ), kRed, 2);
    EXPECT_NEAR_RGB(Look(kMinusZ), kBlue, 2);
    // Turned half a turn about x, the top of the right half lies towards -y near the
    // horizon of the -z hemisphere; the +z hemisphere there is the left half's red.
    EXPECT_NEAR_RGB(Look({"low -y, below", 0, -1, -0.2}), kYellow, 2);
    EXPECT_NEAR_RGB(Look({"low +y, below", 0, 1, -0.2}), kBlue, 2);
    EXPECT_NEAR_RGB(Look({"low -y, above", 0, -1, 0.2}), kRed, 2);
}

TEST_F(BGFilterGLTest, EquirectangularImageCentreFacesTheDirection) {
    // Four colour columns centred on s = 0, 1/4, 1/2, 3/4; white along the top rows.
    const RGBA8 columns[4] = {kRed, kGreen, kBlue, kYellow};
    data->BGTectureA.valueText = WriteImage(dir, "equirect.png", 16, 16, [&](int x, int y) {
        if (y < 3) return kWhite;
        return columns[static_cast<int>(std::lround((x + 0.5) / 16 * 4)) % 4];
    });
    data->BGType.value = BG_TEXTURE_MAP;
    data->BGMappingType.value = BG_MAP_EQUIRECTANGULAR;
    struct Case {
        std::uint32_t direction;
        Direction look;
        RGBA8 expected;
    };
    const Case cases[] = {
        {BG_MINUS_X, kMinusX, kBlue}, {BG_MINUS_X, kPlusY, kYellow}, {BG_MINUS_X, kPlusX, kRed},
        {BG_MINUS_X, kMinusY, kGreen}, {BG_PLUS_X, kPlusX, kBlue},   {BG_PLUS_X, kMinusX, kRed},
        {BG_PLUS_Y, kPlusY, kBlue},    {BG_MINUS_Y, kMinusY, kBlue}, {BG_PLUS_Z, kPlusZ, kBlue},
        {BG_PLUS_Z, kPlusY, kGreen},   {BG_MINUS_Z, kMinusZ, kBlue},
        // The image's top towards the frame's +z, turned with the sphere for +Z.
        {BG_MINUS_X, {"up", -0.26, 0, 0.97}, kWhite}, {BG_PLUS_Z, {"up", -0.97, 0, 0.26}, kWhite},
    };
    for (const Case& c : cases) {
        data->BGDirection.value = c.direction;
        EXPECT_NEAR_RGB(Look(c.look), c.expected, 2) << "direction " << c.direction << " looking " << c.look.name;
    }
}

TEST_F(BGFilterGLTest, BrightnessPassesAddUpToTheFraction) {
    data->BGTectureA.valueText = WriteImage(dir, "grey.png", 32, 32, [](int, int) { return RGBA8{40, 40, 40, 255}; });
    data->BGType.value = BG_TEXTURE_MAP;
    glClearColor(0, 0, 0, 1);
    struct Case {
        float brightness;
        int red;
    };
    // The first pass blends over (alpha 1), the next ones add, the last with alpha 0.5.
    for (const Case& c : {Case{1, 40}, Case{2, 80}, Case{2.5f, 100}, Case{3, 120}, Case{0.5f, 20}}) {
        data->BGBrightness.value = c.brightness;
        for (const std::uint32_t mapping : {BG_MAP_FISHEYE, BG_MAP_EQUIRECTANGULAR}) {
            data->BGMappingType.value = mapping;
            EXPECT_NEAR(Look(kPlusZ).r, c.red, 2) << c.brightness << " mapping " << mapping;
        }
    }
}

TEST_F(BGFilterGLTest, ImagesThatDoNotLoadKeepTheLastOneAndAreNotRetried) {
    data->BGType.value = BG_TEXTURE_MAP;
    data->BGTectureA.valueText = WriteImage(dir, "a.png", 32, 32, [](int, int) { return kRed; });
    EXPECT_NEAR_RGB(Look(kPlusZ), kRed, 2);
    const std::string broken = dir.File("broken.png");
    ASSERT_TRUE(tv3test::WriteAll(broken, "\x89PNG\r\n\x1a\n not really"));
    data->BGTectureA.valueText = broken;
    EXPECT_NEAR_RGB(Look(kPlusZ), kRed, 2);
    // The same failing file is not read again: a good image put there now is not seen.
    WriteImage(dir, "broken.png", 32, 32, [](int, int) { return kBlue; });
    EXPECT_NEAR_RGB(Look(kPlusZ), kRed, 2);
    data->BGTectureA.valueText = "NONE";
    EXPECT_EQ(Look(kPlusZ), Clear());
}

// The drawn quads of the stars, each as the corners of the one or two primitives the GL
// made of it (a rasteriser may split a quad in two triangles).
std::vector<std::vector<std::array<float, 3>>> Quads(const std::vector<tv3test::FeedbackPrimitive>& primitives,
                                                     std::size_t stars) {
    std::vector<std::vector<std::array<float, 3>>> quads;
    if (stars == 0 || primitives.size() % stars != 0) return quads;
    const std::size_t per = primitives.size() / stars;
    for (std::size_t i = 0; i < primitives.size(); i += per) {
        std::vector<std::array<float, 3>> corners;
        for (std::size_t k = 0; k < per; ++k) {
            corners.insert(corners.end(), primitives[i + k].vertices.begin(), primitives[i + k].vertices.end());
        }
        quads.push_back(corners);
    }
    return quads;
}

// The middle of a quad's on-screen extent, and its width.
std::array<float, 3> Middle(const std::vector<std::array<float, 3>>& corners) {
    std::array<float, 3> lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& v : corners) {
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
    }
    return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, hi[0] - lo[0]};
}

TEST_F(BGFilterGLTest, StarFieldIsTheSameOnEveryBuildAndStarScaleOnlyGrowsTheQuads) {
    data->BGStarNumber.value = 300;
    const auto first = StarQuads();
    const auto firstQuads = Quads(first, 300);
    ASSERT_EQ(firstQuads.size(), 300u) << first.size() << " primitives";
    // Built again after a change and a change back: the same quads, vertex for vertex.
    data->BGStarNumber.value = 301;
    EXPECT_EQ(Quads(StarQuads(), 301).size(), 301u);
    data->BGStarNumber.value = 300;
    const auto again = StarQuads();
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(again[i].vertices, first[i].vertices) << i;

    // Twice the star scale: the same centres, quads twice as wide.
    data->StarScale.value = 6;
    const auto larger = Quads(StarQuads(), 300);
    ASSERT_EQ(larger.size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) {
        const auto a = Middle(firstQuads[i]), b = Middle(larger[i]);
        EXPECT_NEAR(a[0], b[0], 0.05f) << i;
        EXPECT_NEAR(a[1], b[1], 0.05f) << i;
        if (a[2] > 1) EXPECT_NEAR(b[2] / a[2], 2.0f, 0.01f) << i;
    }
}

TEST_F(BGFilterGLTest, StarFieldBrightnessAddsPassesOfTheList) {
    data->BGStarNumber.value = 50;
    const std::size_t once = StarQuads().size();
    ASSERT_GT(once, 0u);
    data->BGBrightness.value = 2.5f;
    EXPECT_EQ(StarQuads().size(), 3 * once);
    data->BGBrightness.value = 0;
    EXPECT_EQ(StarQuads().size(), 0u);
}

}  // namespace
