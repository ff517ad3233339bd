#include "render/ExposureSettings.h"

ExposureSettings::ExposureSettings() : Group("", true) {
    Group.Add(ExposureLevel, "ExposureLevel=", "0 1");
    Group.Add(ExposureGamma, "ExposureGamma=", "1");
    Group.Add(ExposureHueOffset, "ExposureHueOffset=", "0");
    Group.Add(ExposureSaturation, "ExposureSaturation=", "0");
}
