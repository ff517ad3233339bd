#pragma once
// What the colour curve editor works on: its page (none until the editor exists) and the
// curve being edited (none at start).
class ColorCurve_cls;
class ColorCurvePanel_cls;

struct ColorCurveEditorRecord {
    ColorCurvePanel_cls* page = nullptr;
    ColorCurve_cls* curve = nullptr;
};
