#pragma once
// Tests that paint in a known colour set a colour item's four elements and put the old ones
// back afterwards.
#include <array>
#include <cstddef>

#include "core/ConfItemArray.h"

namespace tv3test {

// Writes the four elements of a colour item and answers the four it held.
inline std::array<float, 4> SwapColour(ConfItemFLOATARRAY_cls& item, const std::array<float, 4>& colour) {
    std::array<float, 4> old{};
    for (std::size_t c = 0; c < old.size(); ++c) {
        old[c] = item.values[c];
        item.values[c] = colour[c];
    }
    return old;
}

}  // namespace tv3test
