/*
 * Cuts, measures, wraps and converts text, and packs floats into halves and back. The field and
 * line cutters share CutAtToken, which shortens the caller's text as it goes, so repeated calls
 * walk through it. Counting and wrapping step through the text with Utf8SequenceAt and take a
 * broken byte as one character, so they advance on malformed input too. The functions keep no
 * state between calls; LineSplitter holds what is left of its own text.
 */
#include "core/TextUtil.h"

#include <algorithm>
#include <cstring>
#include <istream>

#include "core/NumberFormat.h"

std::string CutAtToken(std::string& text, const std::string& token) {
    const std::size_t pos = token.empty() ? std::string::npos : text.find(token);
    std::string front;
    if (pos == std::string::npos) {
        // `front` is still empty, so the swap hands over the whole text without a copy and leaves
        // `text` empty, which ends a caller's loop.
        front.swap(text);
        return front;
    }
    front = text.substr(0, pos);
    text.erase(0, pos + token.size());
    return front;
}

std::string PopCommaField(std::string& text) { return CutAtToken(text, ","); }

// The lead byte gives the length, its first code bits and the smallest code that length may carry;
// each continuation byte then adds six bits. `pos` must be below `n`, since the lead byte is read
// unchecked. `codeOut` is written on success and left alone when the result is 0.
std::size_t Utf8SequenceAt(const char* s, std::size_t n, std::size_t pos, std::uint32_t* codeOut) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    std::size_t len = 0;
    std::uint32_t code = 0, min = 0;
    if (c < 0x80) {
        if (codeOut) *codeOut = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2, code = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, code = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, code = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end on a sequence cut short.
    if (pos + len > n) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[pos + k]);
        if ((t & 0xC0) != 0x80) return 0;
        code = (code << 6) | (t & 0x3F);
    }
    // `min` rejects overlong forms: C0 AF decodes to 0x2F, which is below 0x80 and belongs in one
    // byte.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (codeOut) *codeOut = code;
    return len;
}

bool IsValidUtf8(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
        const std::size_t len = Utf8SequenceAt(s, n, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::size_t Utf8OffsetOfCharacter(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < count && at < text.size(); ++k) {
        // A broken byte gives length 0; the minimum of 1 steps over it, without which the loop
        // would stand still.
        at += std::max<std::size_t>(1, Utf8SequenceAt(text.data(), text.size(), at));
    }
    return at;
}

std::size_t Utf8CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        at += std::max<std::size_t>(1, Utf8SequenceAt(text.data(), text.size(), at));
    }
    return count;
}

void StripTrailingCR(std::string& line) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
}

bool ReadTextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    StripTrailingCR(line);
    return true;
}

bool LineStartsWithMarker(const std::string& line, const std::string& marker) {
    // A line shorter than the marker compares unequal, so its length needs no check of its own.
    return !marker.empty() && line.compare(0, marker.size(), marker) == 0;
}

// "a\n" gives the one line "a" and then Empty() is true: a final line break starts no further
// line. On an empty text this returns an empty line, so loops should test Empty() first.
std::string LineSplitter::PopLine() {
    std::string line = CutAtToken(text_, "\n");
    StripTrailingCR(line);
    return line;
}

namespace {

// A fixed ASCII set, independent of the locale. The bytes of multi-byte UTF-8 characters are all
// 0x80 or above, so trimming cannot cut into one.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string TrimRight(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    // The search resumes behind the match in the source text, so replacements are not searched:
    // "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string RangeFieldStart(const std::string& item) {
    std::string start = item;
    const std::size_t first = item.find('-');
    if (first != std::string::npos && first > 0) {
        start = item.substr(0, first);
    } else if (first == 0) {
        // A negative start: its own minus sign is not a separator.
        const std::size_t second = item.find('-', 1);
        // "-5-2-10" has its second minus at 2, so the start is "-5"; a plain "-5" has none and
        // stays whole.
        if (second != std::string::npos) start = item.substr(0, second);
    }
    return Trim(start);
}

