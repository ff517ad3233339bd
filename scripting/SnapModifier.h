#pragma once
// The snapshot modifier's settings, block "SnapModifier". Still missing: the per-particle
// Lua workers (sixteen state slots) and running the modifier.
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class SnapModifier_cls {
public:
    SnapModifier_cls();

    ConfItemGroup Group;
    ConfItemBOOL_cls SnapModifierUse;
    ConfItemSTR_cls SnapModifierExpression;
};
