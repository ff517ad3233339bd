/*
 * Gives the widgets layer two callbacks, one making a colour curve button and one pointing an
 * existing button at another curve.
 */
#include "render/gui/CurveSwatchInstall.h"

#include "render/gui/ColorCurveBtn.h"
#include "widgets/CurveSwatch.h"

void InstallColorCurveSwatches() {
    CurveSwatchFunctions functions;
    functions.make = [](wxWindow* parent, ColorCurve_cls* curve, bool clickable, bool toggleArea,
                        bool sendButtonEvent) -> wxWindow* {
        return new ColorCurveBtn_cls(parent, curve, clickable, toggleArea, sendButtonEvent);
    };
    functions.show = [](wxWindow* swatch, ColorCurve_cls* curve) {
        auto* button = dynamic_cast<ColorCurveBtn_cls*>(swatch);
        // Windows of another class are left alone, and showing the same curve again costs no
        // repaint.
        if (button == nullptr || button->curve == curve) return;
        button->curve = curve;
        button->Refresh(false);
    };
    SetCurveSwatchFunctions(functions);
}
