#pragma once
// The shadow settings of particle rendering. For now only the "ShadowColor" curve, whose
// constant colour the shader manager's point-object program takes; still missing: the
// "ShadowType=", "ShadowQuality=" and "ShadowLength=" items, their text and the passes.
class ColorCurve_cls;

// The process-wide shadow colour curve (constant colour "0 0 0 1"); null until
// InitShadowSettings.
extern ColorCurve_cls* ShadowColor;

// Creates the curve once (prefix and label "ShadowColor") and returns it.
ColorCurve_cls* InitShadowSettings();
// Deletes the curve (at exit).
void DeleteShadowSettings();
