/*
 * Turns the list of codes that describes a binary particle record into byte sizes, and checks such
 * lists wherever they come from. The grammar object registers its six config items by pairing them
 * with the rows of kGrammarRanges. Layout() then copies the item values into a GrammarLayout,
 * whose sizes are sums over the code tables below. The same ranges serve two checks:
 * DropValuesOutOfRange repairs the stored items in place and reports what it changed, while
 * CheckGrammarText reads raw text and stops at the first problem without changing a grammar. The
 * tables are indexed directly by code and precision, so their row and column order must match the
 * enums.
 */
#include "data/GrammerBase.h"

#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"

#include <climits>
#include <iterator>
#include <sstream>

namespace {

// Indexed by format kind. If DataFormatKindCount grows without a label here, the missing entry is
// a null pointer, which DataFormatLabel would hand out.
const char* const kDataFormatLabels[DataFormatKindCount] = {
    "Simple Binary", "Simple Ascii", "HDF5 (SIMPLE)", "HDF5 (VESK)", "Maya PDC",
};

// How an item's type reads: a fixed word, or the precision's scalar word alone or times 3
// or 10.
enum TypeWordKind { WORD_FIXED, WORD_SCALAR, WORD_SCALAR3, WORD_SCALAR10 };

// Label, bytes at float / double / half, type word.
struct CodeInfo {
    const char* label;
    int bytes[GrammarPrecisionCount];
    TypeWordKind word;
    // Read for WORD_FIXED rows; the scalar kinds build their word from the precision instead.
    const char* fixedWord;
};

// The row number is the code written in a grammar, so moving a row changes the meaning of stored
// lists. The list "0 1 5 6 7 8" picks x y z, Vx Vy Vz, Radius, ID, Type and Value1: 12 + 12 + 4 +
// 4 + 4 + 4 = 40 bytes at float and 24 + 24 + 8 + 4 + 4 + 8 = 72 at double, since ID and Type keep
// their 4 bytes.
const CodeInfo kItemCodes[GrammarItemCodeCount] = {
    {"x y z", {12, 24, 6}, WORD_SCALAR3, ""},
    {"Vx Vy Vz", {12, 24, 6}, WORD_SCALAR3, ""},
    {"Dummy", {4, 8, 2}, WORD_SCALAR, ""},
    {"Dummy*3", {12, 24, 6}, WORD_SCALAR3, ""},
    {"Dummy*10", {40, 80, 20}, WORD_SCALAR10, ""},
    {"Radius", {4, 8, 2}, WORD_SCALAR, ""},
    {"ID", {4, 4, 4}, WORD_FIXED, "integer"},
    {"Type", {4, 4, 4}, WORD_FIXED, "integer[0-3]"},
    {"Value1", {4, 8, 2}, WORD_SCALAR, ""},
    {"Color RGB", {3, 3, 3}, WORD_FIXED, "uchar*3"},
    {"Color RGBA", {4, 4, 4}, WORD_FIXED, "uchar*4"},
    {"index", {4, 4, 4}, WORD_FIXED, "integer"},
    {"Ax Ay Az", {12, 24, 6}, WORD_SCALAR3, ""},
    {"Jx Jy Jz", {12, 24, 6}, WORD_SCALAR3, ""},
    {"dRadius", {4, 8, 2}, WORD_SCALAR, ""},
    {"dValue1", {4, 8, 2}, WORD_SCALAR, ""},
    {"x", {4, 8, 2}, WORD_SCALAR, ""},
    {"y", {4, 8, 2}, WORD_SCALAR, ""},
    {"z", {4, 8, 2}, WORD_SCALAR, ""},
    {"Vx", {4, 8, 2}, WORD_SCALAR, ""},
    {"Vy", {4, 8, 2}, WORD_SCALAR, ""},
    {"Vz", {4, 8, 2}, WORD_SCALAR, ""},
    {"Long ID", {8, 8, 8}, WORD_FIXED, "long long"},
};

// Like CodeInfo, but with the number of values an entry holds, and without a fixed word:
// GrammarHeadTypeWord supplies "integer" for the fixed kind.
struct HeadInfo {
    const char* label;
    int bytes[GrammarPrecisionCount];
    int values;
    TypeWordKind word;
};

const HeadInfo kHeadCodes[GrammarHeadCodeCount] = {
    {"Time", {4, 8, 2}, 1, WORD_SCALAR},
    {"Number", {4, 4, 4}, 1, WORD_FIXED},  // "integer"
    {"Dummy", {4, 8, 2}, 1, WORD_SCALAR},
    {"Dummy*3", {12, 24, 6}, 3, WORD_SCALAR3},
    {"Dummy*10", {40, 80, 20}, 10, WORD_SCALAR10},
};

const char* const kPrecisionLabels[GrammarPrecisionCount] = {
    "Float Base", "Double Base", "Half Float Base",
};

const char* const kDirectionLabels[2] = {
    "Horizontal(abcabcabc...)", "Vertical(aaabbbccc...)",
};

// Same order as the byte columns of the code tables: float, double, half.
const char* const kGrammarScalarWords[GrammarPrecisionCount] = {"float", "double", "hfloat"};

std::string GrammarTypeWordOf(TypeWordKind kind, const char* fixedWord, std::uint32_t precision) {
    // Normalised first, so a precision out of range reads as float instead of indexing past the
    // three words.
    const std::string scalar = kGrammarScalarWords[GrammarPrecisionOf(precision)];
    switch (kind) {
        case WORD_SCALAR: return scalar;
        case WORD_SCALAR3: return scalar + "*3";
        case WORD_SCALAR10: return scalar + "*10";
        case WORD_FIXED: break;
    }
    return fixedWord;
}

// Integers in a value text, counted the way the array item reads them (stopping at the
// first text that is not one).
int CountIntegers(const std::string& text) {
    int found = 0;
    const char* at = text.c_str();
    long long ignored = 0;
    std::size_t used = 0;
    // Each successful parse moves on by the characters it used; the first failure ends the count,
    // so later integers are not counted.
    while (numfmt::ParseInt64(at, ignored, &used)) {
        ++found;
        at += used;
    }
    return found;
}

// Takes the codes out of the vector: it is empty afterwards. The two setters pass their own
// by-value copy, so a caller's list is untouched unless it was moved in.
void StoreCodes(ConfItemINTARRAY_cls& item, std::vector<int>& codes) {
    const int kept = codes.size() > static_cast<std::size_t>(GrammerBase_cls::kMaxCodes)
                         ? GrammerBase_cls::kMaxCodes
                         : static_cast<int>(codes.size());
    if (kept < static_cast<int>(codes.size())) {
        commandpost::PostLog("Grammar " + item.key + " " + numfmt::Int(static_cast<long long>(codes.size())) +
                             " codes, only the first " + numfmt::Int(kept) + " are kept");
    }
    // Elements beyond the new count keep their old values, so the count must be set along with the
    // elements.
    item.count = kept;
    for (int i = 0; i < kept; ++i) item.values[i] = codes[i];
    codes.clear();
    codes.shrink_to_fit();
}

// One entry per stored element, in order, so a bad code keeps its place in the list rather than
// shifting the others.
std::vector<int> CodesOf(const ConfItemINTARRAY_cls& item) {
    std::vector<int> codes;
    const int n = item.ElementCount();
    codes.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Codes beyond int are no code at all; keep them recognisably invalid.
        const std::int64_t v = item.values[i];
        // -1 itself passes through; -2 and 2147483648 both become -1. The size functions give a
        // negative code 0 bytes, so it adds nothing to a layout.
        codes.push_back(v < -1 || v > 0x7fffffff ? -1 : static_cast<int>(v));
    }
    return codes;
}

