#pragma once
// File-name patterns with one number in them ("frame%04d.png"). Paths come from users
// and files, so they are never handed to printf: this formatter understands exactly one
// conversion "%[0][width]d" and the escape "%%"; every other '%' is an ordinary character.
#include <string>

namespace numpattern {

struct Conversion {
    bool found = false;
    std::size_t begin = 0;   // index of the '%'
    std::size_t length = 0;  // characters of the whole conversion ("%04d" is 4)
    bool zero_pad = false;
    int width = 0;
};

// The first "%[0][width]d" of the pattern (a "%%" before it is skipped as an escape).
Conversion FindConversion(const std::string& pattern);

// Expands the pattern: the one conversion becomes the number, "%%" becomes "%",
// everything else is copied as it stands. A pattern without a conversion is copied
// (with "%%" turned into "%") and the number is not used.
std::string Expand(const std::string& pattern, long long number);

// True when the pattern holds a number conversion.
bool HasConversion(const std::string& pattern);

}  // namespace numpattern
