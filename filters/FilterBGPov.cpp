// The BG filter as POV-Ray text: small glowing spheres for the stars, an intersection of a
// sphere and a box per fisheye hemisphere, an inside-textured sphere for an
// equirectangular image, or a sky_sphere coloured by the "BGColor" curve.
#include <cmath>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/PovText.h"
#include "core/Random15.h"
#include "filters/FilterBG.h"
#include "render/ColorCurve.h"

namespace {

// Turns the domes' pole (+z) along "BGDirection="; the transform lines follow on the line.
const char* DomeDirectionRotation(std::uint32_t direction) {
    switch (direction) {
        // POV-Ray turns about x, then y, then z: here -90 about x takes +z to +y, and -90 about z
        // takes that +y to +x.
        case BG_PLUS_X: return "\trotate<-90, 0, -90>";
        case BG_PLUS_Y: return "\trotate<-90, 0, 0>";
        case BG_MINUS_X: return "\trotate<-90, 0, 90>";
        case BG_MINUS_Y: return "\trotate<-90, 0, 180>";
        case BG_MINUS_Z: return "\trotate<0, 0, 180>";
        // +Z needs no turn because the pole already lies there; a number outside the enum also
        // ends here. WritePovBackgroundObject tests for this empty text.
        default: return "";
    }
}

// The pigment function of one image: DOMEA or DOMEB, with the placing lines inside.
std::string DomeFunction(const char* name, const std::string& imageMap, const std::vector<const char*>& placing) {
    std::string text = std::string("#declare ") + name + " = function {\n";
    text += "\tpigment{\n";
    text += "\t\t" + imageMap + "\n";
    // The order of `placing` matters: POV-Ray applies the lines from top to bottom to the image,
    // which starts on the unit square 0..1 in x and y.
    for (const char* line : placing) text += std::string("\t\t") + line + "\n";
    text += "\t}\n";
    text += "}\n";
    return text;
}

}  // namespace

std::string PovImageMapText(const std::string& path, int mapType) {
    std::string text;
    AppendPovImageMap(text, path, true, false, mapType, 1.0f);
    return text;
}

std::string FilterBG_cls::PovEmissionFinish() const {
    // Diffuse, specular and ambient are 0 so that the scene's lights do not shade the background;
    // its brightness comes from the emission alone.
    return "finish { emission " + PovFloat(BGData()->BGBrightness.value, 2) + " diffuse 0 specular 0 ambient 0}";
}

std::string FilterBG_cls::WritePovRandomStars() const {
    const FilterBGData_cls& bg = *BGData();
    const int count = bg.BGStarNumber.value;
    std::string text;
    Random15 random(1);
    for (int i = 0; i < count; ++i) {
        float position[3];
        // Nothing else may draw from `random` in this loop: one extra draw would shift the
        // positions of all later stars away from those in the view.
        NextStarPosition(random, bg.BGScale.value, position);
        // q runs from 0 to just below 1; a count of 0 or less skips the loop, so the division is
        // never by 0. Alpha rises from 1/6 at q = 0 through 0.5 at q = 0.4 to 1 from q = 0.5 on.
        const float q = static_cast<float>(i) / static_cast<float>(count);
        float alpha = q < 0.5f ? 1.0f / ((0.5f - q) * 10.0f + 1.0f) : 1.0f;
        // Dividing by the root of alpha widens the faint stars. With a StarScale of 1 the radius
        // is about 0.31 at q = 0, 0.33 at q = 0.5 and close to 0.40 at the end. It is computed
        // before alpha is lowered to 0.999, so that step leaves it unchanged.
        const float radius = std::pow(99.0f * q + 1.0f, 0.25f) * bg.StarScale.value / std::sqrt(alpha) * 0.125f;
        // Written with a transmit always: the macro reads the colour's fourth component.
        if (alpha == 1.0f) alpha = 0.999f;
        float rgba[4] = {1, 1, 1, alpha};
        // Remainder 2 gives a warm tint and remainder 3 a bluish one; 0 and 1 stay white.
        if (i % 4 == 2) rgba[1] = 0.9f, rgba[2] = 0.8f;
        if (i % 4 == 3) rgba[0] = 0.8f, rgba[1] = 0.9f;
        // Calls the SP macro, which WritePov must have declared earlier in the scene text.
        text += "SP(" + PovVector3f("", position[0], position[1], position[2], 1) + "," + PovFloat(radius, 2) + "," +
                PovColor(rgba, 2, false, false) + ")\n";
    }
    return text;
}

