/*
 * Appends the POV-Ray texture block of a particle macro to a target string. PovParticleTexture
 * opens the block, hands over to either the single fast pigment or the averaged texture map, and
 * closes it. Both ways obtain value-driven pigments from PovValuePigment, which turns a curve's
 * scaling limits into a function and lets the curve append its own colour map. The map path counts
 * its entries before writing them, because that count becomes the finish strength that cancels the
 * averaging.
 */
#include "render/GLAttributePov.h"

#include "core/NumberFormat.h"
#include "render/GLAttribute.h"

namespace {

const ColorCurve_cls& PartCurve(const GLAttribute_cls& attributes, int part) {
    return attributes.Curve(CURVE_AMBIENT + part);
}

bool ConstantIsBlack(const ColorCurve_cls& curve) {
    const float* c = curve.ConstantColor.values;
    return c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f;
}

}  // namespace

void PovParticleTexture(std::string& target, const std::string& indent, const MaterialColors& colors,
                        float roughness, const std::string& reflection, const std::string& normal,
                        const GLAttribute_cls& attributes, bool colorModifier) {
    target += indent + "texture {\n";
    if (ThePovTextOptions().FastColoring()) {
        PovParticleFastTexture(target, indent + "\t", reflection, normal, attributes, colorModifier);
    } else {
        PovParticleTextureMap(target, indent + "\t", colors, roughness, reflection, normal, attributes, colorModifier);
    }
    target += indent + "}\n";
}

void PovParticleFastTexture(std::string& target, const std::string& indent, const std::string& reflection,
                            const std::string& normal, const GLAttribute_cls& attributes, bool colorModifier) {
    const ColorCurve_cls& ambient = PartCurve(attributes, 0);
    // The first value-driven curve wins, Ambient before Diffuse. Part 2 is the fallback without a
    // test of its own, so its limits and colour map are used even when no curve is value-driven.
    const int part = ambient.UseColorCurve.value ? 0 : PartCurve(attributes, 1).UseColorCurve.value ? 1 : 2;
    // The macro passes the value of the Ambient curve's quantity, whichever map reads it.
    PovValuePigment(target, indent, attributes, part, 0, colorModifier);
    const float* glow = ambient.ConstantColor.values;
    target += indent + "finish { emission " +
              (ambient.UseColorCurve.value ? std::string("0.3") : PovVector3f("rgb", glow[0], glow[1], glow[2], 3)) +
              " diffuse 1 specular 0.3" + reflection + indent + "}\n";
    if (!normal.empty()) target += indent + normal;
}

void PovParticleTextureMap(std::string& target, const std::string& indent, const MaterialColors& colors,
                           float roughness, const std::string& reflection, const std::string& normal,
                           const GLAttribute_cls& attributes, bool colorModifier) {
    const ColorCurve_cls& ambient = PartCurve(attributes, 0);
    const ColorCurve_cls& specular = PartCurve(attributes, 2);
    const std::string j = indent + "\t";
    target += indent + "average\n";
    target += indent + "texture_map {\n";
    // The entries are averaged: each part's strength is the entry count, so they add up.
    int weight = ambient.UseColorCurve.value || !ConstantIsBlack(ambient) ? 3 : 2;
    // The count is one for Diffuse, one for a lit Ambient part and one for a lit Specular part.
    // With Ambient black and Specular lit it is 2, and the average (2D + 2S) / 2 gives D + S.
    if (!specular.UseColorCurve.value && ConstantIsBlack(specular)) --weight;
    // A weight of 3 with both curves constant means both parts are lit, so the glow can share the
    // specular entry. That leaves two entries in the map, which is why the diffuse strength below
    // is 2 and not 3.
    if (weight == 3 && !ambient.UseColorCurve.value && !specular.UseColorCurve.value) {
        // Diffuse entry, then the specular entry carrying the constant ambient glow.
        target += j + "[\n";
        PovValuePigment(target, j + "\t", attributes, 1, 1, colorModifier);
        target += j + "finish { emission 0 diffuse 2 specular 0" + reflection + "}" + normal + "\n";
        target += j + "]\n";
        target += j + "[";
        PovPigmentColor(target, colors.Specular(), true);
        target += PovSpecularFinish(roughness, colors.Ambient(), colors.Specular(), reflection, normal);
        target += j + "]\n";
    } else {
        for (int part = 0; part < 3; ++part) {
            const ColorCurve_cls& curve = PartCurve(attributes, part);
            if (curve.UseColorCurve.value) {
                target += j + "[\n";
                PovValuePigment(target, j + "\t", attributes, part, part, colorModifier);
                PovPartFinish(target, j, part, roughness, reflection, normal, weight);
                target += "\n" + j + "]\n";
            } else if (part == 1 || !ConstantIsBlack(curve)) {
                // Diffuse gets its entry even when black, because the weight has counted it.
                // Without it the average would divide by fewer entries and the other parts would
                // come out too bright.
                target += j + "[pigment { " + PovColor(colors.rgba[part], 4, true, true) + "}";
                PovPartFinish(target, "", part, roughness, reflection, normal, weight);
                target += "]\n";
            }
        }
    }
    target += indent + "}\n";
}

void PovValuePigment(std::string& target, const std::string& indent, const GLAttribute_cls& attributes, int part,
                     int parameter, bool colorModifier) {
    const ColorCurve_cls& curve = PartCurve(attributes, part);
    const float minimum = curve.ScalingMin.value;
    float range = curve.ScalingMax.value - minimum;
    // Equal limits would write a division by zero into the scene; a range of 1 leaves the plain
    // difference from the minimum.
    if (range == 0.0f) range = 1.0f;
    // With limits 2 and 6 a value of 5 becomes (5 - 2) / 4 = 0.75, while 8 becomes 1.5, which the
    // clamp cuts to 1.
    const bool clamp = curve.WrapType.value == 0;
    target += indent + "pigment{ function { ";
    if (clamp) target += "min (1, max(0, ";
    target += "(value1_" + numfmt::Int(parameter) + " - " + PovFloat(minimum, 6) + ")/" + PovFloat(range, 6);
    if (clamp) target += "))";
    target += "}\n";
    curve.WritePovColorMap(target, indent + "\t\t", true, attributes.AlphaFactorObj.value, colorModifier);
    target += indent + "}\n";
}

// Ends without a line break, so the caller adds one after the finish and normal.
void PovPartFinish(std::string& target, const std::string& indent, int part, float roughness,
                   const std::string& reflection, const std::string& normal, int weight) {
    const std::string w = numfmt::Int(weight);
    target += indent + "finish { ";
    if (part == 0) target += "emission " + w + " diffuse 0 specular 0";
    if (part == 1) target += "emission 0 diffuse " + w + " specular 0";
    if (part == 2) target += "emission 0 diffuse 0 specular " + w + " metallic roughness " + PovFloat(roughness, 6);
    target += reflection + "}" + normal;
}
