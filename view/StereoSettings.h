#pragma once
// The stereo settings, written as bare lines after "--StereoGram". Still missing: the
// "Stereogram" parameter group, eye distance and compositing.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class StereoSettings {
public:
    StereoSettings();

    ConfItemGroup Group;
    ConfItemUINT_cls StereogramType;
    ConfItemUINT_cls StereogramEye;
    ConfItemDOUBLE_cls StereoGramToeInAngle;
    ConfItemUINT_cls SterogramDualOutput;
    ConfItemBOOL_cls StereoGramFlip;
};
