/*
 * Maps a frame range onto a panel's width less a margin at each side, and back again.
 * FramesToPixels puts two positions through FrameToPixel, and PixelToFrame inverts the same
 * formula, so a change to one direction must be made in the other. The two free functions choose a
 * frame for a dragged cursor and a free place for a text, using nothing but their arguments.
 */
#include "params/TLPanelGeom.h"

#include "core/SaturatingCast.h"

#include <cstdlib>

int TLPanelGeom_cls::FrameToPixel(float f, int min, int max) const {
    if (min == max) return 0;
    // The empty range has returned by now, so the divisor is not zero. With width 216, margin 8
    // and a range 0 to 100, frame 50 gives q = 0.5 and pixel 200 * 0.5 + 8 = 108.
    const float q = (f - static_cast<float>(min)) / static_cast<float>(max - min);
    return SaturatingCast<int>(static_cast<double>(width - 2 * margin) * q + margin);
}

void TLPanelGeom_cls::FramesToPixels(int& p0, int& p1, float f0, float f1, int min, int max) const {
    if (min == max) {
        p0 = 0;
        p1 = 1;
        return;
    }
    p0 = FrameToPixel(f0, min, max);
    p1 = FrameToPixel(f1, min, max);
}

int TLPanelGeom_cls::PixelToFrame(int x, int min, int max) const {
    if (min == max) return 0;
    const int usable = width - 2 * margin;
    // A panel exactly as wide as its two margins would divide by zero below.
    if (usable == 0) return min;
    // The added 0.5 turns the truncation into rounding to the nearest frame.
    const double f = static_cast<double>(x - margin) / usable * (static_cast<double>(max) - min) + min + 0.5;
    int frame = SaturatingCast<int>(f);
    if (frame < 0) frame = 0;
    if (frame > max) frame = max;
    return frame;
}

int SnapToPlayStep(int frameUnderMouse, int playStep, int sceneLength) {
    const int step = playStep < 1 ? 1 : playStep;
    // Adding half a step before cutting to a multiple rounds to the nearest one: with step 5,
    // frame 13 becomes 15 and frame 12 becomes 10. In a scene of 14 frames the 15 is then lowered
    // to 10.
    long long f = static_cast<long long>(frameUnderMouse) + step / 2;
    f -= f % step;
    while (f > sceneLength && f - step >= 0) f -= step;
    return SaturatingCast<int>(f);
}

int ClearTextX(int wanted, int textWidth, int panelWidth, const std::vector<std::pair<int, int>>& taken) {
    constexpr int kGap = 2;
    const auto clear = [&](int x) {
        if (x < 0 || x + textWidth > panelWidth) return false;
        for (const auto& [first, second] : taken) {
            if (x < second + kGap + 1 && first - kGap < x + textWidth) return false;
        }
        return true;
    };
    if (clear(wanted)) return wanted;
    int best = wanted;
    bool found = false;
    for (const auto& [first, second] : taken) {
        // Only the two places that just touch the gap around a span can be nearest, one to its
        // right and one to its left. Each is tested against all spans, and of two equally near
        // places the left one wins.
        for (const int x : {second + kGap + 1, first - kGap - textWidth}) {
            if (!clear(x)) continue;
            if (!found || std::abs(x - wanted) < std::abs(best - wanted) ||
                (std::abs(x - wanted) == std::abs(best - wanted) && x < best)) {
                best = x;
                found = true;
            }
        }
    }
    return best;
}
