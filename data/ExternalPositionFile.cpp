#include "data/ExternalPositionFile.h"

// Registered without defaults: the item keeps its initial text until a file sets it.
ExternalPositionFile_cls::ExternalPositionFile_cls() : Group("", false) {
    Group.Add(ConstantPosFile, "ConstantPosFile=", "None");
}

void ExternalPositionFile_cls::Clear() {
    positions.clear();
    positions.shrink_to_fit();
    positionCount = -1;
    ConstantPosFile.valueText = "None";
}
