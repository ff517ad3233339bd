/*
 * Reads and writes array items: a key followed by numbers with blanks between them. Set takes a
 * first count from the blanks in the default text, then sends key and text through ReadLine, so
 * defaults and file lines share one parser. ReadLine lets TakeValue cut out the value text and
 * fills the typed store through the NextElement overloads. Integer items take their count from
 * each line read, while the other three keep theirs and fill at most that many elements.
 */
#include "core/ConfItemArray.h"

#include "core/NumberFormat.h"

namespace {

// One more than the blanks after the first character (each blank counts, a leading one
// does not), capped at the store's size so a long default never overruns it.
std::int32_t CountFromDefault(const std::string& text) {
    // "0.5 1 2" holds two blanks and gives 3. " 1 2" gives 2, since the loop starts at the second
    // character. A doubled blank counts twice, so "1  2" gives 3 although it holds two numbers.
    std::int32_t count = 1;
    for (std::size_t i = 1; i < text.size() && count < ConfArray_cls::kMaxElements; ++i) {
        if (text[i] == ' ') ++count;
    }
    return count;
}

// Element parsers: advance `at` past one number and return true, or leave both alone.
bool NextElement(const std::string& text, std::size_t& at, std::int64_t& value) {
    long long parsed = 0;
    std::size_t used = 0;
    if (!numfmt::ParseInt64(text.c_str() + at, parsed, &used)) return false;
    value = parsed;
    at += used;
    return true;
}

bool NextElement(const std::string& text, std::size_t& at, float& value) {
    std::size_t used = 0;
    // Parses straight into the element, with no temporary as in the integer form, so keeping the
    // old value on failure rests on ParseFloat.
    if (!numfmt::ParseFloat(text.c_str() + at, value, &used)) return false;
    at += used;
    return true;
}

bool NextElement(const std::string& text, std::size_t& at, double& value) {
    std::size_t used = 0;
    if (!numfmt::ParseDouble(text.c_str() + at, value, &used)) return false;
    at += used;
    return true;
}

bool NextElement(const std::string& text, std::size_t& at, bool& value) {
    long long parsed = 0;
    std::size_t used = 0;
    if (!numfmt::ParseInt64(text.c_str() + at, parsed, &used)) return false;
    // Stricter than the single flag item, where any non-zero integer is set: here "1 2 0" stops at
    // the 2, and only the first element is read.
    if (parsed != 0 && parsed != 1) return false;
    value = parsed == 1;
    at += used;
    return true;
}

// Reads up to `wanted` elements in order, stopping at the first text that is not one.
// Returns how many were read; the rest keep their values.
template <typename T>
int ReadElements(const std::string& text, T* values, int wanted) {
    std::size_t at = 0;
    // Doubles as the index of the next element. The bound is tested first, so values[wanted] is
    // never touched.
    int read = 0;
    while (read < wanted && NextElement(text, at, values[read])) ++read;
    return read;
}

std::string FormatElement(std::int64_t value) { return numfmt::Format("%lld", static_cast<long long>(value)); }
std::string FormatElement(float value) { return numfmt::Float(value); }
std::string FormatElement(double value) { return numfmt::General(value); }
std::string FormatElement(bool value) { return value ? "1" : "0"; }

// Element 0 always, then elements 1 to count-1 each after one blank.
template <typename T>
std::string JoinFromFirst(const T* values, int count) {
    std::string text = FormatElement(values[0]);
    for (int i = 1; i < count; ++i) {
        text += ' ';
        text += FormatElement(values[i]);
    }
    return text;
}

}  // namespace

// ---- 64-bit integers ----

void ConfItemINTARRAY_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (text.empty()) return;
    valueText = text;
    count = CountFromDefault(text);
    // ReadLine replaces the count just set with the number of elements it really parsed.
    ReadLine(key + text);
}

bool ConfItemINTARRAY_cls::ReadLine(const std::string& line) {
    if (!TakeValue(line)) return false;
    // The limit is the whole store, not the current count, so a line can lengthen or shorten the
    // list. After "1 2 3", reading "5 7" leaves a count of 2, with the 3 still stored past the
    // end.
    count = ReadElements(valueText, values, kMaxElements);
    return true;
}

std::string ConfItemINTARRAY_cls::WriteLine() const {
    std::string line = key;
    // With no elements the line is the key alone, whereas ValueText still gives element 0.
    const int n = ElementCount();
    for (int i = 0; i < n; ++i) {
        if (i > 0) line += ' ';
        line += FormatElement(values[i]);
    }
    return line + "\n";
}

std::string ConfItemINTARRAY_cls::ValueText() const { return JoinFromFirst(values, ElementCount()); }

void ConfItemINTARRAY_cls::CopyFrom(const ConfItemINTARRAY_cls& other) {
    ConfItem_cls::CopyFrom(other);
    count = other.count;
    // Copies the whole store, so elements past the count match as well.
    for (int i = 0; i < kMaxElements; ++i) values[i] = other.values[i];
}

// ---- floats ----

void ConfItemFLOATARRAY_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (text.empty()) return;
    valueText = text;
    // Must come before ReadLine, which reads no more elements than this count allows.
    count = CountFromDefault(text);
    ReadLine(key + text);
}

bool ConfItemFLOATARRAY_cls::ReadLine(const std::string& line) {
    if (!TakeValue(line)) return false;
    // With a count of 4, "1 0" changes the first two elements and keeps the other two; numbers
    // beyond the count are ignored.
    ReadElements(valueText, values, ElementCount());
    return true;
}

std::string ConfItemFLOATARRAY_cls::WriteLine() const { return key + ValueText() + "\n"; }
std::string ConfItemFLOATARRAY_cls::ValueText() const { return JoinFromFirst(values, ElementCount()); }

// ---- doubles ----

void ConfItemDOUBLEARRAY_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (text.empty()) return;
    valueText = text;
    count = CountFromDefault(text);
    ReadLine(key + text);
}

bool ConfItemDOUBLEARRAY_cls::ReadLine(const std::string& line) {
    if (!TakeValue(line)) return false;
    // The count stays as it was, even when the line holds fewer numbers.
    ReadElements(valueText, values, ElementCount());
    return true;
}

std::string ConfItemDOUBLEARRAY_cls::WriteLine() const { return key + ValueText() + "\n"; }
std::string ConfItemDOUBLEARRAY_cls::ValueText() const { return JoinFromFirst(values, ElementCount()); }

// ---- flags ----

void ConfItemBOOLARRAY_cls::Set(const std::string& newKey, const std::string& text) {
    key = newKey;
    if (text.empty()) return;
    valueText = text;
    count = CountFromDefault(text);
    ReadLine(key + text);
}

bool ConfItemBOOLARRAY_cls::ReadLine(const std::string& line) {
    if (!TakeValue(line)) return false;
    // A flag other than 0 or 1 ends the reading, yet the call still returns true, because the key
    // was found.
    ReadElements(valueText, values, ElementCount());
    return true;
}

std::string ConfItemBOOLARRAY_cls::WriteLine() const { return key + ValueText() + "\n"; }
std::string ConfItemBOOLARRAY_cls::ValueText() const { return JoinFromFirst(values, ElementCount()); }
