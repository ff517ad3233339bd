/*
 * Checks the reader of text snapshots in its two passes: the header pass finds the time and the
 * particle count, and the body pass fills a snapshot allocated for that count. Both take the same
 * AsciiLayout, whose codes say what the header lines and the body's columns or, when vertical, its
 * blocks of lines hold. Many tests write a small file into a temporary directory, run both passes
 * through ReadSnapshot and compare the arrays; the number test calls ParseText on memory instead.
 * Later tests cover a stated count above the lines, unreadable and damaged files, a decimal-comma
 * locale and a million rows.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Random15.h"
#include "data/DataLoader.h"
#include "data/GrammerBase.h"
#include "data/ParticleArrays.h"
#include "data/SnapData.h"
#include "data/ThreadAsciiReader.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TestSupport.h"

namespace {

const std::vector<int> kDefaultHead = {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER};
// Ten columns: position (3), velocity (3), radius, identifier, type and value1.
const std::vector<int> kDefaultBody = {0, 1, 5, 6, 7, 8};

AsciiLayout Layout(std::vector<int> head, std::vector<int> body, bool vertical = false) {
    AsciiLayout layout;
    layout.HeadCodes = std::move(head);
    layout.BodyCodes = std::move(body);
    layout.Vertical = vertical;
    return layout;
}

bool WriteGz(const std::string& path, const std::string& bytes) {
    gzFile file = gzopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = bytes.empty() ||
                    gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                        static_cast<int>(bytes.size());
    // gzclose writes out what zlib still buffers, so its result counts as well. It stands first in
    // the condition so that the file is closed even after a failed write.
    return gzclose(file) == Z_OK && ok;
}

// Header pass, then a snapshot allocated for its count and filled by the body pass, as
// the reader thread does it.
struct ReadResult {
    AsciiHeaderInfo header;
    std::unique_ptr<SnapData_cls> snapshot;
    bool bodyOk = false;
};

// The two passes have to agree on path and layout, since the body pass fills arrays sized by the
// header pass. A limit of 0 means no cap. The identifier and interpolation settings go in before
// Allocate.
ReadResult ReadSnapshot(const std::string& path, const AsciiLayout& layout,
                        std::uint32_t limit = 0, bool longIds = false) {
    ReadResult result;
    result.header = ReadAsciiHeader(path, layout, limit);
    result.snapshot = std::make_unique<SnapData_cls>();
    result.snapshot->HasLongId = longIds ? 1 : 0;
    result.snapshot->Kind = SNAP_INTERPOLATION_LINEAR;
    // EXPECT and not ASSERT: a fatal assertion returns without a value and so compiles only in a
    // void function.
    EXPECT_TRUE(result.snapshot->Allocate(result.header.Count));
    result.snapshot->CountInFile = result.header.CountInFile;
    result.bodyOk = ThreadAsciiReader_cls::ReadFile(path, layout, *result.snapshot);
    return result;
}

// A copy in a vector, so that EXPECT_EQ compares element by element and prints the values instead
// of comparing pointers.
std::vector<float> Floats(const float* array, std::size_t n) { return {array, array + n}; }

// ---------------------------------------------------------------------------------------

struct HeaderCase {
    const char* name;
    std::vector<int> head;
    std::vector<int> body;
    bool vertical;
    std::string text;
    std::uint32_t limit;
    // The file's particles before the cap; count is what is left after it. With five rows and a
    // limit of 2 they are 5 and 2.
    std::int64_t countInFile;
    std::int64_t count;
    double time;
};

TEST(AsciiReaderHeader, CountsFromNumberAndLines) {
    // The stated number and the lines bound each other: 5 stated over three short lines gives 3, 2
    // stated gives 2, a negative one 0. Vertical counts are lines divided by blocks: 10 lines of
    // codes 0 and 5 make 5 particles, and code 3, a triple dummy, takes three blocks, so 8 lines
    // over 3 + 1 blocks make 2. Three lines over two blocks round down to 1.
    const std::vector<HeaderCase> cases = {
        {"default grammar", kDefaultHead, kDefaultBody, false,
         "1.5\n3\n1 2 3 4 5 6 7 8 9 10\n1 2 3 4 5 6 7 8 9 10\n1 2 3 4 5 6 7 8 9 10\n", 0, 3, 3, 1.5},
        {"number above the lines", kDefaultHead, kDefaultBody, false, "2\n5\na\nb\nc\n", 0, 3, 3, 2.0},
        {"number below the lines", kDefaultHead, kDefaultBody, false, "2\n2\na\nb\nc\n", 0, 2, 2, 2.0},
        {"negative number", kDefaultHead, kDefaultBody, false, "2\n-4\na\nb\nc\n", 0, 0, 0, 2.0},
        {"no number: body lines", {GRAMMAR_HEAD_TIME}, kDefaultBody, false, "7\na\nb\nc\n", 0, 3, 3, 7.0},
        {"unterminated last line counts", {GRAMMAR_HEAD_TIME}, kDefaultBody, false, "7\na\nb\nc", 0, 3, 3, 7.0},
        {"CRLF lines", kDefaultHead, kDefaultBody, false, "0.25\r\n2\r\na\r\nb\r\n", 0, 2, 2, 0.25},
        {"dummies in the head", {GRAMMAR_HEAD_DUMMY3, GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_DUMMY},
         kDefaultBody, false, "x\nx\nx\n9\nx\na\nb\n", 0, 2, 2, 9.0},
        {"vertical 0 5 of 10 lines", kDefaultHead, {0, 5}, true,
         "0\n5\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n1\n2\n3\n4\n5\n", 0, 5, 5, 0.0},
        {"vertical divided by blocks, not codes", {GRAMMAR_HEAD_TIME}, {3, 5}, true,
         "0\n1\n2\n1\n2\n1\n2\n1\n2\n", 0, 2, 2, 0.0},
        {"vertical rounded down", {GRAMMAR_HEAD_TIME}, {0, 5}, true, "0\na\nb\nc\n", 0, 1, 1, 0.0},
        {"cap below the count", kDefaultHead, kDefaultBody, false, "1\n5\na\nb\nc\nd\ne\n", 2, 5, 2, 1.0},
        {"cap above the count", kDefaultHead, kDefaultBody, false, "1\n2\na\nb\n", 9, 2, 2, 1.0},
        {"empty file", kDefaultHead, kDefaultBody, false, "", 0, 0, 0, 0.0},
        {"file ends in the header", kDefaultHead, kDefaultBody, false, "3.5\n", 0, 0, 0, 3.5},
        {"a long header line is one line", {GRAMMAR_HEAD_DUMMY, GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER},
         kDefaultBody, false, std::string(1000, '7') + "\n2\n1\na\n", 0, 1, 1, 2.0},
    };
    tv3test::TempDir dir;
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("header.txt");
        ASSERT_TRUE(tv3test::WriteAll(path, c.text));
        const AsciiHeaderInfo info = ReadAsciiHeader(path, Layout(c.head, c.body, c.vertical), c.limit);
        EXPECT_TRUE(info.Opened);
        EXPECT_EQ(info.CountInFile, c.countInFile);
        EXPECT_EQ(info.Count, c.count);
        EXPECT_DOUBLE_EQ(info.Time, c.time);
    }
}

TEST(AsciiReaderHeader, GzipAndMissingFiles) {
    tv3test::TempDir dir;
    const std::string text = "4.5\n5\n1\n2\n3\n";
    ASSERT_TRUE(WriteGz(dir.File("snap.txt.gz"), text));
    const AsciiHeaderInfo gz = ReadAsciiHeader(dir.File("snap.txt.gz"), Layout(kDefaultHead, kDefaultBody), 0);
    EXPECT_TRUE(gz.Opened);
    EXPECT_TRUE(gz.HasTime);
    EXPECT_DOUBLE_EQ(gz.Time, 4.5);
    EXPECT_EQ(gz.CountInFile, 3);

    // Recording starts here, after the good file, and expects exactly one line for the missing
    // one.
    tv3test::PostRecorder log;
    const AsciiHeaderInfo missing = ReadAsciiHeader(dir.File("none.txt"), Layout(kDefaultHead, kDefaultBody), 0);
    EXPECT_FALSE(missing.Opened);
    EXPECT_EQ(missing.Count, 0);
    ASSERT_EQ(log.LogLines().size(), 1u);
    EXPECT_NE(log.LogLines()[0].find("Load Header Ascii Error"), std::string::npos);

    // Bytes that are not gzip behind a ".gz" name: a damaged stream is an error, not a
    // count taken from half a file.
    ASSERT_TRUE(tv3test::WriteAll(dir.File("bad.gz"), std::string("\x1f\x8b\x08\x00garbage", 11)));
    const AsciiHeaderInfo bad = ReadAsciiHeader(dir.File("bad.gz"), Layout(kDefaultHead, kDefaultBody), 0);
    EXPECT_EQ(bad.Count, 0);
}

TEST(AsciiReaderHeader, NoTimeItem) {
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("a.txt"), "2\n1\n2\n"));
    const AsciiHeaderInfo info = ReadAsciiHeader(dir.File("a.txt"), Layout({GRAMMAR_HEAD_NUMBER}, {5}), 0);
    EXPECT_FALSE(info.HasTime);
    EXPECT_EQ(info.Count, 2);
    // A file that ends before its time line has no time either (the slot keeps its own).
    ASSERT_TRUE(tv3test::WriteAll(dir.File("empty.txt"), ""));
    const AsciiHeaderInfo empty = ReadAsciiHeader(dir.File("empty.txt"), Layout(kDefaultHead, {5}), 0);
    EXPECT_TRUE(empty.Opened);
    EXPECT_FALSE(empty.HasTime);
    EXPECT_EQ(empty.Count, 0);
}

TEST(AsciiReaderHeader, LayoutOfTheLoaderWorkingCopy) {
    LoaderWorkingSettings working;
    working.HeadCodes.count = 2;
    working.HeadCodes.values[0] = GRAMMAR_HEAD_TIME;
    working.HeadCodes.values[1] = GRAMMAR_HEAD_NUMBER;
    working.BodyCodes.count = 3;
    working.BodyCodes.values[0] = 0;
    working.BodyCodes.values[1] = 5;
    working.BodyCodes.values[2] = 1LL << 40;  // no code at all
    working.Direction.value = GRAMMAR_DIRECTION_VERTICAL;
    // The working copy can hold a code as large as 2^40, the layout only an int. Cutting 2^40 down
    // to 32 bits would leave 0, the position code, so this value turns into -1 instead. That code
    // takes no block either, which leaves 2 for the count below.
    const AsciiLayout layout = GrammarLayoutOf(working);
    EXPECT_EQ(layout.HeadCodes, kDefaultHead);
    EXPECT_EQ(layout.BodyCodes, (std::vector<int>{0, 5, -1}));
    EXPECT_TRUE(layout.Vertical);
    EXPECT_EQ(AsciiVerticalBlockCount(layout.BodyCodes), 2);
}

// ---------------------------------------------------------------------------------------

TEST(AsciiReaderBody, DefaultGrammarValuesAsWritten) {
    tv3test::TempDir dir;
    const std::string path = dir.File("snap.txt");
    ASSERT_TRUE(tv3test::WriteAll(path,
                                  "12.5\n3\n"
                                  "1 2 3 0.1 0.2 0.3 0.5 10 1 7.5\n"
                                  "-1e2 +4 5.25 0 0 0 2 11 9 -3\n"
                                  "\t7  8\t9 1 1 1 0.75 -12 -2 1e-3\r\n"));
    // The three rows vary the writing: an exponent and a plus sign, then tabs, double blanks, and
    // a carriage return that must not spoil the last number, 1e-3.
    const ReadResult r = ReadSnapshot(path, Layout(kDefaultHead, kDefaultBody));
    ASSERT_TRUE(r.bodyOk);
    EXPECT_DOUBLE_EQ(r.header.Time, 12.5);
    ASSERT_EQ(r.snapshot->Count, 3);
    const SnapData_cls& s = *r.snapshot;
    EXPECT_EQ(Floats(s.Positions.get(), 9), (std::vector<float>{1, 2, 3, -100, 4, 5.25f, 7, 8, 9}));
    EXPECT_EQ(Floats(s.Velocities.get(), 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(Floats(s.Radius.get(), 3), (std::vector<float>{0.5f, 2, 0.75f}));
    EXPECT_EQ(Floats(s.Value1.get(), 3), (std::vector<float>{7.5f, -3, 1e-3f}));
    EXPECT_EQ(s.Ids[0], 10);
    EXPECT_EQ(s.Ids[1], 11);
    EXPECT_EQ(s.Ids[2], -12);
    // Types clamp to 0..3: 9 gives 3, -2 gives 0.
    EXPECT_EQ(s.Types[0], 1);
    EXPECT_EQ(s.Types[1], 3);
    EXPECT_EQ(s.Types[2], 0);
}

TEST(AsciiReaderBody, ShortOrBadLineKeepsDefaultsNotThePreviousLine) {
    tv3test::TempDir dir;
    const std::string path = dir.File("snap.txt");
    ASSERT_TRUE(tv3test::WriteAll(path,
                                  "0\n4\n"
                                  "1 1 1 2 5 2 10 20 30 40\n"
                                  "3 3 3\n"
                                  "4 4 4 0.5 abc 3 1 1 1 1\n"
                                  "5 5 5 0.5 6x 3 1 1 1 1\n"));
    // Position, radius, value1, type and four colour values make ten columns. The first row fills
    // them all, so that anything carried over would show. The second ends after the position. In
    // the third "abc" can't be read as value1 and ends the line, so the 3 1 1 1 1 after it isn't
    // taken for type and colours.
    const ReadResult r = ReadSnapshot(path, Layout(kDefaultHead, {0, 5, 8, 7, 10}));
    ASSERT_EQ(r.snapshot->Count, 4);
    const SnapData_cls& s = *r.snapshot;
    EXPECT_EQ(s.Types[0], 2);
    EXPECT_EQ((std::vector<int>{s.Colors[0], s.Colors[1], s.Colors[2], s.Colors[3]}),
              (std::vector<int>{10, 20, 30, 40}));
    for (int p = 1; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(s.Types[p], 0);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(s.Colors[4 * p + c], 255);
    }
    EXPECT_EQ(s.Value1[0], 5.0f);
    EXPECT_EQ(s.Value1[1], 0.0f);
    EXPECT_EQ(s.Value1[2], 0.0f);
    EXPECT_EQ(s.Positions[3], 3.0f);
    // No radius in row two leaves the default of 1; row three's 0.5 was read before the bad word
    // and stays.
    EXPECT_EQ(s.Radius[1], 1.0f);
    EXPECT_EQ(s.Radius[2], 0.5f);
    // A number glued to other characters gives its value and ends the line.
    EXPECT_EQ(s.Value1[3], 6.0f);
}

TEST(AsciiReaderBody, ParticlesALineDoesNotDescribeGetTheReaderDefaults) {
    // The same defaults as the binary reader: identifiers equal to the index.
    tv3test::TempDir dir;
    const std::string path = dir.File("ids.txt");
    ASSERT_TRUE(tv3test::WriteAll(path, "0\n3\n1 1 1 7 70\n2 2 2\n3 3 3 9\n"));
    // Codes 6 and 22 are the 32-bit and the 64-bit identifier. Row two has neither and gets its
    // index 1 in both arrays. Row three has only the first: 9 is taken, and the long one falls
    // back to index 2.
    const ReadResult r = ReadSnapshot(path, Layout(kDefaultHead, {0, 6, 22}), 0, true);
    ASSERT_EQ(r.snapshot->Count, 3);
    const SnapData_cls& s = *r.snapshot;
    EXPECT_EQ((std::vector<std::int32_t>(s.Ids.get(), s.Ids.get() + 3)), (std::vector<std::int32_t>{7, 1, 9}));
    EXPECT_EQ((std::vector<std::int64_t>(s.LongIds.get(), s.LongIds.get() + 3)), (std::vector<std::int64_t>{70, 1, 2}));
}

TEST(AsciiReaderBody, ColoursCoordinatesAndLongIds) {
    tv3test::TempDir dir;
    const std::string path = dir.File("snap.txt");
    // value1 and RGB (alpha stays 255, values keep their low eight bits), separate
    // coordinates and velocity components, a long identifier.
    ASSERT_TRUE(tv3test::WriteAll(path,
                                  "0\n2\n"
                                  "0.5 300 2 3 -1 -2 -3 4 5 6 9000000000\n"
                                  "1.5 -1 0 255 1 2 3 0 0 0 -9000000000\n"));
    // Eleven columns: value1, three colours, x, y, z, three velocity components and the long
    // identifier. 300 is 256 + 44 and is stored as 44, -1 as 255. The identifiers of nine thousand
    // million don't fit 32 bits, so a narrower step on the way would change them.
    const ReadResult r = ReadSnapshot(path, Layout(kDefaultHead, {8, 9, 16, 17, 18, 19, 20, 21, 22}),
                                      0, true);
    ASSERT_EQ(r.snapshot->Count, 2);
    const SnapData_cls& s = *r.snapshot;
    EXPECT_EQ(Floats(s.Value1.get(), 2), (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ((std::vector<int>(s.Colors.get(), s.Colors.get() + 8)),
              (std::vector<int>{44, 2, 3, 255, 255, 0, 255, 255}));
    EXPECT_EQ(Floats(s.Positions.get(), 6), (std::vector<float>{-1, -2, -3, 1, 2, 3}));
    EXPECT_EQ(Floats(s.Velocities.get(), 3), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(s.LongIds[0], 9000000000LL);
    EXPECT_EQ(s.LongIds[1], -9000000000LL);
}

TEST(AsciiReaderBody, VerticalBlocksAndCap) {
    tv3test::TempDir dir;
    {
        // Body "0 5" over 10 lines: 5 particles.
        const std::string path = dir.File("v.txt");
        ASSERT_TRUE(tv3test::WriteAll(path, "0\n5\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n"
                                            "0.1\n0.2\n0.3\n0.4\n0.5\n"));
        const ReadResult r = ReadSnapshot(path, Layout(kDefaultHead, {0, 5}, true));
        ASSERT_EQ(r.snapshot->Count, 5);
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(r.snapshot->Positions[3 * p + 2], static_cast<float>(p + 1));
            // The same text goes through strtof, so the comparison can be exact.
            EXPECT_EQ(r.snapshot->Radius[p], std::strtof(("0." + std::to_string(p + 1)).c_str(), nullptr));
        }
    }
    {
        // Cap 2 on 4 particles: each block skips its two remaining lines.
        const std::string path = dir.File("cap.txt");
        ASSERT_TRUE(tv3test::WriteAll(path, "0\n1\n2\n3\n4\n10\n20\n30\n40\n"));
        // Eight lines over two blocks make 4 particles, cut to 2. The first block reads 1 and 2
        // and passes over 3 and 4; without that the second block would start at 3 instead of 10.
        const ReadResult r = ReadSnapshot(path, Layout({GRAMMAR_HEAD_TIME}, {5, 8}, true), 2);
        EXPECT_EQ(r.header.CountInFile, 4);
        ASSERT_EQ(r.snapshot->Count, 2);
        EXPECT_EQ(Floats(r.snapshot->Radius.get(), 2), (std::vector<float>{1, 2}));
        EXPECT_EQ(Floats(r.snapshot->Value1.get(), 2), (std::vector<float>{10, 20}));
    }
    {
        // A triple dummy takes three blocks; types clamp in vertical blocks too.
        const std::string path = dir.File("dummy.txt");
        ASSERT_TRUE(tv3test::WriteAll(path, "0\nx\nx\nx\nx\nx\nx\n7\n-5\n"));
        // Six lines of x fill the dummy's three blocks of two, which leaves 7 and -5 for the type:
        // 7 clamps to 3 and -5 to 0.
        const ReadResult r = ReadSnapshot(path, Layout({GRAMMAR_HEAD_TIME}, {3, 7}, true));
        ASSERT_EQ(r.snapshot->Count, 2);
        EXPECT_EQ(r.snapshot->Types[0], 3);
        EXPECT_EQ(r.snapshot->Types[1], 0);
    }
}

// A later block writing an element an earlier block wrote wins, as in file order.
TEST(AsciiReaderBody, VerticalLaterBlockWins) {
    constexpr int kCount = 3000;
    std::string text = "0\n";
    for (int p = 0; p < kCount; ++p) text += std::to_string(p) + " 1 2\n";
    for (int p = 0; p < kCount; ++p) text += std::to_string(-p) + "\n";
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("v.txt"), text));
    // Code 0 writes x, y and z, and then code 16 writes x again. With 6000 lines over two blocks
    // there are 3000 particles; x has to end as -p while z keeps the 2 of the first block.
    const ReadResult r = ReadSnapshot(dir.File("v.txt"), Layout({GRAMMAR_HEAD_TIME}, {0, 16}, true));
    ASSERT_EQ(r.snapshot->Count, kCount);
    for (int p = 0; p < kCount; ++p) {
        ASSERT_EQ(r.snapshot->Positions[3 * p], static_cast<float>(-p)) << p;
        ASSERT_EQ(r.snapshot->Positions[3 * p + 2], 2.0f) << p;
    }
}

TEST(AsciiReaderBody, GzipEqualsPlain) {
    tv3test::TempDir dir;
    std::string text = "3.25\n200\n";
    Random15 random(7);
    for (int p = 0; p < 200; ++p) {
        // These seven numbers are position, velocity and radius; identifier, type and value1
        // follow, in the order of the default body.
        for (int v = 0; v < 7; ++v) text += std::to_string(random.Next() / 97.0 - 150) + " ";
        text += std::to_string(p) + " " + std::to_string(random.Next() % 5) + " " +
                std::to_string(random.Next() * 1e-3) + "\n";
    }
    ASSERT_TRUE(tv3test::WriteAll(dir.File("snap.txt"), text));
    ASSERT_TRUE(WriteGz(dir.File("snap.txt.gz"), text));
    const ReadResult plain = ReadSnapshot(dir.File("snap.txt"), Layout(kDefaultHead, kDefaultBody));
    const ReadResult gz = ReadSnapshot(dir.File("snap.txt.gz"), Layout(kDefaultHead, kDefaultBody));
    ASSERT_EQ(plain.snapshot->Count, 200);
    ASSERT_EQ(gz.snapshot->Count, 200);
    EXPECT_EQ(gz.header.Time, plain.header.Time);
    const SnapData_cls& a = *plain.snapshot;
    const SnapData_cls& b = *gz.snapshot;
    EXPECT_EQ(0, std::memcmp(a.Positions.get(), b.Positions.get(), 600 * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(a.Velocities.get(), b.Velocities.get(), 600 * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(a.Radius.get(), b.Radius.get(), 200 * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(a.Value1.get(), b.Value1.get(), 200 * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(a.Ids.get(), b.Ids.get(), 200 * sizeof(std::int32_t)));
    EXPECT_EQ(0, std::memcmp(a.Types.get(), b.Types.get(), 200));
    EXPECT_EQ(a.Ids[199], 199);
}

// A "Number" above the lines that the body's bytes could still hold is taken by the header
// pass without counting lines; the body pass then keeps what the lines hold: the snapshot
// an exact count gives, bit for bit. The arrays come unfilled, as a load allocates them,
// and end defined everywhere (the interpolation's arrays zero).
TEST(AsciiReaderBody, StatedCountAboveTheLinesGivesWhatTheLinesHold) {
    struct Case {
        const char* name;
        std::vector<int> body;
        bool vertical;
        std::string lines;
        std::int64_t held;
    };
    const std::vector<Case> cases = {
        {"rows", kDefaultBody, false, "1 2 3 4 5 6 7 8 9 10\n-1 -2 -3 -4 -5 -6 -7 -8 9 11\n0.5 0.5\n", 3},
        {"unterminated last row", kDefaultBody, false, "1 2 3 4 5 6 7 8 9 10\n4 5 6", 2},
        {"vertical blocks", {0, 5}, true, "1 1 1\n2 2 2\n0.1\n0.2\n", 2},
    };
    tv3test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AsciiLayout layout = Layout(kDefaultHead, c.body, c.vertical);
        // Two more than the lines hold, and the arrays are allocated for that larger count.
        const std::int64_t stated = c.held + 2;
        ASSERT_TRUE(tv3test::WriteAll(dir.File("exact.txt"), "0\n" + std::to_string(c.held) + "\n" + c.lines));
        ASSERT_TRUE(tv3test::WriteAll(dir.File("stated.txt"), "0\n" + std::to_string(stated) + "\n" + c.lines));
        const ReadResult exact = ReadSnapshot(dir.File("exact.txt"), layout);
        ASSERT_EQ(exact.snapshot->Count, c.held);

        const AsciiHeaderInfo header = ReadAsciiHeader(dir.File("stated.txt"), layout, 0);
        ASSERT_EQ(header.Count, stated);  // taken without counting
        SnapData_cls snap;
        snap.Kind = SNAP_INTERPOLATION_HERMITE;
        ASSERT_TRUE(snap.AllocateUnfilled(header.Count));
        snap.CountInFile = header.CountInFile;
        // The body pass finds fewer lines than stated and lowers both counts to what it read, so
        // callers must take Count from the snapshot afterwards, not from the header.
        ASSERT_TRUE(ThreadAsciiReader_cls::ReadFile(dir.File("stated.txt"), layout, snap));
        EXPECT_EQ(snap.Count, c.held);
        EXPECT_EQ(snap.CountInFile, c.held);
        // In gives null when a snapshot doesn't have the array. Where both have it, the held part
        // must match the exact read byte for byte. Where only this one has it, as can happen
        // because it was set up for Hermite and the other for linear interpolation, a derived
        // array must be zero over all stated slots, those past the held ones included.
        ForEachParticleArray([&](const auto& array) {
            const auto* got = array.In(snap);
            if (got == nullptr) return;
            const auto* expected = array.In(*exact.snapshot);
            const std::size_t held = static_cast<std::size_t>(c.held * array.Components);
            if (expected != nullptr) {
                EXPECT_EQ(std::memcmp(got, expected, held * sizeof(*got)), 0) << array.Name;
            } else if (array.Has(PARTICLE_DERIVED)) {
                const std::size_t all = static_cast<std::size_t>(stated * array.Components);
                for (std::size_t k = 0; k < all; ++k) ASSERT_EQ(got[k], 0) << array.Name << " " << k;
            }
        });
    }
}

TEST(AsciiReaderBody, UnreadableFileEmptiesTheSnapshotWithALogLine) {
    tv3test::TempDir dir;
    // Allocated for 4 first, so that the count of 0 afterwards must come from the failed read. The
    // caller gets false and one log line naming the file.
    SnapData_cls snapshot;
    ASSERT_TRUE(snapshot.Allocate(4));
    tv3test::PostRecorder log;
    EXPECT_FALSE(ThreadAsciiReader_cls::ReadFile(dir.File("gone.txt"), Layout(kDefaultHead, kDefaultBody),
                                                 snapshot));
    EXPECT_EQ(snapshot.Count, 0);
    ASSERT_EQ(log.LogLines().size(), 1u);
    EXPECT_NE(log.LogLines()[0].find("gone.txt"), std::string::npos);
}

// The parser must give what C's strtof gives for every form a "%f" scan accepts.
TEST(AsciiReaderBody, NumbersMatchTheCParser) {
    const std::vector<std::string> numbers = {
        "0", "-0", "+1.5", ".5", "5.", "1e3", "1E-3", "-2.5e+2", "3.4028235e38", "1e39", "-1e39",
        "1.17549435e-38", "1e-45", "1e-46", "1.000000059604644775390625", "0.1", "123456789.123456789",
        "0x1p3", "inf", "-Infinity", "0.30000001192092896", "16777217", "9.999999e-11"};
    // The 0 is the time line; each number then has a line of its own in the radius column.
    std::string text = "0\n";
    for (const std::string& n : numbers) text += n + "\n";
    std::vector<float> radius(numbers.size(), -1.0f);
    // Only Radius is set in the view, since the layout has no other column. The -1 filled in above
    // is in none of the rows and would show up where nothing was written.
    SnapDataView view;
    view.Radius = radius.data();
    ThreadAsciiReader_cls::ParseText(text.data(), text.size(), Layout({GRAMMAR_HEAD_TIME}, {5}), view,
                                     static_cast<std::int64_t>(numbers.size()),
                                     static_cast<std::int64_t>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(numbers[i]);
        // Compared by bytes below, which tells -0 from 0. Some rows sit at the limits of a float:
        // 16777217 is 2^24 + 1 and lies midway between two floats, 1e39 overflows to infinity and
        // 1e-46 falls to 0.
        const float expected = std::strtof(numbers[i].c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&radius[i], &expected, sizeof(float)), 0) << radius[i] << " vs " << expected;
    }
}

// Snapshot files keep a point as decimal separator whatever the user's locale.
TEST(AsciiReaderBody, PointDecimalsUnderADecimalCommaLocale) {
    // Has to be in force before the reads. Under such a locale strtof takes a comma as the decimal
    // sign and would stop at the point, giving 1 for 1.5.
    const tv3test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("a.txt"), "1.5\n2\n2.5 0x1.8p1\n0.125 1e39\n"));
    const ReadResult r = ReadSnapshot(dir.File("a.txt"), Layout(kDefaultHead, {5, 8}));
    EXPECT_DOUBLE_EQ(r.header.Time, 1.5);
    ASSERT_EQ(r.snapshot->Count, 2);
    EXPECT_EQ(Floats(r.snapshot->Radius.get(), 2), (std::vector<float>{2.5f, 0.125f}));
    // The hexadecimal 0x1.8p1 is 1.5 times 2; 1e39 is past the largest float and gives infinity.
    EXPECT_EQ(r.snapshot->Value1[0], 3.0f);
    EXPECT_TRUE(std::isinf(r.snapshot->Value1[1]));
}

// Damaged files: any bytes give no crash, counts stay within the lines.
TEST(AsciiReaderBody, MalformedFilesAreReadWithoutHarm) {
    std::string binary;
    Random15 random(3);
    for (int i = 0; i < 4000; ++i) binary.push_back(static_cast<char>(random.Next() & 0xFF));
    // Among them are a stated count beyond 64 bits, a line of 100000 digits, values out of range,
    // half-written numbers, and NUL bytes, whose text passes its length of 17 because the literal
    // alone would end at the first NUL.
    const std::vector<std::string> texts = {
        binary,
        "1\n99999999999999999999\n1 2 3\n",
        "1\n3\n" + std::string(100000, '9') + "\n1 2\n\n",
        "1\n2\nnan nan nan nan nan nan nan 99999999999999999999 -99999999999999999999 nan\n"
        "1e999 -1e999 1e-999 0x 0x1pZ - + . e5 1 2\n",
        std::string("1\n2\n1 2\0 3 4\n\0\0\0\n", 17),
        "1\n4\n" + std::string(5000, ' ') + "\n\t\t\n\r\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
        "\n\n\n\n\n\n",
    };
    const std::vector<AsciiLayout> layouts = {
        Layout(kDefaultHead, kDefaultBody), Layout(kDefaultHead, {8, 9, 10, 22, 4, 11, 99, -5}),
        Layout({GRAMMAR_HEAD_DUMMY10, GRAMMAR_HEAD_NUMBER, 42}, {0, 3, 4, 7}, true),
        Layout(kDefaultHead, {}, false), Layout(kDefaultHead, {12, 13}, true)};
    tv3test::TempDir dir;
    // Each text is read with each layout, 7 by 5, since bytes that one layout skips may be parsed
    // as numbers by another.
    for (std::size_t t = 0; t < texts.size(); ++t) {
        for (std::size_t l = 0; l < layouts.size(); ++l) {
            SCOPED_TRACE(testing::Message() << "text " << t << " layout " << l);
            const std::string path = dir.File("bad" + std::to_string(t) + ".txt");
            ASSERT_TRUE(tv3test::WriteAll(path, texts[t]));
            const ReadResult r = ReadSnapshot(path, layouts[l], 0, true);
            EXPECT_GE(r.header.Count, 0);
            // A text of n bytes has at most n + 1 lines, so a huge stated count must not come
            // through as the count to allocate.
            EXPECT_LE(r.header.Count, static_cast<std::int64_t>(texts[t].size()) + 1);
            for (std::int64_t p = 0; p < r.snapshot->Count; ++p) EXPECT_LE(r.snapshot->Types[p], 3);
        }
    }
}

// A million particles split over the four workers: every value lands at its own particle.
TEST(AsciiReaderBody, MillionParticlesEqualTheGeneratedValues) {
    constexpr int kCount = 1000000;
    std::vector<float> values(static_cast<std::size_t>(kCount) * 5);
    std::vector<std::int32_t> ids(kCount);
    std::vector<std::uint8_t> types(kCount);
    Random15 random(11);
    std::string text = "0.5\n" + std::to_string(kCount) + "\n";
    text.reserve(static_cast<std::size_t>(kCount) * 64);
    char buffer[64];
    for (int p = 0; p < kCount; ++p) {
        for (int v = 0; v < 5; ++v) {
            // Next is called twice in one expression, in an order C++ leaves open. That does no
            // harm, as the result is stored and compared with what was read.
            const float value = static_cast<float>((random.Next() - 16384) * (random.Next() + 1)) / 4096.0f;
            values[static_cast<std::size_t>(p) * 5 + v] = value;
            // to_chars writes the shortest text that reads back as the same float and ignores the
            // locale, so the comparison below can be exact.
            const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
            text.append(buffer, end);
            text.push_back(' ');
        }
        // Starts below zero and never equals the index, which is the default, so an identifier
        // that wasn't read would be noticed.
        ids[p] = p * 7 - 1000;
        types[p] = static_cast<std::uint8_t>(random.Next() % 4);
        text += std::to_string(ids[p]) + " " + std::to_string(types[p]) + "\n";
    }
    tv3test::TempDir dir;
    const std::string path = dir.File("million.txt");
    ASSERT_TRUE(tv3test::WriteAll(path, text));
    // The text runs to tens of megabytes and is on disk by now, so its memory is given back before
    // the read.
    text.clear();
    text.shrink_to_fit();

    // Position, radius, value1, id, type, and a coordinate given twice (z again).
    const ReadResult r = ReadSnapshot(path, Layout(kDefaultHead, {0, 5, 18, 6, 7}));
    ASSERT_EQ(r.snapshot->Count, kCount);
    const SnapData_cls& s = *r.snapshot;
    int mismatches = 0;
    // Stops after five bad particles; one misplaced split could otherwise log hundreds of
    // thousands.
    for (int p = 0; p < kCount && mismatches < 5; ++p) {
        const float* v = &values[static_cast<std::size_t>(p) * 5];
        // z is compared with v[4]: code 18 comes after code 0 in the row and overwrites the v[2]
        // it wrote.
        const bool same = s.Positions[3 * p] == v[0] && s.Positions[3 * p + 1] == v[1] &&
                          s.Positions[3 * p + 2] == v[4] && s.Radius[p] == v[3] &&
                          s.Ids[p] == ids[p] && s.Types[p] == types[p];
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << "particle " << p;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
