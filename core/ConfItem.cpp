#include "core/ConfItem.h"

#include <climits>

#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"

namespace {

const char kSkipValue[] = "!!SKIP!!";

// Text values are one line in the file: a line break is written as backslash and 'n'.
// A backslash itself is written doubled, so that a script holding "\n" inside a string
// literal reads back as written; a lone backslash before anything else stays as it is,
// which keeps older files reading the same.
std::string EscapeValueText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeValueText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (text[i + 1] == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The leading decimal integer after optional blanks and sign; 0 when there is none; clamped
// to the signed 32-bit range (also when the digits overflow 64 bits).
long long LeadingInteger(const std::string& text, long long low, long long high) {
    long long parsed = 0;
    if (numfmt::ParseInt64(text.c_str(), parsed)) {
        if (parsed < low) return low;
        if (parsed > high) return high;
        return parsed;
    }
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') return negative ? low : high;
    return 0;
}

std::int32_t ParseInt32(const std::string& text) {
    return static_cast<std::int32_t>(LeadingInteger(text, INT_MIN, INT_MAX));
}

// Negative numbers keep the classic wrap-around ("-1" is the largest value); positive ones
// read back as written up to the unsigned limit.
std::uint32_t ParseUInt32(const std::string& text) {
    long long parsed = LeadingInteger(text, INT_MIN, UINT_MAX);
    return static_cast<std::uint32_t>(parsed);
}

}  // namespace

std::size_t OwnKeyPosition(const std::string& line, const std::string& key) {
    const std::size_t found = line.find(key);
    // The line's own key ends at its first "=".
    return found == std::string::npos || found > line.find('=') ? std::string::npos : found;
}

bool ConfItem_cls::TakeValue(const std::string& line) {
    const std::size_t found = OwnKeyPosition(line, key);
    if (found == std::string::npos) return false;
    // Prefixed lines ("XSize=5" for "Size=") keep the established cut at the key's length,
    // counted in characters: a value never begins inside a character, so it saves as UTF-8.
    // Blanks alone before the key are an indent, not a prefix.
    const bool indented = found > 0 && line.find_first_not_of(" \t") == found;
    const std::size_t valueAt =
        indented ? found + key.size() : Utf8OffsetOfCharacter(line, Utf8CharacterCount(key));
    valueText = UnescapeValueText(line.substr(valueAt));
    return true;
}

void ConfItem_cls::CopyFrom(const ConfItem_cls& other) {
    key = other.key;
    valueText = other.valueText;
}

// ---- text ----

void ConfItemSTR_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (!text.empty()) valueText = text;
}

bool ConfItemSTR_cls::ReadLine(const std::string& line) { return TakeValue(line); }

std::string ConfItemSTR_cls::WriteLine() const {
    if (valueText == kSkipValue) return std::string();
    // A line never ends in a carriage return: reading would drop it.
    std::string line = key + EscapeValueText(valueText);
    StripTrailingCR(line);
    return line + "\n";
}

std::string ConfItemSTR_cls::ValueText() const { return valueText; }

std::string ConfItemPATH_cls::ToOpen() const { return PathToOpen(valueText); }

// ---- signed integer ----

ConfItemINT_cls::ConfItemINT_cls(const std::string& newKey, const std::string& defaultText)
    : ConfItem_cls(CONFITEM_INT) {
    Set(newKey, defaultText);
}

void ConfItemINT_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (text.empty()) return;
    valueText = text;
    value = ParseInt32(valueText);
}

bool ConfItemINT_cls::ReadLine(const std::string& line) {
    if (!TakeValue(line)) return false;
    value = ParseInt32(valueText);
    return true;
}

std::string ConfItemINT_cls::WriteLine() const { return key + ValueText() + "\n"; }
std::string ConfItemINT_cls::ValueText() const { return numfmt::Format("%d", value); }

// ---- unsigned integer ----

void ConfItemUINT_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (text.empty()) return;
    valueText = text;
    value = ParseUInt32(valueText);
}

bool ConfItemUINT_cls::ReadLine(const std::string& line) {
    if (!TakeValue(line)) return false;
    value = ParseUInt32(valueText);
    return true;
}

std::string ConfItemUINT_cls::WriteLine() const { return key + ValueText() + "\n"; }
std::string ConfItemUINT_cls::ValueText() const { return numfmt::Format("%u", value); }

// ---- float ----

void ConfItemFLOAT_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (text.empty()) return;
    valueText = text;
    value = static_cast<float>(numfmt::ToDouble(valueText));
}

bool ConfItemFLOAT_cls::ReadLine(const std::string& line) {
    if (!TakeValue(line)) return false;
    value = static_cast<float>(numfmt::ToDouble(valueText));
    return true;
}

std::string ConfItemFLOAT_cls::WriteLine() const { return key + ValueText() + "\n"; }
std::string ConfItemFLOAT_cls::ValueText() const { return numfmt::Float(value); }

// ---- double ----

void ConfItemDOUBLE_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (text.empty()) return;
    valueText = text;
    value = numfmt::ToDouble(valueText);
}

bool ConfItemDOUBLE_cls::ReadLine(const std::string& line) {
    if (!TakeValue(line)) return false;
    value = numfmt::ToDouble(valueText);
    return true;
}

std::string ConfItemDOUBLE_cls::WriteLine() const { return key + ValueText() + "\n"; }
std::string ConfItemDOUBLE_cls::ValueText() const { return numfmt::General(value); }

// ---- flag ----

void ConfItemBOOL_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (text.empty()) return;
    valueText = text;
    value = ParseInt32(valueText) != 0;
}

bool ConfItemBOOL_cls::ReadLine(const std::string& line) {
    if (!TakeValue(line)) return false;
    value = ParseInt32(valueText) != 0;
    return true;
}

std::string ConfItemBOOL_cls::WriteLine() const { return key + ValueText() + "\n"; }
std::string ConfItemBOOL_cls::ValueText() const { return value ? "1" : "0"; }
