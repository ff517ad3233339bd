#include "core/ScreenScale.h"

#include <algorithm>
#include <cmath>

namespace {

double UsableScale(double scale) { return scale > 0 && std::isfinite(scale) ? scale : 1.0; }

}  // namespace

int DevicePixels(int logicalPixels, double scale) {
    return static_cast<int>(std::lround(logicalPixels * UsableScale(scale)));
}

double DevicePosition(double logicalPosition, double scale) { return logicalPosition * UsableScale(scale); }

int WholePixelScale(double scale) {
    // No desktop scales by more than a few; a wild report must not size glyphs by millions.
    const long whole = std::lround(std::min(UsableScale(scale), 8.0));
    return whole < 1 ? 1 : static_cast<int>(whole);
}

int LogicalPPI(int devicePPI, double scale) {
    if (devicePPI <= 0) return devicePPI;
    return static_cast<int>(std::lround(devicePPI / UsableScale(scale)));
}

int UiFontPoints(int numerator, int ppi) {
    const int points = numerator / (ppi > 0 ? ppi : 96);
    return points < 1 ? 1 : points;  // absurd resolutions still give a drawable font
}
