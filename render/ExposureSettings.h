#pragma once
// The exposure settings, written as bare lines. Still missing: the shader program (Apply
// leaves drawing unchanged until it exists).
#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"

class ExposureSettings {
public:
    ExposureSettings();

    // True when the settings change nothing: levels 0 and 1, gamma 1, hue offset and
    // saturation off.
    bool IsNeutral() const;
    // Binds the exposure program with the gamma. Until the exposure issue brings the
    // program it does nothing (and Active() stays false).
    void Apply(float gamma) {}
    bool Active() const { return false; }

    // Set by the views' composite for each eye: the sample weight and whether the program
    // blends; the render pass sets the shader flag with the shader manager's.
    float alpha = 1;
    int blendFlag = 0;
    bool shaderOn = false;

    ConfItemGroup Group;
    ConfItemDOUBLEARRAY_cls ExposureLevel;
    ConfItemFLOAT_cls ExposureGamma;
    ConfItemINT_cls ExposureHueOffset;
    ConfItemINT_cls ExposureSaturation;
};
