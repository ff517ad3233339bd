#pragma once
// The periodic boundary settings, written as bare lines. Still missing: its dialog (command
// 6072), the cell drawing and the wrapping itself.
#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"

class PeriodicBoundary_cls {
public:
    PeriodicBoundary_cls() = default;
    // Registers the items with their defaults; called once after construction.
    void InitConfig();

    ConfItemGroup Group;
    ConfItemUINT_cls PeriodicType;
    ConfItemFLOATARRAY_cls PeriodicSize;
    ConfItemUINT_cls PeriodicEffect;
    ConfItemFLOATARRAY_cls PeriodicBaseVector[3];
};
