#include "render/ExposureSettings.h"

ExposureSettings::ExposureSettings() : Group("", true) {
    Group.Add(ExposureLevel, "ExposureLevel=", "0 1");
    Group.Add(ExposureGamma, "ExposureGamma=", "1");
    Group.Add(ExposureHueOffset, "ExposureHueOffset=", "0");
    Group.Add(ExposureSaturation, "ExposureSaturation=", "0");
}

bool ExposureSettings::IsNeutral() const {
    const double minimum = ExposureLevel.values[0];
    const double maximum = ExposureLevel.values[1];
    return minimum == 0 && maximum == 1 && ExposureGamma.value == 1 && ExposureHueOffset.value == 0 &&
           ExposureSaturation.value == 0;
}
