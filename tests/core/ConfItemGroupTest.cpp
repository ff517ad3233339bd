/*
 * Checks how a group writes its items as a text block, reads a block back and copies values to
 * another group. Most tests register items with a key and a default text, run one operation, then
 * compare the text or the typed values with literals. For reading, the caller passes the block's
 * first line to ReadBlock, with the stream standing just after it; the group then offers the
 * following lines to its items until the end line. The group works on the registered items in
 * place, so they must live as long as it is used.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"

namespace {

// The smallest owner: an INT keyed A= and a FLOAT keyed B= in a group named Demo.
struct Demo {
    // The items stand before the group so that they are destroyed after it, and what it registered
    // stays valid for its whole life.
    ConfItemINT_cls a;
    ConfItemFLOAT_cls b;
    ConfItemGroup group{"Demo", true};
    // The group was built with true, so Add applies the default text at once: a starts at 3 and b
    // at 0.5. Tests pass "0" for both when a later 3 or 0.5 must have come from reading.
    Demo(const char* aDefault = "3", const char* bDefault = "0.5") {
        group.Add(a, "A=", aDefault);
        group.Add(b, "B=", bDefault);
    }
};

// The default "0.5" comes back as 0.500000 because a FLOAT is written with six decimals. The lines
// follow the order of the Add calls.
const char kDemoBlock[] = "-BeginConfItemDemo\nA=3\nB=0.500000\n-EndConfItem\n";

// An owner with one item of every class, as settings objects hold them.
struct AllKinds {
    ConfItemSTR_cls text;
    ConfItemINT_cls integer;
    ConfItemINTARRAY_cls integers;
    ConfItemUINT_cls unsignedInt;
    ConfItemFLOAT_cls real;
    ConfItemFLOATARRAY_cls reals;
    ConfItemDOUBLE_cls precise;
    ConfItemDOUBLEARRAY_cls precises;
    ConfItemBOOL_cls flag;
    ConfItemBOOLARRAY_cls flags;
    ConfItemGroup group{"AllKinds", true};
    // The two sets differ for every item, so a read or copy that misses one shows up. KInts may go
    // from one number to three because an int array takes its count from the line. KFloats and
    // KBools need equal counts in both sets, since those arrays keep the count of their default.
    // 4000000000 lies above the signed 32-bit limit of 2147483647.
    explicit AllKinds(bool alternative = false) {
        group.Add(text, "KText=", alternative ? "two\nlines" : "plain");
        group.Add(integer, "KInt=", alternative ? "-5" : "1");
        group.Add(integers, "KInts=", alternative ? "7 8 9" : "1");
        group.Add(unsignedInt, "KUInt=", alternative ? "4000000000" : "2");
        group.Add(real, "KFloat=", alternative ? "0.25" : "3");
        group.Add(reals, "KFloats=", alternative ? "1.5 2.5" : "4 4");
        group.Add(precise, "KDouble=", alternative ? "1e-09" : "5");
        group.Add(precises, "KDoubles=", alternative ? "0.125 8" : "6 6");
        group.Add(flag, "KBool=", alternative ? "1" : "0");
        group.Add(flags, "KBools=", alternative ? "1 0 1" : "0 0 0");
    }
};

TEST(ConfItemGroup, DemoBlockRoundTripsByteForByte) {
    Demo written;
    std::string text;
    written.group.WriteBlock(text);
    EXPECT_EQ(text, kDemoBlock);

    Demo read("0", "0");
    std::istringstream in(text);
    // getline drops the line feed, so first is exactly the header, and the stream is left at "A=3"
    // for ReadBlock.
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(read.group.ReadBlock(in, first));
    EXPECT_EQ(read.a.value, 3);
    EXPECT_EQ(read.b.value, 0.5f);
    std::string again;
    read.group.WriteBlock(again);
    EXPECT_EQ(again, kDemoBlock);
}

TEST(ConfItemGroup, WriteBlockAppendsAndEmptyNameWritesBareHeader) {
    Demo demo;
    // The name is cleared after construction and the header still changes, so it is built from the
    // name at the time of writing.
    demo.group.name.clear();
    std::string text = "before\n";
    demo.group.WriteBlock(text);
    EXPECT_EQ(text, "before\n-BeginConfItem\nA=3\nB=0.500000\n-EndConfItem\n");
    // This stream starts at the first item line, because the header is given as an argument and
    // must not be in the stream as well.
    std::istringstream in("A=9\n-EndConfItem\n");
    EXPECT_TRUE(demo.group.ReadBlock(in, "-BeginConfItem"));
    EXPECT_EQ(demo.a.value, 9);
}

TEST(ConfItemGroup, EveryKindRoundTripsThroughABlock) {
    AllKinds from(true);
    std::string text;
    from.group.WriteBlock(text);
    // The line feed inside KText is written as a backslash and an n; a real one would split the
    // item over two lines and break the block.
    EXPECT_EQ(text,
              "-BeginConfItemAllKinds\n"
              "KText=two\\nlines\n"
              "KInt=-5\n"
              "KInts=7 8 9\n"
              "KUInt=4000000000\n"
              "KFloat=0.250000\n"
              "KFloats=1.500000 2.500000\n"
              "KDouble=1e-09\n"
              "KDoubles=0.125 8\n"
              "KBool=1\n"
              "KBools=1 0 1\n"
              "-EndConfItem\n");
    AllKinds to;
    std::istringstream in(text);
    std::string first;
    std::getline(in, first);
    ASSERT_TRUE(to.group.ReadBlock(in, first));
    std::string back;
    to.group.WriteBlock(back);
    EXPECT_EQ(back, text);
    EXPECT_EQ(to.text.valueText, "two\nlines");
    EXPECT_EQ(to.unsignedInt.value, 4000000000u);
}

// Header and end lines must match exactly; the only tolerance is one trailing "\r".
TEST(ConfItemGroup, ReadBlockHeaderMatching) {
    struct Case {
        const char* header;
        bool matches;
    };
    // The name is compared in full and by case: a shorter, longer or lower-case name fails, and so
    // does a blank before or after. The bare "-BeginConfItem" belongs to a group with an empty
    // name, not to Demo.
    const Case cases[] = {
        {"-BeginConfItemDemo", true},   {"-BeginConfItemDemo\r", true}, {"-BeginConfItemDemo ", false},
        {"-BeginConfItemdemo", false},  {"-BeginConfItemDemo2", false}, {" -BeginConfItemDemo", false},
        {"-BeginConfItemDem", false},   {"-BeginConfItem", false},      {"", false},
    };
    for (const Case& c : cases) {
        Demo demo("0", "0");
        std::istringstream in("A=4\n-EndConfItem\nA=5\n");
        EXPECT_EQ(demo.group.ReadBlock(in, c.header), c.matches) << c.header;
        if (c.matches) {
            EXPECT_EQ(demo.a.value, 4) << c.header;
            std::string rest;
            std::getline(in, rest);
            EXPECT_EQ(rest, "A=5") << "reading stops after the end line";
        } else {
            EXPECT_EQ(demo.a.value, 0) << c.header;
            // Because the stream has not moved, a caller can offer the same header and stream to
            // another group.
            EXPECT_EQ(in.tellg(), 0) << "a header that does not match leaves the stream alone";
        }
    }
}

TEST(ConfItemGroup, ReadBlockWithWindowsLineEnds) {
    Demo demo("0", "0");
    std::istringstream in("A=6\r\nB=1.25\r\n-EndConfItem\r\nA=7\r\n");
    ASSERT_TRUE(demo.group.ReadBlock(in, "-BeginConfItemDemo\r"));
    EXPECT_EQ(demo.a.value, 6);
    EXPECT_EQ(demo.b.value, 1.25f);
    // The number would parse even with a "\r" behind it, so the kept text is checked too: the "\r"
    // must be gone before the value is stored.
    EXPECT_EQ(demo.b.valueText, "1.25");
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "A=7\r");
}

TEST(ConfItemGroup, ReadBlockWithoutEndLineConsumesTheRest) {
    Demo demo("0", "0");
    // An unknown key and an empty line are passed over without ending the block. A= comes twice,
    // and the later 8 replaces the 1.
    std::istringstream in("A=1\nUnknown=4\n\nB=2\nA=8");
    ASSERT_TRUE(demo.group.ReadBlock(in, "-BeginConfItemDemo"));
    EXPECT_EQ(demo.a.value, 8);  // the last line without a line feed counts too
    EXPECT_EQ(demo.b.value, 2.0f);
    EXPECT_TRUE(in.eof());
}

TEST(ConfItemGroup, SkippedTextWritesNothingAndStaysAfterReadingTheBlock) {
    ConfItemSTR_cls skipped;
    ConfItemINT_cls number;
    ConfItemGroup group("Skip", true);
    // This exact text makes the item write an empty string instead of a line, so its key never
    // reaches the block.
    group.Add(skipped, "Path=", "!!SKIP!!");
    group.Add(number, "N=", "1");
    std::string text;
    group.WriteBlock(text);
    EXPECT_EQ(text, "-BeginConfItemSkip\nN=1\n-EndConfItem\n");
    EXPECT_EQ(group.ItemsText(), "N=1\n");

    // Only the typed value is reset, so the 1 checked below proves that the line "N=1" was read.
    number.value = 0;
    std::istringstream in(text.substr(text.find('\n') + 1));
    ASSERT_TRUE(group.ReadBlock(in, "-BeginConfItemSkip"));
    EXPECT_EQ(skipped.valueText, "!!SKIP!!");
    EXPECT_EQ(number.value, 1);
}

TEST(ConfItemGroup, RegistrationWithoutDefaultsSetsOnlyKeys) {
    ConfItemSTR_cls path;
    ConfItemINT_cls number;
    // Without defaults Add leaves this 12 alone, and the line is written from the typed value.
    // That gives N=12, not the 3 offered as default, while the untouched text item writes its
    // initial NONE.
    number.value = 12;  // put there by the owner
    ConfItemGroup group("NoDefaults");
    EXPECT_FALSE(group.applyDefaults);
    group.Add(path, "ConstantPosFile=", "None");
    group.Add(number, "N=", "3");
    EXPECT_EQ(group.ItemsText(), "ConstantPosFile=NONE\nN=12\n");
}

TEST(ConfItemGroup, ItemAddedTwiceIsWrittenTwice) {
    ConfItemBOOL_cls flag;
    ConfItemGroup group("", true);
    group.Add(flag, "F=", "1");
    // Add takes a reference or a pointer and does not look for duplicates, so flag now has two
    // entries and gives two lines. A null pointer adds no entry.
    group.Add(&flag, "F=", "1");
    group.Add(nullptr, "Ignored=", "1");
    EXPECT_EQ(group.ItemsText(), "F=1\nF=1\n");
    group.Clear();
    EXPECT_EQ(group.ItemsText(), "");
}

TEST(ConfItemGroup, ReadLineOffersEveryItemAndEveryGroup) {
    ConfItemINT_cls size, xsize, other;
    ConfItemGroup first("First", true);
    first.Add(size, "Size=", "1");
    first.Add(xsize, "XSize=", "1");
    first.Add(other, "Other=", "1");
    ConfItemINT_cls twin;
    ConfItemGroup second("Second", true);
    second.Add(twin, "XSize=", "1");

    // One line can set several items of a group, and both groups take a line they share.
    EXPECT_TRUE(first.ReadLine("XSize=5"));
    EXPECT_TRUE(second.ReadLine("XSize=5"));
    EXPECT_EQ(xsize.value, 5);
    // "Size=" is found at position 1 of "XSize=5", but the value is cut at the key's length of 5,
    // counted from the start of the line. That leaves "=5", which parses as 0, so size drops from
    // 1 to 0 while xsize gets its 5.
    EXPECT_EQ(size.valueText, "=5");
    EXPECT_EQ(size.value, 0);
    EXPECT_EQ(twin.value, 5);
    EXPECT_EQ(other.value, 1);

    EXPECT_FALSE(first.ReadLine("Nothing=3"));
    EXPECT_FALSE(first.ReadLine(""));
}

TEST(ConfItemGroup, CopyValuesCopiesEveryKindWithItsTypedValue) {
    AllKinds from(true);
    // The count is 3 here, so ItemsText does not show element 12 and it has to be compared
    // directly.
    from.integers.values[12] = 99;  // beyond the count: copied too
    AllKinds to;
    to.group.CopyValues(from.group);
    EXPECT_EQ(to.group.ItemsText(), from.group.ItemsText());
    EXPECT_EQ(to.text.valueText, "two\nlines");
    EXPECT_EQ(to.integer.value, -5);
    EXPECT_EQ(to.integers.count, 3);
    EXPECT_EQ(to.integers.values[12], 99);
    EXPECT_EQ(to.unsignedInt.value, 4000000000u);
    EXPECT_EQ(to.reals.count, 2);
    EXPECT_EQ(to.precise.value, 1e-9);
    EXPECT_TRUE(to.flag.value);
    EXPECT_EQ(to.flags.count, 3);
    // The copies are by value: the source stays independent.
    to.integer.value = 1;
    EXPECT_EQ(from.integer.value, -5);
}

TEST(ConfItemGroup, CopyValuesSkipsPositionsThatDoNotMatch) {
    ConfItemINT_cls number;
    ConfItemFLOAT_cls real;
    ConfItemGroup to("To", true);
    to.Add(number, "N=", "1");
    to.Add(real, "R=", "2");

    // The key is the same "N=" on both sides, so it is the class that prevents the copy; otherwise
    // number would become 7. Position 1 has no partner in the shorter group and keeps its 2.
    ConfItemSTR_cls text;  // a different class at position 0
    ConfItemGroup shorter("From", true);
    shorter.Add(text, "N=", "7");
    to.CopyValues(shorter);
    EXPECT_EQ(number.value, 1);
    EXPECT_EQ(number.key, "N=");
    EXPECT_EQ(real.value, 2.0f);

    ConfItemGroup empty;
    to.CopyValues(empty);
    EXPECT_EQ(to.ItemsText(), "N=1\nR=2.000000\n");
    shorter.CopyValues(to);  // the longer source's extra items are ignored
    EXPECT_EQ(text.valueText, "7");
}

TEST(ConfItemGroup, KeyOfValueNamesItemsAndElements) {
    AllKinds kinds;
    // Raises the count from 2 to 3, so element 2 gets a name and element 3 is the first one beyond
    // the count.
    kinds.precises.Set("KDoubles=", "1 2 3");
    const ConfItemGroup& g = kinds.group;
    struct Case {
        const void* address;
        const char* key;
    };
    // An item is found by the address of its typed value, or of its text for a text item. Number
    // arrays add "::DIM=" and the index to the key. Other addresses inside an item, such as its
    // key or count, give an empty string, as does null.
    const Case cases[] = {
        {&kinds.text.valueText, "KText="},
        {&kinds.integer.value, "KInt="},
        {&kinds.unsignedInt.value, "KUInt="},
        {&kinds.real.value, "KFloat="},
        {&kinds.precise.value, "KDouble="},
        {&kinds.flag.value, "KBool="},
        {&kinds.integers.values[0], "KInts=::DIM=0"},
        {&kinds.reals.values[1], "KFloats=::DIM=1"},
        {&kinds.precises.values[2], "KDoubles=::DIM=2"},
        {&kinds.precises.values[3], ""},  // beyond the count
        {&kinds.flags.values[0], ""},     // flag elements are not named
        {&kinds.integer.key, ""},
        {&kinds.integers.count, ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(g.KeyOfValue(c.address), c.key) << c.key;
}

}  // namespace
