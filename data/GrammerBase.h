#pragma once
// A column grammar: how a simple binary or ASCII snapshot file is laid out (header items,
// the items of every particle, their stored precision and the body direction), kept as six
// configuration items in the owner's group, and the byte sizes the binary readers and the
// exporter need. The loader settings hold one (prefix "DataLoad"), the exporter derives
// from it (prefix "DataExport"), the grammar editor edits it.
//
// Codes come from configuration and grammar files users edit by hand: every function here
// accepts any code or precision value and never indexes a table with it unchecked.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"

// `DataType=`: which reader a sequence uses. Kinds 2 to 4 take their items from their own
// connection lists; the head, body, precision and direction items matter to 0 and 1 only.
enum DataFormatKind : std::int32_t {
    DATA_FORMAT_SIMPLE_BINARY = 0,
    DATA_FORMAT_SIMPLE_ASCII = 1,
    DATA_FORMAT_HDF5_SIMPLE = 2,
    DATA_FORMAT_HDF5_VESK = 3,   // also forces Hermite and fills particles missing from a group
    DATA_FORMAT_MAYA_PDC = 4,
};
constexpr int DataFormatKindCount = 5;

// Items of one particle record. 11 to 15 are fed only by the HDF5 and PDC connections.
enum GrammarItemCode : std::int32_t {
    GRAMMAR_ITEM_POSITION = 0,      // "x y z"
    GRAMMAR_ITEM_VELOCITY = 1,      // "Vx Vy Vz"
    GRAMMAR_ITEM_DUMMY = 2,         // "Dummy"
    GRAMMAR_ITEM_DUMMY3 = 3,        // "Dummy*3"
    GRAMMAR_ITEM_DUMMY10 = 4,       // "Dummy*10"
    GRAMMAR_ITEM_RADIUS = 5,        // "Radius"
    GRAMMAR_ITEM_ID = 6,            // "ID": 32-bit signed at every precision
    GRAMMAR_ITEM_TYPE = 7,          // "Type": 32-bit integer kept as a byte 0..3
    GRAMMAR_ITEM_VALUE1 = 8,        // "Value1"
    GRAMMAR_ITEM_COLOR_RGB = 9,     // "Color RGB": three bytes, alpha stays 255
    GRAMMAR_ITEM_COLOR_RGBA = 10,   // "Color RGBA": four bytes
    GRAMMAR_ITEM_INDEX = 11,        // "index": row-to-particle index
    GRAMMAR_ITEM_ACCELERATION = 12, // "Ax Ay Az"
    GRAMMAR_ITEM_JERK = 13,         // "Jx Jy Jz"
    GRAMMAR_ITEM_RADIUS_RATE = 14,  // "dRadius"
    GRAMMAR_ITEM_VALUE1_RATE = 15,  // "dValue1"
    GRAMMAR_ITEM_X = 16,            // "x"
    GRAMMAR_ITEM_Y = 17,            // "y"
    GRAMMAR_ITEM_Z = 18,            // "z"
    GRAMMAR_ITEM_VX = 19,           // "Vx"
    GRAMMAR_ITEM_VY = 20,           // "Vy"
    GRAMMAR_ITEM_VZ = 21,           // "Vz"
    GRAMMAR_ITEM_LONG_ID = 22,      // "Long ID": 64-bit signed at every precision
};
constexpr int GrammarItemCodeCount = 23;

// Items of a file header.
enum GrammarHeadCode : std::int32_t {
    GRAMMAR_HEAD_TIME = 0,     // "Time"
    GRAMMAR_HEAD_NUMBER = 1,   // "Number": particle count, 32-bit signed at every precision
    GRAMMAR_HEAD_DUMMY = 2,    // "Dummy"
    GRAMMAR_HEAD_DUMMY3 = 3,   // "Dummy*3"
    GRAMMAR_HEAD_DUMMY10 = 4,  // "Dummy*10"
};
constexpr int GrammarHeadCodeCount = 5;

// Stored precision of the floating items; in memory every floating value is a float.
enum GrammarPrecision : std::uint32_t {
    GRAMMAR_PRECISION_FLOAT = 0,   // "Float Base": IEEE 754 binary32
    GRAMMAR_PRECISION_DOUBLE = 1,  // "Double Base": binary64
    GRAMMAR_PRECISION_HALF = 2,    // "Half Float Base": binary16
};
constexpr int GrammarPrecisionCount = 3;

enum GrammarDirection : std::uint32_t {
    GRAMMAR_DIRECTION_HORIZONTAL = 0,  // one record per particle
    GRAMMAR_DIRECTION_VERTICAL = 1,    // one column per item, all particles
};

// Display labels; "" for a value outside the lists.
const char* DataFormatLabel(std::int64_t kind);
const char* GrammarItemLabel(std::int64_t code);
const char* GrammarHeadLabel(std::int64_t code);
const char* GrammarPrecisionLabel(std::int64_t precision);
const char* GrammarDirectionLabel(std::int64_t direction);
// The stored type of a code as the grammar lists show it ("float*3", "integer[0-3]",
// "long long"); "" for a code outside the lists. A precision outside the list counts as
// float, as it does for the sizes.
std::string GrammarItemTypeWord(std::int64_t code, std::uint32_t precision);
std::string GrammarHeadTypeWord(std::int64_t code, std::uint32_t precision);

