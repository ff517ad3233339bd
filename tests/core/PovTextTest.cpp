/*
 * Checks the text builders of core/PovText.h against exact strings, so a changed digit, space or
 * tab fails. The first tests pin the small pieces: numbers, vectors, tabs and colours. Larger
 * texts go through one table: GoldenCases pairs each expected string with a deferred builder call,
 * and BuildersGoldenTable runs the table as is and again under a decimal-comma locale. The last
 * tests cover photon lines, image maps refused with a log line, and the options pointer that
 * SetPovTextOptions shares with later image map calls and that has to be reset before its object
 * goes away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/PovText.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/PostRecorder.h"

namespace {

// A value that rounds to zero keeps its sign, so -0.0001 at 3 decimals is "-0.000". NaN and both
// infinities become a zero with the requested decimals, for instance "0.00" for INFINITY at 2.
TEST(PovText, FixedDecimalsAsTheCLibraryRounds) {
    struct Case {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.25f, 3, "1.250"},  {-0.0001f, 3, "-0.000"}, {2.0f, 0, "2"},
        {1e7f, 4, "10000000.0000"},  // never an exponent
        {NAN, 4, "0.0000"},   {INFINITY, 2, "0.00"},   {-INFINITY, 0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(PovFloat(c.value, c.decimals), c.text) << c.value;
    // The float is widened: its own digits show, not the double's.
    EXPECT_EQ(PovFloat(0.1f, 9), "0.100000001");
    // As a float 0.1 is about 0.10000000149, so its ninth decimal is 1; as a double the error lies
    // far beyond the ninth decimal and nothing but zeros follow.
    EXPECT_EQ(PovFixed(0.1, 9), "0.100000000");
}

// PovVector3d writes four decimals, while PovVector3f takes the number as its last argument. The
// prefix is copied as it stands, tab included. Each component is cleaned alone: a NaN in the
// middle becomes 0.0 and its neighbours keep their values.
TEST(PovText, VectorsHaveNoSpacesAndNoNotANumber) {
    EXPECT_EQ(PovVector3d("\tscale", 2, 1, 1), "\tscale<2.0000,1.0000,1.0000>");
    EXPECT_EQ(PovVector3d("", -0.00001, 1e9, NAN), "<-0.0000,1000000000.0000,0.0000>");
    EXPECT_EQ(PovVector3f("rgb", 1.0f, 0.5f, 0.0f, 3), "rgb<1.000,0.500,0.000>");
    EXPECT_EQ(PovVector3f("", 1.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f, 1), "<1.0,0.0,2.0>");
}

TEST(PovText, TabsAndTrimming) {
    EXPECT_EQ(PovTabs(0), "");
    EXPECT_EQ(PovTabs(-1), "");
    // Eight levels are not cut back to seven tabs: like 0 and -1, this depth gives no indent at
    // all.
    EXPECT_EQ(PovTabs(8), "");
    EXPECT_EQ(PovTabs(1), "\t");
    EXPECT_EQ(PovTabs(7), "\t\t\t\t\t\t\t");
    // Zeros go only when they follow a decimal point, and the point goes with them if no digit is
    // left behind it: "2.000" becomes "2". In "100" the zeros are part of the value and must stay.
    EXPECT_EQ(TrimTrailingZeros("2.500"), "2.5");
    EXPECT_EQ(TrimTrailingZeros("2.000"), "2");
    EXPECT_EQ(TrimTrailingZeros("-0.000"), "-0");
    EXPECT_EQ(TrimTrailingZeros("100"), "100");
    EXPECT_EQ(TrimTrailingZeros("0.1"), "0.1");
}

// The fourth number is transmit, 1 - alpha, so alpha 0.25 gives 0.750. Alpha 1 without filterAlpha
// drops it and turns rgbt into rgb. With filterAlpha the subtraction stays in the text, for the
// scene to work out from its own FilterAlpha. A NaN alpha gives transmit 0.000, not 1 - 0 = 1.
TEST(PovText, ColorForms) {
    struct Case {
        float rgba[4];
        bool keyword, filterAlpha;
        const char* text;
    } cases[] = {
        {{1, 0.5f, 0, 1}, true, false, "rgb <1.000,0.500,0.000>"},
        {{1, 0.5f, 0, 0.25f}, true, false, "rgbt <1.000,0.500,0.000,0.750>"},
        {{1, 0.5f, 0, 0.25f}, true, true, "rgbt <1.000,0.500,0.000,1-0.250*FilterAlpha>"},
        {{1, 0.5f, 0, 1}, false, false, "<1.000,0.500,0.000>"},
        {{1, 0.5f, 0, 0.25f}, false, true, "<1.000,0.500,0.000,1-0.250*FilterAlpha>"},
        {{0, 0, 0, NAN}, true, false, "rgbt <0.000,0.000,0.000,0.000>"},  // never "nan"
    };
    for (const Case& c : cases) EXPECT_EQ(PovColor(c.rgba, 3, c.keyword, c.filterAlpha), c.text) << c.text;
}

// A material whose numbers come out round: |diffuse| = 1, |specular| = 0.5.
MaterialColors RoundMaterial(float diffuseAlpha = 1.0f, float specularAlpha = 1.0f) {
    MaterialColors colors;
    const float ambient[4] = {0.3f, 0.2f, 0.1f, 1.0f};
    const float diffuse[4] = {0.6f, 0.8f, 0.0f, diffuseAlpha};
    const float specular[4] = {0.3f, 0.4f, 0.0f, specularAlpha};
    // The row decides the role: 0 is ambient, 1 diffuse, 2 specular. The lengths come from the
    // three colour channels, sqrt(0.36 + 0.64) = 1 and sqrt(0.09 + 0.16) = 0.5, so a test can
    // change an alpha without moving them.
    for (int c = 0; c < 4; ++c) {
        colors.rgba[0][c] = ambient[c];
        colors.rgba[1][c] = diffuse[c];
        colors.rgba[2][c] = specular[c];
    }
    return colors;
}

// Holds the call, not its result, so the numbers are formatted when the test runs write() and
// under the locale in force at that moment. The name only labels a failure.
struct GoldenCase {
    const char* name;
    std::function<std::string()> write;
    std::string text;
};

std::vector<GoldenCase> GoldenCases() {
    const MaterialColors round = RoundMaterial();
    // Mode 1 gives a single pigment and finish; modes 0 and 2 give a texture_map that averages two
    // entries. There one entry has diffuse 2 and the other diffuse 0, which average to 1, and
    // specular is split the other way round.
    const auto texture = [](const MaterialColors& colors, const std::string& indent, int mode, const std::string& normal,
                            const std::string& extra, const std::string& trailing, const std::string& pigment,
                            bool filterAlpha, bool modifier) {
        // Capturing by value copies the objects behind the reference parameters. The strings are
        // temporaries and the materials are locals or temporaries of GoldenCases, so references
        // would dangle by the time write() runs.
        return [=] {
            // Starting with text already in the string shows that the builder appends and does not
            // overwrite.
            std::string text = "#declare T=\n";
            AppendPovTexture(text, indent, mode, colors, 0.024336f, normal, extra, trailing, pigment, filterAlpha,
                             modifier);
            return text;
        };
    };
    const auto imageMap = [](const std::string& path, bool interpolate, bool uv, int mapType, float alpha) {
        return [=] {
            // The braces of the pigment belong to this wrapper; the builder adds only what stands
            // between them, so an empty path leaves "pigment{}". Defaults are left out of the
            // text: alpha 1 writes no transmit and map type 0 no map_type.
            std::string text = "pigment{";
            AppendPovImageMap(text, path, interpolate, uv, mapType, alpha);
            return text + "}";
        };
    };
    // Mode 1 divides by the diffuse colour, which is zero here. The expected text keeps the
    // ambient values undivided as emission and has diffuse 1 and specular 0, although the specular
    // row is all ones.
    MaterialColors blackDiffuse;
    const float blackDiffuseRows[3][4] = {{0.2f, 0.3f, 0.4f, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c) blackDiffuse.rgba[i][c] = blackDiffuseRows[i][c];
    MaterialColors blackSpecular = RoundMaterial(0.75f, 0.75f);
    // Only the colour is blackened; the specular alpha stays 0.75. The ambient-specular builder
    // writes the black channels as 0.010 and its emission is ambient / 0.01, so 0.3 becomes
    // 30.000.
    for (int c = 0; c < 3; ++c) blackSpecular.rgba[2][c] = 0.0f;
    const float half[5] = {1, 0.5f, 0, 0.25f, 0.75f};
    const float emission[3] = {0.5f, NAN, -0.0001f};
    const float red[4] = {1, 0, 0, 1};
    const float glass[4] = {0.2f, 0.4f, 0.6f, 0.25f};

    // In mode 1 emission is ambient / diffuse: 0.3 / 0.6 = 0.5 and 0.2 / 0.8 = 0.25, while 0.1
    // over a zero channel stays 0.1. A named pigment leaves ambient undivided. In the texture map
    // the second entry's emission equals ambient / (0.5 * specular + 0.001): 0.3 / 0.151 = 1.9868,
    // 0.2 / 0.201 = 0.9950 and 0.1 / 0.001 = 100.
    return {
        {"trimmed numbers",
         [] {
             // The trimming forms round first and trim afterwards, so -0.0001 at 3 decimals passes
             // through "-0.000" and ends as "-0". AppendPovFloat keeps its zeros, as in "1.250".
             return PovFloatTrim(-0.0001f, 3) + " " + PovFloatTrim(3.0f, 2) + " " + PovFloatTrim(0.1f, 6) + " " +
                    PovFloatTrim(120.0f, 0) + " " + PovFloatTrim(NAN, 3) + " " + AppendPovFloat("scale ", 1.25f, 3) +
                    " " + AppendPovFloat("", -0.0001f, 3) + " " + PovVector3Trim("v", 1.5f, -0.0000001f, 2.0f) +
                    " " + PovVector3Trim("", NAN, 0.125f, 100.0f);
         },
         "-0 3 0.1 120 0 scale 1.250 -0.000 v<1.5,-0,2> <0,0.125,100>"},
        {"rgbft colour", [half] { return PovColorFT(half); }, "rgbft <1.000,0.500,0.000,0.250,0.750>"},
        {"strings", [] { return PovString("a\\b \"c\"\nd"); }, "\"a\\\\b \\\"c\\\"\\nd\""},
        {"image map wood.png", imageMap("wood.png", true, true, 0, 0.5f),
         "pigment{uv_mapping image_map { png \"wood.png\" gamma 1.00 interpolate 2 transmit all 0.500}}"},
        {"image map, plain opaque spherical", imageMap("/t/a.JPG", false, false, 1, 1.0f),
         "pigment{image_map { jpeg \"/t/a.JPG\" gamma 1.00 map_type 1}}"},
        {"image map, alpha NaN", imageMap("a.exr", false, false, 0, NAN),
         "pigment{image_map { exr \"a.exr\" gamma 1.00 transmit all 0.000}}"},
        {"image map, quote and backslash", imageMap("my \"x\"\\y.tga", false, false, 0, 1.0f),
         "pigment{image_map { tga \"my \\\"x\\\"\\\\y.tga\" gamma 1.00}}"},
        {"image map, empty path", imageMap("", true, true, 2, 0.5f), "pigment{}"},
        {"finish text", [emission] { return PovFinishText("\t", emission, 2, 0, 0.024336f, " phong 1"); },
         "\tfinish { emission <0.500,0.000,-0.000> diffuse 2.000 specular 0.000 metallic roughness 0.024 phong 1}"},
        {"texture mode 1, diffuse pigment", texture(round, "\t", 1, "", "", "", "", false, false),
         "#declare T=\n"
         "\ttexture {\n"
         "\t\tpigment {rgb <0.6000,0.8000,0.0000>}\n"
         "\t\tfinish { emission <0.5000,0.2500,0.1000> diffuse 1.000000 specular 0.500000 metallic roughness "
         "0.024336}\n"
         "\t}\n"},
        {"texture mode 1, FilterAlpha and colour modifier",
         texture(RoundMaterial(0.5f), "", 1, "\tnormal { bumps 0.5 }", " reflection{0.1}", "\tscale 2\n", "", true,
                 true),
         "#declare T=\n"
         "texture {\n"
         "\tpigment {rgbt <0.600000,0.800000,0.000000,1-0.500000*FilterAlpha>* clrMod}\n"
         "\tfinish { emission <0.5000,0.2500,0.1000> diffuse 1.000000 specular 0.500000*FilterAlpha  metallic "
         "roughness 0.024336 reflection{0.1}}\n"
         "\tscale 2\n"
         "\tnormal { bumps 0.5 }\n"
         "}\n"},
        {"texture mode 1, translucent diffuse", texture(RoundMaterial(0.25f), "", 1, "", "", "", "", false, false),
         "#declare T=\n"
         "texture {\n"
         "\tpigment {rgbt <0.6000,0.8000,0.0000,0.7500>}\n"
         "\tfinish { emission <0.5000,0.2500,0.1000> diffuse 1.000000 specular 0.500000 metallic roughness "
         "0.024336}\n"
         "}\n"},
        {"texture mode 1, named pigment", texture(round, "", 1, "", "", "", "Wood_PIGMENT", false, true),
         "#declare T=\n"
         "texture {\n"
         "\tpigment {Wood_PIGMENT}\n"
         "\tfinish { emission <0.3000,0.2000,0.1000> diffuse 1.000000 specular 0.500000 metallic roughness "
         "0.024336}\n"
         "}\n"},
        {"texture mode 1, black diffuse", texture(blackDiffuse, "", 1, "", "", "", "", false, false),
         "#declare T=\n"
         "texture {\n"
         "\tpigment {rgb <0.0000,0.0000,0.0000>}\n"
         "\tfinish { emission <0.2000,0.3000,0.4000> diffuse 1.000000 specular 0.000000 metallic roughness "
         "0.024336}\n"
         "}\n"},
        {"texture map", texture(round, "", 0, "\tnormal { dents 1 }", "", "", "", false, false),
         "#declare T=\n"
         "texture {\n"
         "\taverage\n"
         "\ttexture_map {\n"
         "\t\t[pigment { rgb <0.6000,0.8000,0.0000>} finish { emission 0 diffuse 2 specular 0} \tnormal { dents 1 }]\n"
         "\t\t[pigment { rgb <0.3000,0.4000,0.0000>} finish { emission rgb <1.9868,0.9950,100.0000> diffuse 0 "
         "specular 2 metallic roughness 0.024336 } \tnormal { dents 1 }]\n"
         "\t}\n"
         "}\n"},
        {"texture map, FilterAlpha and finish extra", texture(round, "\t", 2, "", " phong 1", " scale 2", "", true, true),
         "#declare T=\n"
         "\ttexture {\n"
         "\t\taverage\n"
         "\t\ttexture_map {\n"
         "\t\t\t[pigment { rgbt <0.6000,0.8000,0.0000,1-1.0000*FilterAlpha>} finish { emission 0 diffuse 2 "
         "specular 0 phong 1} scale 2]\n"
         "\t\t\t[pigment { rgbt <0.3000,0.4000,0.0000,1-1.0000*FilterAlpha>} finish { emission rgb "
         "<1.9868,0.9950,100.0000> diffuse 0 specular 2 metallic roughness 0.024336  phong 1} scale 2]\n"
         "\t\t}\n"
         "\t}\n"},
        {"diffuse half",
         [] {
             std::string text;
             // This half has emission and specular 0 and diffuse 2.000; the ambient-specular half
             // below has diffuse 0.000 instead. Both put a second texture with an rgbft pigment
             // behind the one that uses the named pigment.
             AppendPovDiffuseTexture(text, "Wood_PIGMENT", RoundMaterial(0.75f), "", "\tnormal { bumps 1 }");
             return text;
         },
         "texture {\n"
         "\tpigment {Wood_PIGMENT}\n"
         "\tfinish { emission <0.000,0.000,0.000> diffuse 2.000 specular 0.000 metallic roughness 0.000}\n"
         "\tnormal { bumps 1 }\n"
         "}\n"
         "texture { pigment { rgbft <0.600,0.800,0.000,0.500,0.500>}}\n"},
        {"ambient-specular half, black specular",
         [blackSpecular] {
             std::string text;
             AppendPovAmbientSpecularTexture(text, "Wood_PIGMENT", blackSpecular, " reflection{0.2}", "");
             return text;
         },
         "texture {\n"
         "\tpigment {Wood_PIGMENT}\n"
         "\tfinish { emission <30.000,20.000,10.000> diffuse 0.000 specular 1.000 metallic roughness 0.024 "
         "reflection{0.2}}\n"
         "}\n"
         "texture { pigment { rgbft <0.010,0.010,0.010,0.500,0.500>}}\n"},
        {"texture block", [] { return PovTextureBlock("\t", "P", "\tfinish { F}", ""); },
         "\ttexture {\n\t\tpigment {P}\n\t\tfinish { F}\n\t}\n"},
        {"pigment texture",
         [glass] {
             std::string text = "x";
             // Alpha 0.25 is written twice: unchanged as filter, 0.250, and as 1 - 0.25 = 0.750
             // for transmit.
             AppendPovPigmentTexture(text, "\t", glass);
             return text;
         },
         "x\ttexture { pigment { rgbft <0.200,0.400,0.600,0.250,0.750>}}\n"},
        {"pigment and finish at level 0",
         [red] {
             std::string text;
             // The text ends with a closing brace that it never opened, so the caller must have
             // opened that block. The pigment and finish lines get level + 1 tabs and the brace
             // gets level tabs.
             AppendPovPigmentFinish(text, red, 0, " phong 1");
             return text;
         },
         "\tpigment{ rgb <1.000,0.000,0.000>}\n\tfinish { phong 1}\n}\n"},
        {"pigment without finish at level 2",
         [glass] {
             std::string text;
             // An empty finish text drops the whole finish line, but the closing brace still
             // comes, here behind two tabs.
             AppendPovPigmentFinish(text, glass, 2, "");
             return text;
         },
         "\t\t\tpigment{ rgbt <0.200,0.400,0.600,0.750>}\n\t\t}\n"},
        {"pigment colour",
         [glass] {
             std::string text;
             PovPigmentColor(text, glass, false);
             PovPigmentColor(text, glass, true);
             return text;
         },
         "pigment { rgbt <0.2000,0.4000,0.6000,0.7500>}pigment { rgbt <0.2000,0.4000,0.6000,1-0.2500*FilterAlpha>}"},
    };
}

// Every builder's text, character for character; the same under a decimal-comma locale.
TEST(PovText, BuildersGoldenTable) {
    for (const GoldenCase& c : GoldenCases()) EXPECT_EQ(c.write(), c.text) << c.name;
    // In a POV-Ray vector the comma separates components, so 0.5 written as "0,5" would turn into
    // two numbers.
    const tv3test::CommaLocale comma;
    // The first pass has already run, so skipping here gives up only the locale check.
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
    for (const GoldenCase& c : GoldenCases()) EXPECT_EQ(c.write(), c.text) << c.name << " under " << comma.Name();
}

TEST(PovText, ObjectPhotonsLine) {
    struct Case {
        bool on;
        float alpha, reflectMin, reflectMax;
        bool target, collect;
        const char* line;
    } cases[] = {
        {false, 0.5f, 1, 1, true, true, ""},
        {true, 1, 0.05f, 0.15f, true, false, "\tphotons{ target off reflection off refraction off collect off }\n"},
        {true, 0.9f, 0, 0, true, true, "\tphotons{ target on reflection off refraction on collect on }\n"},
        {true, 1, 0.1f, 0, true, false, "\tphotons{ target on reflection on refraction off collect off }\n"},
        {true, 1, 0, 0.2f, false, false, "\tphotons{ target off reflection on refraction off collect off }\n"},
        {true, 0.5f, 0, 0, false, true, "\tphotons{ target off reflection off refraction on collect on }\n"},
        {true, 0.91f, 0.09f, 0.19f, true, true, "\tphotons{ target off reflection off refraction off collect on }\n"},
    };
    for (const Case& c : cases) {
        std::string text = "x";
        AppendPovObjectPhotons(text, c.on, c.alpha, c.reflectMin, c.reflectMax, c.target, c.collect);
        EXPECT_EQ(text, std::string("x") + c.line) << c.line;
    }
}

// A type word POV-Ray refuses would stop the whole scene: the map is left out with one
// log line.
TEST(PovText, ImageMapOfAnUnknownTypeIsLeftOutWithOneLogLine) {
    // The dot in "/tex.d/wood" belongs to the directory and names no type. Case is not simply
    // ignored: "wood.Png" is refused, while the golden table accepts "a.JPG".
    for (const char* path : {"/tex/wood", "/tex/wood.xyz", "/tex.d/wood", "/tex/wood.Png"}) {
        // A new recorder for each path keeps the count of one line per refused map separate.
        tv3test::PostRecorder posts;
        std::string text = "pigment{";
        AppendPovImageMap(text, path, true, true, 1, 0.5f);
        EXPECT_EQ(text, "pigment{") << path;
        const std::vector<std::string> lines = posts.LogLines();
        // Must stop the test on a wrong count, because lines[0] is read next and would not exist
        // in an empty list.
        ASSERT_EQ(lines.size(), 1u) << path;
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
    tv3test::PostRecorder quiet;
    std::string text;
    // An empty path means no image, not an unknown type, so it adds neither text nor a log line.
    AppendPovImageMap(text, "", true, true, 1, 0.5f);
    AppendPovImageMap(text, "a.hdr", false, false, 0, 1.0f);
    EXPECT_EQ(text, "image_map { hdr \"a.hdr\" gamma 1.00}");
    EXPECT_TRUE(quiet.LogLines().empty());
}

// The controller's texture gamma reaches every image map while its options are installed.
TEST(PovText, ImageMapGammaFromTheInstalledOptions) {
    struct Options : PovTextOptions {
        float TextureGamma() const override { return 2.2f; }
    } options;
    SetPovTextOptions(&options);
    std::string text;
    AppendPovImageMap(text, "w.gif", false, false, 0, 1.0f);
    // The installed pointer refers to a local object, so it has to be cleared before the test
    // returns. Clearing it also brings back the gamma of 1.00 that the other image map tests
    // expect.
    SetPovTextOptions(nullptr);
    AppendPovImageMap(text, "w.gif", false, false, 0, 1.0f);
    EXPECT_EQ(text, "image_map { gif \"w.gif\" gamma 2.20}image_map { gif \"w.gif\" gamma 1.00}");
}

}  // namespace