// Compares the stored elements directly, not the list narrowed by CodesOf.
bool HasCode(const ConfItemINTARRAY_cls& item, int code) {
    const int n = item.ElementCount();
    for (int i = 0; i < n; ++i) {
        if (item.values[i] == code) return true;
    }
    return false;
}

}  // namespace

// An unknown kind gives an empty text, never a null pointer. The label functions for items, heads,
// precisions and directions follow the same rule.
const char* DataFormatLabel(std::int64_t kind) {
    return kind >= 0 && kind < DataFormatKindCount ? kDataFormatLabels[kind] : "";
}

const char* GrammarItemLabel(std::int64_t code) {
    return code >= 0 && code < GrammarItemCodeCount ? kItemCodes[code].label : "";
}

const char* GrammarHeadLabel(std::int64_t code) {
    return code >= 0 && code < GrammarHeadCodeCount ? kHeadCodes[code].label : "";
}

const char* GrammarPrecisionLabel(std::int64_t precision) {
    return precision >= 0 && precision < GrammarPrecisionCount ? kPrecisionLabels[precision] : "";
}

const char* GrammarDirectionLabel(std::int64_t direction) {
    return direction >= 0 && direction < 2 ? kDirectionLabels[direction] : "";
}

// The precision changes the scalar words but not the fixed ones: code 0 at double reads
// "double*3", while code 9 reads "uchar*3" at each precision. An unknown code gives an empty word.
std::string GrammarItemTypeWord(std::int64_t code, std::uint32_t precision) {
    if (code < 0 || code >= GrammarItemCodeCount) return std::string();
    return GrammarTypeWordOf(kItemCodes[code].word, kItemCodes[code].fixedWord, precision);
}

