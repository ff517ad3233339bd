#include "params/TimeLine.h"

TimeLine_cls::TimeLine_cls(AppCore* owner) : core(owner), Group("TimeLine", true) {
    Group.Add(TimeMaxFrame, "TimeMaxFrame=", "100");
    Group.Add(TimeWorkAreaMin, "TimeWorkAreaMin=", "0");
    Group.Add(TimeWorkAreaMax, "TimeWorkAreaMax=", "100");
    Group.Add(TimeWorkAreaSubMin, "TimeWorkAreaSubMin=", "0");
    Group.Add(TimeWorkAreaSubMax, "TimeWorkAreaSubMax=", "0");
    Group.Add(TimeActiveAreaMin, "TimeActiveAreaMin=", "0");
    Group.Add(TImeActiveAreaMax, "TImeActiveAreaMax=", "100");
    Group.Add(TimeUseTimeRemap, "TimeUseTimeRemap=", "0");
    Group.Add(TimeUseMotionBlur, "TimeUseMotionBlur=", "0");
    Group.Add(TimeUseEnsemble, "TimeUseEnsemble=", "0");
    Group.Add(TimeUseGammaEnsemble, "TimeUseGammaEnsemble=", "1");
    Group.Add(TimeUseTransparentShadowEnsemble, "TimeUseTransparentShadowEnsemble=", "1");
    Group.Add(EnsembleDownsize, "EnsembleDownsize=", "1");
    Group.Add(TimeAnimStep, "TimeAnimStep=", "1");
    Group.Add(TimeAnimInterp, "TimeAnimInterp=", "1");
    Group.Add(TimeRepeat, "TimeRepeat=", "0");
    Group.Add(DefaultKey, "DefaultKey=", "5");
    Group.Add(TimeMarkerNum, "TimeMarkerNum=", "0");
    Group.Add(TimeMarkerStr, "TimeMarkerStr=", "");
    TimeMarkerStr.valueText.clear();  // an empty default sets no value
    Group.Add(TimeSceneLengthType, "TimeSceneLengthType=", "0");
}

std::string TimeLine_cls::ToText() const {
    std::string text;
    Group.WriteBlock(text);
    return text;
}
