/*
 * Turns numbers, colours, names and materials into POV-Ray scene text. Fixed-decimal numbers
 * funnel through PovFixed, which replaces non-finite values; the vector, colour, finish and
 * texture builders are stacked on top of it, so a change there reaches nearly all the output.
 * AppendPovTexture picks between a single pigment with finish and an averaged texture map, while
 * the diffuse and ambient-specular builders each emit two layered blocks. The only shared state is
 * the installed options pointer, which is read when an image map is written.
 */
#include "core/PovText.h"

#include <algorithm>
#include <cmath>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"

namespace {

const PovTextOptions kDefaultPovTextOptions;
const PovTextOptions* installedPovTextOptions = nullptr;

// "%f" as the material builders write their strengths.
std::string PovSixDecimals(float value) { return PovFloat(value, 6); }

// Takes a four-component colour but leaves alpha out. White gives sqrt(3), about 1.732, not 1.
float PovRgbLength(const float c[4]) { return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]); }

// 1 - sqrt(1 - alpha): the filter that lays a colour over the layer below as OpenGL's
// blend of that alpha would.
float PovLayerFilter(float alpha) { return 1.0f - std::sqrt(1.0f - alpha); }

}  // namespace

void SetPovTextOptions(const PovTextOptions* options) { installedPovTextOptions = options; }

// Looks the pointer up on each call, so a reference obtained here should not be kept across a
// later SetPovTextOptions.
const PovTextOptions& ThePovTextOptions() {
    return installedPovTextOptions ? *installedPovTextOptions : kDefaultPovTextOptions;
}

std::string PovNumber(double value) {
    if (!std::isfinite(value)) return "0";
    return numfmt::Exact(value);
}

std::string PovIdentifier(const std::string& name) {
    std::string id;
    id.reserve(name.size() + 1);
    // Reading the bytes as unsigned keeps those above 127 out of the letter and digit ranges. Each
    // such byte becomes its own underscore, so a two-byte UTF-8 letter gives "__". Different names
    // can meet in one identifier: "a b" and "a_b" both give "a_b".
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        id += plain ? static_cast<char>(c) : '_';
    }
    // The underscore goes in front rather than replacing the digit, so "2nd" gives "_2nd". An
    // empty name gives "_", so the result is never empty.
    if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id.insert(id.begin(), '_');
    return id;
}

std::string PovFixed(double value, int decimals) {
    // Has to come before formatting, because printf would write "nan" or "inf" as words. Zero then
    // still gets its decimals, so NaN with 3 gives "0.000".
    if (!std::isfinite(value)) value = 0.0;
    return numfmt::Format("%.*f", decimals, value);
}

std::string PovFloat(float value, int decimals) { return PovFixed(static_cast<double>(value), decimals); }

std::string PovVector3d(const std::string& prefix, double x, double y, double z) {
    return prefix + "<" + PovFixed(x, 4) + "," + PovFixed(y, 4) + "," + PovFixed(z, 4) + ">";
}

std::string PovVector3f(const std::string& prefix, float x, float y, float z, int decimals) {
    return prefix + "<" + PovFixed(x, decimals) + "," + PovFixed(y, decimals) + "," + PovFixed(z, decimals) + ">";
}

std::string PovVector4f(const std::string& prefix, float x, float y, float z, float w, int decimals) {
    return prefix + "<" + PovFixed(x, decimals) + "," + PovFixed(y, decimals) + "," + PovFixed(z, decimals) + "," +
           PovFixed(w, decimals) + ">";
}

std::string PovTabs(int count) {
    // Too deep a level loses its whole indentation instead of being cut to 7; POV-Ray ignores the
    // white space, so only the layout changes.
    if (count < 1 || count > 7) return std::string();
    return std::string(static_cast<std::size_t>(count), '\t');
}

