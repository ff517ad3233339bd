#pragma once
// The holder of positions read from one separate file ("ConstantPosFile="). Still missing:
// reading the file and adjusting the positions; none are ever loaded yet.
#include <cstdint>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class ExternalPositionFile_cls {
public:
    ExternalPositionFile_cls();
    // Frees the positions and forgets the file name.
    void Clear();

    ConfItemGroup Group;
    ConfItemSTR_cls ConstantPosFile;
    std::int64_t positionCount = -1;  // -1: none loaded
    std::vector<float> positions;     // x, y, z per position
};
