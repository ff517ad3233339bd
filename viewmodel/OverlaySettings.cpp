/*
 * Binds each setting of the time label and the legends to its key and default text in one group,
 * and builds the label from the tag setting.
 */
#include "viewmodel/OverlaySettings.h"

#include "core/NumberFormat.h"

OverlaySettings::OverlaySettings() : Group("", true) {
    Group.Add(OverLayTimePos, "OverLayTimePos=", "4");
    Group.Add(OverLayTimeFontFamily, "OverLayTimeFontFamily=", "2");
    Group.Add(OverLayTimeFontPoint, "OverLayTimeFontPoint=", "18");
    Group.Add(OverLayTimeCustomFont, "OverLayTimeCustomFont=", "");
    OverLayTimeCustomFont.valueText.clear();  // an empty default sets no value
    Group.Add(OverLayTimeTag, "OverLayTimeTag=", "Time=");
    Group.Add(OverLayShowLegend, "OverLayShowLegend=", "1 0 0 0");
    Group.Add(OverLayLegendPos, "OverLayLegendPos=", "3");
    Group.Add(OverLayLegendIgnoreAlphe, "OverLayLegendIgnoreAlphe=", "0");
    Group.Add(OverLayLegendIgnoreTics, "OverLayLegendIgnoreTics=", "0");
}

std::string OverlaySettings::TimeText(double time) const {
    // The comparison is exact: -9999 gives "Not Defined", while -9998.5 is printed as a number.
    return OverLayTimeTag.valueText + (time == kNoTime ? std::string("Not Defined") : numfmt::General(time));
}
