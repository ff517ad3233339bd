/*
 * Registers the exposure values, tests whether they leave the image unchanged, and resets them
 * through the undo stack. The constructor's defaults, the test in IsNeutral and the values in
 * ResetExposureDefaults are the same numbers, so they must change together.
 */
#include "render/ExposureSettings.h"

#include <memory>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"

ExposureSettings::ExposureSettings() : Group("", true) {
    Group.Add(ExposureLevel, "ExposureLevel=", "0 1");
    Group.Add(ExposureGamma, "ExposureGamma=", "1");
    Group.Add(ExposureHueOffset, "ExposureHueOffset=", "0");
    Group.Add(ExposureSaturation, "ExposureSaturation=", "0");
}

bool ExposureSettings::IsNeutral() const {
    const double minimum = ExposureLevel.values[0];
    const double maximum = ExposureLevel.values[1];
    // The comparison is exact: a gamma of 1.001 already counts as a change.
    return minimum == 0 && maximum == 1 && ExposureGamma.value == 1 && ExposureHueOffset.value == 0 &&
           ExposureSaturation.value == 0;
}

void ResetExposureDefaults(ExposureSettings& settings) {
    const RefreshFlags redraw = REFRESH_REDRAW_VIEWS | REFRESH_EXPOSURE_PAGE;
    const ScopedComBlock block("");
    // The first and last calls carry the redraw flags, so a refresh is asked for at whichever end
    // a redo or an undo finishes.
    auto set = [](auto* target, auto value, RefreshFlags flags) {
        PushCommand(std::make_unique<CommandSetValue_cls>(target, value, flags),
                    std::make_unique<CommandSetValue_cls>(target, *target, flags));
        RedoCommand();
    };
    set(&settings.ExposureLevel.values[0], 0.0, redraw);
    set(&settings.ExposureLevel.values[1], 1.0, 0);
    set(&settings.ExposureGamma.value, 1.0f, 0);
    set(&settings.ExposureHueOffset.value, std::int32_t{0}, 0);
    set(&settings.ExposureSaturation.value, std::int32_t{0}, redraw);
}