std::string GrammarHeadTypeWord(std::int64_t code, std::uint32_t precision) {
    if (code < 0 || code >= GrammarHeadCodeCount) return std::string();
    return GrammarTypeWordOf(kHeadCodes[code].word, "integer", precision);
}

// Anything but double or half becomes float, so a stored 7 reads as float. The byte and word
// tables are indexed with this result, which keeps the index in bounds whatever a config holds.
GrammarPrecision GrammarPrecisionOf(std::uint32_t storedValue) {
    if (storedValue == GRAMMAR_PRECISION_DOUBLE) return GRAMMAR_PRECISION_DOUBLE;
    if (storedValue == GRAMMAR_PRECISION_HALF) return GRAMMAR_PRECISION_HALF;
    return GRAMMAR_PRECISION_FLOAT;
}

bool GrammarCodeArray_cls::ReadLine(const std::string& line) {
    if (!ConfItemINTARRAY_cls::ReadLine(line)) return false;
    // Counted from the text, because the item itself has already been cut to its capacity and no
    // longer shows how many codes were written.
    const int written = CountIntegers(valueText);
    if (written > kMaxElements) {
        commandpost::PostLog("Grammar " + key + " " + numfmt::Int(written) + " codes, only the first " +
                             numfmt::Int(kMaxElements) + " are kept");
    }
    // Too many codes is a warning, not a refusal: the line was still taken by this item.
    return true;
}

void GrammerBase_cls::SetHeadCodes(std::vector<int> codes) { StoreCodes(HeadCodes, codes); }

void GrammerBase_cls::SetBodyCodes(std::vector<int> codes) { StoreCodes(BodyCodes, codes); }

std::vector<int> GrammerBase_cls::HeadCodeList() const { return CodesOf(HeadCodes); }

std::vector<int> GrammerBase_cls::BodyCodeList() const { return CodesOf(BodyCodes); }

bool GrammerBase_cls::HeadHasCode(int code) const { return HasCode(HeadCodes, code); }

bool GrammerBase_cls::BodyHasCode(int code) const { return HasCode(BodyCodes, code); }

// An unknown code takes 0 bytes, so the sums in GrammarLayout pass over it. The precision is
// normalised again here because a cast can put any number into the enum.
int GrammerBase_cls::ItemCodeBytes(std::int64_t code, GrammarPrecision precision) {
    if (code < 0 || code >= GrammarItemCodeCount) return 0;
    return kItemCodes[code].bytes[GrammarPrecisionOf(precision)];
}

