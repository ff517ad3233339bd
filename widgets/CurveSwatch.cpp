/*
 * Passes swatch creation and curve changes on through function pointers, so callers need not know
 * the swatch class.
 */
#include "widgets/CurveSwatch.h"

namespace {

CurveSwatchFunctions g_swatchFunctions;

}  // namespace

// Replaces both pointers at once; a member left null turns that operation off.
void SetCurveSwatchFunctions(const CurveSwatchFunctions& functions) { g_swatchFunctions = functions; }

wxWindow* MakeCurveSwatch(wxWindow* parent, ColorCurve_cls* curve, bool clickable, bool toggleArea,
                          bool sendButtonEvent) {
    if (g_swatchFunctions.make == nullptr) return nullptr;
    return g_swatchFunctions.make(parent, curve, clickable, toggleArea, sendButtonEvent);
}

void ShowSwatchCurve(wxWindow* swatch, ColorCurve_cls* curve) {
    if (swatch != nullptr && g_swatchFunctions.show != nullptr) g_swatchFunctions.show(swatch, curve);
}
