#include "view/StereoSettings.h"

StereoSettings::StereoSettings() : Group("", true) {
    Group.Add(StereogramType, "StereogramType=", "0");
    Group.Add(StereogramEye, "StereogramEye=", "0");
    Group.Add(StereoGramToeInAngle, "StereoGramToeInAngle=", "0.5");
    Group.Add(SterogramDualOutput, "SterogramDualOutput=", "1");
    Group.Add(StereoGramFlip, "StereoGramFlip=", "0");
}