int GrammerBase_cls::HeadCodeBytes(std::int64_t code, GrammarPrecision precision) {
    if (code < 0 || code >= GrammarHeadCodeCount) return 0;
    return kHeadCodes[code].bytes[GrammarPrecisionOf(precision)];
}

// Counts scalars, not bytes, so no precision is needed: Dummy*3 is 3 values whether it takes 12,
// 24 or 6 bytes.
int GrammerBase_cls::HeadCodeValues(std::int64_t code) {
    if (code < 0 || code >= GrammarHeadCodeCount) return 0;
    return kHeadCodes[code].values;
}

// Builds a fresh copy of both lists on each call, so a layout already handed out does not follow
// later changes to the items. HeadSize, BodyRecordSize and HeadValueCount each pay for that copy;
// code that needs several of them can keep one layout.
GrammarLayout GrammerBase_cls::Layout() const {
    return GrammarLayoutOf(HeadCodes, BodyCodes, HeadPrecision.value, BodyPrecision.value, Direction.value);
}

int GrammerBase_cls::HeadSize() const { return Layout().HeadSize(); }

int GrammerBase_cls::BodyRecordSize() const { return Layout().BodyRecordSize(); }

int GrammerBase_cls::HeadValueCount() const { return Layout().HeadValueCount(); }

GrammarLayout GrammarLayoutOf(const ConfItemINTARRAY_cls& headCodes, const ConfItemINTARRAY_cls& bodyCodes,
                              std::uint32_t headPrecision, std::uint32_t bodyPrecision, std::uint32_t direction,
                              std::uint32_t particleLimit) {
    GrammarLayout layout;
    layout.HeadCodes = CodesOf(headCodes);
    layout.BodyCodes = CodesOf(bodyCodes);
    layout.HeadPrecision = GrammarPrecisionOf(headPrecision);
    layout.BodyPrecision = GrammarPrecisionOf(bodyPrecision);
    // Any value other than vertical counts as horizontal, matching how an order out of range is
    // read.
    layout.Vertical = direction == GRAMMAR_DIRECTION_VERTICAL;
    layout.ParticleLimit = particleLimit;
    return layout;
}

// The default head "0 1" is Time and Number: 4 + 4 = 8 bytes at float, 8 + 4 = 12 at double.
int GrammarLayout::HeadSize() const {
    int bytes = 0;
    for (int code : HeadCodes) bytes += GrammerBase_cls::HeadCodeBytes(code, HeadPrecision);
    return bytes;
}

int GrammarLayout::BodyRecordSize() const {
    int bytes = 0;
    for (int code : BodyCodes) bytes += GrammerBase_cls::ItemCodeBytes(code, BodyPrecision);
    return bytes;
}

int GrammarLayout::HeadValueCount() const {
    int values = 0;
    for (int code : HeadCodes) values += GrammerBase_cls::HeadCodeValues(code);
    return values;
}

// Compares codes and their order exactly, so the same codes reordered or with one more do not
// match. Precision and direction are not looked at.
bool GrammarLayout::IsFixedLayout() const { return BodyCodes == std::vector<int>{0, 1, 5, 6, 7, 8}; }

