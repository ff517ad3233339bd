#pragma once
// Number and name text of POV-Ray scenes: every writer of scene text formats its numbers,
// vectors and indentation here, so the whole scene file has one numeric style (a point as
// decimal separator whatever the locale, fixed decimals, never an exponent).
//
// POV-Ray stops on "nan" and "inf": a number that is not finite is written as 0 (with the
// decimals asked for) by every function here.
//
// Tracks, scene objects and filters write their own POV-Ray text, so these sit at the
// bottom layer rather than with the scene writer in pov/.
//
// Functions named Append... extend their first argument in place; the others return a new
// text (a "prefix" argument comes first in it).
#include <string>

// Mix-in of every class that writes POV-Ray text. The writers receive the text they extend
// as an argument and keep no state of their own here.
class PovSerialize_cls {
protected:
    PovSerialize_cls() = default;
    ~PovSerialize_cls() = default;
};

// A material as OpenGL lights it: ambient, diffuse and specular RGBA, in that order.
struct MaterialColors {
    float rgba[3][4] = {};
    const float* Ambient() const { return rgba[0]; }
    const float* Diffuse() const { return rgba[1]; }
    const float* Specular() const { return rgba[2]; }
};

// The POV-Ray options these writers read. The POV-Ray controller installs its own
// (SetPovTextOptions); until it does, and in tests, the defaults below stand.
class PovTextOptions {
public:
    virtual ~PovTextOptions() = default;
    // "PovTextureGamma=": the gamma of every image_map.
    virtual float TextureGamma() const { return 1.0f; }
    // "PovFastColoring=": particle textures as one value pigment and a fixed finish.
    virtual bool FastColoring() const { return true; }
    // "PovLineWidthBase=": the tube radius of one pixel of line width.
    virtual float LineWidthBase() const { return 0.001f; }
    // "PovLineUnicolor=": lines lit by nothing but their own colour.
    virtual bool LineUnicolor() const { return true; }
};
// What the scene writer tells the objects it asks for their text: whether photons are on,
// where the scene's files go ("PathPovWork=") and whether the paths written into it are
// absolute ("PovFileAbsolute=").
struct PovSceneContext {
    bool photons = false;
    std::string workFolder;
    bool absolutePaths = false;
};

// Installs the options read from now on (nullptr: the defaults). The owner keeps them
// alive while installed. GUI thread, like every scene writer.
void SetPovTextOptions(const PovTextOptions* options);
const PovTextOptions& ThePovTextOptions();

// The shortest text that POV-Ray reads back as the same double.
std::string PovNumber(double value);

// A name reduced to an identifier: letters, digits and underscores, not starting with a
// digit ("Camera Path x" gives "Camera_Path_x").
std::string PovIdentifier(const std::string& name);

// The value with `decimals` decimals, rounded as "%.<decimals>f" rounds it (1.25 with 3
// gives "1.250"; -0.0001 with 3 gives "-0.000").
std::string PovFloat(float value, int decimals);
// The same for a double, not rounded to float first (PovVector3d's numbers).
std::string PovFixed(double value, int decimals);
// `prefix` followed by "<x,y,z>" with 4 decimals each, no spaces.
std::string PovVector3d(const std::string& prefix, double x, double y, double z);
// `prefix` followed by "<x,y,z>" with `decimals` decimals each, no spaces.
std::string PovVector3f(const std::string& prefix, float x, float y, float z, int decimals);
// `prefix` followed by "<x,y,z,w>" with `decimals` decimals each, no spaces.
std::string PovVector4f(const std::string& prefix, float x, float y, float z, float w, int decimals);
// 1 to 7 tab characters; any other count gives "".
std::string PovTabs(int count);
// When the text holds a point: trailing zeros off, then a trailing point ("2.500" gives
// "2.5", "2.000" gives "2", "-0.000" gives "-0"); "100" stays "100".
std::string TrimTrailingZeros(const std::string& number);
// An RGBA colour with `decimals` decimals: "<r,g,b>" when alpha is exactly 1, else
// "<r,g,b,1 - alpha>" (a transmit); with `filterAlpha` "<r,g,b,1-alpha*FilterAlpha>" for
// the surrounding macro's FilterAlpha. `keyword` puts "rgb " or "rgbt " before it.
std::string PovColor(const float rgba[4], int decimals, bool keyword, bool filterAlpha);
// PovFloat with its trailing zeros and point trimmed ("-0.000" gives "-0").
std::string PovFloatTrim(float value, int decimals);
// `prefix` followed by PovFloat(value, decimals).
std::string AppendPovFloat(const std::string& prefix, float value, int decimals);
// `prefix` followed by "<x,y,z>", each component with 6 decimals, trimmed.
std::string PovVector3Trim(const std::string& prefix, float x, float y, float z);
// "rgbft <r,g,b,f,t>" with 3 decimals each, from red, green, blue, filter, transmit.
std::string PovColorFT(const float rgbft[5]);
// The text as a POV-Ray string literal: in double quotes, with "\\" and "\"" escaped and a
// line break written as "\n", so no text from outside ends the string early.
std::string PovString(const std::string& text);

