#pragma once
// The time label and legend overlay settings, written as bare lines in project files.
// Still missing: drawing the overlays.
#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"

class OverlaySettings {
public:
    OverlaySettings();

    ConfItemGroup Group;
    ConfItemUINT_cls OverLayTimePos;
    ConfItemUINT_cls OverLayTimeFontFamily;
    ConfItemINT_cls OverLayTimeFontPoint;
    ConfItemSTR_cls OverLayTimeCustomFont;
    ConfItemSTR_cls OverLayTimeTag;
    ConfItemBOOLARRAY_cls OverLayShowLegend;
    ConfItemUINT_cls OverLayLegendPos;
    ConfItemUINT_cls OverLayLegendIgnoreAlphe;
    ConfItemUINT_cls OverLayLegendIgnoreTics;
};
