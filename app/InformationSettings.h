#pragma once
// What the information page shows. Kept in neither settings file. Still missing: the page.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class InformationSettings {
public:
    InformationSettings();

    ConfItemGroup Group;
    ConfItemINT_cls InformationIndex;
    ConfItemUINT_cls InformationType;
    void* page = nullptr;  // filled by the information page
};
