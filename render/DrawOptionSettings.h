#pragma once
// The drawing options, written as bare lines. Still missing: the page and classification.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class DrawOptionSettings {
public:
    DrawOptionSettings() = default;
    // Registers the items with their defaults; called once after construction.
    void InitConfig();

    ConfItemGroup Group;
    ConfItemINT_cls DownSizing;
    ConfItemUINT_cls SortOrder;
    ConfItemUINT_cls Classify;
    ConfItemSTR_cls ClassifyExpression;
};
