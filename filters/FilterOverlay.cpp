#include "filters/FilterOverlay.h"
#include "filters/FilterKind.h"

#include "filters/FilterCtrl.h"
#include "params/TimeLine.h"

std::int32_t ImageSequenceFrames::CurrentIndex(const TimeLine_cls& line, std::uint32_t frameBase) {
    const std::int32_t F = line.currentFrame;
    const std::int32_t s = line.currentSubFrame;
    const std::int32_t step = line.PlayStep();
    const std::int32_t per = line.SubFrames();
    if (frameBase == 1) {
        const std::int32_t W0 = line.TimeWorkAreaMin.value;
        const std::int32_t Ws = line.TimeWorkAreaSubMin.value;
        std::int32_t index = s + ((F - W0) / step) * per;
        if (Ws < per) index -= Ws;
        return index;
    }
    return (F / step) * per + s;
}

std::string ImageSequenceFrames::Resolve(const Settings& settings, std::int32_t index, const TimeLine_cls* timeLine) {
    if (index == -1) {
        if (!settings.useSequence) return settings.path;
        index = timeLine ? CurrentIndex(*timeLine, settings.frameBase) : 0;
    }
    if (!setUp || settings.path != setUpPattern || settings.offset != setUpOffset) {
        sequence.SetPattern(settings.path, settings.offset, 1);
        sequence.CalcMaxOffset();
        setUpPattern = settings.path;
        setUpOffset = settings.offset;
        setUp = true;
    }
    if (settings.length == 0) return settings.path;
    const std::int32_t found = sequence.FileCount();
    if (found <= 0) return std::string();
    const std::int32_t length = settings.length < 0 ? found : settings.length;
    if (settings.repeat) {
        index %= length;
    } else if (index >= length) {
        index = length - 1;
    }
    return sequence.GetFileName(index);
}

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
    return frames.Resolve(settings, frameIndex, owner ? owner->timeLine : nullptr);
}

OverlayQuad FilterOverlay_cls::QuadFor(int W, int H, bool fit, int X, bool halfHeight, int textureWidth,
                                       int textureHeight) {
    OverlayQuad q;
    const float u = textureHeight != 0 ? static_cast<float>(textureWidth) / static_cast<float>(textureHeight) : 1.0f;
    if (fit) {
        if (X != 0) {
            q = {X, 0, H, H};
        } else if (halfHeight) {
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