// Drops the start's own minus sign, then takes what follows the last separator: "10-5-100" leaves
// "5-100" and then "100", while "10-100" leaves "100" at once.
std::string RangeFieldEnd(const std::string& item) {
    std::string rest = (!item.empty() && item[0] == '-') ? item.substr(1) : item;
    std::size_t dash = rest.find('-');
    if (dash == std::string::npos) return "-";
    rest = rest.substr(dash + 1);
    dash = rest.find('-');
    if (dash != std::string::npos) rest = rest.substr(dash + 1);
    return Trim(rest);
}

std::string RangeFieldStep(const std::string& item) {
    std::string rest = (!item.empty() && item[0] == '-') ? item.substr(1) : item;
    std::size_t dash = rest.find('-');
    if (dash == std::string::npos) return "1";
    rest = rest.substr(dash + 1);
    dash = rest.find('-');
    // A single separator means "start-end", so the step falls back to "1"; "10-5-100" gives "5".
    if (dash == std::string::npos) return "1";
    return Trim(rest.substr(0, dash));
}

// Digits on both sides of the point go into one mantissa while `scale` shrinks by ten for each
// decimal: "-12.5" becomes 125 times 0.1, then negated. The text must end in a NUL, which stops
// the scans.
float FastAtof(const char* text) {
    if (!text) return 0.0f;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    float mantissa = 0.0f;
    float scale = 1.0f;
    while (*p >= '0' && *p <= '9') {
        mantissa = mantissa * 10.0f + static_cast<float>(*p - '0');
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10.0f + static_cast<float>(*p - '0');
            scale = static_cast<float>(static_cast<double>(scale) * 0.1);
            ++p;
        }
    }
    if (*p == 'e') {
        // Rare in the tables; the full parser gets it right.
        return static_cast<float>(numfmt::ToDouble(text));
    }
    const float value = scale * mantissa;
    return negative ? -value : value;
}

void FloatsToHalves(std::uint16_t* dest, const float* src, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t a = 0;
        std::memcpy(&a, &src[i], sizeof a);
        const std::uint16_t sign = static_cast<std::uint16_t>((a >> 16) & 0x8000u);
        const std::uint32_t exponent = (a >> 23) & 0xFFu;
        const std::uint32_t fraction = a & 0x7FFFFFu;
        std::uint32_t half = 0;
        if ((a & 0x7FFFFFFFu) == 0) {
            half = a >> 16;
        } else if (exponent == 0) {
            half = sign;  // float subnormals are far below the half range
        } else if (exponent == 255) {
            half = fraction == 0 ? (sign | 0x7C00u) : 0xFE00u;
        } else {
            // Moves the exponent from bias 127 to bias 15: 1.0 has 127, so k is 15 and the half is
            // 0x3C00. From 31 on the value is too large and becomes infinity.
            const int k = static_cast<int>(exponent) - 112;
            if (k >= 31) {
                half = sign | 0x7C00u;
            } else if (k <= 0) {
                // Half subnormals: the implicit leading 1 is made explicit and shifted into the
                // fraction. At shift 24 just the rounding bit is left, so 2^-25 rounds up to the
                // smallest half, 2^-24; larger shifts give a signed zero.
                const int shift = 14 - k;
                if (shift > 24) {
                    half = sign;
                } else {
                    const std::uint32_t full = fraction | 0x800000u;
                    std::uint32_t m = full >> shift;
                    if ((full >> (shift - 1)) & 1u) ++m;
                    half = sign | m;
                }
            } else {
                half = sign | (static_cast<std::uint32_t>(k) << 10) | (fraction >> 13);
                // The carry runs from the fraction into the exponent by plain addition: 65520
                // gives 0x7BFF, and the increment makes it 0x7C00, infinity.
                if (fraction & 0x1000u) ++half;  // a carry may reach infinity
            }
        }
        dest[i] = static_cast<std::uint16_t>(half);
    }
}