namespace {

// The integers of a value text, each in [low, high]; false at the first that is not.
bool GrammarValuesInRange(const std::string& value, long long low, long long high, bool single) {
    std::istringstream words(value);
    int count = 0;
    for (std::string word; words >> word; ++count) {
        long long number = 0;
        std::size_t used = 0;
        // The whole word must be used up, so "3abc" and "1.5" are refused rather than read as 3
        // and 1.
        if (!numfmt::ParseInt64(word.c_str(), number, &used) || used != word.size()) return false;
        if (number < low || number > high) return false;
    }
    // An empty value passes for a list but fails for a single value, which needs exactly one word.
    return !single || count == 1;
}

// The six grammar items with the values they may hold and their defaults, in registration
// order. Any integer is a data type: the reader or writer it names decides what it does
// (the loader reads nothing for one it does not know, the exporter writes text for any but
// 0). A precision or an order out of range reads as 0, the way every reader and the
// exporter take it.
constexpr long long kAnyInteger = -1;
struct GrammarKeyRange {
    const char* key;
    long long high;  // kAnyInteger: no range
    bool single;
    const char* what;
    const char* byDefault;
    const char* readAs;  // what 0 means, for a scalar out of range
};
// Row order matters twice: the constructor pairs row i with its item i, and DropValuesOutOfRange
// takes rows 1 and 2 for the code lists and 3 to 5 for the scalars. A row inserted in between
// needs both changed.
const GrammarKeyRange kGrammarRanges[] = {
    {"DataType=", kAnyInteger, true, "data type", "0", ""},
    {"GrammerHead=", GrammarHeadCodeCount - 1, false, "head code", "0 1", ""},
    {"GrammerBody=", GrammarItemCodeCount - 1, false, "body code", "0 1 5 6 7 8", ""},
    {"GrammerBaseHead=", GrammarPrecisionCount - 1, true, "head precision", "0", "Float Base"},
    {"GrammerBaseBody=", GrammarPrecisionCount - 1, true, "body precision", "0", "Float Base"},
    {"GrammerDirection=", 1, true, "order", "0", "horizontal"},
};

bool ValueFitsRange(const std::string& value, const GrammarKeyRange& range) {
    // The full long long range excludes no number, so what remains is the test that the value is
    // an integer, and just one.
    if (range.high == kAnyInteger) return GrammarValuesInRange(value, LLONG_MIN, LLONG_MAX, range.single);
    return GrammarValuesInRange(value, 0, range.high, range.single);
}

// For a key with a range, the same text also covers values that are no integer or, for a scalar,
// several: "abc" as order reads "order outside 0-1".
std::string OutsideText(const GrammarKeyRange& range) {
    if (range.high == kAnyInteger) return std::string(range.what) + " not one integer";
    return std::string(range.what) + " outside 0-" + numfmt::Int(range.high);
}

// Leaves the codes of the list that lie in 0..high, in their order; a line naming what was
// left out, or "" when every code was in range. A code outside takes no bytes and no
// values, so the layout the list describes stays the same.
std::string DropCodesOutOfRange(GrammerBase_cls& grammar, ConfItemINTARRAY_cls& codes, const GrammarKeyRange& range) {
    std::vector<int> kept;
    std::string dropped;
    int droppedCount = 0;
    for (int i = 0; i < codes.ElementCount(); ++i) {
        const std::int64_t code = codes.values[i];
        if (code >= 0 && code <= range.high) {
            kept.push_back(static_cast<int>(code));
        } else {
            dropped += (droppedCount++ ? " " : "") + numfmt::Int(code);
        }
    }
    if (droppedCount == 0) return std::string();
    // Built before the setter runs, because ValueText must still show the list as it was; the
    // return below reads it again for the list that remains.
    const std::string line = codes.key + codes.ValueText() + ": " +
                             numfmt::Count(droppedCount, range.what, (std::string(range.what) + "s").c_str()) +
                             " outside 0-" + numfmt::Int(range.high) + " left out (" + dropped +
                             "): a reader skips unknown codes; ";
    // Noted before kept is moved into the setter, after which its contents can't be relied on.
    const bool empty = kept.empty();
    // The address decides which setter runs, so the list passed in must be one of this grammar's
    // own two; any other would replace the body codes.
    if (&codes == &grammar.HeadCodes) grammar.SetHeadCodes(std::move(kept));
    else grammar.SetBodyCodes(std::move(kept));
    return line + (empty ? "no code is left" : codes.ValueText() + " is used");
}

}  // namespace

GrammerBase_cls::GrammerBase_cls(const std::string& prefix) : Prefix(prefix) {
    Group.applyDefaults = true;
    // Same order as kGrammarRanges. Swapping two entries would give an item another item's key and
    // default.
    ConfItem_cls* const items[] = {&DataType, &HeadCodes, &BodyCodes, &HeadPrecision, &BodyPrecision, &Direction};
    for (std::size_t i = 0; i < std::size(items); ++i) {
        Group.Add(*items[i], Prefix + kGrammarRanges[i].key, kGrammarRanges[i].byDefault);
    }
}

