/*
 * Turns doubles and names into text that a POV-Ray scene can hold.
 */
#include "pov/PovText.h"

#include <cmath>

#include "core/NumberFormat.h"

std::string PovNumber(double value) {
    if (!std::isfinite(value)) return "0";
    return numfmt::Exact(value);
}

std::string PovIdentifier(const std::string& name) {
    std::string id;
    id.reserve(name.size() + 1);
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        id += plain ? static_cast<char>(c) : '_';
    }
    // "2nd" becomes "_2nd" and an empty name "_", so the result always has a character.
    if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id.insert(id.begin(), '_');
    return id;
}
