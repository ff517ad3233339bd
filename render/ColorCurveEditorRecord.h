#pragma once
// What the colour curve editor works on: its page (none until the graph editor builds it)
// and the curve it shows (none at start). One instance, held by the core object.
class ColorCurve_cls;

// The editor's page as the record and the main frame reach it; the page (render/gui)
// implements it and sets itself as the record's `page` while it exists.
class ColorCurveEditorPage {
public:
    virtual ~ColorCurveEditorPage() = default;

    // Binds, titles and shows the curve (or none).
    virtual void ShowTarget(ColorCurve_cls* curve) = 0;
    // The shown curve may have changed (a refresh request, a project read).
    virtual void RefreshShownCurve() = 0;
    // The time the views draw moved: a range taken from a scale expression moves with it.
    virtual void RefreshTimeDependentRange() = 0;
};

class ColorCurveEditorState {
public:
    // GUI-only: EditScaleExpression and EditDependExpression open the script editor
    // (render/gui/ColorCurvePanel.cpp).

    // Points the editor at a curve, or at none, and the page (once it exists) shows it.
    // Called by the colour curve buttons and by a curve that goes away.
    void SetTarget(ColorCurve_cls* curve) {
        target = curve;
        if (page != nullptr) page->ShowTarget(curve);
    }
    // The expression editors of the target's scale range and depend value, parented to the
    // page; OK stores the text as one undo step. Nothing without a target. Defined with the
    // page (render/gui).
    void EditScaleExpression();
    void EditDependExpression();

    ColorCurveEditorPage* page = nullptr;
    ColorCurve_cls* target = nullptr;
};

// The program's one editor record while the core object holds it (null otherwise): a curve
// that goes away releases it.
extern ColorCurveEditorState* TheColorCurveEditor;
