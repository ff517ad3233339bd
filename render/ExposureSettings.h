#pragma once
// The exposure settings, written as bare lines. Still missing: the shader program and the
// page.
#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"

class ExposureSettings {
public:
    ExposureSettings();

    ConfItemGroup Group;
    ConfItemDOUBLEARRAY_cls ExposureLevel;
    ConfItemFLOAT_cls ExposureGamma;
    ConfItemINT_cls ExposureHueOffset;
    ConfItemINT_cls ExposureSaturation;
};
