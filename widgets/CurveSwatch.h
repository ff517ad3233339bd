#pragma once
// A colour curve swatch for the pages of layers below the render pages, where the swatch
// class lives: the application installs how one is made and pointed at another curve.
// Until it does, none is made.
class ColorCurve_cls;
class wxWindow;

struct CurveSwatchFunctions {
    // The flags as the swatch class takes them.
    wxWindow* (*make)(wxWindow* parent, ColorCurve_cls* curve, bool clickable, bool toggleArea,
                      bool sendButtonEvent) = nullptr;
    // Points a swatch made by `make` at the curve (null: none), repainting it when it changed.
    void (*show)(wxWindow* swatch, ColorCurve_cls* curve) = nullptr;
};

void SetCurveSwatchFunctions(const CurveSwatchFunctions& functions);

// Null while no functions are installed.
wxWindow* MakeCurveSwatch(wxWindow* parent, ColorCurve_cls* curve, bool clickable, bool toggleArea,
                          bool sendButtonEvent);
// Nothing happens to a window that is no swatch.
void ShowSwatchCurve(wxWindow* swatch, ColorCurve_cls* curve);
