#pragma once
// The material and texture settings of one drawable: shaders and their parameters,
// transparency, reflection, interior and media, photons, two texture images or a numbered
// image sequence chosen per frame by a Lua time sheet, the texture transform, normal
// patterns for POV-Ray, shadows and light reception per light, and six colour curves (the
// media's three and the custom shader's three).
//
// Every drawable owns one: the render attributes of each particle type and the data
// objects of the Object, Text, Grid, Locus and Stick filters. The record has no group of
// its own: InitConfig registers its items in the owner's group under the owner's key
// prefix, so they are saved and read with the owner; the curves are written and read by
// WriteColorCurves / ReadColorCurves behind the owner's group.
//
// GUI thread only.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/FileSequence.h"
#include "core/LuaBase.h"
#include "core/PovText.h"

class ColorCurve_cls;
class ConfItemGroup;
class SceneObjTexture;
class TimeLine_cls;

// The drawables a record belongs to; the texture dialog shows its pages by it.
enum TextureDrawClass : std::int32_t {
    TEXTURE_PARTICLES = 0,  // the particles of one type
    TEXTURE_SURFACES = 1,   // Object and Text filters
    TEXTURE_LINES = 2,      // Grid and Locus filters
    TEXTURE_STICKS = 3,     // Stick filter
};

// "NormalPattern<slot>=": the POV-Ray normal pattern of a slot.
enum NormalPatternKind : std::uint32_t {
    NORMAL_NONE = 0,
    NORMAL_AGATE = 1,
    NORMAL_BOZO = 2,
    NORMAL_BUMPS = 3,
    NORMAL_BRICK = 4,
    NORMAL_CELLS = 5,
    NORMAL_CHECKER = 6,
    NORMAL_CRACKLE = 7,
    NORMAL_DENTS = 8,
    NORMAL_FACETS = 9,
    NORMAL_MARBLE = 10,
    NORMAL_RIDGED = 11,
};

// An image as plain pixels, top row first: three bytes per pixel, and one alpha byte per
// pixel when `alpha` is not empty.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> alpha;

    bool HasData() const;
    bool HasAlpha() const;
};

// The texture dialog as a record knows it: told when the record it shows goes, so that
// it shows no record.
class TextureRecordView {
public:
    virtual void RecordDestroyed(SceneObjTexture* record) = 0;

protected:
    ~TextureRecordView() = default;
};

class SceneObjTexture : public PovSerialize_cls, public LuaBase_cls {
public:
    SceneObjTexture();
    ~SceneObjTexture();
    SceneObjTexture(const SceneObjTexture&) = delete;
    SceneObjTexture& operator=(const SceneObjTexture&) = delete;

    // Registers the items in `group` under `prefix` (in the owner's constructor, after the
    // owner's own items) and creates the six colour curves.
    void InitConfig(ConfItemGroup& group, int drawClass, const std::string& prefix);

    // The image file of texture slot 0 or 1 at `frame` of the sequence (-1: the time
    // line's current position through the time sheet; any other frame is taken as it
    // is). "" when the sequence finds no file. A sequence's files are named as
    // PatternToOpen finds its pattern; a slot without a sequence gives its name as stored.
    std::string GetSequenceImage(int slot, int frame, const TimeLine_cls& timeLine);
    // The dialog's picture of a slot: the image fitted to the width, centred, on grey; a
    // checkerboard shows through transparent pixels. Width 0 clears the slot. True when
    // the slot's file name changed.
    bool MakeThumbnail(int slot, const PixelImage& image, int width, int height, const std::string& name);

    // Offers a line of the owner's block to the six curves (their items and groups); true
    // when one took it.
    bool ReadColorCurves(std::istream& in, const std::string& line);
    // Appends the six curves' texts.
    void WriteColorCurves(std::string& text) const;

    // --- POV-Ray pieces ---
    // The texture's translate and scale lines (a scale component of 0 is written as 1).
    void WritePovTextureTransform(std::string& text) const;
    // An interior block with the index of refraction and the media, when there is either.
    void WritePovInterior(std::string& text) const;
    // The media block, when emission, absorption or scattering is not 0.
    void WritePovMedia(std::string& text) const;
    // The reflection part of a finish (no line end); `emissionOnly` adds a lightless
    // finish.
    std::string WritePovReflection(bool emissionOnly) const;
    // The normal block at tab depth `tabs`: one pattern, or the average of both.
    std::string WritePovNormal(int tabs) const;
    // One pattern of normal slot 0 or 1 with its amount and `scale`.
    std::string PovNormalPatternText(int slot, const float scale[3]) const;

