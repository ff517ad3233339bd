#pragma once
// Numbers in every file the program reads or writes (configuration, projects, grammars,
// POV-Ray text, exports) use the classic "C" convention whatever the user's locale:
// a point as decimal separator, no digit grouping. Every writer and parser of numbers
// in files goes through these functions.
#include <cstddef>
#include <cstdint>
#include <string>

namespace numfmt {

// printf-style formatting in the "C" locale. The format is always a literal of the
// program, never text from outside.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same, appended to `out` without a temporary text (the long lists of scene files).
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The program's usual forms.
std::string Int(long long value);          // "%lld"
std::string UInt(unsigned long long value); // "%llu"
std::string Float(double value);           // "%f" (six decimals)
std::string General(double value);         // "%g"
std::string Exact(double value);           // shortest text that reads back to the same double
std::string ExactFloat(float value);       // the same for a float
// A count in a message: "%lld", a space and `one` when the count is 1, else `many`
// ("1 star is shown", "3 stars are shown").
std::string Count(long long count, const char* one, const char* many);

// "%.3f" of the float widened to double, exactly as printf writes it ("-0.000" included,
// ties to even), without printf's cost for the common range: the float times 1000 is exact
// in a double, so rounding it to an integer is the correctly rounded result. Writes at
// most kFixed3Max characters (no terminating zero) and returns how many.
constexpr std::size_t kFixed3Max = 64;
std::size_t FormatFixed3(float value, char* out);
// The same for "%f" (six decimals), the form of the exported text files.
std::size_t FormatFixed6(float value, char* out);

// Parsing in the "C" locale. Leading white space is skipped; the number must start
// there. `end` (optional) receives how many characters were consumed. On failure the
// value is left as it was and false is returned. Out-of-range integers fail.
bool ParseDouble(const char* text, double& value, std::size_t* end = nullptr);
bool ParseFloat(const char* text, float& value, std::size_t* end = nullptr);
bool ParseInt64(const char* text, long long& value, std::size_t* end = nullptr);
bool ParseUInt64(const char* text, unsigned long long& value, std::size_t* end = nullptr);
bool ParseInt(const char* text, int& value, std::size_t* end = nullptr);

// Like atof/atoi: the leading number of the text, or 0 when there is none.
double ToDouble(const std::string& text);
long long ToInt64(const std::string& text);
int ToInt(const std::string& text);

}  // namespace numfmt