std::string TrimTrailingZeros(const std::string& number) {
    // Without this test the loop below would eat the zeros of a whole number and turn "100" into
    // "1".
    if (number.find('.') == std::string::npos) return number;
    std::string text = number;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string PovColor(const float rgba[4], int decimals, bool keyword, bool filterAlpha) {
    const std::string rgb = PovFixed(rgba[0], decimals) + "," + PovFixed(rgba[1], decimals) + "," +
                            PovFixed(rgba[2], decimals);
    // Tested before the opaque case, so the FilterAlpha term is written even for alpha 1. The
    // macro multiplies before it subtracts: alpha 0.25 with 3 decimals gives
    // "1-0.250*FilterAlpha".
    if (filterAlpha) return (keyword ? "rgbt <" : "<") + rgb + ",1-" + PovFixed(rgba[3], decimals) + "*FilterAlpha>";
    // An exact comparison: alpha 0.9999 with 3 decimals still takes the four-component form, with
    // a transmit of "0.000".
    if (rgba[3] == 1.0f) return (keyword ? "rgb <" : "<") + rgb + ">";
    return (keyword ? "rgbt <" : "<") + rgb + "," + PovFixed(1.0f - rgba[3], decimals) + ">";
}

std::string PovFloatTrim(float value, int decimals) { return TrimTrailingZeros(PovFloat(value, decimals)); }

std::string AppendPovFloat(const std::string& prefix, float value, int decimals) {
    return prefix + PovFloat(value, decimals);
}

std::string PovVector3Trim(const std::string& prefix, float x, float y, float z) {
    return prefix + "<" + PovFloatTrim(x, 6) + "," + PovFloatTrim(y, 6) + "," + PovFloatTrim(z, 6) + ">";
}

std::string PovColorFT(const float rgbft[5]) {
    std::string text = "rgbft <";
    // The order of the array is the order in the text: filter comes fourth and transmit fifth.
    for (int i = 0; i < 5; ++i) text += (i ? "," : "") + PovFloat(rgbft[i], 3);
    return text + ">";
}

std::string PovString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Backslash is the escape character itself, so each one in a Windows path must be doubled,
        // or POV-Ray would read it together with the next letter.
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

void AppendPovImageMap(std::string& target, const std::string& path, bool interpolate, bool uvMapping, int mapType,
                       float alpha) {
    if (path.empty()) return;
    const std::string type = ImageExtOfPath(path);
    // These two words are the answers of ImageExtOfPath that name no usable type. They are
    // compared as text, so their spelling here must stay equal to what that function returns. The
    // test runs before target is touched, so a rejected path leaves no half-written block.
    if (type == "unknown_format" || type == "no_extention") {
        commandpost::PostLog("POV-Ray: image map left out, the type of " + path + " is not known by its extension");
        return;
    }
    if (uvMapping) target += "uv_mapping ";
    target += "image_map { " + type + " " + PovString(path) + " gamma " + PovFloat(ThePovTextOptions().TextureGamma(), 2);
    if (interpolate) target += " interpolate 2";
    // Transmit is the opposite of opacity: alpha 0.75 writes " transmit all 0.250".
    if (alpha != 1.0f) target += " transmit all " + PovFloat(1.0f - alpha, 3);
    if (mapType != 0) target += " map_type " + numfmt::Int(mapType);
    target += "}";
}

void AppendPovTexture(std::string& target, const std::string& indent, int mode, const MaterialColors& colors,
                      float roughness, const std::string& normal, const std::string& finishExtra,
                      const std::string& trailing, const std::string& pigment, bool filterAlpha, bool colorModifier) {
    target += indent + "texture {\n";
    // Only this branch uses colorModifier. The two branches also want different pigment text: here
    // just the contents of the braces, in the other a complete "pigment { ... }" statement.
    if (mode == 1) {
        target += PovMaterialPigmentFinish(indent, colors, roughness, finishExtra, pigment, filterAlpha, colorModifier);
        if (!trailing.empty()) target += indent + trailing;
        // The normal is written without indent, so its text must bring its own; trailing gets the
        // indent but no line end.
        if (!normal.empty()) target += normal + "\n";
    } else {
        // A texture with a texture_map takes no normal of its own: each entry carries it.
        const std::string entryEnd = normal.empty() ? trailing : trailing + " " + normal;
        target += PovMaterialTextureMap(indent, colors, roughness, finishExtra, entryEnd, pigment, filterAlpha);
    }
    target += indent + "}\n";
}

void AppendPovDiffuseTexture(std::string& target, const std::string& pigment, const MaterialColors& colors,
                             const std::string& finishExtra, const std::string& normal) {
    const float black[3] = {0.0f, 0.0f, 0.0f};
    target += PovTextureBlock("", pigment, PovFinishText("\t", black, 2.0f, 0.0f, 0.0f, finishExtra), normal);
    const float* d = colors.Diffuse();
    // This second block lies over the first one as a filter. Alpha 0.75 gives 1 - sqrt(0.25) =
    // 0.5, which AppendPovPigmentTexture writes as filter 0.5 and transmit 0.5.
    const float filtered[4] = {d[0], d[1], d[2], PovLayerFilter(d[3])};
    AppendPovPigmentTexture(target, "", filtered);
}

void AppendPovAmbientSpecularTexture(std::string& target, const std::string& pigment, const MaterialColors& colors,
                                     const std::string& finishExtra, const std::string& normal) {
    const float* a = colors.Ambient();
    const float* s = colors.Specular();
    const float f = PovLayerFilter(s[3]);
    float s2[3], emission[3];
    for (int c = 0; c < 3; ++c) {
        // Keeps the divisor below above zero: a black specular component gives 0.02, halved to
        // 0.01.
        s2[c] = std::max(2.0f * s[c], 0.02f);
        // Divides by the same colour that the highlight layer lays on top, so the glow is not
        // tinted by it. With ambient 0.2, specular 0.5 and alpha 0.75, f is 0.5 and s2 is 1.0, so
        // the emission is 0.4 / 0.5 * 0.5 = 0.4. If the highlight colour below changes, this
        // divisor must change with it.
        emission[c] = (2.0f * a[c]) / (s2[c] * 0.5f) * f;
    }
    target += PovTextureBlock("", pigment, PovFinishText("\t", emission, 0.0f, 2.0f * f, 0.024336f, finishExtra),
                              normal);
    const float highlight[4] = {s2[0] * 0.5f, s2[1] * 0.5f, s2[2] * 0.5f, f};
    AppendPovPigmentTexture(target, "", highlight);
}

// The extra text is set directly before the closing brace, so it must start with its own space.
std::string PovFinishText(const std::string& indent, const float emission[3], float diffuse, float specular,
                          float roughness, const std::string& extra) {
    return indent + "finish { " + PovVector3f("emission ", emission[0], emission[1], emission[2], 3) +
           AppendPovFloat(" diffuse ", diffuse, 3) + AppendPovFloat(" specular ", specular, 3) +
           AppendPovFloat(" metallic roughness ", roughness, 3) + extra + "}";
}

std::string PovMaterialPigmentFinish(const std::string& indent, const MaterialColors& colors, float roughness,
                                     const std::string& finishExtra, const std::string& pigment, bool filterAlpha,
                                     bool colorModifier) {
    const float* a = colors.Ambient();
    const float* d = colors.Diffuse();
    const float* s = colors.Specular();
    std::string pigmentText = pigment;
    float diffuse, specular, emission[3];
    // An empty pigment means that the colours decide. Only then do colorModifier and the diffuse
    // alpha have an effect; a pigment given by the caller is used as it stands.
    if (pigment.empty()) {
        if (filterAlpha) {
            pigmentText = "rgbt <" + PovSixDecimals(d[0]) + "," + PovSixDecimals(d[1]) + "," + PovSixDecimals(d[2]) +
                          ",1-" + PovSixDecimals(d[3]) + "*FilterAlpha>";
        } else if (d[3] != 1.0f) {
            pigmentText = PovColor(d, 4, true, false);
        } else {
            pigmentText = PovVector3f("rgb ", d[0], d[1], d[2], 4);
        }
        if (colorModifier) pigmentText += "* clrMod";
        // The pigment is the diffuse colour: the other strengths are relative to it.
        const float diffuseLength = PovRgbLength(d);
        diffuse = 1.0f;
        specular = diffuseLength != 0.0f ? PovRgbLength(s) / diffuseLength : 0.0f;
        // Works per component, since the pigment multiplies each one again: ambient 0.1 over
        // diffuse 0.5 gives 0.2. A zero diffuse component keeps the plain ambient value to avoid
        // the division, and a fully black diffuse sets specular to 0 above for the same reason.
        for (int c = 0; c < 3; ++c) emission[c] = d[c] != 0.0f ? a[c] / d[c] : a[c];
    } else {
        // The pigment no longer holds the material colour, so its length becomes the strength:
        // diffuse (0.6, 0.8, 0) gives 1.0.
        diffuse = PovRgbLength(d);
        specular = PovRgbLength(s);
        for (int c = 0; c < 3; ++c) emission[c] = a[c];
    }
    std::string text = indent + "\tpigment {" + pigmentText + "}\n";
    text += indent + "\tfinish {" + PovVector3f(" emission ", emission[0], emission[1], emission[2], 4) +
            " diffuse " + PovSixDecimals(diffuse) + " specular " + PovSixDecimals(specular);
    // Continues the specular number just written, so nothing may be put between the two.
    if (filterAlpha) text += "*FilterAlpha ";
    text += " metallic roughness " + PovSixDecimals(roughness) + finishExtra + "}\n";
    return text;
}

std::string PovMaterialTextureMap(const std::string& indent, const MaterialColors& colors, float roughness,
                                  const std::string& finishExtra, const std::string& trailing,
                                  const std::string& pigment, bool filterAlpha) {
    // A given pigment serves both entries and is inserted unwrapped, so it must already be a whole
    // "pigment { ... }" statement.
    std::string diffusePigment = pigment, specularPigment = pigment;
    if (pigment.empty()) {
        diffusePigment = "pigment { " + PovColor(colors.Diffuse(), 4, true, filterAlpha) + "}";
        specularPigment = "pigment { " + PovColor(colors.Specular(), 4, true, filterAlpha) + "}";
    }
    const std::string j = indent + "\t";
    std::string text = j + "average\n";
    text += j + "texture_map {\n";
    // Averaging two entries gives each half the weight, so diffuse 2 here and specular 2 in the
    // other entry come out at full strength: 2 * 0.5 = 1.
    text += j + "\t[" + diffusePigment + " finish { emission 0 diffuse 2 specular 0" + finishExtra + "}" + trailing +
            "]\n";
    text += j + "\t[" + specularPigment + " " +
            PovSpecularFinish(roughness, colors.Ambient(), colors.Specular(), finishExtra, trailing) + "]\n";
    text += j + "}\n";
    return text;
}

std::string PovSpecularFinish(float roughness, const float ambient[4], const float specular[4],
                              const std::string& finishExtra, const std::string& trailing) {
    // The ambient glow rides on the specular entry, so it is divided by the specular colour
    // that the entry's pigment multiplies it with again.
    float glow[3];
    // The factor 2 makes up for the averaging in PovMaterialTextureMap. Ambient 0.1 with specular
    // 0.498 gives 0.2 / 0.5 = 0.4. The small addend keeps the result finite for black specular,
    // though large: ambient 0.2 gives 200.
    for (int c = 0; c < 3; ++c) glow[c] = 2.0f * ambient[c] / (specular[c] + 0.002f);
    return "finish { emission " + PovVector3f("rgb ", glow[0], glow[1], glow[2], 4) +
           " diffuse 0 specular 2 metallic roughness " + PovSixDecimals(roughness) + " " + finishExtra + "}" +
           trailing;
}

std::string PovTextureBlock(const std::string& indent, const std::string& pigment, const std::string& finish,
                            const std::string& normal) {
    std::string text = indent + "texture {\n";
    text += indent + "\tpigment {" + pigment + "}\n";
    // The finish gets the block's indent only; callers supply the extra tab by passing "\t" to
    // PovFinishText.
    text += indent + finish + "\n";
    if (!normal.empty()) text += indent + normal + "\n";
    return text + indent + "}\n";
}

void AppendPovPigmentTexture(std::string& target, const std::string& indent, const float rgba[4]) {
    // Filter and transmit add up to 1: alpha 0.25 gives filter 0.250 and transmit 0.750.
    const float rgbft[5] = {rgba[0], rgba[1], rgba[2], rgba[3], 1.0f - rgba[3]};
    target += indent + "texture { pigment { " + PovColorFT(rgbft) + "}}\n";
}

// Deepest useful level is 6, since level + 1 tabs are asked for and PovTabs gives none beyond 7.
void AppendPovPigmentFinish(std::string& target, const float rgba[4], int level, const std::string& finish) {
    target += PovTabs(level + 1) + "pigment{ " + PovColor(rgba, 3, true, false) + "}\n";
    if (!finish.empty()) target += PovTabs(level + 1) + "finish {" + finish + "}\n";
    target += PovTabs(level) + "}\n";
}

void PovPigmentColor(std::string& target, const float rgba[4], bool filterAlpha) {
    target += "pigment { " + PovColor(rgba, 4, true, filterAlpha) + "}";
}

void AppendPovObjectPhotons(std::string& target, bool photonsOn, float alpha, float reflectMin, float reflectMax,
                            bool targetFlag, bool collectFlag) {
    if (!photonsOn) return;
    const bool reflection = reflectMin >= 0.1f || reflectMax >= 0.2f;
    const bool refraction = alpha <= 0.9f;
    // Both words end in a space, which separates them from the text that follows.
    const auto word = [](bool on) { return on ? "on " : "off "; };
    // Collect follows its flag alone, unlike target. An opaque object with reflectMax 0.25 and
    // both flags set gives "target on reflection on refraction off collect on".
    target += std::string("\tphotons{ target ") + word(targetFlag && (reflection || refraction)) + "reflection " +
              word(reflection) + "refraction " + word(refraction) + "collect " + word(collectFlag) + "}\n";
}