// `kind` 0 is the hemisphere of DOMEA, 1 that of DOMEB from image B, and 2 that of DOMEB cut from
// the dual image, which is why 2 depends on image A. With "NONE" nothing is written, since the
// functions are then not declared and a call to one would stop the parser.
std::string FilterBG_cls::WritePovDomeHemisphere(int kind) const {
    const FilterBGData_cls& bg = *BGData();
    const std::string& needed = kind == 1 ? bg.BGTectureB.valueText : bg.BGTectureA.valueText;
    if (needed == "NONE") return std::string();
    const std::string F = kind == 0 ? "DOMEA" : "DOMEB";
    std::string text = "\tintersection {\n";
    text += "\t\tsphere{ <0,0,0>,1\n";
    text += "\t\t\tpigment{\n";
    text += "\t\t\t\taverage\n";
    text += "\t\t\t\tpigment_map{\n";
    // A pigment function yields one number per channel, so the colour is put together from four
    // pigments. `average` divides their sum by 4, which the 4 in each colour map makes up for: a
    // red of 0.6 becomes 2.4, and averaged with three zeros it is 0.6 again.
    const char* const channels[4][2] = {
        {"red", "<4,0,0,0>"}, {"green", "<0,4,0,0>"}, {"blue", "<0,0,4,0>"}, {"transmit", "<0,0,0,4>"}};
    for (const auto& channel : channels) {
        text += "\t\t\t\t\t[1 function {" + F + "(x*FE_CONVERT(x,y,z),y*FE_CONVERT(x,y,z),z)." + channel[0] +
                "} color_map {[0 rgbt 0][1 rgbt " + channel[1] + "]}]\n";
    }
    text += "\t\t\t\t}\n";
    text += "\t\t\t}\n";
    text += "\t\t\t" + PovEmissionFinish() + "\n";
    text += "\t\t}\n";
    // Keeps the half with z >= 0. The other box faces stand at 1.1, clear of the unit sphere, and
    // the cut face at z = 0 is fully transparent, so it does not hide the image.
    text += "\t\tbox{ <-1.1,-1.1,0>, <1.1,1.1,1.1> pigment { rgbt <0,0,0,1>}}\n";
    // The scaling has to follow the pigment: the functions work on points of the unit sphere, and
    // the image then grows with the object.
    text += "\t\tscale " + PovFloat(bg.BGScale.value, 2) + "\n";
    text += "\t\tscale <1,-1,1>\n";
    // The half turn about x takes the pole from +z to -z, so the second hemisphere closes the
    // sphere.
    if (kind != 0) text += "\t\trotate <180, 0, 0>\n";
    text += "\t}\n";
    return text;
}

