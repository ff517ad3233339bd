/*
 * Converts between strip pixels and normalised time, snaps dragged keys to frames, and turns
 * modifier clicks and the key dialog's result into edits of a track. The conversions and snaps
 * only calculate from their arguments, while the two edit functions work through the track's own
 * key operations. SetKeyAtTime has no value argument, so currentValue is loaded with the wanted
 * value first.
 */
#include "params/KeyStripRules.h"

#include <algorithm>
#include <vector>

#include "core/CommandItem.h"
#include "core/SaturatingCast.h"
#include "params/KeyTiming.h"
#include "params/Parameter.h"

int StripTimeToPixel(const TLPanelGeom_cls& geom, double t, double start, double end) {
    // An empty span would divide by zero below. Otherwise a width of 220 with a margin of 10
    // leaves 200 usable pixels, and t = 0.5 on 0..1 lands on 0.5 x 200 + 10 = 110.
    if (start == end) return geom.margin;
    const float q = static_cast<float>((t - start) / (end - start));
    return SaturatingCast<int>(q * static_cast<float>(geom.width - 2 * geom.margin) + geom.margin);
}

double StripPixelToTime(const TLPanelGeom_cls& geom, int x, double start, double end) {
    const int usable = geom.width - 2 * geom.margin;
    if (usable <= 0) return start;
    return start + (end - start) * (x - geom.margin) / usable;
}

double StripPickTolerance(const TLPanelGeom_cls& geom, double start, double end) {
    const int usable = geom.width - 2 * geom.margin;
    if (usable <= 0) return 0.0;
    return (end - start) / usable * 3;
}

double SnapToWholeFrame(double t, int frames) {
    if (frames <= 0) return 0.0;
    const long long twice = SaturatingCast<long long>(-2.0 * frames * t);
    // Working in half frames rounds with integers alone: 10 frames and t = 0.25 give twice = -5,
    // then (1 + 5) / 2 = 3, so 0.3 is returned.
    const long long n = (1 - twice) / 2;
    return static_cast<double>(n) / frames;
}

double SnapToKeyFrame(double t, int sceneLength, int activeStart, int activeEnd,
                      const std::function<bool(int frame)>& isKeyFrame, int snapFrames) {
    if (sceneLength <= 0) return 0.0;
    long long u = SaturatingCast<int>(sceneLength * t);
    const long long r = (static_cast<long long>(activeEnd) - activeStart) / 100;
    // Both u and the upper limit move with each find, while the start stays fixed. With r = 3 and
    // u = 50 the search starts at 47; a key frame at 48 lowers the limit to 51, and one at 51
    // raises it to 54.
    for (long long i = std::max(0LL, u - r); i <= u + r && i <= sceneLength; ++i) {
        if (isKeyFrame && isKeyFrame(static_cast<int>(i))) u = i;
    }
    return SnapToWholeFrame(static_cast<double>(u) / sceneLength, snapFrames);
}

bool RetypeKeysByModifiers(Parameter_cls& track, int keyIndex, bool ctrl, bool alt, bool shift, double keyWidth) {
    if (keyIndex < 0 || keyIndex >= static_cast<int>(track.keys.size())) return false;
    if (ctrl && alt && !shift) {
        track.SetSelectedKeyType(KEY_STEP);
        return true;
    }
    if (ctrl && !alt && !shift) {
        // The picked key alone decides the new type, which then goes to the whole selection.
        track.SetSelectedKeyType(track.keys[keyIndex].type == KEY_HERMITE_AUTO ? KEY_LINEAR : KEY_HERMITE_AUTO);
        return true;
    }
    if (ctrl && !alt && shift) {
        const ScopedComBlock block("");
        // The selected keys are copied first because SetKeyAtTime edits track.keys, which would
        // upset a loop running over it.
        std::vector<ParamKey> selected;
        for (const ParamKey& key : track.keys) {
            if (key.selected) selected.push_back(key);
        }
        for (const ParamKey& key : selected) {
            track.currentValue = key.value;
            track.SetKeyAtTime(key.position, key.slope, 0, keyWidth, -1);
        }
        track.SetSelectedKeyType(KEY_HERMITE_SEMIAUTO);
        return true;
    }
    if (!ctrl && alt && shift) {
        const ScopedComBlock block("");
        track.SetSelectedKeyType(KEY_HERMITE);
        return true;
    }
    return false;
}

void ApplyKeyDialog(Parameter_cls& track, int keyIndex, double keyTime, const KeyDialogValues& values,
                    double panelTime) {
    const ScopedComBlock block("");
    const double ease = static_cast<float>(values.ease);
    const int type = static_cast<int>(values.type);
    track.currentValue = values.value;
    if (keyIndex >= 0 && keyIndex < static_cast<int>(track.keys.size())) {
        const ParamKey& key = track.keys[keyIndex];
        // The key is set again only for a real difference; a change of type alone skips this and
        // goes straight to SetKeyType.
        if (track.IsEdited(CurrentNormalizedTime) || values.slope != key.slope || ease != key.ease)
            track.SetKeyAtTime(keyTime, values.slope, ease, -1, -1);
        track.SetKeyType(keyIndex, type);
        return;
    }
    track.SetKeyAtTime(-1, values.slope, ease, -1, -1);
    // The new key's index is not known after the insertion, so it is looked up by time; when no
    // key is found there, the type is not applied.
    const int at = track.KeyIndexAt(panelTime, KeySnapWidth, false);
    if (at >= 0) track.SetKeyType(at, type);
}
