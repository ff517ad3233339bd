#pragma once
// The BG filter: scenery on a large sphere of radius "BGScale=" around the filter's own
// frame: a star field (generated, or read from a star list file), a textured dome or
// sphere (two fisheye images, one dual-fisheye image or one equirectangular image,
// optionally numbered sequences), or a sphere coloured by the "BGColor" curve. The views
// draw every valid BG filter of the World list right after clearing, before the lights
// and the scene (filters/gui/FilterBGGL.*); the background stays put in the world when the
// camera moves. The same settings are written as POV-Ray text (filters/FilterBGPov.cpp).
//
// Star list files come from outside: lines are cut at kStarListLineLength characters,
// NUL bytes are dropped, characters outside ASCII read as "_", numbers are read in the
// "C" convention, and at most kMaxStarListStars stars are taken (one log line says so).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filters/FilterBase.h"
#include "filters/ImageSequenceFrames.h"

class ColorCurve_cls;
class Random15;

enum BGType : std::uint32_t { BG_STAR_FIELD = 0, BG_TEXTURE_MAP = 1, BG_COLOR_CURVE = 2 };
enum BGMappingType : std::uint32_t { BG_MAP_FISHEYE = 0, BG_MAP_EQUIRECTANGULAR = 1, BG_MAP_DUAL_FISHEYE = 2 };
// The pole of the domes (and the centre of an equirectangular image): +X, +Y, +Z, -X, -Y, -Z.
enum BGDirection : std::uint32_t { BG_PLUS_X = 0, BG_PLUS_Y, BG_PLUS_Z, BG_MINUS_X, BG_MINUS_Y, BG_MINUS_Z };

class FilterBGData_cls : public FilterData_cls {
public:
    FilterBGData_cls();

    // The "BGColor" curve (the first colour parameter).
    ColorCurve_cls& BGColor() const;
    // No track of the translate, rotation or scale group changes with time.
    bool TransformIsStatic() const;

    ConfItemUINT_cls BGType;          // "BGType=": 0 Star Field, 1 Texture Map, 2 Color Curve
    ConfItemUINT_cls StarType;        // "StarType=": 0 Random, 1 Import List
    ConfItemINT_cls BGStarNumber;     // "BGStarNumber=": stars of a generated field
    ConfItemPATH_cls BGStarField;     // "BGStarField=": the star list file, "NONE" none
    ConfItemFLOAT_cls BGScale;        // "BGScale=": radius of the stars, dome and sphere
    ConfItemFLOAT_cls StarScale;      // "StarScale=": star size factor
    ConfItemFLOAT_cls BGBrightness;   // "BGBrightness=": drawing passes and emission
    ConfItemUINT_cls BGMappingType;   // "BGMappingType=": 0 Fisheye, 1 Equirectangular, 2 Dual Fisheye
    ConfItemUINT_cls BGDirection;     // "BGDirection=": 0 +X ... 5 -Z
    ConfItemPATH_cls BGTectureA;      // "BGTectureA=" (as spelled in files)
    ConfItemPATH_cls BGTectureB;      // "BGTectureB="
    ConfItemBOOL_cls BGUseImgSeq;     // "BGUseImgSeq=": A and B are numbered sequences
    ConfItemBOOL_cls BGImgSeqRepeat;  // "BGImgSeqRepeat="
    ConfItemINT_cls BGImgSeqOffset;   // "BGImgSeqOffset="
    ConfItemINT_cls BGImgSeqLength;   // "BGImgSeqLength=": -1 all found, 0 no sequence
    ConfItemUINT_cls BGFrameBase;     // "BGFrameBase=": 0 Scene Length, 1 Work Area
    ConfItemUINT_cls BGColorMap;      // "BGColorMap=": 0 Odd, 1 Even
};

// One star of the view's star list: centre, quad size, colour with alpha.
struct BGStar {
    float position[3] = {0, 0, 0};
    float size = 0;
    float rgba[4] = {1, 1, 1, 1};
};

// The centre of the next generated star: three draws (x, y, z, each 0..32767) on the
// unit cube around 0, pushed out to radius bgScale. The view and the POV-Ray text both
// place star i with it, from a generator seeded with 1.
void NextStarPosition(Random15& random, float bgScale, float position[3]);
// The generated field of the view: faint small stars first, the last ones opaque and
// largest, colours by i mod 6. The same arguments always give the same stars.
std::vector<BGStar> MakeRandomStars(int count, float bgScale, float starScale);

