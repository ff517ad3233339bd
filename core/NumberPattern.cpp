/*
 * Finds the first number conversion of a pattern by hand, then copies the pattern with the number
 * put in its place. FindConversion and Expand must step over "%%" in the same way, or the position
 * found would not match the copy.
 */
#include "core/NumberPattern.h"

#include <cctype>

#include "core/NumberFormat.h"

namespace numpattern {
namespace {

// Widths beyond this are not file names; they are taken literally.
constexpr int kMaxWidth = 64;

// Tries to read "%[0][width]d" at `pos` (which holds '%').
Conversion ReadConversionAt(const std::string& pattern, std::size_t pos) {
    Conversion conv;
    std::size_t i = pos + 1;
    if (i < pattern.size() && pattern[i] == '0') {
        conv.zero_pad = true;
        ++i;
    }
    int width = 0;
    while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) {
        width = width * 10 + (pattern[i] - '0');
        // Checking at each digit also keeps `width` from overflowing on a long run of digits.
        if (width > kMaxWidth) return Conversion();
        ++i;
    }
    if (i < pattern.size() && pattern[i] == 'd') {
        conv.found = true;
        conv.begin = pos;
        conv.length = i + 1 - pos;
        conv.width = width;
    }
    // Without the 'd', zero_pad and width may be set all the same; only `found` counts.
    return conv;
}

}  // namespace

Conversion FindConversion(const std::string& pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;  // "%%" escape
            continue;
        }
        Conversion conv = ReadConversionAt(pattern, i);
        if (conv.found) return conv;
    }
    return Conversion();
}

bool HasConversion(const std::string& pattern) { return FindConversion(pattern).found; }

std::string Expand(const std::string& pattern, long long number) {
    const Conversion conv = FindConversion(pattern);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only the first conversion matches; a later "%d" is copied literally.
        if (conv.found && i == conv.begin) {
            // The width is a minimum: "%04d" turns 7 into "0007" and 12345 into "12345".
            out += conv.zero_pad ? numfmt::Format("%0*lld", conv.width, number)
                                 : numfmt::Format("%*lld", conv.width, number);
            // The loop's own ++i steps over the last character.
            i += conv.length - 1;
            continue;
        }
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace numpattern
