// The particle textures of POV-Ray macros: value pigments through the type's colour
// curves, the fast single texture and the averaged map of the lit parts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/GLAttribute.h"
#include "render/GLAttributePov.h"
#include "tests/support/CommaLocale.h"

namespace {

// The default curve's map (green at 0, red at 1) at an indent, FilterAlpha with `alpha`.
std::string GreenRedMap(const std::string& indent, const char* alpha = "1.000", const char* modifier = "") {
    // The indent stands before each of the four lines and the modifier behind the closing bracket
    // of the vector. An alpha of "0.500" gives the fourth component 1-0.500*FilterAlpha, so the
    // number must come with three decimals, as the writer prints it.
    return indent + "color_map{\n" + indent + "\t[0 rgbt <0.000,1.000,0.000,1-" + alpha + "*FilterAlpha>" + modifier +
           "]\n" + indent + "\t[1 rgbt <1.000,0.000,0.000,1-" + alpha + "*FilterAlpha>" + modifier + "]\n" + indent +
           "}\n";
}

// Curve parts 0..2 (Ambient, Diffuse, Specular): value-driven or a constant colour.
void SetPart(GLAttribute_cls& type, int part, bool valueDriven, float r = 0, float g = 0, float b = 0) {
    // Adding the part number to CURVE_AMBIENT needs the ambient, diffuse and specular slots to
    // stay next to each other in this order.
    ColorCurve_cls& curve = type.Curve(CURVE_AMBIENT + part);
    curve.UseColorCurve.value = valueDriven;
    // Without r, g and b the constant is black, which the map tests use to switch a part off. The
    // constant is overwritten for a value-driven part too.
    const float rgba[4] = {r, g, b, 1};
    for (int c = 0; c < 4; ++c) curve.ConstantColor.values[c] = rgba[c];
}

MaterialColors Colors() {
    MaterialColors colors;
    // The rows are ambient, diffuse and specular. The map cases give their constant curves the
    // same numbers, so change both together with the expected texts.
    const float rows[3][4] = {{0.2f, 0.2f, 0.2f, 1}, {0.5f, 0.25f, 1, 1}, {0.7f, 0.7f, 0.7f, 1}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c) colors.rgba[i][c] = rows[i][c];
    return colors;
}

// The text is produced by a call rather than stored, so the same case can be written once in the
// normal locale and again under a decimal comma. The field order matters, because Cases() fills
// the struct by position.
struct Case {
    const char* name;
    std::function<std::string()> write;
    std::string text;
};

std::vector<Case> Cases() {
    // The lambdas capture this by value because they run after Cases() has returned; a reference
    // would dangle.
    const MaterialColors colors = Colors();
    return {
        {"value pigment, clamped",
         [] {
             GLAttribute_cls type(nullptr, 0, 1);
             SetPart(type, 1, true);
             std::string text;
             // The two numbers are independent: 1 picks the diffuse curve, 0 becomes the suffix in
             // value1_0. The colour map lands two tabs deeper than the pigment, so one tab of
             // indent expects three.
             PovValuePigment(text, "\t", type, 1, 0, false);
             return text;
         },
         "\tpigment{ function { min (1, max(0, (value1_0 - 0.000000)/1.000000))}\n" + GreenRedMap("\t\t\t") +
             "\t}\n"},
        {"value pigment, repeating, empty range, colour modifier",
         [] {
             GLAttribute_cls type(nullptr, 0, 1);
             SetPart(type, 2, true);
             ColorCurve_cls& specular = type.Curve(CURVE_SPECULAR);
             // With wrapping on, the min/max clamp disappears from the function and the bare
             // quotient is written.
             specular.WrapType.value = 1;
             // Equal ends make a range of zero. The writer then divides by 1 instead, so the
             // expected function is (value1_2 - 2.500000)/1.000000 and not a division by zero.
             specular.ScalingMin.value = 2.5f;
             specular.ScalingMax.value = 2.5f;
             specular.ScalingType.value = 1;  // the expression is not evaluated here
             type.AlphaFactorObj.value = 0.5f;
             std::string text;
             // The final true puts *clrMod behind both colours of the map, and the factor 0.5 set
             // above shows up as 0.500*FilterAlpha.
             PovValuePigment(text, "", type, 2, 2, true);
             return text;
         },
         // Repeating, the key at 1 is the colour at 0.
         "pigment{ function { (value1_2 - 2.500000)/1.000000}\n"
         "\t\tcolor_map{\n"
         "\t\t\t[0 rgbt <0.000,1.000,0.000,1-0.500*FilterAlpha>*clrMod]\n"
         "\t\t\t[1 rgbt <0.000,1.000,0.000,1-0.500*FilterAlpha>*clrMod]\n"
         "\t\t}\n"
         "}\n"},
        {"map of the diffuse part alone",
         [colors] {
             GLAttribute_cls type(nullptr, 0, 1);
             // Constant black parts get no entry in the map. With ambient and specular black one
             // entry is left, so the diffuse weight is 1.
             SetPart(type, 0, false);
             SetPart(type, 1, true);
             SetPart(type, 2, false);
             std::string text;
             // The number 0.024336 is the roughness. It is written in specular entries alone and
             // so does not occur in this expected text.
             PovParticleTextureMap(text, "\t", colors, 0.024336f, "", "", type, false);
             return text;
         },
         "\taverage\n\ttexture_map {\n\t\t[\n"
         "\t\t\tpigment{ function { min (1, max(0, (value1_1 - 0.000000)/1.000000))}\n" +
             GreenRedMap("\t\t\t\t\t") +
             "\t\t\t}\n"
             "\t\tfinish { emission 0 diffuse 1 specular 0}\n"
             "\t\t]\n"
             "\t}\n"},
        {"map of a value-driven diffuse part under constant ambient and specular",
         [colors] {
             GLAttribute_cls type(nullptr, 0, 1);
             // A constant ambient part gets no entry of its own here; it travels as the emission
             // of the specular entry. That leaves two entries, and as average divides by their
             // number, diffuse and specular are both written with weight 2.
             SetPart(type, 0, false, 0.2f, 0.2f, 0.2f);
             SetPart(type, 1, true);
             SetPart(type, 2, false, 0.7f, 0.7f, 0.7f);
             std::string text;
             // The first extra text goes inside the finish braces, the second behind them, and
             // both are repeated in the two entries.
             PovParticleTextureMap(text, "", colors, 0.024336f, " R", " N", type, false);
             return text;
         },
         "average\ntexture_map {\n\t[\n"
         "\t\tpigment{ function { min (1, max(0, (value1_1 - 0.000000)/1.000000))}\n" +
             GreenRedMap("\t\t\t\t") +
             "\t\t}\n"
             "\tfinish { emission 0 diffuse 2 specular 0 R} N\n"
             "\t]\n"
             "\t[pigment { rgbt <0.7000,0.7000,0.7000,1-1.0000*FilterAlpha>}finish { emission rgb "
             "<0.5698,0.5698,0.5698> diffuse 0 specular 2 metallic roughness 0.024336  R} N\t]\n"
             "}\n"},
        {"map of three value-driven parts",
         [colors] {
             GLAttribute_cls type(nullptr, 0, 1);
             // Three value-driven parts give three entries, so the weights are 3. In the map the
             // suffix follows the part: value1_0, value1_1 and value1_2.
             for (int part = 0; part < 3; ++part) SetPart(type, part, true);
             std::string text;
             PovParticleTextureMap(text, "", colors, 0.5f, "", "", type, true);
             return text;
         },
         "average\ntexture_map {\n"
         "\t[\n\t\tpigment{ function { min (1, max(0, (value1_0 - 0.000000)/1.000000))}\n" +
             GreenRedMap("\t\t\t\t", "1.000", "*clrMod") +
             "\t\t}\n\tfinish { emission 3 diffuse 0 specular 0}\n\t]\n"
             "\t[\n\t\tpigment{ function { min (1, max(0, (value1_1 - 0.000000)/1.000000))}\n" +
             GreenRedMap("\t\t\t\t", "1.000", "*clrMod") +
             "\t\t}\n\tfinish { emission 0 diffuse 3 specular 0}\n\t]\n"
             "\t[\n\t\tpigment{ function { min (1, max(0, (value1_2 - 0.000000)/1.000000))}\n" +
             GreenRedMap("\t\t\t\t", "1.000", "*clrMod") +
             "\t\t}\n\tfinish { emission 0 diffuse 0 specular 3 metallic roughness 0.500000}\n\t]\n"
             "}\n"},
        {"map with a constant diffuse part and black specular",
         [colors] {
             GLAttribute_cls type(nullptr, 0, 1);
             SetPart(type, 0, true);
             // A constant diffuse part is written as a plain pigment without a function. Black
             // specular drops out, two entries remain and the weights become 2.
             SetPart(type, 1, false, 0.5f, 0.25f, 1);
             SetPart(type, 2, false);
             std::string text;
             PovParticleTextureMap(text, "", colors, 0.5f, "", "", type, false);
             return text;
         },
         "average\ntexture_map {\n"
         "\t[\n\t\tpigment{ function { min (1, max(0, (value1_0 - 0.000000)/1.000000))}\n" +
             GreenRedMap("\t\t\t\t") +
             "\t\t}\n\tfinish { emission 2 diffuse 0 specular 0}\n\t]\n"
             "\t[pigment { rgbt <0.5000,0.2500,1.0000,1-1.0000*FilterAlpha>}finish { emission 0 diffuse 2 specular "
             "0}]\n"
             "}\n"},
        {"fast texture, constant ambient, value-driven diffuse",
         [] {
             GLAttribute_cls type(nullptr, 0, 1);
             // The fast texture has one pigment, taken here from the diffuse curve, so the
             // constant ambient colour moves into the finish as its emission. The suffix is 0
             // although the curve is that of part 1.
             SetPart(type, 0, false, 0.2f, 0.3f, 0.4f);
             SetPart(type, 1, true);
             std::string text;
             // Nothing is added after the last extra text: the result ends in N with no line
             // break.
             PovParticleFastTexture(text, "\t", " R", "N", type, false);
             return text;
         },
         "\tpigment{ function { min (1, max(0, (value1_0 - 0.000000)/1.000000))}\n" + GreenRedMap("\t\t\t") +
             "\t}\n"
             "\tfinish { emission rgb<0.200,0.300,0.400> diffuse 1 specular 0.3 R\t}\n"
             "\tN"},
        {"particle texture, value-driven ambient (fast colouring by default)",
         [colors] {
             GLAttribute_cls type(nullptr, 0, 1);
             SetPart(type, 0, true);
             // With ambient and diffuse both value-driven there is still one pigment, and ambient
             // shrinks to the plain factor emission 0.3. The material colours and the roughness
             // 0.1 leave no trace in this form.
             SetPart(type, 1, true);
             std::string text;
             PovParticleTexture(text, "\t", colors, 0.1f, "", "", type, false);
             return text;
         },
         "\ttexture {\n"
         "\t\tpigment{ function { min (1, max(0, (value1_0 - 0.000000)/1.000000))}\n" +
             GreenRedMap("\t\t\t\t") +
             "\t\t}\n"
             "\t\tfinish { emission 0.3 diffuse 1 specular 0.3\t\t}\n"
             "\t}\n"},
    };
}

TEST(GLAttributePov, ParticleTexturesGoldenTable) {
    for (const Case& c : Cases()) EXPECT_EQ(c.write(), c.text) << c.name;
    // The first pass has already run in the normal locale, so a skip below loses the second pass
    // alone. The object must stay alive through the second loop.
    const tv3test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
    // POV-Ray separates vector components with commas, so a number printed as 0,5 would be read as
    // two of them. The expected texts are plain literals and don't depend on the locale.
    for (const Case& c : Cases()) EXPECT_EQ(c.write(), c.text) << c.name << " under " << comma.Name();
}

// Without fast colouring the particle texture is the averaged map.
TEST(GLAttributePov, ParticleTextureWithoutFastColoringIsTheMap) {
    // Overrides the one option that picks between the single texture and the map; the others keep
    // the base class's answers.
    struct Options : PovTextOptions {
        bool FastColoring() const override { return false; }
    } options;
    GLAttribute_cls type(nullptr, 0, 1);
    SetPart(type, 0, false);
    SetPart(type, 1, true);
    SetPart(type, 2, false);
    std::string map;
    // Two tabs, because the particle texture started at one tab writes its content one level
    // deeper. The remaining arguments must equal those of the call below for the texts to match.
    PovParticleTextureMap(map, "\t\t", Colors(), 0.1f, "", "", type, false);
    SetPovTextOptions(&options);
    std::string text;
    PovParticleTexture(text, "\t", Colors(), 0.1f, "", "", type, false);
    // The options object lives on this test's stack and the setting is global, so it has to be
    // reset before the test ends. The golden table also relies on the default, fast colouring.
    SetPovTextOptions(nullptr);
    EXPECT_EQ(text, "\ttexture {\n" + map + "\t}\n");
}

}  // namespace