constexpr std::size_t kMaxStarListStars = 1000000;
constexpr std::size_t kStarListLineLength = 4096;

// The outcome of reading a star list file.
enum class StarListState : int { None = -1, Read = 0, Missing = 1, Unreadable = 2 };
struct StarList {
    StarListState state = StarListState::None;
    std::vector<BGStar> stars;
    bool capped = false;  // more lines than kMaxStarListStars stars
    std::size_t dropped = 0;  // lines whose numbers make no finite star (NaN, infinities)
};
// Lines of longitude, latitude (degrees), magnitude, colour indices B and R; "#" lines and
// empty lines and lines without a number skipped; a line with fewer numbers keeps the previous line's values for the
// rest (0 before the first line); a line with a NaN or an infinity among them is dropped
// and counted (`dropped`). "NONE" reads nothing.
StarList ReadStarList(const std::string& path, float bgScale, float starScale);
// What keeps the star list `path` from being drawn whole, in sentences naming the file and
// what is dropped; empty when nothing does, for "NONE" and for a missing file (its entry
// turns pink). For the panel's box once the user chose a file: reads the file itself and
// writes nothing to the Log (the draw says it there).
std::string StarListProblem(const std::string& path);

// Copies the colours at the rim of the fisheye disc of a square image with alpha about
// two pixels outwards, so linear filtering does not pull in the dark surround. Other
// images stay as they are. rgb: 3 bytes a pixel, alpha: 1 byte a pixel, row after row.
void FillFisheyeRim(unsigned char* rgb, unsigned char* alpha, int width, int height);

class FilterBG_cls : public FilterBase_cls {
public:
    explicit FilterBG_cls(FilterCtrl* ownerList);
    ~FilterBG_cls() override;
    FilterBGData_cls* BGData() const { return static_cast<FilterBGData_cls*>(data.get()); }

    // The resolved path of image A or B at a frame index (-1: the current time).
    std::string GetTexturePathA(std::int32_t frameIndex);
    std::string GetTexturePathB(std::int32_t frameIndex);

    // The stars the star list must hold now. True, with `stars` filled, when it must be
    // compiled again: a generated field only when one of the values it is built from
    // changed; a list file also while it is not the last one read (a missing file is
    // tried again at every draw). "NONE" and a missing file leave no stars; a file that
    // cannot be read leaves the list as it was (false).
    bool PrepareStars(std::vector<BGStar>& stars);
    // -1 no file ("NONE"), 0 read, 1 missing, 2 there but unreadable; the panel shows 1 in
    // pink.
    int starFileState = -1;

    // Appends the POV-Ray text at time t: declarations, then the background object, for a
    // static transform through the include file "Common<NAME>.pov" in workFolder (written
    // once until an export starts, RestartPovIncludes). Nothing when the filter is not valid.
    void WritePov(std::string& out, double t, const std::string& workFolder);
    // The include file of this filter has been written since the last clearing.
    bool backgroundIncludeWritten = false;

    // The text builders of WritePov.
    std::string PovEmissionFinish() const;
    std::string WritePovRandomStars() const;
    std::string WritePovDomeHemisphere(int kind) const;
    std::string WritePovEquirectangular();
    std::string WritePovColorCurveSky(double t) const;
    std::string WritePovFisheyeFunctions();
    std::string WritePovDualFisheyeFunctions();
    std::string WritePovBackgroundObject(double t);
    // "Common" + the name (kind words in English) as an identifier + ".pov".
    std::string IncludeFileName() const;

private:
    ImageSequenceFrames framesA, framesB;
    // The values of the last star build; the two floats start at -1.
    struct StarBuildKey {
        int number = -1;
        std::uint32_t type = 0xFFFFFFFFu;
        float starScale = -1.0f, bgScale = -1.0f;
        bool operator==(const StarBuildKey& o) const {
            return number == o.number && type == o.type && starScale == o.starScale && bgScale == o.bgScale;
        }
    };
    StarBuildKey lastStarBuild;
    std::string lastReadStarFile;
    void SetStarFileState(int state);
};

// The image map of a POV-Ray pigment for a background image: interpolated, no uv mapping,
// opaque, with the map type when it is not 0.
std::string PovImageMapText(const std::string& path, int mapType);
