#include "core/ScreenScale.h"

#include <cmath>

namespace {

double UsableScale(double scale) { return scale > 0 && std::isfinite(scale) ? scale : 1.0; }

}  // namespace

int DevicePixels(int logicalPixels, double scale) {
    return static_cast<int>(std::lround(logicalPixels * UsableScale(scale)));
}

double DevicePosition(double logicalPosition, double scale) { return logicalPosition * UsableScale(scale); }

int LogicalPPI(int devicePPI, double scale) {
    if (devicePPI <= 0) return devicePPI;
    return static_cast<int>(std::lround(devicePPI / UsableScale(scale)));
}

int UiFontPoints(int numerator, int ppi) {
    const int points = numerator / (ppi > 0 ? ppi : 96);
    return points < 1 ? 1 : points;  // absurd resolutions still give a drawable font
}