std::string FilterBG_cls::WritePovEquirectangular() {
    const FilterBGData_cls& bg = *BGData();
    if (bg.BGTectureA.valueText == "NONE") return std::string();
    // Indexed by BGDirection. The null entry is -X, where the image centre lies without a turn.
    static const char* const kRotations[6] = {"rotate <0, 180, 0>", "rotate <0, -90, 0>", "rotate <0, 180, 90>",
                                              nullptr,              "rotate <0, 90, 0>",  "rotate <0, 180, -90>"};
    std::string text = "\tsphere { <0,0,0>,1\n";
    text += "\t\ttexture { pigment { rgbt <0,0,0,1> } }\n";
    // The camera is inside the sphere, so the image goes on the inner side, while the outer side
    // is fully transparent.
    text += "\t\tinterior_texture {\n";
    text += "\t\t\tpigment {" + PovImageMapText(GetTexturePathA(-1), 1) + "}\n";
    const std::uint32_t direction = bg.BGDirection.value;
    // The range test comes first because the value is a plain number that could lie beyond the
    // table. Written inside the interior texture, the line turns the image and not the sphere.
    if (direction < 6 && kRotations[direction]) text += std::string("\t\t\t") + kRotations[direction] + "\n";
    text += "\t\t\t" + PovEmissionFinish() + "\n";
    text += "\t\t}\n";
    text += "\t\tscale " + PovFloat(bg.BGScale.value, 2) + "\n";
    // Takes the map's polar axis from y to z. The table above allows for this turn: for +Z its
    // entry moves the image centre from -x to +x and on to +y, and this line carries it to +z.
    text += "\t\trotate <90, 0, 0>\n";
    text += "\t}\n";
    return text;
}

std::string FilterBG_cls::WritePovColorCurveSky(double t) const {
    FilterBGData_cls& bg = *BGData();
    std::string text = "sky_sphere{\n";
    text += "\tpigment{\n";
    // Odd runs from 0 at -z to 1 at +z; Even runs from 0 at the horizon to 1 at both poles. A
    // direction with z = 0.5 reads the curve at about 0.667 or 0.333, and z = -0.5 at 0.333 in
    // both.
    text += bg.BGColorMap.value == 0 ? "\t\tfunction{asin(z)/3.14159 + 0.5}\n" : "\t\tfunction{abs(asin(z)*2/3.14159)}\n";
    bg.BGColor().WritePovColorMap(text, "\t\t\t", false, 1.0f, false);
    text += "\t}\n";
    text += "\temission rgb <1, 1, 1>\n";
    bg.WritePovTransform(text, t, {}, 0);
    text += "}\n";
    return text;
}

std::string FilterBG_cls::WritePovFisheyeFunctions() {
    const FilterBGData_cls& bg = *BGData();
    std::string text = "#declare FE_CONVERT = function {\n";
    // Scales x and y so that the distance from the disc's centre is the angle from the pole over
    // 90 degrees: 45 degrees lands at 0.5. The 0.0015 keeps the rim just inside the disc, at about
    // 0.999 for z = 0.
    text += "\tatan2(sqrt(x*x+y*y),z+0.0015)*2/pi/sqrt(x*x+y*y)\n";
    text += "}\n\n";
    // Centres the unit square on the origin and widens it to -1..1, the range FE_CONVERT delivers.
    const std::vector<const char*> placing = {"translate <-0.5, -0.5, 0>", "scale 2"};
    if (bg.BGTectureA.valueText != "NONE") text += DomeFunction("DOMEA", PovImageMapText(GetTexturePathA(-1), 0), placing);
    if (bg.BGTectureB.valueText != "NONE") text += DomeFunction("DOMEB", PovImageMapText(GetTexturePathB(-1), 0), placing);
    return text;
}

std::string FilterBG_cls::WritePovDualFisheyeFunctions() {
    const FilterBGData_cls& bg = *BGData();
    std::string text = "#declare FE_CONVERT = function {\n";
    text += "\tatan2(sqrt(x*x+y*y),z)*2/pi/sqrt(x*x+y*y)\n";
    text += "}\n\n";
    if (bg.BGTectureA.valueText != "NONE") {
        const std::string imageMap = PovImageMapText(GetTexturePathA(-1), 0);
        // Both discs come from one image, stretched to 2 by 1 so that each half is a square. The
        // left disc's centre at 0.25 goes to 0.5 and then to 0; for DOMEB the right one's at 0.75
        // goes to 1.5 and then to 0.
        text += DomeFunction("DOMEA", imageMap, {"scale <2, 1, 1>", "translate <-0.5, -0.5, 0>", "scale 2"});
        text += DomeFunction("DOMEB", imageMap,
                             {"scale <2, 1, 1>", "translate <-1.5, -0.5, 0>", "rotate <0, 0, 180>", "scale 2"});
    }
    return text;
}

