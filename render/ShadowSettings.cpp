/*
 * Keeps the shadow items in a static object made on first use, and the colour curve on the heap
 * from InitShadowSettings until DeleteShadowSettings. ShadowSettingsText joins both, leaving the
 * curve out while it is null.
 */
#include "render/ShadowSettings.h"

#include "render/ColorCurve.h"

ColorCurve_cls* ShadowColor = nullptr;

ShadowSettings::ShadowSettings() : Group("", true) {
    Group.Add(ShadowType, "ShadowType=", "0");
    Group.Add(ShadowQuality, "ShadowQuality=", "1");
    Group.Add(ShadowLength, "ShadowLength=", "20");
}

ShadowSettings& TheShadowSettings() {
    static ShadowSettings settings;
    return settings;
}

ColorCurve_cls* InitShadowSettings() {
    TheShadowSettings();
    if (!ShadowColor) ShadowColor = new ColorCurve_cls("ShadowColor", "ShadowColor", "0 0 0 1");
    return ShadowColor;
}

void DeleteShadowSettings() {
    delete ShadowColor;
    // Lets a later InitShadowSettings create the curve anew.
    ShadowColor = nullptr;
}

std::string ShadowSettingsText() {
    std::string text = ShadowColor ? ShadowColor->ToText() : std::string();
    return text + TheShadowSettings().Group.ItemsText();
}
