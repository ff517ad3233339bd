#pragma once
// The Overlay filter: one image, or a numbered image sequence that follows the time line,
// laid over a view's finished picture with a constant alpha. The view draws the first
// valid Overlay filter of the World list after composing the picture, on screen and into
// the buffer images are saved from.
#include <cstdint>
#include <memory>
#include <string>

#include "filters/FilterBase.h"
#include "filters/ImageSequenceFrames.h"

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
