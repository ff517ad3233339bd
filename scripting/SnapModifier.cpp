#include "scripting/SnapModifier.h"

SnapModifier_cls::SnapModifier_cls() : Group("SnapModifier", true) {
    Group.Add(SnapModifierUse, "SnapModifierUse=", "1");
    Group.Add(SnapModifierExpression, "SnapModifierExpression=", "return");
}
