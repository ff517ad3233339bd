// The material text builders read by the real renderer: a scene made only of their texts
// parses and renders, and the colours land where they should.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "render/GLAttribute.h"
#include "render/GLAttributePov.h"
#include "tests/support/PovRender.h"
#include "tests/support/TestSupport.h"

namespace {

// A width x height PNG (8-bit RGB) of one colour.
std::string SolidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    const auto be32 = [](unsigned long v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const auto chunk = [&be32](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return be32(data.size()) + body + be32(crc);
    };
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < width; ++x) raw += std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    }
    std::string packed(compressBound(static_cast<uLong>(raw.size())), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    const std::string header = be32(width) + be32(height) + std::string{8, 2, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

MaterialColors Material(const float ambient[4], const float diffuse[4], const float specular[4]) {
    MaterialColors colors;
    for (int c = 0; c < 4; ++c) {
        colors.rgba[0][c] = ambient[c];
        colors.rgba[1][c] = diffuse[c];
        colors.rgba[2][c] = specular[c];
    }
    return colors;
}

// Spheres on a 4 x 4 grid of 2 units, the first at the top left; 20 pixels a unit.
constexpr int kImageSize = 160;
std::string GridCentre(int slot) {
    return "<" + std::to_string(-3 + 2 * (slot % 4)) + "," + std::to_string(3 - 2 * (slot / 4)) + ",0>";
}
int PixelX(int slot) { return 20 + 40 * (slot % 4); }
int PixelY(int slot) { return 20 + 40 * (slot / 4); }

std::string SphereWithTexture(int slot, const std::string& texture) {
    return "sphere { " + GridCentre(slot) + ", 0.9\n" + texture + "}\n";
}

TEST(PovMaterialRender, EveryBuilderParsesAndColoursLand) {
    tv3test::TempDir dir;
    const std::string png = dir.File("blue tile.png");
    ASSERT_TRUE(tv3test::WriteAll(png, SolidPng(4, 4, 0, 0, 255)));

    const float black[4] = {0, 0, 0, 1}, red[4] = {1, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    const float grey[4] = {0.2f, 0.2f, 0.2f, 1}, orange[4] = {1, 0.5f, 0, 0.6f}, shine[4] = {0.7f, 0.7f, 0.7f, 0.8f};
    const MaterialColors glowingRed = Material(red, red, black);
    const MaterialColors lit = Material(grey, orange, shine);
    const MaterialColors glowingWhite = Material(white, white, black);

    std::string scene =
        "global_settings { assumed_gamma 1 photons { count 2000 } }\n"
        "camera { orthographic location <0,0,-10> look_at <0,0,0> right 8*x up 8*y }\n"
        "light_source { <-20, 20, -30> rgb 1 }\n"
        "#declare FilterAlpha = 1;\n"
        "#declare clrMod = rgb 1;\n";
    // 0: a pure-red emission material, one pigment and one finish.
    std::string text;
    AppendPovTexture(text, "\t", 1, glowingRed, 0.024336f, "", "", "", "", false, false);
    scene += SphereWithTexture(0, text);
    // 1, 2: the averaged map, plain and with FilterAlpha, a finish extra and a normal.
    text.clear();
    AppendPovTexture(text, "\t", 0, lit, 0.024336f, "", "", "", "", false, false);
    scene += SphereWithTexture(1, text);
    text.clear();
    AppendPovTexture(text, "\t", 0, lit, 0.024336f, "\t\tnormal { bumps 0.3 scale 0.2 }", " phong 0.5", "", "", true,
                     false);
    scene += SphereWithTexture(2, text);
    // 3: one pigment with FilterAlpha, the colour modifier and a trailing transform.
    text.clear();
    AppendPovTexture(text, "\t", 1, lit, 0.024336f, "", " reflection{0.1}", "\tscale 1\n", "", true, true);
    scene += SphereWithTexture(3, text);
    // 4: an image-mapped pigment (uv mapping, interpolation, half transparent) under one
    // finish; 5: the same pigment planar and opaque lit by emission alone.
    scene += "#declare Tile_PIGMENT = pigment {";
    AppendPovImageMap(scene, png, true, true, 0, 0.5f);
    scene += "}\n#declare Flat_PIGMENT = pigment {";
    AppendPovImageMap(scene, png, false, false, 0, 1.0f);
    scene += "}\n";
    text.clear();
    AppendPovTexture(text, "\t", 1, lit, 0.024336f, "", "", "", "Tile_PIGMENT", false, false);
    scene += SphereWithTexture(4, text);
    text.clear();
    AppendPovTexture(text, "\t", 1, glowingWhite, 0.024336f, "", "", "", "Flat_PIGMENT", false, false);
    scene += SphereWithTexture(5, text);
    // 6: the two halves of a lit material, averaged as the mesh writers declare them.
    scene += "#declare Half_DIFFUSE =\n";
    AppendPovDiffuseTexture(scene, "rgb <1,0.5,0>", lit, "", "\tnormal { dents 0.2 }");
    scene += ";\n#declare Half_AMBIENT_SPECULAR =\n";
    AppendPovAmbientSpecularTexture(scene, "rgb <1,0.5,0>", Material(grey, orange, black), " reflection{0.05}", "");
    scene += ";\n";
    scene += SphereWithTexture(6, "texture { average texture_map { [ Half_DIFFUSE ] [ Half_AMBIENT_SPECULAR ] } }\n");
    // 7: pigment and finish lines closing the object; 8: the pigment colour with photons.
    scene += "sphere { " + GridCentre(7) + ", 0.9\n";
    AppendPovPigmentFinish(scene, orange, 0, " phong 1");
    text = "\ttexture { ";
    PovPigmentColor(text, orange, true);
    text += " finish { diffuse 0.8 } }\n";
    AppendPovObjectPhotons(text, true, 0.6f, 0.2f, 0.3f, true, true);
    scene += SphereWithTexture(8, text);
    // 9, 10, 11: particle macros, fast colouring, the map, and the map of the diffuse part
    // with constant ambient and specular.
    GLAttribute_cls type(nullptr, 0, 1);
    type.Curve(CURVE_AMBIENT).UseColorCurve.value = true;
    type.Curve(CURVE_DIFFUSE).UseColorCurve.value = true;
    type.Curve(CURVE_SPECULAR).UseColorCurve.value = true;
    const std::string macroHead = "(value1_0, value1_1, value1_2, P)\n\tsphere { P, 0.9\n";
    text.clear();
    PovParticleTexture(text, "\t\t", lit, 0.024336f, "", "", type, true);
    scene += "#macro FastParticle" + macroHead + text + "\t}\n#end\n";
    struct NoFastColoring : PovTextOptions {
        bool FastColoring() const override { return false; }
    } mapOptions;
    SetPovTextOptions(&mapOptions);
    text.clear();
    PovParticleTexture(text, "\t\t", lit, 0.024336f, " reflection{0.1}", "\t\tnormal { bumps 0.2 }", type, false);
    scene += "#macro MapParticle" + macroHead + text + "\t}\n#end\n";
    type.Curve(CURVE_AMBIENT).UseColorCurve.value = false;
    type.Curve(CURVE_SPECULAR).UseColorCurve.value = false;
    text.clear();
    PovParticleTexture(text, "\t\t", lit, 0.024336f, "", "", type, true);
    SetPovTextOptions(nullptr);
    scene += "#macro DiffuseParticle" + macroHead + text + "\t}\n#end\n";
    scene += "FastParticle(0.5, 0, 0, " + GridCentre(9) + ")\n";
    scene += "MapParticle(0.2, 0.5, 0.8, " + GridCentre(10) + ")\n";
    scene += "DiffuseParticle(0, 1, 0, " + GridCentre(11) + ")\n";

    tv3test::PpmImage image;
    const std::string failure = tv3test::RenderPovScene(scene, kImageSize, kImageSize, image);
    ASSERT_EQ(failure, "") << scene;
    const auto rgb = [&image](int slot, int channel) {
        return image.rgb[3 * (static_cast<std::size_t>(PixelY(slot)) * image.width + PixelX(slot)) + channel];
    };
    // The pure-red emission sphere is red at its centre.
    EXPECT_GT(rgb(0, 0), 200);
    EXPECT_LT(rgb(0, 1), 40);
    EXPECT_LT(rgb(0, 2), 40);
    // The image map was read: the opaque planar map is the PNG's blue.
    EXPECT_GT(rgb(5, 2), 200);
    EXPECT_LT(rgb(5, 0), 40);
    // Every other sphere shows something in front of the black background.
    for (int slot : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) EXPECT_GT(image.Sum(PixelX(slot), PixelY(slot)), 30) << slot;
    // The background between the spheres stays black.
    EXPECT_EQ(image.Sum(0, 0), 0);
    EXPECT_EQ(image.Sum(kImageSize - 1, kImageSize - 1), 0);
}

}  // namespace
