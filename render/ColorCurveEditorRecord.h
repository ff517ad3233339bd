#pragma once
// What the colour curve editor works on: its page (none until the graph editor builds it)
// and the curve it shows (none at start). One instance, held by the core object.
class ColorCurve_cls;
class ColorCurvePanel_cls;

class ColorCurveEditorState {
public:
    // GUI-only: EditScaleExpression and EditDependExpression open the script editor
    // (render/gui/ColorCurvePanel.cpp).

    // Points the editor at a curve, or at none, and the page (once it exists) shows it.
    // Called by the colour curve buttons and by a curve that goes away.
    void SetTarget(ColorCurve_cls* curve) {
        target = curve;
        if (page != nullptr && showOnPage != nullptr) showOnPage(*this);
    }
    // The expression editors of the target's scale range and depend value, parented to the
    // page; OK stores the text as one undo step. Nothing without a target. Defined with the
    // page (render/gui).
    void EditScaleExpression();
    void EditDependExpression();

    ColorCurvePanel_cls* page = nullptr;
    ColorCurve_cls* target = nullptr;
    // Installed by the page: shows the target on it. The model side cannot reach windows.
    void (*showOnPage)(ColorCurveEditorState& editor) = nullptr;
};

// The program's one editor record while the core object holds it (null otherwise): a curve
// that goes away releases it.
extern ColorCurveEditorState* TheColorCurveEditor;
