#pragma once
// The Overlay filter: one image, or a numbered image sequence that follows the time line,
// laid over a view's finished picture with a constant alpha. The view draws the first
// valid Overlay filter of the World list after composing the picture, on screen and into
// the buffer images are saved from.
#include <memory>
#include <string>

#include "core/FileSequence.h"
#include "filters/FilterBase.h"

class TimeLine_cls;

// The image-sequence frame rule of the Overlay and BG images: the path itself, or the file
// of a numbered sequence for a frame index, the sequence set up again when its pattern or
// start number changes.
class ImageSequenceFrames {
public:
    struct Settings {
        std::string path;
        bool useSequence = false;
        bool repeat = false;
        std::int32_t offset = 0;
        std::int32_t length = -1;    // -1 every file found, 0 no sequence
        std::uint32_t frameBase = 0;  // 0 Scene Length, 1 Work Area
    };

    // The index of the current time (truncating arithmetic, the time line's clamped step);
    // a negative index before the work area is passed on.
    static std::int32_t CurrentIndex(const TimeLine_cls& timeLine, std::uint32_t frameBase);
    // The path of frame `index`; -1 the current time (0 without a time line).
    std::string Resolve(const Settings& settings, std::int32_t index, const TimeLine_cls* timeLine);

    const FileSequence_cls& Sequence() const { return sequence; }

private:
    FileSequence_cls sequence;
    std::string setUpPattern;
    std::int32_t setUpOffset = 0;
    bool setUp = false;
};

class FilterOverlayData_cls : public FilterData_cls {
public:
    FilterOverlayData_cls();

    ConfItemPATH_cls OverlayTecture;        // "OverlayTecture=" (as spelled in files)
    ConfItemFLOAT_cls OverlayAlpha;         // "OverlayAlpha=": 0 hides the overlay
    ConfItemBOOL_cls OverlayFit;            // "OverlayFit=": stretched over the area
    ConfItemBOOL_cls OverlayUseImgSeq;      // "OverlayUseImgSeq="
    ConfItemBOOL_cls OverlayImgSeqRepeat;   // "OverlayImgSeqRepeat="
    ConfItemINT_cls BGImgSeqOffset;         // "BGImgSeqOffset="
    ConfItemINT_cls BGImgSeqLength;         // "BGImgSeqLength="
    ConfItemUINT_cls BGFrameBase;           // "BGFrameBase="
};

// Where the overlay goes in a view, in pixels, y upward.
struct OverlayQuad {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const OverlayQuad& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

class FilterOverlay_cls : public FilterBase_cls {
public:
    explicit FilterOverlay_cls(FilterCtrl* ownerList);
    ~FilterOverlay_cls() override;
    FilterOverlayData_cls* OverlayData() const { return static_cast<FilterOverlayData_cls*>(data.get()); }

    // The resolved image path of the frame index (-1: the current time).
    std::string GetTexturePath(std::int32_t frameIndex);

    // The quad of a textureWidth x textureHeight image in a W x H view: fitted or keeping
    // the image's aspect; squareOffset X places the round pictures' square, halfHeight the
    // equirectangular band.
    static OverlayQuad QuadFor(int viewWidth, int viewHeight, bool fit, int squareOffset, bool halfHeight,
                               int textureWidth, int textureHeight);

private:
    ImageSequenceFrames frames;
};