// A stored precision value as the sizes and readers use it: 1 and 2 as they are, any other
// value (a hand-edited file) as float, so sizes and readers always agree.
GrammarPrecision GrammarPrecisionOf(std::uint32_t storedValue);

// The code-list item of a grammar: a 64-bit integer array that logs when a line holds more
// codes than it can keep (the first 16 are kept), so a cut grammar never goes unnoticed.
class GrammarCodeArray_cls : public ConfItemINTARRAY_cls {
public:
    bool ReadLine(const std::string& line) override;
};

// The file layout a grammar describes, as the simple binary and ASCII readers use it: taken
// once from the grammar's items when a read is set up. A code outside the int range is no
// code (-1).
struct GrammarLayout {
    std::vector<int> HeadCodes;
    std::vector<int> BodyCodes;
    GrammarPrecision HeadPrecision = GRAMMAR_PRECISION_FLOAT;
    GrammarPrecision BodyPrecision = GRAMMAR_PRECISION_FLOAT;
    bool Vertical = false;
    std::uint32_t ParticleLimit = 0;  // "PNumLimit=": 0 = none

    // Bytes of a binary header and of one binary record.
    int HeadSize() const;
    int BodyRecordSize() const;
    // Values a header stands for (also the header lines of an ASCII file).
    int HeadValueCount() const;
    // Body codes exactly 0 1 5 6 7 8: the fixed-record path (when velocities exist).
    bool IsFixedLayout() const;
};

GrammarLayout GrammarLayoutOf(const ConfItemINTARRAY_cls& headCodes, const ConfItemINTARRAY_cls& bodyCodes,
                              std::uint32_t headPrecision, std::uint32_t bodyPrecision, std::uint32_t direction,
                              std::uint32_t particleLimit = 0);

class GrammerBase_cls {
public:
    static constexpr int kMaxCodes = ConfArray_cls::kMaxElements;

    // Registers the six items in `Group` under `prefix` + key with their defaults and turns
    // the group's apply-defaults flag on; the owner names the group and may add its own
    // items after these.
    explicit GrammerBase_cls(const std::string& prefix);
    // The group points at this object's items.
    GrammerBase_cls(const GrammerBase_cls&) = delete;
    GrammerBase_cls& operator=(const GrammerBase_cls&) = delete;

    // Replace the code lists with the given codes in order (the list is consumed). More
    // than 16 codes: the first 16 are kept and a log line says so.
    void SetHeadCodes(std::vector<int> codes);
    void SetBodyCodes(std::vector<int> codes);
    std::vector<int> HeadCodeList() const;
    std::vector<int> BodyCodeList() const;
    bool BodyHasCode(int code) const;
    bool HeadHasCode(int code) const;

    // The layout of the six items.
    GrammarLayout Layout() const;
    // Bytes of a binary header: the head codes' sizes at `HeadPrecision`.
    int HeadSize() const;
    // Bytes of one binary record: the body codes' sizes at `BodyPrecision`.
    int BodyRecordSize() const;
    // Values a header stands for (also the header lines of an ASCII file).
    int HeadValueCount() const;

    // Brings the values read within what a grammar file may hold (as CheckGrammarText's)
    // without changing what they describe, so that the grammar saved afterwards loads
    // again: codes outside their lists are left out (they take no bytes and no values), a
    // precision or order out of range becomes 0, as every reader and the exporter read it.
    // The data type stays whatever it is. One line per item changed, naming the value it
    // had.
    std::vector<std::string> DropValuesOutOfRange();

    GrammarPrecision HeadPrecisionKind() const { return GrammarPrecisionOf(HeadPrecision.value); }
    GrammarPrecision BodyPrecisionKind() const { return GrammarPrecisionOf(BodyPrecision.value); }

    // Per-code sizes; 0 for a code outside the lists.
    static int ItemCodeBytes(std::int64_t code, GrammarPrecision precision);
    static int HeadCodeBytes(std::int64_t code, GrammarPrecision precision);
    static int HeadCodeValues(std::int64_t code);

    std::string Prefix;
    ConfItemGroup Group;
    ConfItemINT_cls DataType;
    GrammarCodeArray_cls BodyCodes;
    GrammarCodeArray_cls HeadCodes;
    ConfItemUINT_cls HeadPrecision;
    ConfItemUINT_cls BodyPrecision;
    ConfItemUINT_cls Direction;
};

// What a grammar file's text holds, checked before any of it is read so that a refused
// file changes nothing: every block it opens ("-BeginConfItem" + name) must be closed by
// "-EndConfItem" before the next opens and before the end, and the grammar values of the
// owner whose keys start with `prefix` must be in range (data type any integer, head codes
// 0-4, body codes 0-22, precisions 0-2, direction 0-1). A line counts where the owner's
// item takes it as its own (ConfItem_cls::TakeValue): a key inside a text value is text.
struct GrammarTextCheck {
    std::vector<std::string> Blocks;  // names of the blocks opened, in order
    int GrammarKeys = 0;              // lines an item of the six grammar keys takes
    int ProblemLine = 0;              // 1-based line of the problem
    std::string Problem;              // "" when nothing is wrong
};
GrammarTextCheck CheckGrammarText(const std::string& text, const std::string& prefix);
// The message of a refused file: the path, then the line and what is wrong, or `lacking`
// when the check found no problem (the file is refused for what it does not hold).
std::string GrammarTextProblemMessage(const std::string& path, const GrammarTextCheck& check,
                                      const std::string& lacking);
