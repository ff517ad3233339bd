/*
 * Turns numbers into text and back by the "C" rules, whatever locale the thread has. Printf-style
 * output switches the calling thread's locale for the length of a call, fixed-decimal floats are
 * mostly built digit by digit, and the shortest forms come from std::to_chars, which ignores
 * locales. The parsers hand the locale to the strto..._l calls instead and store a result only on
 * success. The To... functions rely on that: their preset 0 survives a failed parse.
 */
#include "core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include "core/SaturatingCast.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace numfmt {
namespace {

// One "C" locale object for the process; per-call switching with uselocale() only
// affects the calling thread, so worker threads may format at the same time.
locale_t CLocale() {
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c_locale;
}

class ScopedCLocale {
public:
    // uselocale acts on the calling thread and returns its former locale, so the object must be
    // destroyed on the thread that made it, and nested ones in reverse order.
    ScopedCLocale() : previous_(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(previous_); }

private:
    locale_t previous_;
};

std::string VFormat(const char* format, va_list args) {
    ScopedCLocale c_locale;
    char small[128];
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets the copy and `args` stays fresh
    // for a second pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    // `needed` leaves out the terminating zero: 127 characters fit in `small`, 128 go to the
    // vector.
    if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, needed);
    std::vector<char> big(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), needed);
}

}  // namespace

void AppendFormat(std::string& out, const char* format, ...) {
    ScopedCLocale c_locale;
    const std::size_t at = out.size();
    // Growing `out` may move its text, so no argument may point into it. 63 characters and the
    // zero fit in this first try; longer text is printed again at its exact size.
    out.resize(at + 64);
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(&out[at], 64, format, copy);
    va_end(copy);
    if (needed < 0) {
        out.resize(at);
    } else if (needed < 64) {
        out.resize(at + static_cast<std::size_t>(needed));
    } else {
        out.resize(at + static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(&out[at], static_cast<std::size_t>(needed) + 1, format, args);
        out.resize(at + static_cast<std::size_t>(needed));
    }
    va_end(args);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = VFormat(format, args);
    va_end(args);
    return text;
}

namespace {

// "%.<decimals>f" of a float widened to double. The float times 10^decimals (at most 6)
// needs at most 24 + 20 bits, so the product is exact in a double and rounding it to an
// integer is printf's correctly rounded result; below 4e12 that integer fits 63 bits.
std::size_t FormatFixedFloat(float value, int decimals, double scale, char* out) {
    // Written as a negation so that NaN, which fails every comparison, goes to printf along with
    // infinities and large values.
    if (!(std::fabs(value) < 4.0e12f)) {
        ScopedCLocale c_locale;
        const int written = std::snprintf(out, kFixed3Max, "%.*f", decimals, static_cast<double>(value));
        return written < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(written), kFixed3Max - 1);
    }
    // 0.0625 with 3 decimals scales to exactly 62.5 and becomes 62, printed as "0.062".
    const double scaled = std::nearbyint(static_cast<double>(value) * scale);  // ties to even
    unsigned long long units = static_cast<unsigned long long>(std::fabs(scaled));
    // The digits from the last, two at a time (the exported texts print millions of these).
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[24];
    std::size_t count = 0;
    while (units >= 100) {
        const unsigned pair = static_cast<unsigned>(units % 100);
        units /= 100;
        digits[count++] = kPairs[2 * pair + 1];
        digits[count++] = kPairs[2 * pair];
    }
    // One or two digits are left here; the tens digit is stored only when it is not zero, so no
    // leading zero appears.
    digits[count++] = static_cast<char>('0' + units % 10);
    if (units >= 10) digits[count++] = static_cast<char>('0' + units / 10);
    // Pads up to one digit before the point: 0.005 with 3 decimals gives units 5, stored as 5, 0,
    // 0, 0 and read backwards as "0.005".
    const std::size_t minimum = static_cast<std::size_t>(decimals) + 1;
    while (count < minimum) digits[count++] = '0';
    std::size_t length = 0;
    // The sign bit, not a comparison with 0, keeps the minus of -0.0 and of small negatives that
    // round to zero.
    if (std::signbit(value)) out[length++] = '-';
    while (count > static_cast<std::size_t>(decimals)) out[length++] = digits[--count];
    out[length++] = '.';
    while (count > 0) out[length++] = digits[--count];
    return length;
}

}  // namespace

