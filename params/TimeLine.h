#pragma once
// The time line's settings, block "TimeLine". Still missing: playback, areas, markers,
// the "Time Remap" group, the panels and the undo steps; the current frame and the
// scene length are plain values here.
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class AppCore;

class TimeLine_cls {
public:
    explicit TimeLine_cls(AppCore* core);

    // The "TimeLine" block.
    std::string ToText() const;

    AppCore* core = nullptr;
    int currentFrame = 0;
    int currentSubFrame = 0;

    ConfItemGroup Group;
    ConfItemINT_cls TimeMaxFrame;
    ConfItemINT_cls TimeWorkAreaMin;
    ConfItemINT_cls TimeWorkAreaMax;
    ConfItemINT_cls TimeWorkAreaSubMin;
    ConfItemINT_cls TimeWorkAreaSubMax;
    ConfItemINT_cls TimeActiveAreaMin;
    ConfItemINT_cls TImeActiveAreaMax;
    ConfItemBOOL_cls TimeUseTimeRemap;
    ConfItemBOOL_cls TimeUseMotionBlur;
    ConfItemBOOL_cls TimeUseEnsemble;
    ConfItemBOOL_cls TimeUseGammaEnsemble;
    ConfItemBOOL_cls TimeUseTransparentShadowEnsemble;
    ConfItemUINT_cls EnsembleDownsize;
    ConfItemINT_cls TimeAnimStep;
    ConfItemINT_cls TimeAnimInterp;
    ConfItemBOOL_cls TimeRepeat;
    ConfItemUINT_cls DefaultKey;
    ConfItemINT_cls TimeMarkerNum;
    ConfItemSTR_cls TimeMarkerStr;
    ConfItemUINT_cls TimeSceneLengthType;
};
