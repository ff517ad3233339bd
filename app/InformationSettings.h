#pragma once
// What the information page shows. Kept in neither settings file.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class InformationGUI_cls;

class InformationSettings {
public:
    InformationSettings();

    ConfItemGroup Group;
    ConfItemINT_cls InformationIndex;
    ConfItemUINT_cls InformationType;
    InformationGUI_cls* page = nullptr;  // filled by the information page
};
