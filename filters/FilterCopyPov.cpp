// The Copy filter as POV-Ray text.
#include "core/PovText.h"
#include "filters/FilterCopy.h"

std::string FilterCopy_cls::GetPovTranslate(int index, double time) {
    const auto offset = GetCopyOffset(index, time);
    if (!offset) return std::string();
    return PovVector3f("translate", (*offset)[0], (*offset)[1], (*offset)[2], 8);
}
