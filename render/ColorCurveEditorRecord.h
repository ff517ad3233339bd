#pragma once
// What the colour curve editor works on: its page (none until the editor exists) and the
// curve being edited (none at start).
class ColorCurve_cls;
class ColorCurvePanel_cls;

struct ColorCurveEditorRecord {
    ColorCurvePanel_cls* page = nullptr;
    ColorCurve_cls* curve = nullptr;

    // Points the editor at a curve, or at none. The page follows it once it exists.
    void SetTarget(ColorCurve_cls* target) { curve = target; }
};

// The program's one record while the core object holds it (null otherwise): a curve
// that goes away releases it.
extern ColorCurveEditorRecord* ColorCurveEditorState;