std::string FilterBG_cls::WritePovBackgroundObject(double t) {
    FilterBGData_cls& bg = *BGData();
    std::string text = "union{\n";
    std::string domeRotation;
    if (bg.BGType.value == BG_STAR_FIELD) {
        text += WritePovRandomStars();
    } else if (bg.BGType.value == BG_TEXTURE_MAP) {
        switch (bg.BGMappingType.value) {
            case BG_MAP_FISHEYE:
                text += WritePovDomeHemisphere(0) + WritePovDomeHemisphere(1);
                domeRotation = DomeDirectionRotation(bg.BGDirection.value);
                break;
            case BG_MAP_EQUIRECTANGULAR: text += WritePovEquirectangular(); break;
            case BG_MAP_DUAL_FISHEYE:
                text += WritePovDomeHemisphere(0) + WritePovDomeHemisphere(2);
                domeRotation = DomeDirectionRotation(bg.BGDirection.value);
                break;
            default: break;
        }
    }
    std::string transform;
    bg.WritePovTransform(transform, t, {}, 0);
    // The pole is turned first, in the filter's own frame; after the filter's transform the same
    // rotate would swing a translated background about the world origin.
    text += domeRotation + transform;
    if (!domeRotation.empty() && transform.empty()) text += "\n";
    // The background surrounds the scene and would otherwise block light coming from outside it.
    text += "\tno_shadow\n";
    text += "}\n";
    return text;
}

std::string FilterBG_cls::IncludeFileName() const {
    return "Common" + PovIdentifier(data->EnglishName()) + ".pov";
}

// The declarations go into `out` on every call, even when the object is in the include file: that
// file calls SP or the dome functions but does not declare them, so they must stand before the
// #include.
void FilterBG_cls::WritePov(std::string& out, double t, const std::string& workFolder) {
    FilterBGData_cls& bg = *BGData();
    if (!bg.FilterValid.value) return;
    switch (bg.BGType.value) {
        case BG_STAR_FIELD:
            out += "#macro SP(POS, R, RGBT)\n";
            // Leaves a fifth of the star's opacity: a transmit of 0.5 becomes 0.9. The colour map
            // climbs from clear at 0 through this value at 0.8 to the full colour at 1.
            out += "#local RGBT2 = <RGBT.red, RGBT.green, RGBT.blue, 1 - (1 - RGBT.t) * 0.2>;\n";
            out += "sphere{ POS, R\n";
            out += "\tpigment { aoi color_map{[0 rgbt <0,0,0,1>] [0.8 rgbt RGBT2][1 rgbt RGBT]} }" +
                   PovEmissionFinish() + "}\n";
            out += "#end\n\n";
            break;
        case BG_TEXTURE_MAP:
            if (bg.BGMappingType.value == BG_MAP_FISHEYE) out += WritePovFisheyeFunctions();
            if (bg.BGMappingType.value == BG_MAP_DUAL_FISHEYE) out += WritePovDualFisheyeFunctions();
            break;
        // A sky_sphere is not an object and cannot stand in a union, so it is written directly and
        // the include file is bypassed.
        case BG_COLOR_CURVE: out += WritePovColorCurveSky(t); return;
        default: break;
    }
    const std::string object = WritePovBackgroundObject(t);
    // A background that moves, or no work folder to keep a file in: into the scene itself.
    if (!bg.TransformIsStatic() || workFolder.empty()) {
        out += object;
        return;
    }
    const std::string fileName = IncludeFileName();
    if (!backgroundIncludeWritten) {
        const std::string path = workFolder + "/" + fileName;
        std::string error;
        if (!WriteFileFromString(path, object, &error)) {
            // An include of a file that is not there would stop the render.
            commandpost::PostLog("BG: " + path + " cannot be written (" + error + "); the background is written into the scene");
            out += object;
            return;
        }
        // Set only after a successful write, so a failed one is tried again at the next call.
        backgroundIncludeWritten = true;
    }
    out += "#include " + PovString(fileName) + "\n";
}
