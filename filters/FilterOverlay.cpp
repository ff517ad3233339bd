/*
 * Binds the overlay's settings to their file keys, finds the image for a frame and computes the
 * pixel rectangle it fills. GetTexturePath gathers the current settings on each call and lets
 * `frames` resolve them, so an edit counts from the next call. QuadFor uses nothing but its
 * arguments, and OverlayKindJobs supplies the factories for the data and the filter.
 */
#include "filters/FilterOverlay.h"
#include "filters/FilterKind.h"

#include "filters/FilterCtrl.h"

FilterOverlayData_cls::FilterOverlayData_cls() : FilterData_cls(FILTER_OVERLAY) {
    config.Add(OverlayTecture, "OverlayTecture=", "NONE");
    config.Add(OverlayAlpha, "OverlayAlpha=", "0.5");
    config.Add(OverlayFit, "OverlayFit=", "0");
    config.Add(OverlayUseImgSeq, "OverlayUseImgSeq=", "0");
    config.Add(OverlayImgSeqRepeat, "OverlayImgSeqRepeat=", "0");
    config.Add(BGImgSeqOffset, "BGImgSeqOffset=", "0");
    config.Add(BGImgSeqLength, "BGImgSeqLength=", "-1");
    config.Add(BGFrameBase, "BGFrameBase=", "0");
}

FilterOverlay_cls::FilterOverlay_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_OVERLAY, std::make_unique<FilterOverlayData_cls>()) {}

FilterOverlay_cls::~FilterOverlay_cls() = default;

std::string FilterOverlay_cls::GetTexturePath(std::int32_t frameIndex) {
    const FilterOverlayData_cls& overlay = *OverlayData();
    ImageSequenceFrames::Settings settings;
    settings.path = overlay.OverlayTecture.valueText;
    settings.useSequence = overlay.OverlayUseImgSeq.value;
    settings.repeat = overlay.OverlayImgSeqRepeat.value;
    settings.offset = overlay.BGImgSeqOffset.value;
    settings.length = overlay.BGImgSeqLength.value;
    settings.frameBase = overlay.BGFrameBase.value;
    // A filter without an owner passes a null time line.
    return frames.Resolve(settings, frameIndex, owner ? owner->timeLine : nullptr);
}

OverlayQuad FilterOverlay_cls::QuadFor(int W, int H, bool fit, int X, bool halfHeight, int textureWidth,
                                       int textureHeight) {
    OverlayQuad q;
    // An image of zero height counts as square, which avoids the division.
    const float u = textureHeight != 0 ? static_cast<float>(textureWidth) / static_cast<float>(textureHeight) : 1.0f;
    if (fit) {
        if (X != 0) {
            q = {X, 0, H, H};
        } else if (halfHeight) {
            // The 2:1 band centred in height: an 800 x 600 view gives y 100 and height 400. A
            // nonzero X takes precedence over it.
            q = {0, (H - W / 2) / 2, W, W / 2};
        } else {
            q = {0, 0, W, H};
        }
        return q;
    }
    if (X != 0) {
        const int h = static_cast<int>(H / u);
        q = {X, static_cast<int>((H - H / u) / 2), H, h};
    } else if (W > H) {
        // A wide view is filled in height: a 200 x 100 image in 800 x 600 becomes 1200 wide at x
        // -200, so its sides fall outside the view.
        const int w = static_cast<int>(H * u);
        q = {static_cast<int>((W - H * u) / 2), 0, w, H};
    } else {
        const int h = static_cast<int>(W / u);
        q = {0, static_cast<int>((H - W / u) / 2), W, h};
    }
    return q;
}

FilterKindJobs OverlayKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterOverlayData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterOverlay_cls>(owner)); };
    return jobs;
}
