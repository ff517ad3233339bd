/*
 * Checks how lists of head and body codes, with a precision for each, turn into byte sizes,
 * configuration text and labels. The tests build a bare GrammerBase_cls or a LoaderLike, change it
 * through the Set calls or by writing its value members, then ask for sizes or send Group through
 * WriteBlock, ReadBlock or ReadLine. Written blocks are read into a newly built object that holds
 * the defaults, so edited values seen there must have come from the text. Where log lines are
 * counted, the PostRecorder is created before the loader.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "data/GrammerBase.h"
#include "tests/support/PostRecorder.h"

namespace {

// The loader's use: the grammar part first, then an item of the owner's own.
struct LoaderLike : GrammerBase_cls {
    ConfItemSTR_cls lastFile;
    explicit LoaderLike(const std::string& prefix = "DataLoad") : GrammerBase_cls(prefix) {
        Group.name = "DataLoader";
        // The base constructor has already put the grammar items into Group when this body runs,
        // so an item added here ends up behind them in the written block.
        Group.Add(lastFile, "LastOpenedFile=", "none");
    }
};

// The order of the lines matters, because the test compares the whole text. The prefix stands only
// before the grammar items; the owner's item keeps its bare key, and the block's name follows
// "-BeginConfItem" directly.
const char kDefaultLoaderBlock[] =
    "-BeginConfItemDataLoader\n"
    "DataLoadDataType=0\n"
    "DataLoadGrammerHead=0 1\n"
    "DataLoadGrammerBody=0 1 5 6 7 8\n"
    "DataLoadGrammerBaseHead=0\n"
    "DataLoadGrammerBaseBody=0\n"
    "DataLoadGrammerDirection=0\n"
    "LastOpenedFile=none\n"
    "-EndConfItem\n";

bool ReadBlockText(GrammerBase_cls& grammar, const std::string& text) {
    std::istringstream in(text);
    std::string first;
    // ReadBlock wants the begin line as a separate argument and the stream already standing behind
    // it, so that line is taken off first.
    std::getline(in, first);
    return grammar.Group.ReadBlock(in, first);
}

// Sizes are in bytes. headValues counts single numbers, not codes: the head {3, 4} has two codes
// but 13 values.
struct SizeCase {
    const char* name;
    std::vector<int> head;
    std::vector<int> body;
    unsigned headPrecision;
    unsigned bodyPrecision;
    int headSize;
    int recordSize;
    int headValues;
};

}  // namespace

TEST(GrammerBase, HeaderAndRecordSizesPerPrecision) {
    const std::vector<int> defaultHead{0, 1};
    const std::vector<int> defaultBody{0, 1, 5, 6, 7, 8};
    // A record is the sum of values that follow the precision and parts of fixed width. The
    // default body has 8 scaled values and 8 fixed bytes: 8 * 4 + 8 = 40 as float, 8 * 8 + 8 = 72
    // as double, 8 * 2 + 8 = 24 as half. The connection codes have 8 scaled values and 4 fixed
    // bytes, giving 20 as half and 68 as double. The count in the head, the colours and the long
    // id keep their width at every precision.
    const SizeCase cases[] = {
        {"default float", defaultHead, defaultBody, 0, 0, 8, 40, 2},
        {"default double", defaultHead, defaultBody, 1, 1, 12, 72, 2},
        {"default half", defaultHead, defaultBody, 2, 2, 6, 24, 2},
        {"dummy head float", {2}, {}, 0, 0, 4, 0, 1},
        {"dummy head double", {2}, {}, 1, 0, 8, 0, 1},
        {"dummy head half", {2}, {}, 2, 0, 2, 0, 1},
        {"count head float", {1}, {}, 0, 0, 4, 0, 1},
        {"count head double", {1}, {}, 1, 0, 4, 0, 1},
        {"count head half", {1}, {}, 2, 0, 4, 0, 1},
        {"time and dummy double", {0, 2}, {}, 1, 0, 16, 0, 2},
        {"wide dummies float", {3, 4}, {3, 4}, 0, 0, 52, 52, 13},
        {"wide dummies double", {3, 4}, {3, 4}, 1, 1, 104, 104, 13},
        {"wide dummies half", {3, 4}, {3, 4}, 2, 2, 26, 26, 13},
        {"empty", {}, {}, 0, 0, 0, 0, 0},
        {"colours float", {}, {9, 10}, 0, 0, 0, 7, 0},
        {"colours double", {}, {9, 10}, 0, 1, 0, 7, 0},
        {"colours half", {}, {9, 10}, 0, 2, 0, 7, 0},
        {"long id float", {}, {22}, 0, 0, 0, 8, 0},
        {"long id double", {}, {22}, 0, 1, 0, 8, 0},
        {"long id half", {}, {22}, 0, 2, 0, 8, 0},
        {"components double", {}, {16, 17, 18, 19, 20, 21}, 0, 1, 0, 48, 0},
        {"connection codes half", {}, {11, 12, 13, 14, 15}, 0, 2, 0, 20, 0},
        {"connection codes double", {}, {11, 12, 13, 14, 15}, 0, 1, 0, 68, 0},
        {"unknown codes take nothing", {-1, 5, 99}, {-1, 23, 1000}, 0, 0, 0, 0, 0},
        // A hand-edited precision outside the list sizes like float, as the readers read it.
        {"unknown precision", defaultHead, defaultBody, 7, 9, 8, 40, 2},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GrammerBase_cls grammar("T");
        grammar.SetHeadCodes(c.head);
        grammar.SetBodyCodes(c.body);
        grammar.HeadPrecision.value = c.headPrecision;
        grammar.BodyPrecision.value = c.bodyPrecision;
        EXPECT_EQ(grammar.HeadSize(), c.headSize);
        EXPECT_EQ(grammar.BodyRecordSize(), c.recordSize);
        EXPECT_EQ(grammar.HeadValueCount(), c.headValues);
    }
}

TEST(GrammerBase, DefaultBlockIsTheGrammarThenTheOwnersItems) {
    LoaderLike loader;
    std::string text;
    loader.Group.WriteBlock(text);
    EXPECT_EQ(text, kDefaultLoaderBlock);
    EXPECT_EQ(loader.HeadCodeList(), (std::vector<int>{0, 1}));
    EXPECT_EQ(loader.BodyCodeList(), (std::vector<int>{0, 1, 5, 6, 7, 8}));
    EXPECT_EQ(loader.HeadSize(), 8);
    EXPECT_EQ(loader.BodyRecordSize(), 40);
    EXPECT_EQ(loader.DataType.value, DATA_FORMAT_SIMPLE_BINARY);
}

TEST(GrammerBase, BlockRoundTripsWithEditedValues) {
    for (const char* prefix : {"DataLoad", "DataExport"}) {
        SCOPED_TRACE(prefix);
        LoaderLike written(prefix);
        written.DataType.value = DATA_FORMAT_SIMPLE_ASCII;
        // Codes out of numeric order show that the lists keep the order given, which is also the
        // order of the fields in the file.
        written.SetHeadCodes({4, 0, 3, 1});
        written.SetBodyCodes({16, 17, 18, 22, 10, 2, 8});
        written.HeadPrecision.value = GRAMMAR_PRECISION_HALF;
        written.BodyPrecision.value = GRAMMAR_PRECISION_DOUBLE;
        written.Direction.value = GRAMMAR_DIRECTION_VERTICAL;
        std::string text;
        written.Group.WriteBlock(text);
        EXPECT_NE(text.find(std::string(prefix) + "GrammerBody=16 17 18 22 10 2 8\n"), std::string::npos);

        LoaderLike read(prefix);
        ASSERT_TRUE(ReadBlockText(read, text));
        EXPECT_EQ(read.DataType.value, DATA_FORMAT_SIMPLE_ASCII);
        EXPECT_EQ(read.HeadCodeList(), (std::vector<int>{4, 0, 3, 1}));
        EXPECT_EQ(read.BodyCodeList(), (std::vector<int>{16, 17, 18, 22, 10, 2, 8}));
        EXPECT_EQ(read.HeadPrecision.value, GRAMMAR_PRECISION_HALF);
        EXPECT_EQ(read.BodyPrecision.value, GRAMMAR_PRECISION_DOUBLE);
        EXPECT_EQ(read.Direction.value, GRAMMAR_DIRECTION_VERTICAL);
        // The terms follow the code order 4, 0, 3, 1 at half precision: ten values of 2 bytes, one
        // of 2, three of 2, and the count, which stays at 4 bytes.
        EXPECT_EQ(read.HeadSize(), 20 + 2 + 6 + 4);
        // Again in code order, now at double precision: three components of 8 bytes, the long id
        // with a fixed 8, a colour with a fixed 4, then two values of 8.
        EXPECT_EQ(read.BodyRecordSize(), 3 * 8 + 8 + 4 + 8 + 8);
        std::string again;
        read.Group.WriteBlock(again);
        EXPECT_EQ(again, text);

        // The working copy the loader takes is a value copy by the group.
        LoaderLike copy(prefix);
        // The target is the object the call is made on and the source is the argument; swapping
        // them would overwrite the values just read with defaults.
        copy.Group.CopyValues(read.Group);
        EXPECT_EQ(copy.BodyCodeList(), read.BodyCodeList());
        EXPECT_EQ(copy.HeadSize(), read.HeadSize());
    }
}

TEST(GrammerBase, EmptyCodeListsRoundTrip) {
    LoaderLike written;
    written.SetHeadCodes({});
    written.SetBodyCodes({});
    std::string text;
    written.Group.WriteBlock(text);
    // An empty list still writes its key. Without that line a reader would keep its default codes,
    // 0 1 for the head, instead of ending with none.
    EXPECT_NE(text.find("DataLoadGrammerHead=\n"), std::string::npos);

    LoaderLike read;
    ASSERT_TRUE(ReadBlockText(read, text));
    EXPECT_TRUE(read.HeadCodeList().empty());
    EXPECT_TRUE(read.BodyCodeList().empty());
    EXPECT_EQ(read.HeadSize(), 0);
    EXPECT_EQ(read.HeadValueCount(), 0);
}

TEST(GrammerBase, CodeListsLongerThanSixteenAreCutWithALogLine) {
    const std::vector<int> twenty{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20, 21, 22, 2, 2};
    // Codes are kept from the front, so the cut drops the last four entries: 21, 22, 2 and 2.
    const std::vector<int> firstSixteen(twenty.begin(), twenty.begin() + 16);
    {
        tv3test::PostRecorder log;
        LoaderLike loader;
        loader.SetBodyCodes(twenty);
        EXPECT_EQ(loader.BodyCodeList(), firstSixteen);
        ASSERT_EQ(log.LogLines().size(), 1u);
        EXPECT_NE(log.LogLines()[0].find("DataLoadGrammerBody="), std::string::npos);
    }
    {
        // A hand-edited configuration line.
        tv3test::PostRecorder log;
        LoaderLike loader;
        std::string line = "DataLoadGrammerHead=";
        for (int i = 0; i < 18; ++i) line += i ? " 2" : "2";
        EXPECT_TRUE(loader.Group.ReadLine(line));
        EXPECT_EQ(loader.HeadCodeList(), std::vector<int>(16, 2));
        EXPECT_EQ(loader.HeadSize(), 16 * 4);
        ASSERT_EQ(log.LogLines().size(), 1u);
        EXPECT_NE(log.LogLines()[0].find("DataLoadGrammerHead="), std::string::npos);
    }
    {
        tv3test::PostRecorder log;
        LoaderLike loader;
        // Exactly sixteen codes is the largest list that fits, so neither the setter nor the line
        // reader may log. Filling the body to its limit must also leave the full head list as it
        // was.
        loader.SetHeadCodes(firstSixteen);
        std::string line = "DataLoadGrammerBody=";
        for (int i = 0; i < 16; ++i) line += i ? " 5" : "5";
        loader.Group.ReadLine(line);
        EXPECT_EQ(loader.HeadCodeList(), firstSixteen);
        EXPECT_EQ(loader.BodyCodeList(), std::vector<int>(16, 5));
        EXPECT_TRUE(log.LogLines().empty());
    }
}

TEST(GrammerBase, CodeQueries) {
    LoaderLike loader;
    EXPECT_TRUE(loader.HeadHasCode(GRAMMAR_HEAD_TIME));
    EXPECT_FALSE(loader.HeadHasCode(GRAMMAR_HEAD_DUMMY));
    EXPECT_TRUE(loader.BodyHasCode(GRAMMAR_ITEM_ID));
    EXPECT_FALSE(loader.BodyHasCode(GRAMMAR_ITEM_LONG_ID));
    // Only the counted codes are searched, not stale entries behind the count.
    loader.SetBodyCodes({0, 22});
    loader.SetBodyCodes({0});
    EXPECT_FALSE(loader.BodyHasCode(GRAMMAR_ITEM_LONG_ID));
}

TEST(GrammerBase, LabelsForListsAndOutOfRangeValues) {
    EXPECT_STREQ(DataFormatLabel(DATA_FORMAT_MAYA_PDC), "Maya PDC");
    // Values outside a list give an empty string and not a null pointer, so callers can print the
    // result directly. The body codes are tried on both sides of their range, at -1 and at 23, one
    // past the last code 22.
    EXPECT_STREQ(DataFormatLabel(5), "");
    EXPECT_STREQ(GrammarItemLabel(GRAMMAR_ITEM_POSITION), "x y z");
    EXPECT_STREQ(GrammarItemLabel(GRAMMAR_ITEM_LONG_ID), "Long ID");
    EXPECT_STREQ(GrammarItemLabel(-1), "");
    EXPECT_STREQ(GrammarItemLabel(23), "");
    EXPECT_STREQ(GrammarHeadLabel(GRAMMAR_HEAD_DUMMY10), "Dummy*10");
    EXPECT_STREQ(GrammarHeadLabel(5), "");
    EXPECT_STREQ(GrammarPrecisionLabel(GRAMMAR_PRECISION_HALF), "Half Float Base");
    EXPECT_STREQ(GrammarDirectionLabel(GRAMMAR_DIRECTION_VERTICAL), "Vertical(aaabbbccc...)");
}
