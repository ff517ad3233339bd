#pragma once
// The shadow settings of particle rendering. For now the "ShadowColor" curve, whose
// constant colour the shader manager's point-object program takes, and the shadow type the
// views read; still missing: the "ShadowType=", "ShadowQuality=" and "ShadowLength=" items,
// their text and the volume passes.
class ColorCurve_cls;

// 0 off; 1 to 4 stencil shadow volumes (3 showing the volumes in red, 4 the shadowed area
// in green). Its item comes with the shadows' issue; until then it stays 0 unless set.
extern int ShadowType;
// The stencil shadow pass being drawn, read by the particle and filter drawing: 0 normal,
// 1 the volume pass, 2 the shadowed pass.
extern int ShadowPassPhase;

// The process-wide shadow colour curve (constant colour "0 0 0 1"); null until
// InitShadowSettings.
extern ColorCurve_cls* ShadowColor;

// Creates the curve once (prefix and label "ShadowColor") and returns it.
ColorCurve_cls* InitShadowSettings();
// Deletes the curve (at exit).
void DeleteShadowSettings();
