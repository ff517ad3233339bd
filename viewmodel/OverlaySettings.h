#pragma once
// The settings of the views' time label and colour legends, written as bare lines in
// project files, and the label's text. The views draw the overlays (view/OverlayDrawer.h);
// the option notebook's "Overlay" page edits them (viewmodel/gui/OverlayGUI.h).
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"

class OverlaySettings {
public:
    // The time that stands for "no time defined".
    static constexpr double kNoTime = -9999.0;

    OverlaySettings();

    // The label: the tag, then the time as "%g" in the "C" convention, or "Not Defined".
    std::string TimeText(double time) const;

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
