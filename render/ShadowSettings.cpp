#include "render/ShadowSettings.h"

#include "render/ColorCurve.h"

int ShadowType = 0;
int ShadowPassPhase = 0;
ColorCurve_cls* ShadowColor = nullptr;

ColorCurve_cls* InitShadowSettings() {
    if (!ShadowColor) ShadowColor = new ColorCurve_cls("ShadowColor", "ShadowColor", "0 0 0 1");
    return ShadowColor;
}

void DeleteShadowSettings() {
    delete ShadowColor;
    ShadowColor = nullptr;
}
