#pragma once
// The Fog filter's panel: background switch, fog type, colour and alpha, and either the
// density (exponential types) or the near and far distances (linear), while unfolded.
#include "filters/gui/FilterGUI.h"

class ColorCurveBtn_cls;

class FilterFogGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    // "Density" for the exponential types, "Near/Far" for linear, only while unfolded.
    void UpdateRows() override;
    // The type choice changed.
    void OnHook6(std::int32_t id, void* data) override;

    int typeItem = -1;
    int densityRow = -1;
    int nearFarRow = -1;
    // On the "FogColor" curve.
    ColorCurveBtn_cls* colorButton = nullptr;
};
