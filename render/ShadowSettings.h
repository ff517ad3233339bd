#pragma once
// The process-wide shadow settings of particle rendering: the shadow type, the cylinder
// quality and length, and the "ShadowColor" curve, whose constant colour paints the
// darkening pass and feeds the shader manager's point-object program. The core writes the
// curve's text followed by the three items as bare lines.
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class ColorCurve_cls;

// "ShadowType=" values.
enum ShadowTypeValue : unsigned {
    SHADOW_NONE = 0,
    SHADOW_VOLUME = 1,  // the shadowed area redrawn with the shadow lighting
    SHADOW_SHOW = 2,    // as 1, the volumes drawn visibly while counted
    SHADOW_ONLY = 3,    // the volumes drawn once in translucent red, no stencil
    SHADOW_MARK = 4,    // the shadowed area painted in the shadow colour
};

class ShadowSettings {
public:
    ShadowSettings();
    ShadowSettings(const ShadowSettings&) = delete;
    ShadowSettings& operator=(const ShadowSettings&) = delete;

    ConfItemGroup Group;
    ConfItemUINT_cls ShadowType;
    ConfItemUINT_cls ShadowQuality;
    ConfItemFLOAT_cls ShadowLength;
};

// The one object, with its items registered at first use.
ShadowSettings& TheShadowSettings();
// Its "ShadowType=" value.
inline int CurrentShadowType() { return static_cast<int>(TheShadowSettings().ShadowType.value); }

// The process-wide shadow colour curve (constant colour "0 0 0 1"); null until
// InitShadowSettings.
extern ColorCurve_cls* ShadowColor;

// Creates the curve once (prefix and label "ShadowColor") and returns it.
ColorCurve_cls* InitShadowSettings();
// Deletes the curve (at exit).
void DeleteShadowSettings();

// The shadow lines of a configuration or project: the curve's text, then the three items.
std::string ShadowSettingsText();
