#pragma once
// The exposure pass: the view's finished image is drawn through a program that remaps
// levels, applies a gamma, turns the hue and changes the saturation. The settings are
// written as bare lines by the core; the program is built by the first view's GL
// initialisation (InitShader and Apply are defined with the views, which own GL).
#include <array>
#include <functional>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"

class ExposureSettings {
public:
    // GUI-only: InitShader and Apply use GL (view/ExposureSettingsGL.cpp).

    // The uniforms of the program, in the order of their locations.
    enum Uniform : int {
        TEXTURE_IMAGE = 0,
        LEVEL_MIN,
        LEVEL_MAX,
        GAMMA,
        HUE_OFFSET,
        SATURATION,
        ALPHA,
        BLEND_MODE,
        UNIFORM_COUNT
    };

    ExposureSettings();
    ExposureSettings(const ExposureSettings&) = delete;
    ExposureSettings& operator=(const ExposureSettings&) = delete;

    // True when the settings change nothing: levels 0 and 1, gamma 1, hue offset and
    // saturation off.
    bool IsNeutral() const;

    // Builds the program from "GL/exposure.vert" and "GL/exposure.frag" when the context
    // runs programs (`glReady`), and enables or disables the page by the outcome. Once, by
    // the first view's GL initialisation, with its context current.
    void InitShader(bool glReady);
    // Makes the program current with the settings, the gamma times `gammaScale` (1, or
    // 0.4545 for linear light), the alpha and the blend flag. Nothing when not Active().
    void Apply(float gammaScale);
    // The program is built and shaders are in use for the frame.
    bool Active() const { return ready && shaderOn; }

    // Set by the views' composite for each eye: the sample weight and whether the output
    // is multiplied by it (motion-blur samples add up); the render pass sets the shader
    // flag with the shader manager's.
    float alpha = 1;
    int blendFlag = 0;
    bool shaderOn = false;

    // The program could be built; set by InitShader.
    bool ready = false;
    unsigned int program = 0;
    std::array<int, UNIFORM_COUNT> uniformLocations{{-1, -1, -1, -1, -1, -1, -1, -1}};
    // What InitShader tells the "Exposure" page: whether the program could be built.
    // Installed by the first page built, taken away by that page.
    std::function<void(bool ready)> readyChanged;

    ConfItemGroup Group;
    ConfItemDOUBLEARRAY_cls ExposureLevel;
    ConfItemFLOAT_cls ExposureGamma;
    ConfItemINT_cls ExposureHueOffset;
    ConfItemINT_cls ExposureSaturation;
};

// The page's Default button: the five values back to their defaults in one undo block.
void ResetExposureDefaults(ExposureSettings& settings);