// The scale must be 10 to the power of the decimals passed with it.
std::size_t FormatFixed3(float value, char* out) { return FormatFixedFloat(value, 3, 1000.0, out); }
std::size_t FormatFixed6(float value, char* out) { return FormatFixedFloat(value, 6, 1000000.0, out); }

std::string Int(long long value) { return Format("%lld", value); }
std::string UInt(unsigned long long value) { return Format("%llu", value); }
std::string Count(long long count, const char* one, const char* many) {
    return Int(count) + " " + (count == 1 ? one : many);
}
std::string Float(double value) { return Format("%f", value); }
std::string General(double value) { return Format("%g", value); }

namespace {

// T must stay the caller's own type: 0.1f gives "0.1" as a float, but "0.10000000149011612" once
// widened to double.
template <typename T>
std::string ShortestText(T value) {
    // The shortest form of a double needs at most 24 characters. to_chars writes no terminating
    // zero, so result.ptr marks the end.
    char text[64];
    // Fixed or scientific, whichever is shorter, with the fewest digits that read back.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

std::string Exact(double value) { return ShortestText(value); }
std::string ExactFloat(float value) { return ShortestText(value); }

bool ParseDouble(const char* text, double& value, std::size_t* end) {
    if (!text) return false;
    char* stop = nullptr;
    // strtod_l sets errno only on trouble and never clears it, so an old ERANGE would look like a
    // failure of this call.
    errno = 0;
    double parsed = strtod_l(text, &stop, CLocale());
    if (stop == text) return false;
    // ERANGE also reports underflow, which is accepted: "1e-400" reads as 0 or nearly so, while
    // "1e400" fails.
    if (errno == ERANGE && (parsed == HUGE_VAL || parsed == -HUGE_VAL)) return false;
    value = parsed;
    if (end) *end = static_cast<std::size_t>(stop - text);
    return true;
}

bool ParseFloat(const char* text, float& value, std::size_t* end) {
    double parsed = 0;
    if (!ParseDouble(text, parsed, end)) return false;
    value = static_cast<float>(parsed);
    return true;
}

bool ParseInt64(const char* text, long long& value, std::size_t* end) {
    if (!text) return false;
    char* stop = nullptr;
    errno = 0;
    long long parsed = strtoll_l(text, &stop, 10, CLocale());
    // On overflow strtoll_l returns the nearest limit, a valid number in itself, so only errno
    // tells the two apart.
    if (stop == text || errno == ERANGE) return false;
    value = parsed;
    if (end) *end = static_cast<std::size_t>(stop - text);
    return true;
}

bool ParseUInt64(const char* text, unsigned long long& value, std::size_t* end) {
    if (!text) return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '-') return false;  // strtoull would wrap a negative number around
    char* stop = nullptr;
    errno = 0;
    unsigned long long parsed = strtoull_l(text, &stop, 10, CLocale());
    if (stop == text || errno == ERANGE) return false;
    value = parsed;
    if (end) *end = static_cast<std::size_t>(stop - text);
    return true;
}

bool ParseInt(const char* text, int& value, std::size_t* end) {
    long long parsed = 0;
    std::size_t used = 0;
    if (!ParseInt64(text, parsed, &used)) return false;
    // Checked before narrowing, and `end` is set only afterwards: "3000000000" fails with both
    // outputs untouched.
    if (parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    if (end) *end = used;
    return true;
}

double ToDouble(const std::string& text) {
    double value = 0;
    ParseDouble(text.c_str(), value);
    return value;
}

long long ToInt64(const std::string& text) {
    long long value = 0;
    ParseInt64(text.c_str(), value);
    return value;
}

int ToInt(const std::string& text) {
    // Unlike ParseInt, a value outside int is not refused here, but text beyond 64 bits has
    // already become 0 in ToInt64.
    return SaturatingCast<int>(ToInt64(text));
}

}  // namespace numfmt
