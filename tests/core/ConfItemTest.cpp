/*
 * Checks how single items parse, keep and write their values, apart from the block format. Most of
 * it is a table: for each row an item of the given class is created, registered in a group,
 * written, offered some lines and written again, and then its kept text and typed value are
 * compared. An item holds both the text it was given and a typed value; numbers are written from
 * the typed value, so the two can differ. Separate tests cover fresh items, copying, counts set
 * from code, the decimal separator, and the escaping of text and paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"
#include "core/NumberFormat.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TestSupport.h"

namespace {

// The switch must know each class used in the table. A code without a case gives null, which the
// table test stops on before using the item.
std::unique_ptr<ConfItem_cls> MakeItem(ConfItemType type) {
    switch (type) {
    case CONFITEM_STR: return std::make_unique<ConfItemSTR_cls>();
    case CONFITEM_INT: return std::make_unique<ConfItemINT_cls>();
    case CONFITEM_INTARRAY: return std::make_unique<ConfItemINTARRAY_cls>();
    case CONFITEM_UINT: return std::make_unique<ConfItemUINT_cls>();
    case CONFITEM_FLOAT: return std::make_unique<ConfItemFLOAT_cls>();
    case CONFITEM_FLOATARRAY: return std::make_unique<ConfItemFLOATARRAY_cls>();
    case CONFITEM_DOUBLE: return std::make_unique<ConfItemDOUBLE_cls>();
    case CONFITEM_DOUBLEARRAY: return std::make_unique<ConfItemDOUBLEARRAY_cls>();
    case CONFITEM_BOOL: return std::make_unique<ConfItemBOOL_cls>();
    case CONFITEM_BOOLARRAY: return std::make_unique<ConfItemBOOLARRAY_cls>();
    default: return nullptr;
    }
}

// One overload per kind of element. A float picks the double overload, because that is a promotion
// and ranks above a conversion to an integer or bool.
std::string Element(std::int64_t value) { return std::to_string(value); }
std::string Element(double value) { return numfmt::Exact(value); }
std::string Element(bool value) { return value ? "1" : "0"; }

// The cast is unchecked, so Array must be the item's real class; Typed picks it by TypeCode. The
// brackets show the raw count, while the loop runs to ElementCount, which stays within the store
// even when the count does not. Three floats of 1 give "[3] 1 1 1".
template <typename Array>
std::string ArrayText(const ConfItem_cls& item) {
    const auto& array = static_cast<const Array&>(item);
    std::string text = "[" + std::to_string(array.count) + "]";
    for (int i = 0; i < array.ElementCount(); ++i) text += " " + Element(array.values[i]);
    return text;
}

// The typed value in full precision (arrays as "[count] elements..."), independent of the
// item's own formatting, so rounding on write shows.
std::string Typed(const ConfItem_cls& item) {
    switch (item.TypeCode()) {
    case CONFITEM_STR: return item.valueText;
    case CONFITEM_INT: return std::to_string(static_cast<const ConfItemINT_cls&>(item).value);
    case CONFITEM_UINT: return std::to_string(static_cast<const ConfItemUINT_cls&>(item).value);
    case CONFITEM_FLOAT: return numfmt::Exact(static_cast<const ConfItemFLOAT_cls&>(item).value);
    case CONFITEM_DOUBLE: return numfmt::Exact(static_cast<const ConfItemDOUBLE_cls&>(item).value);
    case CONFITEM_BOOL: return static_cast<const ConfItemBOOL_cls&>(item).value ? "1" : "0";
    case CONFITEM_INTARRAY: return ArrayText<ConfItemINTARRAY_cls>(item);
    case CONFITEM_FLOATARRAY: return ArrayText<ConfItemFLOATARRAY_cls>(item);
    case CONFITEM_DOUBLEARRAY: return ArrayText<ConfItemDOUBLEARRAY_cls>(item);
    case CONFITEM_BOOLARRAY: return ArrayText<ConfItemBOOLARRAY_cls>(item);
    // No expected text in the table is "?", so a class without a case here fails its comparison.
    default: return "?";
    }
}

// Numbers(1, 3) gives "1 2 3"; the blank goes before each number but the first, so none trails.
// This matters where blanks decide an array's count.
std::string Numbers(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += (text.empty() ? "" : " ") + std::to_string(i);
    return text;
}

// One item registered in a group (with or without defaults), optionally offered lines.
struct EdgeCase {
    const char* name;
    ConfItemType type;
    const char* key;
    // With false, registration sets the key and ignores defaultText, so the item keeps its NONE
    // and zero.
    bool applyDefaults;
    std::string defaultText;
    std::string writtenBeforeReading;  // WriteLine right after registration
    std::vector<std::string> lines;    // offered to ReadLine in order
    // One answer serves for all lines of a row, so lines that are taken and lines that are refused
    // need separate rows. It has no effect when lines is empty.
    bool taken;                        // what every ReadLine returned
    std::string written;               // WriteLine after reading
    // Kept as it was read, not as it is written: after "F=1,5" this is "1,5" while the written
    // value is 1.000000.
    const char* valueText;             // nullptr: not checked
    std::string typed;                 // see Typed()
};

// A float, double or flag array gets its count from the blanks in its default, a leading one
// aside: "1  2" has two blanks, so three elements, the last left at 0. In a float or flag array a
// later line replaces leading elements and keeps the rest: "2 3" over "1 1 1" gives 2 3 1. An int
// array instead takes its count from the numbers read, so "5 6" after six numbers leaves two.
// Writing can lose digits: the double 1234567 becomes 1.23457e+06 and reads back as 1234570, which
// typed makes visible.
const EdgeCase kEdgeCases[] = {
    // Key search.
    {"KeyInsideTheLineCutsAtKeyLength", CONFITEM_INT, "Size=", true, "7", "Size=7\n",
     {"XSize=5"}, true, "Size=0\n", "=5", "0"},
    // A line indented by hand holds its key after blanks only: the value follows the key.
    {"IndentedLineTakesTheValueAfterItsKey", CONFITEM_INT, "Key=", true, "3", "Key=3\n",
     {"  Key=7"}, true, "Key=7\n", "7", "7"},
    {"TabIndentedTextLineTakesTheValueAfterItsKey", CONFITEM_STR, "Key=", true, "x", "Key=x\n",
     {"\t Key=v w"}, true, "Key=v w\n", "v w", "v w"},
    {"LineWithoutTheKeyChangesNothing", CONFITEM_INT, "A=", true, "3", "A=3\n",
     {"B=5", "a=5"}, false, "A=3\n", "3", "3"},
    // A key after the line's first "=" stands inside another item's value (a script or a
    // path that names it): the line is not this item's.
    {"KeyInsideAnotherValueIsText", CONFITEM_INTARRAY, "HeadA=", true, "0 1", "HeadA=0 1\n",
     {"Script=-- HeadA=7", "Path=/data/HeadA=7/x", "Tag=HeadA=7"}, false, "HeadA=0 1\n", "0 1", "[2] 0 1"},
    {"RepeatedKeyLastWins", CONFITEM_INT, "A=", true, "3", "A=3\n", {"A=1", "A=2"}, true, "A=2\n", "2", "2"},
    {"NotANumberGivesLeadingNumberOrZero", CONFITEM_INT, "A=", true, "12abc", "A=12\n",
     {"A=abc"}, true, "A=0\n", "abc", "0"},
    {"EmptyValueReadsZero", CONFITEM_INT, "A=", true, "4", "A=4\n", {"A="}, true, "A=0\n", "", "0"},
    {"IntSaturatesAtItsLimits", CONFITEM_INT, "A=", true, "99999999999", "A=2147483647\n",
     {"A=-99999999999999999999999"}, true, "A=-2147483648\n", nullptr, "-2147483648"},
    {"UnescapingAppliesToEveryType", CONFITEM_INT, "A=", true, "1", "A=1\n", {"A=\\n 5"}, true, "A=5\n", "\n 5", "5"},
    // Text items.
    {"LineFeedWrittenEscapedAndRestored", CONFITEM_STR, "T=", true, "x", "T=x\n",
     {"T=one\\ntwo"}, true, "T=one\\ntwo\n", "one\ntwo", "one\ntwo"},
    // A backslash is written doubled; a file's lone backslash-n is still a line feed.
    {"BackslashWrittenDoubledLoneBackslashNReadsAsLineFeed", CONFITEM_STR, "T=", true, "C:\\new", "T=C:\\\\new\n",
     {"T=C:\\new"}, true, "T=C:\\new\n", "C:\new", "C:\new"},
    {"SkipValueWritesNoLine", CONFITEM_STR, "T=", true, "!!SKIP!!", "", {}, true, "", "!!SKIP!!", "!!SKIP!!"},
    {"NoDefaultsLeavesValueTextNone", CONFITEM_STR, "T=", false, "abc", "T=NONE\n", {}, true, "T=NONE\n",
     "NONE", "NONE"},
    {"NoDefaultsLeavesTypedValueAlone", CONFITEM_INT, "A=", false, "5", "A=0\n", {}, true, "A=0\n", "NONE", "0"},
    // Number formats.
    {"FloatWritesSixDecimals", CONFITEM_FLOAT, "F=", true, "0.5", "F=0.500000\n", {}, true, "F=0.500000\n",
     "0.5", "0.5"},
    {"TinyFloatWritesZeroAndReadsBackZero", CONFITEM_FLOAT, "F=", true, "0.0000001", "F=0.000000\n",
     {"F=0.000000"}, true, "F=0.000000\n", "0.000000", "0"},
    {"FloatStopsAtDecimalComma", CONFITEM_FLOAT, "F=", true, "0", "F=0.000000\n", {"F=1,5"}, true,
     "F=1.000000\n", "1,5", "1"},
    {"DoubleWritesSixSignificantDigits", CONFITEM_DOUBLE, "D=", true, "1234567", "D=1.23457e+06\n",
     {"D=1.23457e+06"}, true, "D=1.23457e+06\n", nullptr, "1234570"},
    {"UIntAboveSignedLimitReadsBackAsWritten", CONFITEM_UINT, "U=", true, "3000000000", "U=3000000000\n",
     {"U=3000000000"}, true, "U=3000000000\n", nullptr, "3000000000"},
    {"UIntMinusOneIsLargestValue", CONFITEM_UINT, "U=", true, "-1", "U=4294967295\n", {}, true,
     "U=4294967295\n", "-1", "4294967295"},
    {"UIntSaturatesAtUnsignedLimit", CONFITEM_UINT, "U=", true, "0", "U=0\n", {"U=99999999999"}, true,
     "U=4294967295\n", nullptr, "4294967295"},
    {"BoolTakesAnyNonZeroAsSet", CONFITEM_BOOL, "B=", true, "0", "B=0\n", {"B=5"}, true, "B=1\n", "5", "1"},
    // Arrays.
    {"FloatArrayCountFromDefault", CONFITEM_FLOATARRAY, "V=", true, "1 1 1",
     "V=1.000000 1.000000 1.000000\n", {}, true, "V=1.000000 1.000000 1.000000\n", nullptr, "[3] 1 1 1"},
    {"FloatArrayShortLineKeepsTheRest", CONFITEM_FLOATARRAY, "V=", true, "1 1 1",
     "V=1.000000 1.000000 1.000000\n", {"V=2 3"}, true, "V=2.000000 3.000000 1.000000\n", "2 3", "[3] 2 3 1"},
    {"FloatArrayIgnoresExtraNumbers", CONFITEM_FLOATARRAY, "V=", true, "1 1 1",
     "V=1.000000 1.000000 1.000000\n", {"V=4 5 6 7"}, true, "V=4.000000 5.000000 6.000000\n", nullptr,
     "[3] 4 5 6"},
    {"FloatArrayStopsAtFirstNonNumber", CONFITEM_FLOATARRAY, "V=", true, "1 1 1",
     "V=1.000000 1.000000 1.000000\n", {"V=7 x 9"}, true, "V=7.000000 1.000000 1.000000\n", nullptr,
     "[3] 7 1 1"},
    {"EveryBlankCounts", CONFITEM_FLOATARRAY, "V=", true, "1  2", "V=1.000000 2.000000 0.000000\n", {}, true,
     "V=1.000000 2.000000 0.000000\n", nullptr, "[3] 1 2 0"},
    {"LeadingBlankDoesNotCount", CONFITEM_DOUBLEARRAY, "V=", true, " 1 2", "V=1 2\n", {}, true, "V=1 2\n",
     nullptr, "[2] 1 2"},
    {"FloatArrayWithoutCountStillWritesFirstElement", CONFITEM_FLOATARRAY, "V=", false, "", "V=0.000000\n",
     {"V=5 6"}, true, "V=0.000000\n", nullptr, "[0]"},
    {"LongDefaultReadsAtMostSixteen", CONFITEM_DOUBLEARRAY, "V=", true, Numbers(1, 20),
     "V=" + Numbers(1, 16) + "\n", {}, true, "V=" + Numbers(1, 16) + "\n", nullptr, "[16] " + Numbers(1, 16)},
    {"IntArrayCountFollowsTheLine", CONFITEM_INTARRAY, "I=", true, "0 1 5 6 7 8", "I=0 1 5 6 7 8\n",
     {"I=5 6"}, true, "I=5 6\n", "5 6", "[2] 5 6"},
    {"IntArrayFromKeyAloneIsEmpty", CONFITEM_INTARRAY, "I=", true, "1 2", "I=1 2\n", {"I="}, true, "I=\n", "",
     "[0]"},
    {"IntArrayStopsAtFirstNonNumber", CONFITEM_INTARRAY, "I=", true, "", "I=\n", {"I=1 2 x 4"}, true,
     "I=1 2\n", nullptr, "[2] 1 2"},
    {"IntArrayToleratesTrailingBlanks", CONFITEM_INTARRAY, "I=", true, "", "I=\n", {"I=3 4  "}, true,
     "I=3 4\n", nullptr, "[2] 3 4"},
    {"IntArrayReadsAtMostSixteen", CONFITEM_INTARRAY, "I=", true, "", "I=\n", {"I=" + Numbers(1, 40)}, true,
     "I=" + Numbers(1, 16) + "\n", nullptr, "[16] " + Numbers(1, 16)},
    {"IntArrayHolds64Bits", CONFITEM_INTARRAY, "I=", true, "-9223372036854775807 9223372036854775807",
     "I=-9223372036854775807 9223372036854775807\n", {}, true, "I=-9223372036854775807 9223372036854775807\n",
     nullptr, "[2] -9223372036854775807 9223372036854775807"},
    {"BoolArrayAcceptsOnlyZeroAndOne", CONFITEM_BOOLARRAY, "B=", true, "1 0 1", "B=1 0 1\n", {"B=0 2 0"},
     true, "B=0 0 1\n", nullptr, "[3] 0 0 1"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EdgeCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

// Holds no state: each row builds its own item and group, so rows cannot influence each other.
class ConfItemEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ConfItemEdgeCases, ReadsAndWritesInTheLineFormat) {
    const EdgeCase& c = GetParam();
    // The item keeps its owner here and the group gets a plain pointer. Being declared first, the
    // item is destroyed after the group.
    std::unique_ptr<ConfItem_cls> item = MakeItem(c.type);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->TypeCode(), c.type);
    ConfItemGroup group("Case", c.applyDefaults);
    group.Add(item.get(), c.key, c.defaultText);
    EXPECT_EQ(item->key, c.key);
    // Taken before any line is offered, so it shows what registration alone did, including how the
    // default is reformatted.
    EXPECT_EQ(item->WriteLine(), c.writtenBeforeReading);
    // The lines carry no line feed, unlike the result of WriteLine, which ends in one unless the
    // item is skipped.
    for (const std::string& line : c.lines) EXPECT_EQ(item->ReadLine(line), c.taken) << line;
    EXPECT_EQ(item->WriteLine(), c.written);
    if (c.valueText) EXPECT_EQ(item->valueText, c.valueText);
    // Compared apart from the written line because formatting can hide a difference: a float of
    // 0.0000001 and a true 0 both write 0.000000.
    EXPECT_EQ(Typed(*item), c.typed);
    // ValueText is the line without its key and line feed (text items aside).
    if (c.type != CONFITEM_STR && c.type != CONFITEM_INTARRAY) {
        // Int arrays are left out of this comparison along with text items.
        EXPECT_EQ(c.key + item->ValueText() + "\n", c.written);
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(ConfItem, ConfItemEdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(ConfItem, FreshItemsHoldNoneAndZeroUntilRegistered) {
    // The list is kept by hand: a new item class needs an entry here as well as a case in MakeItem
    // and Typed.
    for (ConfItemType type : {CONFITEM_STR, CONFITEM_INT, CONFITEM_INTARRAY, CONFITEM_UINT, CONFITEM_FLOAT,
                              CONFITEM_FLOATARRAY, CONFITEM_DOUBLE, CONFITEM_DOUBLEARRAY, CONFITEM_BOOL,
                              CONFITEM_BOOLARRAY}) {
        std::unique_ptr<ConfItem_cls> item = MakeItem(type);
        EXPECT_EQ(item->key, "NONE");
        EXPECT_EQ(item->valueText, "NONE");
        EXPECT_EQ(item->TypeCode(), type);
        // A text item has no separate typed value; Typed returns its text, which is NONE at this
        // point. Scalars give "0" and arrays "[0]".
        if (type != CONFITEM_STR) {
            const std::string typed = Typed(*item);
            EXPECT_TRUE(typed == "0" || typed == "[0]") << type << ": " << typed;
        }
    }
}

TEST(ConfItem, SetWithEmptyTextChangesOnlyTheKey) {
    ConfItemDOUBLE_cls item;
    item.Set("D=", "2.5");
    // Empty text given to Set means that there is no default, so text and number stay. An empty
    // value in a line is different: reading "A=" stores the empty text and sets the number to 0.
    item.Set("E=", "");
    EXPECT_EQ(item.key, "E=");
    EXPECT_EQ(item.valueText, "2.5");
    EXPECT_EQ(item.value, 2.5);
}

TEST(ConfItem, IntKeyAndDefaultConstructor) {
    // Parsing skips the leading blank and stops at the x, giving -42, while the kept text holds
    // all five characters as given.
    ConfItemINT_cls withDefault("Count=", " -42x");
    EXPECT_EQ(withDefault.key, "Count=");
    EXPECT_EQ(withDefault.valueText, " -42x");
    EXPECT_EQ(withDefault.value, -42);
    ConfItemINT_cls empty("Count=", "");
    EXPECT_EQ(empty.valueText, "NONE");
    EXPECT_EQ(empty.value, 0);
}

TEST(ConfItem, TypedValueChangedInCodeIsWhatGetsWritten) {
    ConfItemUINT_cls item;
    item.Set("U=", "1");
    item.value = 7;
    EXPECT_EQ(item.WriteLine(), "U=7\n");
    // Writing does not refresh the kept text, so code that wants the current number must read
    // value, not valueText.
    EXPECT_EQ(item.valueText, "1");
}

TEST(ConfItem, CopyFromCopiesKeyAndTextButNeverTheClass) {
    ConfItemINT_cls from("From=", "9");
    ConfItemSTR_cls to;
    // An INT is copied into a STR: key and text suit any class, and the target still reports its
    // own type code.
    to.CopyFrom(from);
    EXPECT_EQ(to.key, "From=");
    EXPECT_EQ(to.valueText, "9");
    EXPECT_EQ(to.TypeCode(), CONFITEM_STR);

    ConfItemINT_cls target("To=", "1");
    target.CopyFrom(from);
    EXPECT_EQ(target.key, "From=");
    // Since numbers are written from the typed value, target would now write 1 under the key
    // "From=". CopyValues of a group does carry the typed value along.
    EXPECT_EQ(target.value, 1);  // the typed value is not part of this copy
}

TEST(ConfItem, IntArrayCopyFromCopiesCountAndAllElements) {
    ConfItemINTARRAY_cls from;
    from.Set("I=", "4 5 6");
    // Writing stops at the count of 3, so this element can only be checked in the store itself. It
    // shows that the whole store is copied, not just the part in use.
    from.values[10] = 77;  // beyond the count: copied too
    ConfItemINTARRAY_cls to;
    to.CopyFrom(from);
    EXPECT_EQ(to.key, "I=");
    EXPECT_EQ(to.count, 3);
    EXPECT_EQ(to.WriteLine(), "I=4 5 6\n");
    EXPECT_EQ(to.values[10], 77);
}

TEST(ConfItem, OutOfRangeCountSetInCodeNeverOverrunsTheStore) {
    ConfItemFLOATARRAY_cls floats;
    floats.Set("F=", "1 2");
    // The count is a public field that code can set to anything, so reading and writing must limit
    // it themselves. Here 1000 is cut to the 16 elements of the store, and of the 40 numbers
    // offered the first 16 are taken.
    floats.count = 1000;
    EXPECT_EQ(floats.ElementCount(), 16);
    EXPECT_TRUE(floats.ReadLine("F=" + Numbers(1, 40)));
    EXPECT_EQ(floats.values[15], 16.0f);
    floats.count = -3;
    // A float array writes its first element even when the count is zero or negative; that element
    // is the 1 read from the line above.
    EXPECT_EQ(floats.WriteLine(), "F=1.000000\n");
    ConfItemINTARRAY_cls ints;
    ints.Set("I=", "");
    // An int array has no such minimum, but its upper limit is the same: 99 gives sixteen zeros,
    // as no number has been read into it.
    ints.count = 99;
    std::string zeros = "0";
    for (int i = 1; i < 16; ++i) zeros += " 0";
    EXPECT_EQ(ints.WriteLine(), "I=" + zeros + "\n");
}

// Files keep a point as decimal separator whatever the user's locale.
TEST(ConfItem, NumbersUseThePointUnderADecimalCommaLocale) {
    // Has to stand before the first number is parsed or written. Under such a locale the C
    // library's own functions would stop at the point in "0.5" and read 0, and would write
    // 0,500000.
    const tv3test::CommaLocale comma;
    // GTEST_SKIP also returns from the test, so nothing below runs on a system without a suitable
    // locale.
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
    ConfItemFLOAT_cls scalar;
    scalar.Set("F=", "0.5");
    ConfItemDOUBLEARRAY_cls array;
    array.Set("D=", "0.25 1.5");
    const std::string scalarLine = scalar.WriteLine();
    const std::string arrayLine = array.WriteLine();
    ConfItemFLOAT_cls scalarBack;
    // Starts from 0, so the 0.5 below can only come from the line. That line still ends in its
    // line feed, where number parsing simply stops.
    scalarBack.Set("F=", "0");
    scalarBack.ReadLine(scalarLine);
    EXPECT_EQ(scalarLine, "F=0.500000\n");
    EXPECT_EQ(arrayLine, "D=0.25 1.5\n");
    EXPECT_EQ(scalarBack.value, 0.5f);
}

}  // namespace

// A Lua script kept in a text item holds "\n" inside its string literals and real line
// breaks between statements; both must come back as they were, or the script no longer runs.
TEST(ConfItemText, ScriptsWithBackslashesRoundTrip) {
    // After C++ has resolved its escapes, the script holds a backslash and an n inside print,
    // doubled backslashes in the path, and two real line feeds between its statements. The item
    // must keep the first apart from the last.
    const std::string script = "print(\"a\\nb\")\nlocal path = \"C:\\\\data\\\\new\"\nreturn 1";
    ConfItemSTR_cls item;
    item.Set("Script=", script);
    const std::string line = item.WriteLine();
    // The first line feed found is also the last character, so both breaks of the script were
    // escaped. A backslash is written doubled, which lets the reader tell the script's own
    // backslash-n from an escaped break.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line in the file";
    ConfItemSTR_cls back;
    back.Set("Script=", "");
    // Takes off the final line feed, since ReadLine expects the line without it and a text item
    // would keep it as part of its value.
    ASSERT_TRUE(back.ReadLine(line.substr(0, line.size() - 1)));
    EXPECT_EQ(back.valueText, script);

    // Older files: a lone backslash before anything but 'n' or another backslash is kept.
    ASSERT_TRUE(back.ReadLine("Script=C:\\temp\\x\\n2"));
    EXPECT_EQ(back.valueText, "C:\\temp\\x\n2");
}

// A path item keeps what it reads, so a backslash (a legal character of a Linux name) and a
// line feed the program wrote come back as saved. Where it is opened, the path as written is
// used when it names what is there, else its slashed form when that does: a project made
// on Windows, whose "\n" the item reads as a line feed.
TEST(ConfItemPath, PathsAreKeptAsWrittenAndOpenWhatIsThere) {
    tv3test::TempDir dir;
    // The relative names below are meant for the temporary folder. This object is destroyed before
    // dir, in the reverse order of their declaration.
    tv3test::InFolder inside(dir.Path());
    std::filesystem::create_directories("run");
    std::filesystem::create_directories("mesh");
    std::filesystem::create_directories("data/new");
    // The names with a backslash or a line feed are single file names, which Linux allows. For run
    // both spellings exist, so a case can show that the path as written wins. "data\new" is a file
    // beside the folder data/new.
    for (const char* file : {"run\\snap0000.dat", "run/snap0000.dat", "mesh/ship.obj", "data/new/x.dat", "data\\new",
                             "list\nA.txt"}) {
        ASSERT_TRUE(tv3test::WriteAll(file, "x")) << file;
    }
    // In the fourth case the file's text data\new\x.dat is read with its \n as a line feed. No
    // such file exists, so ToOpen tries the slashed form, with the line feed back as "/n", and
    // finds data/new/x.dat. When neither form exists, the path comes back unchanged.
    const struct {
        const char* what;
        const char* line;  // as the file holds it
        const char* value;
        const char* open;
        bool programWritten;  // the line is what the program writes for the value
    } cases[] = {
        {"Linux name, its slashed form there too", "ImportPath=run\\\\snap0000.dat", "run\\snap0000.dat",
         "run\\snap0000.dat", true},
        {"Windows name, its slashed form there", "ImportPath=mesh\\ship.obj", "mesh\\ship.obj", "mesh/ship.obj", false},
        {"neither there", "ImportPath=gone\\ship.obj", "gone\\ship.obj", "gone\\ship.obj", false},
        {"Windows name with a line feed", "ImportPath=data\\new\\x.dat", "data\new\\x.dat", "data/new/x.dat", false},
        {"Linux name with backslash-n", "ImportPath=data\\\\new", "data\\new", "data\\new", true},
        {"Linux name with a line feed", "ImportPath=list\\nA.txt", "list\nA.txt", "list\nA.txt", true},
        {"none", "ImportPath=NONE", "NONE", "NONE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConfItemPATH_cls item;
        item.Set("ImportPath=", "");
        ASSERT_TRUE(item.ReadLine(c.line));
        EXPECT_EQ(item.valueText, c.value);
        EXPECT_EQ(item.ToOpen(), c.open);
        // Lines from Windows projects hold single backslashes, but the program writes them
        // doubled, so for those rows the written line differs from the one read.
        if (c.programWritten) EXPECT_EQ(item.WriteLine(), std::string(c.line) + "\n");
        // A second item reads what the first one wrote. Even where the line has changed, the value
        // must not: mesh\ship.obj is saved with two backslashes and comes back with one. Had
        // ToOpen changed the stored path, this would show it too.
        ConfItemPATH_cls again;
        again.Set("ImportPath=", "");
        const std::string written = item.WriteLine();
        ASSERT_TRUE(again.ReadLine(written.substr(0, written.size() - 1)));
        EXPECT_EQ(again.valueText, c.value);
    }
}