// Appends one image_map block for the image at `path` (nothing for an empty path):
// "uv_mapping " with `uvMapping`, the type word of the extension, the path as a string,
// the options' texture gamma, " interpolate 2", " transmit all 1-alpha" when alpha is not
// exactly 1, " map_type <mapType>" when not 0. A path whose type POV-Ray cannot read (an
// unknown or missing extension) would stop the whole scene: it appends nothing and logs
// one line.
void AppendPovImageMap(std::string& target, const std::string& path, bool interpolate, bool uvMapping, int mapType,
                       float alpha);

// One "texture {" block at `indent`: mode 1 as one pigment and one finish
// (PovMaterialPigmentFinish), then `trailing`, then `normal` and a line end when given;
// any other mode as the averaged texture map of the lit parts (PovMaterialTextureMap),
// each entry ending with `trailing` and the normal (POV-Ray takes no normal beside a
// texture_map).
void AppendPovTexture(std::string& target, const std::string& indent, int mode, const MaterialColors& colors,
                      float roughness, const std::string& normal, const std::string& finishExtra,
                      const std::string& trailing, const std::string& pigment, bool filterAlpha, bool colorModifier);
// The two halves of a material that OpenGL lights as ambient + diffuse + specular; each
// is two texture blocks (a layered texture) that the caller declares under its own name.
// The diffuse half: the pigment lit diffusely twice, under a filter of the diffuse colour.
void AppendPovDiffuseTexture(std::string& target, const std::string& pigment, const MaterialColors& colors,
                             const std::string& finishExtra, const std::string& normal);
// The ambient-and-specular half: the ambient glow and the highlight of the specular
// colour (each component at least 0.01, so never a division by zero).
void AppendPovAmbientSpecularTexture(std::string& target, const std::string& pigment, const MaterialColors& colors,
                                     const std::string& finishExtra, const std::string& normal);

// --- Material text builders ---
// indent "finish { emission <e> diffuse d specular s metallic roughness r" extra "}" (3
// decimals each).
std::string PovFinishText(const std::string& indent, const float emission[3], float diffuse, float specular,
                          float roughness, const std::string& extra);
// A pigment line and a finish line. Without a pigment text, the pigment is the diffuse
// colour and the finish is scaled to it (diffuse 1); with one, the finish carries the
// colours' strengths.
std::string PovMaterialPigmentFinish(const std::string& indent, const MaterialColors& colors, float roughness,
                                     const std::string& finishExtra, const std::string& pigment, bool filterAlpha,
                                     bool colorModifier);
// An averaged texture map of a diffuse entry and a specular entry.
std::string PovMaterialTextureMap(const std::string& indent, const MaterialColors& colors, float roughness,
                                  const std::string& finishExtra, const std::string& trailing,
                                  const std::string& pigment, bool filterAlpha);
// The specular entry's finish, its emission the ambient over the specular colour.
std::string PovSpecularFinish(float roughness, const float ambient[4], const float specular[4],
                              const std::string& finishExtra, const std::string& trailing);
// indent "texture {" with the pigment, the finish line and the normal when given.
std::string PovTextureBlock(const std::string& indent, const std::string& pigment, const std::string& finish,
                            const std::string& normal);
// indent "texture { pigment { rgbft <r,g,b,a,1-a>}}" and a line end.
void AppendPovPigmentTexture(std::string& target, const std::string& indent, const float rgba[4]);
// The pigment line of an object opened by the caller at tab depth `level`, a finish line
// when `finish` is not empty, and the object's closing brace.
void AppendPovPigmentFinish(std::string& target, const float rgba[4], int level, const std::string& finish);
// "pigment { " with the colour (4 decimals, keyword) and "}".
void PovPigmentColor(std::string& target, const float rgba[4], bool filterAlpha);

// The photons line of one object ("\tphotons{ target .. reflection .. refraction ..
// collect .. }"), nothing when photons are off. `alpha` is the material's opacity;
// reflection counts from reflectMin >= 0.1 or reflectMax >= 0.2, refraction from
// alpha <= 0.9, and the object is a target only when it reflects or refracts.
void AppendPovObjectPhotons(std::string& target, bool photonsOn, float alpha, float reflectMin, float reflectMax,
                            bool targetFlag, bool collectFlag);
