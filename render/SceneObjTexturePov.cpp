// The pieces of POV-Ray text a material gives the writers of particles and filters:
// texture transform, interior and media, reflection, normal patterns.
#include "core/NumberFormat.h"
#include "render/ColorCurve.h"
#include "render/SceneObjTexture.h"

namespace {

// Indexed by NormalPatternKind, so the entries must stay in the enum's order and a new pattern
// needs both an enum value and a word here.
const char* const kNormalPatternWords[] = {
    "no normal pattern", "agate", "bozo", "bumps", "brick", "cells", "checker", "crackle", "dents", "facets", "marble",
    "function { f_ridged_mf(x, y, z, 0.07, 2.2,  7, 0.6, 0.9, 1) }",
};

// The media colour: the curve's constant colour.
std::string MediaColor(const ColorCurve_cls& curve) {
    const float* c = curve.ConstantColor.values;
    return PovVector3f("", c[0], c[1], c[2], 3);
}

}  // namespace

// POV-Ray applies the two lines in the order written, so a point p shows the pattern at p * scale
// - translate; swapping them would scale the offset too. The written scale is the inverse because
// it stretches the pattern rather than the coordinates: TextureScale (2, 1, 0) gives factors 0.5,
// 1 and 1.
void SceneObjTexture::WritePovTextureTransform(std::string& text) const {
    const float* translate = TextureTranslate.values;
    if (translate[0] != 0 || translate[1] != 0 || translate[2] != 0) {
        text += "\ttranslate " + PovVector3f("", translate[0], translate[1], translate[2], 8) + "\n";
    }
    const float* scale = TextureScale.values;
    if (scale[0] != 1 || scale[1] != 1 || scale[2] != 1) {
        // A flat texture axis has no inverse; it keeps its size.
        const auto inverse = [](float s) { return s == 0 ? 1.0f : 1 / s; };
        text += "\tscale " + PovVector3f("", inverse(scale[0]), inverse(scale[1]), inverse(scale[2]), 8) + "\n";
    }
}

void SceneObjTexture::WritePovInterior(std::string& text) const {
    // Built apart first, because whether it is empty decides both the interior block and the
    // hollow keyword.
    std::string media;
    WritePovMedia(media);
    const std::string ior = IOR.value != 1 ? " ior " + PovFloat(IOR.value, 6) : std::string();
    if (ior.empty() && media.empty()) return;
    text += "\tinterior {\n" + ior + media + "\t}\n";
    // This belongs to the object, not the interior, hence after the closing brace; POV-Ray shows
    // media only inside hollow objects.
    if (!media.empty()) text += "\thollow\n";
}

// A non-zero strength dereferences its entry in mediaCurves, so InitConfig must have run by then.
void SceneObjTexture::WritePovMedia(std::string& text) const {
    const float e = Emission.value, a = Absorption.value, s = Scattering.value;
    if (e == 0 && a == 0 && s == 0) return;
    text += "\t\tmedia{\n";
    if (e != 0) text += "\t\t\temission " + PovFloat(e, 6) + "*" + MediaColor(*mediaCurves[0]) + "\n";
    if (a != 0) text += "\t\t\tabsorption " + PovFloat(a, 6) + "*" + MediaColor(*mediaCurves[1]) + "\n";
    if (s != 0) text += "\t\t\tscattering { 1, " + PovFloat(s, 6) + "*" + MediaColor(*mediaCurves[2]) + "}\n";
    text += "\t\t\tmethod 3\n";
    // The 64-bit factor keeps the product from overflowing for large counts; 10 samples give 10
    // and 40.
    text += "\t\t\tsamples " + numfmt::Int(Samples.value) + "," + numfmt::Int(4LL * Samples.value) + "\n";
    text += "\t\t}\n";
}

std::string SceneObjTexture::WritePovReflection(bool emissionOnly) const {
    std::string text;
    if (ReflectType.value != 0) {
        text += " reflection{" + PovFloat(ReflectMin.value, 6) + "," + PovFloat(ReflectMax.value, 6);
        if (ReflectType.value == 2) text += " metallic 1";
        if (ReflectFresnel.value) text += " fresnel on";
        text += "}";
        // A keyword of the finish itself, so it has to follow the closing brace of the reflection.
        if (ReflectConserve.value) text += " conserve_energy";
    }
    if (emissionOnly) text += " diffuse 0 specular 0 emission 1";
    return text;
}

std::uint32_t SceneObjTexture::NormalPatternOf(int slot) const {
    const std::uint32_t value = NormalPattern[static_cast<std::size_t>(slot & 1)].value;
    return value <= NORMAL_RIDGED ? value : NORMAL_NONE;
}

// The slot wraps to 0 or 1. Callers should rule out NORMAL_NONE first, as WritePovNormal does,
// since the word for it is no POV-Ray pattern.
std::string SceneObjTexture::PovNormalPatternText(int slot, const float scale[3]) const {
    slot &= 1;
    return std::string(kNormalPatternWords[NormalPatternOf(slot)]) + " " +
           PovFloat(NormalDegree[static_cast<std::size_t>(slot)].value, 6) + " scale " +
           PovVector3f("", scale[0], scale[1], scale[2], 4);
}

// The two forms end differently: the average closes its block on a line of its own with a line
// end, while a single pattern closes on the pattern's line without one.
std::string SceneObjTexture::WritePovNormal(int tabs) const {
    const bool first = NormalPatternOf(0) != NORMAL_NONE, second = NormalPatternOf(1) != NORMAL_NONE;
    if (!first && !second) return std::string();
    const auto scaleOf = [this](int slot) {
        const float s = NormalScale[static_cast<std::size_t>(slot)].value;
        return std::array<float, 3>{s, s, s};
    };
    std::string text = PovTabs(tabs) + "normal {\n";
    if (first && second) {
        text += PovTabs(tabs + 1) + "average\n";
        text += PovTabs(tabs + 2) + "normal_map {\n";
        for (int slot = 0; slot < 2; ++slot) {
            // Equal weights make a plain average of both patterns. The temporary array from
            // scaleOf lives until the end of the statement, so its pointer stays valid during the
            // call.
            text += PovTabs(tabs + 3) + "[ 1.00 " + PovNormalPatternText(slot, scaleOf(slot).data()) + " ]\n";
        }
        text += PovTabs(tabs + 2) + "}\n";
        text += PovTabs(tabs) + "}\n";
    } else {
        const int slot = first ? 0 : 1;
        text += PovTabs(tabs + 1) + PovNormalPatternText(slot, scaleOf(slot).data()) + " }";
    }
    return text;
}
