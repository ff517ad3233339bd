#include "core/PovText.h"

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
    if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id.insert(id.begin(), '_');
    return id;
}

std::string PovFixed(double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    return numfmt::Format("%.*f", decimals, value);
}

std::string PovFloat(float value, int decimals) { return PovFixed(static_cast<double>(value), decimals); }

std::string PovVector3d(const std::string& prefix, double x, double y, double z) {
    return prefix + "<" + PovFixed(x, 4) + "," + PovFixed(y, 4) + "," + PovFixed(z, 4) + ">";
}

std::string PovVector3f(const std::string& prefix, float x, float y, float z, int decimals) {
    return prefix + "<" + PovFixed(x, decimals) + "," + PovFixed(y, decimals) + "," + PovFixed(z, decimals) + ">";
}

std::string PovVector4f(const std::string& prefix, float x, float y, float z, float w, int decimals) {
    return prefix + "<" + PovFixed(x, decimals) + "," + PovFixed(y, decimals) + "," + PovFixed(z, decimals) + "," +
           PovFixed(w, decimals) + ">";
}

std::string PovTabs(int count) {
    if (count < 1 || count > 7) return std::string();
    return std::string(static_cast<std::size_t>(count), '\t');
}

std::string TrimTrailingZeros(const std::string& number) {
    if (number.find('.') == std::string::npos) return number;
    std::string text = number;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string PovColor(const float rgba[4], int decimals, bool keyword, bool filterAlpha) {
    const std::string rgb = PovFixed(rgba[0], decimals) + "," + PovFixed(rgba[1], decimals) + "," +
                            PovFixed(rgba[2], decimals);
    if (filterAlpha) return (keyword ? "rgbt <" : "<") + rgb + ",1-" + PovFixed(rgba[3], decimals) + "*FilterAlpha>";
    if (rgba[3] == 1.0f) return (keyword ? "rgb <" : "<") + rgb + ">";
    return (keyword ? "rgbt <" : "<") + rgb + "," + PovFixed(1.0f - rgba[3], decimals) + ">";
}
