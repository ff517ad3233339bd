#pragma once
// The arithmetic and edits of a track's key strip (params/gui/ParamTL.h) without windows:
// times and pixels across the strip, the drag snapping, the modifier retyping and the key
// dialog's OK. Times are normalised; the strip passes the time panels' cached values.
#include <cstdint>
#include <functional>

#include "params/TLPanelGeom.h"

class Parameter_cls;

// t's pixel on the strip spanning [start, end] (the active area): the time panels' rule;
// the margin when the span is empty.
int StripTimeToPixel(const TLPanelGeom_cls& geom, double t, double start, double end);
// The time under pixel x (start for a strip without width).
double StripPixelToTime(const TLPanelGeom_cls& geom, int x, double start, double end);
// Three pixels in normalised time: how far a key may lie from the mouse to be picked.
double StripPickTolerance(const TLPanelGeom_cls& geom, double start, double end);

// The nearest whole frame of a scene of `frames` frames, as a normalised time (halves
// away from 0); 0 for a scene of no frames.
double SnapToWholeFrame(double t, int frames);
// Shift dragging: within one hundredth of the active area's frames around the dragged
// frame, the last frame found in the key-frame set (the window follows each find), then
// snapped to a whole frame. Only frames 0 .. scene length are looked at; a scene length
// of 0 gives 0.
double SnapToKeyFrame(double t, int sceneLength, int activeStart, int activeEnd,
                      const std::function<bool(int frame)>& isKeyFrame, int snapFrames);

// A click with modifiers on the picked key retypes the track's selected keys:
// Ctrl+Alt STEP; Ctrl HERMITE (AUTO), or LINEAR on a HERMITE (AUTO) key; Ctrl+Shift sets
// every selected key again with ease 0 (keys within `keyWidth` merge) and makes them
// HERMITE (SEMIAUTO); Alt+Shift HERMITE. True when a type was set; nothing without a
// picked key.
bool RetypeKeysByModifiers(Parameter_cls& track, int keyIndex, bool ctrl, bool alt, bool shift, double keyWidth);

// What the key dialog edits.
struct KeyDialogValues {
    int frame = 0;           // shown only
    double value = 0;
    std::uint32_t type = 0;  // KeyInterpolation
    double ease = 0;
    double slope = 0;
};
// The key dialog's OK, in one unnamed block: with a picked key, the key at its own time
// `keyTime` when anything differs, then its type; without one, a key at
// CurrentNormalizedTime and the type of the key at the panel time.
void ApplyKeyDialog(Parameter_cls& track, int keyIndex, double keyTime, const KeyDialogValues& values,
                    double panelTime);