    std::int32_t drawClass = TEXTURE_PARTICLES;

    ConfItemUINT_cls ShaderType;
    ConfItemUINT_cls GasShader;
    ConfItemUINT_cls PointShader;
    ConfItemUINT_cls UseDepthMask;
    ConfItemUINT_cls UseDepthMaskPoint;
    ConfItemUINT_cls UseDepthMaskLine;
    ConfItemUINT_cls UseDissolve;
    ConfItemUINT_cls UseDissolveObj;
    ConfItemUINT_cls UseDissolvePoint;
    ConfItemUINT_cls UseDissolveLine;
    ConfItemBOOL_cls DistantDependent;
    ConfItemFLOAT_cls BaseDistance;
    ConfItemINT_cls Shininess;
    ConfItemFLOAT_cls CartoonBold;
    ConfItemFLOAT_cls OutlineBold;
    ConfItemFLOAT_cls AlphaClipping;
    ConfItemFLOAT_cls ScatterAmbient;
    std::array<ConfItemFLOAT_cls, 3> CustomParam;
    ConfItemUINT_cls TransmitType;
    ConfItemFLOAT_cls Alpha;
    ConfItemFLOAT_cls AlphaLine;
    ConfItemINT_cls WidthLine;
    ConfItemUINT_cls ReflectType;       // 0 none, 1 mirror, 2 metal
    ConfItemFLOAT_cls ReflectMin;
    ConfItemFLOAT_cls ReflectMax;
    ConfItemBOOL_cls ReflectFresnel;
    ConfItemBOOL_cls ReflectConserve;
    ConfItemFLOAT_cls IOR;
    ConfItemFLOAT_cls Emission;
    ConfItemFLOAT_cls Absorption;
    ConfItemFLOAT_cls Scattering;
    ConfItemINT_cls Samples;
    ConfItemBOOL_cls PhotonTarget;
    ConfItemBOOL_cls PhotonCollect;
    ConfItemPATH_cls TexFormat0;        // "NONE" for none
    ConfItemPATH_cls TexFormat1;
    ConfItemUINT_cls Mapping;
    ConfItemUINT_cls TextureMatrix;
    ConfItemUINT_cls TextureSize;
    ConfItemBOOL_cls UseImgSeq;
    ConfItemBOOL_cls ImgSeqRepeat;
    ConfItemINT_cls ImgSeqOffset;
    ConfItemINT_cls ImgSeqLength;       // below 0 all files found, 0 the plain TexFormat0 name
    ConfItemUINT_cls ImgFrameBase;      // 1 counts from the work-area start, else from frame 0
    ConfItemSTR_cls TimeSheetExpression;
    ConfItemBOOLARRAY_cls LightRecieve;          // per light slot
    ConfItemBOOLARRAY_cls CastShadowRespective;  // per light slot
    ConfItemFLOATARRAY_cls TextureScale;
    ConfItemFLOATARRAY_cls TextureTranslate;
    ConfItemUINT_cls TextureInterpolate;
    ConfItemUINT_cls TextureWrap;       // its key has no "="
    ConfItemBOOL_cls FogRecieve;
    ConfItemUINT_cls CastShadow;
    ConfItemFLOAT_cls ShadowLength;     // below 0 automatic
    std::array<ConfItemUINT_cls, 2> NormalPattern;
    std::array<ConfItemFLOAT_cls, 2> NormalDegree;
    std::array<ConfItemFLOAT_cls, 2> NormalScale;

    // Emission, Absorption, Scattering; Custom0, Custom1, Custom2.
    std::vector<std::unique_ptr<ColorCurve_cls>> mediaCurves;
    std::vector<std::unique_ptr<ColorCurve_cls>> customCurves;

    // Built lazily from TexFormat0= and ImgSeqOffset=, which the cache remembers.
    FileSequence_cls imageSequence;
    std::string cachedPattern;
    std::int32_t cachedOffset = -1;

    std::array<PixelImage, 2> thumbnails;
    std::array<std::string, 2> thumbnailNames;

    // The texture dialog while it shows this record.
    TextureRecordView* dialog = nullptr;

private:
    // The pattern value of a slot; values without a POV-Ray word count as none.
    std::uint32_t NormalPatternOf(int slot) const;
    // The time sheet's frame for the computed one (kept on a script error).
    std::int32_t RunTimeSheet(std::int32_t seqFrame, const TimeLine_cls& timeLine);
};