void HalvesToFloats(float* dest, const std::uint16_t* src, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t h = src[i];
        const std::uint32_t sign = h & 0x8000u;
        const std::uint32_t exponent = (h >> 10) & 0x1Fu;
        std::uint32_t fraction = h & 0x3FFu;
        std::uint32_t bits = 0;
        if ((h & 0x7FFFu) == 0) {
            bits = h << 16;
        } else if (exponent == 0) {
            // Half subnormal: normalise into a float normal.
            std::uint32_t shifts = 0;
            fraction <<= 1;
            // Ends because a zero fraction was handled above. Fraction 1 takes nine more shifts,
            // which lowers the float exponent from 112 to 103, that is 2^-24.
            while (!(fraction & 0x400u)) {
                fraction <<= 1;
                ++shifts;
            }
            bits = (sign << 16) | ((fraction & 0x3FFu) << 13) | (0x38000000u - (shifts << 23));
        } else if (exponent == 31) {
            bits = fraction == 0 ? ((sign | 0x7F80u) << 16) : 0xFFC00000u;
        } else {
            // 0x38000000 is 112 in the float's exponent field, the difference of the two biases:
            // 0x3C00 becomes 0x3F800000, which is 1.0.
            bits = ((exponent << 23) + 0x38000000u) | (sign << 16) | (fraction << 13);
        }
        std::memcpy(&dest[i], &bits, sizeof bits);
    }
}

namespace {

// One paragraph (no line breaks) of `text`, wrapped.
std::string WrapParagraph(const std::string& paragraph, int maxWidth,
                          const std::function<int(const std::string&)>& widthOf) {
    std::string out;
    std::string line;
    const auto breakLine = [&out, &line] {
        out += line;
        out += '\n';
        line.clear();
    };
    std::size_t at = 0;
    while (at < paragraph.size()) {
        // Blanks stay on the line they follow: a break never comes before them.
        const std::size_t wordBegin = std::min(paragraph.find_first_not_of(' ', at), paragraph.size());
        line.append(paragraph, at, wordBegin - at);
        if (wordBegin == paragraph.size()) break;
        const std::size_t wordEnd = std::min(paragraph.find(' ', wordBegin), paragraph.size());
        std::string word = paragraph.substr(wordBegin, wordEnd - wordBegin);
        at = wordEnd;
        // The blanks already on the line count here, since a word after them makes them visible.
        if (widthOf(line + word) <= maxWidth) {
            line += word;
            continue;
        }
        if (!line.empty()) breakLine();
        // A word wider than a line is cut where it must be, keeping whole characters.
        const auto step = [&word](std::size_t from) {
            return std::max<std::size_t>(1, Utf8SequenceAt(word.data(), word.size(), from));
        };
        // Stops at a single character even if that is too wide, so every pass cuts at least one
        // and leaves some of the word. With width 5 and one unit a character, "ab cdefghi j"
        // becomes "ab ", "cdefg" and "hi j".
        while (widthOf(word) > maxWidth && step(0) < word.size()) {
            std::size_t cut = step(0);
            for (std::size_t next = cut; next < word.size();) {
                next += step(next);
                if (widthOf(word.substr(0, next)) > maxWidth) break;
                cut = next;
            }
            line = word.substr(0, cut);
            breakLine();
            word.erase(0, cut);
        }
        line = word;
    }
    return out + line;
}

}  // namespace

std::string WrapToWidth(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& widthOf) {
    std::string out;
    // Existing line breaks are kept and each stretch between them is wrapped by itself. A final
    // "\n" leads to one more, empty paragraph, so it survives too.
    for (std::size_t at = 0;;) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        out += WrapParagraph(text.substr(at, end - at), maxWidth, widthOf);
        if (end == text.size()) break;
        out += '\n';
        at = end + 1;
    }
    return out;
}