std::vector<std::string> GrammerBase_cls::DropValuesOutOfRange() {
    std::vector<std::string> problems;
    // A braced list is evaluated left to right, so the head's problems come before the body's. The
    // loop takes each line by value because the list's elements are const and could not be moved
    // from.
    for (std::string line : {DropCodesOutOfRange(*this, HeadCodes, kGrammarRanges[1]),
                             DropCodesOutOfRange(*this, BodyCodes, kGrammarRanges[2])}) {
        if (!line.empty()) problems.push_back(std::move(line));
    }
    // In the order of rows 3 to 5 of kGrammarRanges. The data type is not checked, as any integer
    // is allowed there.
    ConfItemUINT_cls* const scalars[] = {&HeadPrecision, &BodyPrecision, &Direction};
    for (std::size_t i = 0; i < std::size(scalars); ++i) {
        const GrammarKeyRange& range = kGrammarRanges[3 + i];
        ConfItemUINT_cls& item = *scalars[i];
        if (item.value <= static_cast<std::uint32_t>(range.high)) continue;
        // The message has to be made before Set, while the item still holds the bad value.
        problems.push_back(item.key + item.ValueText() + ": " + OutsideText(range) + ", read as 0 (" + range.readAs +
                           "); 0 is used");
        item.Set(item.key, "0");
    }
    return problems;
}

// Checks that blocks open and close in turn and that grammar values fit their ranges. A text
// without any grammar key yields no problem, just a GrammarKeys of 0, so the caller has to look at
// that count as well.
GrammarTextCheck CheckGrammarText(const std::string& text, const std::string& prefix) {
    const std::string begin = "-BeginConfItem";
    const std::string end = "-EndConfItem";
    GrammarTextCheck check;
    std::istringstream in(text);
    int lineNumber = 0;
    // Line of the block now open, or 0 for none; lines count from 1, so 0 can't be a real one.
    int openedAt = 0;
    auto refuse = [&](int line, const std::string& what) {
        check.ProblemLine = line;
        check.Problem = what;
        return check;
    };
    // Each line is offered to an item of every key, which takes it (or leaves it, when the
    // key stands inside another item's value) as the owner's item would.
    ConfItemSTR_cls probe;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // getline leaves the carriage return of a CRLF file, and the exact comparison with the end
        // marker would fail on it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (LineStartsWithMarker(line, begin)) {
            // Blocks do not nest. The line reported is where the unclosed block began, not the one
            // where the next begins.
            if (openedAt) return refuse(openedAt, "block \"" + check.Blocks.back() + "\" has no end line");
            check.Blocks.push_back(line.substr(begin.size()));
            openedAt = lineNumber;
            continue;
        }
        // The end marker must be the whole line, whereas the rest of a begin line is the block's
        // name.
        if (line == end) {
            openedAt = 0;
            continue;
        }
        // Runs for lines outside a block too, so a plain list of keys is checked the same way.
        for (const GrammarKeyRange& range : kGrammarRanges) {
            // Set anew for each key and line, so a value read earlier can't be mistaken for this
            // one's.
            probe.Set(prefix + range.key, std::string());
            if (!probe.ReadLine(line)) continue;
            // Counted before the range test, so the line that is refused is included.
            ++check.GrammarKeys;
            if (!ValueFitsRange(probe.valueText, range)) {
                return refuse(lineNumber, OutsideText(range) + ": " + line);
            }
        }
    }
    if (openedAt) return refuse(openedAt, "block \"" + check.Blocks.back() + "\" has no end line");
    return check;
}

// No problem recorded means the text was well formed but lacked something the caller wanted, so
// the caller's own sentence is shown in place of a line number.
std::string GrammarTextProblemMessage(const std::string& path, const GrammarTextCheck& check,
                                      const std::string& lacking) {
    if (check.Problem.empty()) return path + "\n" + lacking;
    return path + "\nline " + numfmt::Int(check.ProblemLine) + ": " + check.Problem;
}
