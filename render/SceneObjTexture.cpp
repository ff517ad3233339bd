/*
 * Holds the surface settings of a drawn object, chooses the image it shows at a given time, and
 * keeps small previews and colour curves. InitConfig comes first: it registers the settings with
 * their defaults and creates the curves that ReadColorCurves and WriteColorCurves walk.
 * GetSequenceImage turns the time line's position into an image number, passes it through the Lua
 * expression in RunTimeSheet, and then wraps or limits it to the sequence length. The file pattern
 * is kept between calls, and a Lua state left open by a failed expression is closed by the
 * destructor at the latest.
 */
#include "render/SceneObjTexture.h"

#include <cstdint>

extern "C" {
#include <lua.h>
}

#include "core/ConfItemGroup.h"
#include "core/SaturatingCast.h"
#include "data/SnapFrame.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/ColorCurve.h"

// The sizes are widened before they are multiplied, so large pictures do not overflow int. Extra
// bytes at the end are accepted.
bool PixelImage::HasData() const {
    return width > 0 && height > 0 &&
           rgb.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

// The empty test matters for a picture of size 0, where a size comparison alone would hold. Signs
// are not checked here; MakeThumbnail asks HasData first.
bool PixelImage::HasAlpha() const {
    return !alpha.empty() && alpha.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

SceneObjTexture::SceneObjTexture() = default;

SceneObjTexture::~SceneObjTexture() {
    // The dialog is told first, while this object's members still exist.
    if (dialog) dialog->RecordDestroyed(this);
    CloseState();
}

void SceneObjTexture::InitConfig(ConfItemGroup& group, int newDrawClass, const std::string& prefix) {
    drawClass = newDrawClass;
    // Every key gets the prefix, so that textures with different prefixes keep distinct keys in
    // one group.
    const auto add = [&group, &prefix](ConfItem_cls& item, const std::string& key, const char* defaultText) {
        group.Add(item, prefix + key, defaultText);
    };
    add(ShaderType, "ShaderType=", "2");
    add(GasShader, "GasShader=", "0");
    add(PointShader, "PointShader=", "0");
    add(UseDepthMask, "UseDepthMask=", "0");
    add(UseDepthMaskPoint, "UseDepthMaskPoint=", "1");
    add(UseDepthMaskLine, "UseDepthMaskLine=", "1");
    add(UseDissolve, "UseDissolve=", "0");
    add(UseDissolveObj, "UseDissolveObj=", "0");
    add(UseDissolvePoint, "UseDissolvePoint=", "0");
    add(UseDissolveLine, "UseDissolveLine=", "0");
    add(DistantDependent, "DistantDependent=", "0");
    add(BaseDistance, "BaseDistance=", "10");
    add(Shininess, "Shininess=", "10");
    add(CartoonBold, "CartoonBold=", "0.2");
    add(OutlineBold, "OutlineBold=", "0");
    add(AlphaClipping, "AlphaClipping=", "0.01");
    add(ScatterAmbient, "ScatterAmbient=", "0.5");
    for (int i = 0; i < 3; ++i) add(CustomParam[i], "CustomParam" + std::to_string(i) + "=", "0");
    add(TransmitType, "TransmitType=", "0");
    add(Alpha, "Alpha=", "1");
    add(AlphaLine, "AlphaLine=", "1");
    add(WidthLine, "WidthLine=", "4");
    add(ReflectType, "ReflectType=", "0");
    add(ReflectMin, "ReflectMin=", "0.2");
    add(ReflectMax, "ReflectMax=", "0.5");
    add(ReflectFresnel, "ReflectFresnel=", "0");
    add(ReflectConserve, "ReflectConserve=", "0");
    add(IOR, "IOR=", "1");
    add(Emission, "Emission=", "0");
    add(Absorption, "Absorption=", "0");
    add(Scattering, "Scattering=", "0");
    add(Samples, "Samples=", "4");
    add(PhotonTarget, "PhotonTarget=", "0");
    add(PhotonCollect, "PhotonCollect=", "0");
    add(TexFormat0, "TexFormat0=", "NONE");
    add(TexFormat1, "TexFormat1=", "NONE");
    add(Mapping, "Mapping=", "0");
    add(TextureMatrix, "TextureMatrix=", "0");
    add(TextureSize, "TextureSize=", "0");
    add(UseImgSeq, "UseImgSeq=", "0");
    add(ImgSeqRepeat, "ImgSeqRepeat=", "0");
    add(ImgSeqOffset, "ImgSeqOffset=", "0");
    // A negative length stands for as many images as were found; 0 makes GetSequenceImage return
    // TexFormat0 unchanged.
    add(ImgSeqLength, "ImgSeqLength=", "-1");
    add(ImgFrameBase, "ImgFrameBase=", "0");
    // The default expression hands the image number back as it came.
    add(TimeSheetExpression, "TimeSheetExpression=", "return seqFrame");
    add(LightRecieve, "LightRecieve=", "1 1 1 1 1 1 1");
    add(CastShadowRespective, "CastShadowRespective=", "1 1 1 1 1 1 1");
    add(TextureScale, "TextureScale=", "1 1 1");
    add(TextureTranslate, "TextureTranslate=", "0 0 0");
    add(TextureInterpolate, "TextureInterpolate=", "1");
    add(TextureWrap, "TextureWrap", "0");
    add(FogRecieve, "FogRecieve=", "1");
    add(CastShadow, "CastShadow=", "1");
    add(ShadowLength, "ShadowLength=", "20");
    for (int slot = 0; slot < 2; ++slot) {
        const std::string digit = std::to_string(slot);
        add(NormalPattern[slot], "NormalPattern" + digit + "=", "0");
        add(NormalDegree[slot], "NormalDegree" + digit + "=", "0.3");
        add(NormalScale[slot], "NormalScale" + digit + "=", "1");
    }

    // Cleared first, so that a second call rebuilds the curves instead of adding them twice.
    mediaCurves.clear();
    customCurves.clear();
    for (const char* word : {"Emission", "Absorption", "Scattering"}) {
        mediaCurves.push_back(std::make_unique<ColorCurve_cls>(prefix + word, word, "1.0 1.0 1.0 1"));
    }
    const char* const customColors[3] = {"0.5 1.0 1.0 1", "1.0 0.5 1.0 1", "1.0 1.0 0.5 1"};
    for (int i = 0; i < 3; ++i) {
        const std::string word = "Custom" + std::to_string(i);
        customCurves.push_back(std::make_unique<ColorCurve_cls>(prefix + word, word, customColors[i]));
    }
}

// A frame of -1 means the time line's position; any other value is taken as the image number,
// without asking UseImgSeq. Once a sequence is used, the pattern is TexFormat0's for either slot.
std::string SceneObjTexture::GetSequenceImage(int slot, int frame, const TimeLine_cls& timeLine) {
    std::int32_t seqFrame = frame;
    if (frame == -1) {
        if (!UseImgSeq.value) return slot == 0 ? TexFormat0.valueText : TexFormat1.valueText;
        // The clamped interval and sub-frame count: a stored 0 must not divide.
        const std::int64_t F = timeLine.currentFrame, S = timeLine.currentSubFrame;
        const std::int64_t I = timeLine.PlayStep(), N = timeLine.SubFrames();
        std::int64_t computed;
        if (ImgFrameBase.value == 1) {
            const std::int64_t W = timeLine.TimeWorkAreaMin.value, Ws = timeLine.TimeWorkAreaSubMin.value;
            // Counts sub-frames from the start of the work area. With F=25, W=5, I=10, N=4, S=2
            // and Ws=1 this is 2 + 4*2 - 1 = 9. A starting sub-frame not below N counts as 0.
            computed = S + N * ((F - W) / I) - (Ws < N ? Ws : 0);
        } else {
            // Counts from frame 0: F=25, I=10, N=4 and S=2 give 2*4 + 2 = 10.
            computed = (F / I) * N + S;
        }
        // Computed in 64 bits and held to the 32-bit range, so a long time line does not wrap
        // round.
        seqFrame = SaturatingCast<std::int32_t>(computed);
    }

    // The sequence is set up again only when the pattern or the offset changes. The setting's own
    // text is remembered, not the result of PatternToOpen, as the two may differ and the
    // comparison is with the setting.
    if (cachedPattern != TexFormat0.valueText || cachedOffset != ImgSeqOffset.value) {
        imageSequence.SetPattern(PatternToOpen(TexFormat0.valueText, ImgSeqOffset.value), ImgSeqOffset.value, 1);
        imageSequence.CalcMaxOffset();
        imageSequence.SetStartOffset(ImgSeqOffset.value);
        cachedPattern = TexFormat0.valueText;
        cachedOffset = ImgSeqOffset.value;
    }

    std::int32_t length = ImgSeqLength.value;
    if (length == 0) return TexFormat0.valueText;
    const std::int32_t found = imageSequence.FileCount() > 0 ? imageSequence.FileCount() : 0;
    // With no images there is nothing to choose from, and the expression is not run.
    if (found == 0) return std::string();

    seqFrame = RunTimeSheet(seqFrame, timeLine);

    if (length < 0) length = found;
    // The limit comes after the expression, which may return a number past the end. For length 5
    // and image 7, repeating gives 2 and not repeating gives 4, the last one.
    if (ImgSeqRepeat.value && length != 0) {
        seqFrame %= length;
    } else if (seqFrame >= length) {
        seqFrame = length - 1;
    }
    return imageSequence.GetFileName(seqFrame);
}

std::int32_t SceneObjTexture::RunTimeSheet(std::int32_t seqFrame, const TimeLine_cls& timeLine) {
    const std::string& body = TimeSheetExpression.valueText;
    // The parameter names must stay in the order in which the four values are pushed below.
    const std::string chunk = ScriptFunctionText("seqFrame, frame, subFrame, PNum", body);
    const int status = RunChunk(chunk, ExpressionFunctionsFor(body));
    lua_State* L = State();
    if (!L) return seqFrame;  // no state could be made: nothing ran
    bool ok = status == LUA_OK;
    if (ok) {
        const SnapFrame_cls* displayed = CurrentSnapFrame.load();
        // Drops whatever running the chunk left on the stack before the function is fetched and
        // called.
        lua_settop(L, 0);
        lua_getglobal(L, "script");
        lua_pushnumber(L, seqFrame);
        lua_pushnumber(L, timeLine.currentFrame);
        lua_pushnumber(L, timeLine.currentSubFrame);
        // Without a current frame the particle count is passed as 0.
        lua_pushnumber(L, displayed ? displayed->Count : 0);
        ok = lua_pcall(L, 4, 1, 0) == LUA_OK;
    }
    if (!ok) {
        // Logged before the stack is cleared, since Lua leaves its error message there.
        LogLuaError(L, "SceneObjTexture::");
        // The state stays open until the next call; its stack does not grow with every
        // failing frame.
        lua_settop(L, 0);
        return seqFrame;
    }
    int isNumber = 0;
    // Lua also converts a string that reads as a number, so "3" is accepted. An expression that
    // returns nothing yields nil, which is not a number.
    const lua_Number result = lua_tonumberx(L, -1, &isNumber);
    lua_settop(L, 0);
    // The result is already copied out. Closing here means globals set by the expression do not
    // carry over to the next call.
    CloseState();
    // Not a number counts as 0; NaN and numbers past the 32-bit range are held to it.
    return isNumber ? SaturatingCast<std::int32_t>(static_cast<double>(result)) : 0;
}

// Returns true only when a new picture came with a new name; the picture itself is replaced even
// when the name is the same and false is returned.
bool SceneObjTexture::MakeThumbnail(int slot, const PixelImage& image, int width, int height,
                                    const std::string& name) {
    if (slot < 0 || slot > 1) return false;
    if (!image.HasData()) return false;
    PixelImage& thumbnail = thumbnails[static_cast<std::size_t>(slot)];
    std::string& thumbnailName = thumbnailNames[static_cast<std::size_t>(slot)];
    // A width of 0 or less removes the preview, whereas an image without data leaves the old one
    // in place.
    if (width <= 0) {
        thumbnail = PixelImage();
        thumbnailName.clear();
        return false;
    }
    // A height of 0 gives an empty picture; the row loop does not run, so nothing is divided by
    // it.
    if (height < 0) height = 0;

    PixelImage picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 128);
    const double iw = image.width, ih = image.height;
    const bool alpha = image.HasAlpha();
    for (int i = 0; i < height; ++i) {
        // Fitted to the width, centred vertically.
        const double v = (static_cast<double>(i) / height - 0.5) * (static_cast<double>(height) / width) / (ih / iw) + 0.5;
        // A 200x100 image in a 100x100 preview fills rows 25 to 74, and the others fall outside 0
        // to 1. A tall image is cropped at top and bottom instead. Keeping v below 1 also keeps
        // sourceRow inside the image.
        if (v < 0 || v >= 1) continue;  // stays grey
        const std::size_t sourceRow = static_cast<std::size_t>(ih * v);
        unsigned char* out = &picture.rgb[static_cast<std::size_t>(i) * width * 3];
        for (int j = 0; j < width; ++j, out += 3) {
            // Takes one source pixel without smoothing; j / width stays below 1, so the column is
            // inside the image.
            const std::size_t sourceColumn = static_cast<std::size_t>(iw * (static_cast<double>(j) / width));
            const std::size_t pixel = sourceRow * static_cast<std::size_t>(image.width) + sourceColumn;
            const unsigned char* source = &image.rgb[pixel * 3];
            if (!alpha) {
                out[0] = source[0];
                out[1] = source[1];
                out[2] = source[2];
                continue;
            }
            // A checkerboard of 10-pixel squares shows through.
            const double a = image.alpha[pixel] / 255.0;
            const double ground = ((i % 20 < 10) == (j % 20 < 10)) ? 102 : 153;
            // Alpha 51 is 0.2, so a source value of 200 over 102 gives 40 + 81.6, cut to 121.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(source[c] * a + (1 - a) * ground);
        }
    }
    thumbnail = std::move(picture);
    if (thumbnailName == name) return false;
    thumbnailName = name;
    return true;
}

bool SceneObjTexture::ReadColorCurves(std::istream& in, const std::string& line) {
    bool taken = false;
    for (const auto* curves : {&mediaCurves, &customCurves}) {
        for (const std::unique_ptr<ColorCurve_cls>& curve : *curves) {
            // A group's block is read from the stream: no other curve may see its line.
            if (curve->tracks->FromText(in, line)) return true;
            // ReadLine stands before taken so that it is called for every curve, even after an
            // earlier one has accepted the line.
            taken = curve->Group.ReadLine(line) || taken;
        }
    }
    return taken;
}

// Appends to the text, in the same order in which ReadColorCurves offers lines to the curves.
void SceneObjTexture::WriteColorCurves(std::string& text) const {
    for (const auto* curves : {&mediaCurves, &customCurves}) {
        for (const std::unique_ptr<ColorCurve_cls>& curve : *curves) text += curve->ToText();
    }
}
