/*
 * Checks the binary snapshot reader by writing files with known contents, reading them back and
 * comparing the arrays. MakeParticles computes the source values, BuildFile lays them out as a
 * BinaryLayout orders them, and Load runs the passes in the order they depend on: ReadBinaryHeader
 * for the count, Allocate for that count, then ReadBinaryBody into the allocated view.
 * ExpectParticles rebuilds the expected arrays from the same body codes, with defaults where no
 * code feeds an array. Tests that look at log lines create a PostRecorder before the reads it has
 * to watch.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/FileUtil.h"
#include "core/TextUtil.h"
#include "data/BinarySnapReader.h"
#include "data/DataSequenceList.h"
#include "data/SnapData.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// Particle values that half floats hold exactly, so every precision reads back equal.
struct Particles {
    // Flat arrays: particle i owns pos[i * 3] to pos[i * 3 + 2], the same in vel, and one entry
    // each in radius and value1.
    std::vector<float> pos, vel, radius, value1;
    // Types keep the 32 bits the file stores, although the snapshot holds one byte each, so a test
    // can store values such as 259 or -1.
    std::vector<std::int32_t> ids, types;
    std::vector<std::int64_t> longIds;
    std::vector<std::uint8_t> rgba;
};

// Gives quarter steps from -128 to 127.75, which need far fewer bits than the 11 a half float
// carries. Exact(1, 2) is (7 + 262) % 1024 = 269, then 269 * 0.25 - 128 = -60.75. The salt shifts
// the sequence, so that components of one particle differ and a swapped column shows. The sequence
// repeats after 1024 particles; ids and longIds do not.
float Exact(std::int64_t i, int salt) { return static_cast<float>(((i * 7 + salt * 131) % 1024) * 0.25 - 128.0); }

// Fills every array whatever the layout under test uses, so one source serves all body codes. The
// values depend only on the index: the first particles are the same for any n.
Particles MakeParticles(std::int64_t n) {
    const std::size_t count = static_cast<std::size_t>(n);
    Particles p;
    p.pos.resize(count * 3);
    p.vel.resize(count * 3);
    p.radius.resize(count);
    p.value1.resize(count);
    p.ids.resize(count);
    p.types.resize(count);
    p.longIds.resize(count);
    p.rgba.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t k = static_cast<std::int64_t>(i);
        for (int c = 0; c < 3; ++c) {
            p.pos[i * 3 + c] = Exact(k, c);
            p.vel[i * 3 + c] = Exact(k, 10 + c);
        }
        // The shift by 200 gives 72 to 327.75, so no radius is negative or equal to the default 1.
        // Half floats between 256 and 512 are spaced 0.25 apart, so these values stay exact too.
        p.radius[i] = Exact(k, 20) + 200.0f;
        p.value1[i] = Exact(k, 21);
        // Counts down from a million, because a snapshot without ids is expected to hold the index
        // itself; ascending ids from 0 could not be told from that default.
        p.ids[i] = static_cast<std::int32_t>(1000000 - k);
        p.types[i] = static_cast<std::int32_t>(k % 4);
        // Starts at 2 to the 40th, so a reader that cuts the value to 32 bits is caught.
        p.longIds[i] = (std::int64_t{1} << 40) + k * 3;
        for (int c = 0; c < 4; ++c) p.rgba[i * 4 + c] = static_cast<std::uint8_t>((k + c * 50) & 0xFF);
    }
    return p;
}

// Appends one value in the machine's own byte order: 8 bytes for double, 2 for half and 4 for any
// other precision.
void PutFloat(std::string& out, float v, GrammarPrecision precision) {
    if (precision == GRAMMAR_PRECISION_DOUBLE) {
        const double d = v;
        out.append(reinterpret_cast<const char*>(&d), 8);
    } else if (precision == GRAMMAR_PRECISION_HALF) {
        std::uint16_t h;
        FloatsToHalves(&h, &v, 1);
        out.append(reinterpret_cast<const char*>(&h), 2);
    } else {
        out.append(reinterpret_cast<const char*>(&v), 4);
    }
}

// The type of the argument sets the width written, whatever the precision is. Callers must
// therefore pass exactly the type the file stores: std::int32_t for counts, ids and types,
// std::int64_t for long ids.
template <typename T>
void Put(std::string& out, T v) {
    tv3test::AppendBytes(out, v);
}

// One particle's item as the file stores it. Codes without a destination carry junk.
void PutItem(std::string& out, int code, const Particles& p, std::int64_t i, GrammarPrecision precision) {
    // Sizes here must agree with what the reader assumes for each code, or all later items shift.
    // Only the items written by PutFloat change with the precision. The default body 0, 1, 5, 6,
    // 7, 8 takes 12 + 12 + 4 + 4 + 4 + 4 = 40 bytes in float, 72 in double and 24 in half.
    switch (code) {
    case 0: for (int c = 0; c < 3; ++c) PutFloat(out, p.pos[i * 3 + c], precision); break;
    case 1: for (int c = 0; c < 3; ++c) PutFloat(out, p.vel[i * 3 + c], precision); break;
    // The 99 differs from the defaults 0 and 1, so junk that lands in an array no code feeds is
    // noticed.
    case 2: case 14: case 15: PutFloat(out, 99.0f, precision); break;
    case 3: case 12: case 13: for (int c = 0; c < 3; ++c) PutFloat(out, 99.0f, precision); break;
    case 4: for (int c = 0; c < 10; ++c) PutFloat(out, 99.0f, precision); break;
    case 5: PutFloat(out, p.radius[i], precision); break;
    case 6: Put(out, p.ids[i]); break;
    case 7: Put(out, p.types[i]); break;
    case 8: PutFloat(out, p.value1[i], precision); break;
    // Three bytes, without alpha, and no padding after them: a float that follows in the same
    // record is not aligned to 4 bytes.
    case 9: out.append(reinterpret_cast<const char*>(&p.rgba[i * 4]), 3); break;
    case 10: out.append(reinterpret_cast<const char*>(&p.rgba[i * 4]), 4); break;
    case 11: Put(out, std::int32_t{-559038737}); break;
    // The code picks the axis: 17 gives pos[i * 3 + 1]. Codes 19 to 21 do the same for the
    // velocity.
    case 16: case 17: case 18: PutFloat(out, p.pos[i * 3 + code - 16], precision); break;
    case 19: case 20: case 21: PutFloat(out, p.vel[i * 3 + code - 19], precision); break;
    case 22: Put(out, p.longIds[i]); break;
    // Unknown codes, such as 40 or -3, take no bytes in the file.
    default: break;
    }
}

// A whole file: the head (time 2.5 and the stated count), then the body.
std::string BuildFile(const BinaryLayout& layout, const Particles& p, std::int64_t n, std::int32_t stated) {
    std::string out;
    out.reserve(static_cast<std::size_t>(layout.HeadSize() + n * layout.BodyRecordSize()));
    for (int code : layout.HeadCodes) {
        if (code == 1) {
            // The stated count is separate from n, so a file can claim more or fewer particles
            // than it holds.
            Put(out, stated);
        } else {
            // Code 3 is three values wide and code 4 ten; the other codes are one. Only code 0
            // carries the time; 77 marks the rest, so a time read from the wrong offset is not
            // 2.5.
            const int values = code == 3 ? 3 : code == 4 ? 10 : 1;
            for (int k = 0; k < values; ++k) PutFloat(out, code == 0 ? 2.5f : 77.0f, layout.HeadPrecision);
        }
    }
    // Vertical files hold one whole column per code, each n items long; the others hold one record
    // per particle. The bytes are the same in number, only their order differs.
    if (layout.Vertical) {
        for (int code : layout.BodyCodes) {
            for (std::int64_t i = 0; i < n; ++i) PutItem(out, code, p, i, layout.BodyPrecision);
        }
    } else {
        for (std::int64_t i = 0; i < n; ++i) {
            for (int code : layout.BodyCodes) PutItem(out, code, p, i, layout.BodyPrecision);
        }
    }
    return out;
}

// Uses one precision for head and body. Fields not named here, such as ParticleLimit, keep the
// defaults of BinaryLayout.
BinaryLayout Layout(std::vector<int> head, std::vector<int> body, GrammarPrecision precision, bool vertical) {
    BinaryLayout layout;
    layout.HeadCodes = std::move(head);
    layout.BodyCodes = std::move(body);
    layout.HeadPrecision = precision;
    layout.BodyPrecision = precision;
    layout.Vertical = vertical;
    return layout;
}

// The body that the type test below calls the fixed record; other code lists go through the
// general readers there.
const std::vector<int> kDefaultBody = {0, 1, 5, 6, 7, 8};
// Mixes fed items with junk of several widths, so one wrong size moves everything after it.
// Position comes as three separate codes, and both id widths occur. In float a record is 128
// bytes, about 128 MB for a million particles.
const std::vector<int> kAllItemsBody = {16, 17, 18, 2, 1, 3, 5, 11, 22, 6, 12, 7, 4, 14, 8, 10};

bool Has(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A snapshot with every array the body can feed, header pass and allocation done.
struct LoadedSnapshot {
    BinaryHeaderInfo header;
    SnapData_cls snap;
    // Stays false when the header gives a count of 0, because Load then never calls
    // ReadBinaryBody.
    bool bodyOk = false;
};

// Returns void because ASSERT_TRUE needs that. A failed assertion ends only this function, not the
// calling test, so callers check the header or the count themselves before they index arrays.
void Load(LoadedSnapshot& loaded, const std::string& path, const BinaryLayout& layout) {
    loaded.header = ReadBinaryHeader(path, layout);
    loaded.snap.Kind = SNAP_INTERPOLATION_LINEAR;
    // Has to be set before Allocate, so that the array is there when code 22 is read and when
    // ExpectParticles compares it.
    loaded.snap.HasLongId = Has(layout.BodyCodes, 22) ? 1 : 0;
    ASSERT_TRUE(loaded.snap.Allocate(loaded.header.Count));
    // An empty or refused file has no body to read; Opened and the log lines from the header pass
    // are what the test then checks.
    if (loaded.header.Count == 0) return;
    std::int64_t kept = 0;
    loaded.bodyOk = ReadBinaryBody(path, layout, *loaded.snap.View, loaded.header.Count, loaded.header.CountInFile,
                                   nullptr, &kept);
    loaded.snap.Count = kept;  // as the reader thread keeps it
}

// The first index where an array differs from what was expected, or -1.
template <typename T>
std::int64_t FirstMismatch(const T* actual, const std::vector<T>& expected) {
    // The empty check comes first, so that actual is not touched when nothing is expected and may
    // then be null. The memcmp settles the usual case, equal arrays, in one call.
    if (expected.empty() || std::memcmp(actual, expected.data(), expected.size() * sizeof(T)) == 0) return -1;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // Compares by value, so 0.0 and -0.0, which differ in their bytes, count as equal; the
        // loop can then end without a mismatch.
        if (!(actual[k] == expected[k])) return static_cast<std::int64_t>(k);
    }
    return -1;
}

// Compares particles [0, n) with the source, array by array as the body feeds them
// (a million particles are checked without a million assertions).
void ExpectParticles(const SnapData_cls& snap, const Particles& p, const std::vector<int>& body, std::int64_t n) {
    const std::size_t count = static_cast<std::size_t>(n);
    // These start values are what a snapshot holds where the body feeds nothing: position,
    // velocity and value1 0, radius 1, type 0, and colour 255 in all four channels. The source p
    // must hold at least n particles.
    std::vector<float> pos(count * 3, 0.0f), vel(count * 3, 0.0f), radius(count, 1.0f), value1(count, 0.0f);
    std::vector<std::int32_t> ids(count);
    std::vector<std::uint8_t> types(count, 0), colours(count * 4, 255);
    bool posFrom[3], velFrom[3], colourFrom[4];
    for (int c = 0; c < 3; ++c) {
        // A coordinate comes either from the three-value code or from its own code: y is fed by
        // code 0 or by 17. An axis without either keeps its default.
        posFrom[c] = Has(body, 0) || Has(body, 16 + c);
        velFrom[c] = Has(body, 1) || Has(body, 19 + c);
    }
    // Code 10 feeds all four channels, code 9 only the first three, so alpha stays 255 there.
    for (int c = 0; c < 4; ++c) colourFrom[c] = Has(body, 10) || (Has(body, 9) && c < 3);
    const bool radiusFrom = Has(body, 5), value1From = Has(body, 8), idFrom = Has(body, 6), typeFrom = Has(body, 7);
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (posFrom[c]) pos[i * 3 + c] = p.pos[i * 3 + c];
            if (velFrom[c]) vel[i * 3 + c] = p.vel[i * 3 + c];
        }
        if (radiusFrom) radius[i] = p.radius[i];
        if (value1From) value1[i] = p.value1[i];
        // Without code 6 each particle's id is its index in the snapshot.
        ids[i] = idFrom ? p.ids[i] : static_cast<std::int32_t>(i);
        // A plain cast, without the reader's clamping, so this check suits only source types 0 to
        // 3, which MakeParticles gives.
        if (typeFrom) types[i] = static_cast<std::uint8_t>(p.types[i]);
        for (int c = 0; c < 4; ++c) {
            if (colourFrom[c]) colours[i * 4 + c] = p.rgba[i * 4 + c];
        }
    }
    EXPECT_EQ(FirstMismatch(snap.Positions.get(), pos), -1) << "positions";
    EXPECT_EQ(FirstMismatch(snap.Velocities.get(), vel), -1) << "velocities";
    EXPECT_EQ(FirstMismatch(snap.Radius.get(), radius), -1) << "radius";
    EXPECT_EQ(FirstMismatch(snap.Value1.get(), value1), -1) << "value1";
    EXPECT_EQ(FirstMismatch(snap.Ids.get(), ids), -1) << "ids";
    EXPECT_EQ(FirstMismatch(snap.Types.get(), types), -1) << "types";
    EXPECT_EQ(FirstMismatch(snap.Colors.get(), colours), -1) << "colours";
    // Compared only for bodies with code 22, the same condition under which Load asks for the
    // array. The source is cut to n first, as a test may check fewer particles than it wrote.
    if (Has(body, 22)) {
        const std::vector<std::int64_t> longIds(p.longIds.begin(), p.longIds.begin() + n);
        EXPECT_EQ(FirstMismatch(snap.LongIds.get(), longIds), -1) << "long ids";
    }
}

// Plain, or gzip at the fastest level (big fixtures are written in a moment).
bool WriteFast(const std::string& path, const std::string& bytes) {
    if (!IsGzPath(path)) return tv3test::WriteAll(path, bytes);
    gzFile gz = gzopen(path.c_str(), "wb1");
    if (!gz) return false;
    // gzwrite returns the number of bytes it took, or 0 on an error. For empty data 0 is also the
    // right answer, so an empty member can be written.
    const bool ok = gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
    // gzclose stands first in the condition so that the file is closed even after a failed write.
    // It also flushes the last compressed data, so its result counts as much as that of gzwrite.
    return gzclose(gz) == Z_OK && ok;
}

// One file layout of the round trip. The name becomes part of the test's name, so it must be
// unique in the suite and hold only letters and digits.
struct RoundTripCase {
    const char* name;
    GrammarPrecision precision;
    bool vertical;
    bool gzip;
    std::vector<int> body;
    std::int64_t particles;
};

class BinaryRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The head states exactly the count that is written, so nothing is missing and the reader must
// stay silent in the log.
TEST_P(BinaryRoundTrip, GeneratedFileReadsBackExactly) {
    const RoundTripCase& c = GetParam();
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout({0, 1}, c.body, c.precision, c.vertical);
    const Particles p = MakeParticles(c.particles);
    const std::string path = dir.File(std::string("snap.bin") + (c.gzip ? ".gz" : ""));
    ASSERT_TRUE(WriteFast(path, BuildFile(layout, p, c.particles, static_cast<std::int32_t>(c.particles))));

    tv3test::PostRecorder log;
    LoadedSnapshot loaded;
    Load(loaded, path, layout);
    ASSERT_TRUE(loaded.header.Opened);
    EXPECT_TRUE(loaded.header.HasTime);
    EXPECT_EQ(loaded.header.Time, 2.5);
    EXPECT_EQ(loaded.header.CountInFile, c.particles);
    // Fatal, unlike the checks around it: ExpectParticles reads c.particles entries from each
    // array, which would run past the end if fewer were allocated.
    ASSERT_EQ(loaded.header.Count, c.particles);
    EXPECT_TRUE(loaded.bodyOk);
    ExpectParticles(loaded.snap, p, c.body, c.particles);
    EXPECT_TRUE(log.LogLines().empty());
}

// Large enough for files of 24 MB in half, 40 MB in float and 72 MB in double with the default
// body, well beyond what one small buffer holds.
const std::int64_t kMillion = 1000000;

// Crosses precision, direction, compression and body. Some of the wide bodies use 1000 particles
// to keep the files small; the float rows with all items run at a million.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BinaryRoundTrip,
    ::testing::Values(
        RoundTripCase{"FloatRowsFixed", GRAMMAR_PRECISION_FLOAT, false, false, kDefaultBody, kMillion},
        RoundTripCase{"DoubleRowsFixed", GRAMMAR_PRECISION_DOUBLE, false, false, kDefaultBody, kMillion},
        RoundTripCase{"HalfRowsFixed", GRAMMAR_PRECISION_HALF, false, false, kDefaultBody, kMillion},
        RoundTripCase{"FloatRowsAllItems", GRAMMAR_PRECISION_FLOAT, false, false, kAllItemsBody, kMillion},
        RoundTripCase{"DoubleRowsAllItems", GRAMMAR_PRECISION_DOUBLE, false, false, kAllItemsBody, 1000},
        RoundTripCase{"HalfRowsAllItems", GRAMMAR_PRECISION_HALF, false, false, kAllItemsBody, 1000},
        RoundTripCase{"FloatColumns", GRAMMAR_PRECISION_FLOAT, true, false, kDefaultBody, kMillion},
        RoundTripCase{"DoubleColumns", GRAMMAR_PRECISION_DOUBLE, true, false, kDefaultBody, kMillion},
        RoundTripCase{"HalfColumns", GRAMMAR_PRECISION_HALF, true, false, kDefaultBody, kMillion},
        RoundTripCase{"FloatColumnsAllItems", GRAMMAR_PRECISION_FLOAT, true, false, kAllItemsBody, 1000},
        RoundTripCase{"DoubleColumnsAllItems", GRAMMAR_PRECISION_DOUBLE, true, false, kAllItemsBody, 1000},
        RoundTripCase{"HalfColumnsAllItems", GRAMMAR_PRECISION_HALF, true, false, kAllItemsBody, 1000},
        RoundTripCase{"FloatRowsGzip", GRAMMAR_PRECISION_FLOAT, false, true, kDefaultBody, kMillion},
        RoundTripCase{"DoubleRowsGzip", GRAMMAR_PRECISION_DOUBLE, false, true, kDefaultBody, kMillion},
        RoundTripCase{"HalfRowsGzip", GRAMMAR_PRECISION_HALF, false, true, kAllItemsBody, 1000},
        RoundTripCase{"FloatColumnsGzip", GRAMMAR_PRECISION_FLOAT, true, true, {9, 0, 19, 20, 21}, 1000},
        RoundTripCase{"DoubleColumnsGzip", GRAMMAR_PRECISION_DOUBLE, true, true, kAllItemsBody, 1000},
        RoundTripCase{"HalfColumnsGzip", GRAMMAR_PRECISION_HALF, true, true, kDefaultBody, kMillion}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// The record is 3 colour bytes and then z, y, x as floats: 15 bytes, so the coordinates sit at odd
// offsets and arrive in reverse order. Each must still land on its own axis.
TEST(BinarySnapReader, RgbColourKeepsAlphaAndSeparateCoordinatesFillThePosition) {
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout({1}, {9, 18, 17, 16}, GRAMMAR_PRECISION_FLOAT, false);
    const Particles p = MakeParticles(3);
    const std::string path = dir.File("rgb.bin");
    ASSERT_TRUE(WriteFileFromString(path, BuildFile(layout, p, 3, 3)));
    LoadedSnapshot loaded;
    Load(loaded, path, layout);
    ASSERT_EQ(loaded.header.Count, 3);
    EXPECT_FALSE(loaded.header.HasTime);
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(loaded.snap.Colors[i * 4 + c], p.rgba[i * 4 + c]);
            EXPECT_EQ(loaded.snap.Positions[i * 3 + c], p.pos[i * 3 + c]);
        }
        // The source alphas are 150, 151 and 152, so a 255 can only be the default that code 9
        // left alone.
        EXPECT_EQ(loaded.snap.Colors[i * 4 + 3], 255);
    }
}

// Header sizes, offsets and counts of the documented layouts.
struct HeaderCase {
    const char* name;
    std::vector<int> head;
    GrammarPrecision precision;
    std::size_t fileBytes;       // bytes of the file: head + body, padded with zeros
    std::int64_t count;          // expected Count
    std::int64_t countInFile;
};

class BinaryHeader : public ::testing::TestWithParam<HeaderCase> {};

// A head with code 1 states the count. Without it the count is the bytes after the head divided by
// the record size, rounded down.
TEST_P(BinaryHeader, CountComesFromTheHeadOrTheSize) {
    const HeaderCase& c = GetParam();
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout(c.head, kDefaultBody, c.precision, false);
    const Particles p = MakeParticles(3);
    std::string bytes = BuildFile(layout, p, 3, 3);
    // Pads with zeros or cuts to the size of the case, while the first three particles stay as
    // built.
    bytes.resize(c.fileBytes, '\0');
    const std::string path = dir.File("head.bin");
    ASSERT_TRUE(WriteFileFromString(path, bytes));
    const BinaryHeaderInfo info = ReadBinaryHeader(path, layout);
    EXPECT_TRUE(info.Opened);
    EXPECT_EQ(info.Count, c.count);
    EXPECT_EQ(info.CountInFile, c.countInFile);
    // Checked only where the time is the first item of the head. 2.5 is exact in all three
    // precisions.
    if (!c.head.empty() && c.head[0] == 0) EXPECT_EQ(info.Time, 2.5);

    LoadedSnapshot loaded;
    Load(loaded, path, layout);
    ExpectParticles(loaded.snap, p, kDefaultBody, std::min<std::int64_t>(3, c.count));
}

// Sizes are head plus three records. With the time alone in float, 124 is 4 + 3 * 40; 134 leaves
// 130 bytes behind the head, and 130 / 40 still gives 3. The double head of codes 3, 4, 1, 0 takes
// 24 + 80 + 4 + 8 bytes, as the count stays 4 bytes wide.
INSTANTIATE_TEST_SUITE_P(
    Heads, BinaryHeader,
    ::testing::Values(HeaderCase{"TimeAndNumberFloat", {0, 1}, GRAMMAR_PRECISION_FLOAT, 128, 3, 3},
                      HeaderCase{"TimeOnly124Bytes", {0}, GRAMMAR_PRECISION_FLOAT, 124, 3, 3},
                      HeaderCase{"TimeOnly134Bytes", {0}, GRAMMAR_PRECISION_FLOAT, 134, 3, 3},
                      HeaderCase{"TimeAndDummyDouble", {0, 2}, GRAMMAR_PRECISION_DOUBLE, 16 + 3 * 72, 3, 3},
                      HeaderCase{"TimeAndNumberHalf", {0, 1}, GRAMMAR_PRECISION_HALF, 6 + 3 * 24, 3, 3},
                      HeaderCase{"AllDummiesDouble", {3, 4, 1, 0}, GRAMMAR_PRECISION_DOUBLE, 24 + 80 + 4 + 8 + 3 * 72, 3, 3}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Count is what is loaded and CountInFile is what the file holds; a vertical reader needs both.
// Here each radius column is 5 * 4 = 20 bytes: 8 are read and 12 skipped. Stepping by Count
// instead would take the third radius for the first value1.
TEST(BinarySnapReader, ParticleLimitSkipsTheRestOfEveryColumn) {
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        tv3test::TempDir dir;
        BinaryLayout layout = Layout({0, 1}, {5, 8, 0}, GRAMMAR_PRECISION_FLOAT, vertical);
        layout.ParticleLimit = 2;
        const Particles p = MakeParticles(5);
        const std::string path = dir.File("limit.bin");
        ASSERT_TRUE(WriteFileFromString(path, BuildFile(layout, p, 5, 5)));
        LoadedSnapshot loaded;
        Load(loaded, path, layout);
        EXPECT_EQ(loaded.header.CountInFile, 5);
        ASSERT_EQ(loaded.header.Count, 2);
        ExpectParticles(loaded.snap, p, {5, 8, 0}, 2);
    }
}

TEST(BinarySnapReader, TypeRulesOfTheGeneralAndFixedReaders) {
    // General readers keep the lowest byte and turn anything above 3 into 3; the fixed
    // record clamps the whole value.
    const std::vector<std::int32_t> stored = {7, -1, 2, 259, 0};
    // Lowest bytes: -1 gives 255 and so 3, while 259 is 256 + 3 and gives 3 by itself.
    const std::vector<std::uint8_t> general = {3, 3, 2, 3, 0};
    // Only -1 comes out differently: as a whole number it lies below 0 and becomes 0, whereas 259
    // is above 3 and becomes 3.
    const std::vector<std::uint8_t> fixed = {3, 0, 2, 3, 0};
    for (bool useFixed : {false, true}) {
        SCOPED_TRACE(useFixed ? "fixed" : "general");
        tv3test::TempDir dir;
        // The code list alone selects the reader: the default body in rows takes the fixed one,
        // and 7, 0 the general one.
        const BinaryLayout layout = Layout({1}, useFixed ? kDefaultBody : std::vector<int>{7, 0}, GRAMMAR_PRECISION_FLOAT, false);
        Particles p = MakeParticles(5);
        p.types = stored;
        const std::string path = dir.File("types.bin");
        ASSERT_TRUE(WriteFileFromString(path, BuildFile(layout, p, 5, 5)));
        LoadedSnapshot loaded;
        Load(loaded, path, layout);
        ASSERT_EQ(loaded.header.Count, 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(loaded.snap.Types[i], useFixed ? fixed[i] : general[i]) << i;
    }
}

TEST(BinarySnapReader, CodesWithoutDestinationAreSkippedBySizeInBothDirections) {
    for (bool vertical : {false, true}) {
        for (GrammarPrecision precision : {GRAMMAR_PRECISION_FLOAT, GRAMMAR_PRECISION_DOUBLE, GRAMMAR_PRECISION_HALF}) {
            SCOPED_TRACE(std::to_string(vertical) + " " + std::to_string(precision));
            tv3test::TempDir dir;
            // Fed items stand between the skipped ones, so a wrong skip size spoils the radius, id
            // or value1 after it. In float the record is 48 bytes; 40 and -3 must add nothing to
            // it, or every later particle shifts.
            const std::vector<int> body = {11, 5, 12, 13, 6, 14, 15, 8, 40, -3};
            const BinaryLayout layout = Layout({1}, body, precision, vertical);
            const Particles p = MakeParticles(4);
            const std::string path = dir.File("skip.bin");
            ASSERT_TRUE(WriteFileFromString(path, BuildFile(layout, p, 4, 4)));
            LoadedSnapshot loaded;
            Load(loaded, path, layout);
            ASSERT_EQ(loaded.header.Count, 4);
            ExpectParticles(loaded.snap, p, body, 4);
        }
    }
}

// Positions are the last column, so each column before it must be passed over at its full length
// even when it has no array to go to. Those five take 6 * (4 + 12 + 8 + 4 + 4) = 192 bytes, which
// puts the positions at byte 196.
TEST(BinarySnapReader, SnapshotWithoutOptionalArraysDiscardsTheirItems) {
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout({1}, {6, 1, 22, 10, 8, 0}, GRAMMAR_PRECISION_FLOAT, true);
    const Particles p = MakeParticles(6);
    const std::string path = dir.File("lean.bin");
    ASSERT_TRUE(WriteFileFromString(path, BuildFile(layout, p, 6, 6)));
    const BinaryHeaderInfo header = ReadBinaryHeader(path, layout);
    SnapData_cls snap;
    // The kind and the Has flags are set before Allocate, which makes the arrays they allow.
    snap.Kind = SNAP_INTERPOLATION_STEP;  // no velocities
    snap.HasId = 0;
    snap.HasColor = 0;
    snap.HasValue1 = 0;
    ASSERT_TRUE(snap.Allocate(header.Count));
    ASSERT_TRUE(ReadBinaryBody(path, layout, *snap.View, header.Count, header.CountInFile));
    for (int i = 0; i < 6; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(snap.Positions[i * 3 + c], p.pos[i * 3 + c]);
    }
}

TEST(BinarySnapReader, UpperCaseGzExtensionIsReadAsPlain) {
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout({0, 1}, kDefaultBody, GRAMMAR_PRECISION_FLOAT, false);
    const Particles p = MakeParticles(3);
    const std::string path = dir.File("snap.GZ");
    // Written as raw bytes, so the test passes only if the reader does not try to decompress a
    // name ending in upper-case GZ.
    ASSERT_TRUE(tv3test::WriteAll(path, BuildFile(layout, p, 3, 3)));
    LoadedSnapshot loaded;
    Load(loaded, path, layout);
    ASSERT_EQ(loaded.header.Count, 3);
    ExpectParticles(loaded.snap, p, kDefaultBody, 3);
}

// Damaged and hostile files: a log line and what the file holds, never a crash or a
// huge allocation.
struct MalformedCase {
    const char* name;
    std::vector<int> head;
    std::vector<int> body;
    std::int32_t stated;          // the count the head states
    std::int64_t writtenParticles;
    std::int64_t cutBytes;        // bytes removed from the end
    bool gzip;
    // False where the header pass refuses the file outright; a file that is only short is opened
    // and cut to what it holds.
    bool opened;
    std::int64_t count;           // expected Count
    std::int64_t fullParticles;   // particles that read back exactly
};

class BinaryMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(BinaryMalformed, RefusedOrCutWithALogLine) {
    const MalformedCase& c = GetParam();
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout(c.head, c.body, GRAMMAR_PRECISION_FLOAT, false);
    const Particles p = MakeParticles(c.writtenParticles);
    std::string bytes = BuildFile(layout, p, c.writtenParticles, c.stated);
    // The bytes are cut before the file is written, so in the gzip cases it is the content that is
    // short. cutBytes must not exceed what BuildFile made, or the unsigned size wraps round.
    bytes.resize(bytes.size() - static_cast<std::size_t>(c.cutBytes));
    const std::string path = dir.File(std::string("bad.bin") + (c.gzip ? ".gz" : ""));
    ASSERT_TRUE(WriteFileFromString(path, bytes));

    tv3test::PostRecorder log;
    LoadedSnapshot loaded;
    Load(loaded, path, layout);
    EXPECT_EQ(loaded.header.Opened, c.opened);
    EXPECT_EQ(loaded.header.Count, c.count);
    EXPECT_FALSE(log.LogLines().empty());
    // With zero full particles the expected arrays are empty, and this compares nothing.
    ExpectParticles(loaded.snap, p, c.body, c.fullParticles);
    // Value1 is the last item of the record in each case that gets here, so it is the part cut
    // off. Its source value is not 0 (61.75 for particle 8), so a zero shows that the missing
    // bytes were cleared.
    if (c.count > c.fullParticles) {
        // The partial last record: its missing bytes read as zeros.
        EXPECT_EQ(loaded.snap.Value1[c.fullParticles], 0.0f);
    }
}

// Cutting 50 bytes from ten 40-byte records leaves 350: eight whole records and 30 bytes of a
// ninth, hence Count 9 and 8 exact. In the general layout 116 bytes make nine 12-byte records and
// 8 bytes over. A body that is empty or has only unknown codes gives a record size of 0, by which
// no count can be divided.
INSTANTIATE_TEST_SUITE_P(
    Files, BinaryMalformed,
    ::testing::Values(
        MalformedCase{"NegativeCount", {0, 1}, kDefaultBody, -5, 3, 0, false, false, 0, 0},
        MalformedCase{"HugeCount", {0, 1}, kDefaultBody, 2147483647, 3, 0, false, true, 3, 3},
        MalformedCase{"HugeCountGzip", {0, 1}, kDefaultBody, 2147483647, 3, 0, true, true, 3, 3},
        MalformedCase{"TruncatedMidRecord", {0, 1}, kDefaultBody, 10, 10, 50, false, true, 9, 8},
        MalformedCase{"TruncatedGzip", {0, 1}, kDefaultBody, 10, 10, 50, true, true, 9, 8},
        // Not one whole record behind the count: nothing of it is a particle.
        MalformedCase{"CountWithoutOneWholeRecord", {0, 1}, kDefaultBody, 10, 1, 1, false, false, 0, 0},
        MalformedCase{"CountWithoutOneWholeRecordGzip", {0, 1}, kDefaultBody, 10, 1, 1, true, false, 0, 0},
        MalformedCase{"CountWithoutBody", {0, 1}, kDefaultBody, 1, 0, 0, false, false, 0, 0},
        MalformedCase{"TruncatedGeneralLayout", {1}, {5, 6, 8}, 10, 10, 4, false, true, 10, 9},
        MalformedCase{"ShorterThanHeader", {0, 1, 4}, kDefaultBody, 3, 0, 30, false, false, 0, 0},
        MalformedCase{"RecordSizeZeroWithCount", {0, 1}, {}, 1000000, 0, 0, false, false, 0, 0},
        MalformedCase{"RecordSizeZeroWithoutCount", {0}, {40, 11 + 100}, 0, 0, 0, false, false, 0, 0}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// The line of a file that holds fewer particles than it states, in words for one and for
// many; a text file read as binary states a count of its characters and holds no record.
TEST(BinarySnapReader, ShortFilesSayWhatTheyHold) {
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout({0, 1}, kDefaultBody, GRAMMAR_PRECISION_FLOAT, false);
    const Particles p = MakeParticles(2);
    const struct {
        const char* what;
        // The text is 18 bytes long. Bytes 4 to 7 are the characters "1 2 ", 0x31 0x20 0x32 0x20,
        // which read as a little-endian integer give 540155953. The 10 bytes after the head are
        // less than one 40-byte record.
        std::string bytes;
        std::string line;  // after "Binary snapshot file <path> "
        bool opened;
    } cases[] = {
        {"two lines of text", "0.5 1 2 3\n4 5 6 7\n",
         "states 540155953 particles but holds no whole particle; nothing is read", false},
        {"one of three", BuildFile(layout, p, 1, 3), "states 3 particles but holds only 1; 1 is read", true},
        {"two of three", BuildFile(layout, p, 2, 3), "states 3 particles but holds only 2; 2 are read", true},
        {"one stated, none held", BuildFile(layout, p, 0, 1),
         "states 1 particle but holds no whole particle; nothing is read", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("short.bin");
        ASSERT_TRUE(WriteFileFromString(path, c.bytes));
        // Made anew for each case, so that the lines of one file are not counted for the next,
        // which reuses the same path.
        tv3test::PostRecorder log;
        const BinaryHeaderInfo header = ReadBinaryHeader(path, layout);
        EXPECT_EQ(header.Opened, c.opened);
        // Compares the whole list, so a second line would fail as surely as a wrong one.
        EXPECT_EQ(log.LogLines(), std::vector<std::string>{"Binary snapshot file " + path + " " + c.line});
    }
}

TEST(BinarySnapReader, UnopenableFilesAreReportedNotFatal) {
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout({0, 1}, kDefaultBody, GRAMMAR_PRECISION_FLOAT, false);
    // Covers a missing plain file, a missing gzip file and a directory, which exists but cannot be
    // read as a file.
    for (const std::string& path : {dir.File("missing.bin"), dir.File("missing.bin.gz"), dir.Path()}) {
        SCOPED_TRACE(path);
        tv3test::PostRecorder log;
        const BinaryHeaderInfo info = ReadBinaryHeader(path, layout);
        EXPECT_FALSE(info.Opened);
        EXPECT_EQ(info.Count, 0);
        SnapData_cls snap;
        // Room for four particles is made although the header gave 0, so the body pass gets a
        // valid view and has to fail because of the file itself.
        ASSERT_TRUE(snap.Allocate(4));
        EXPECT_FALSE(ReadBinaryBody(path, layout, *snap.View, 4, 4));
        // One line for the header pass and one for the body pass.
        EXPECT_EQ(log.LogLines().size(), 2u);
    }
}

TEST(BinarySnapReader, FileShrunkBetweenPassesLoadsWhatItHolds) {
    // Vertical: the columns after the end of the file keep their defaults.
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout({1}, {5, 8, 6}, GRAMMAR_PRECISION_FLOAT, true);
    const Particles p = MakeParticles(4);
    const std::string path = dir.File("shrink.bin");
    std::string bytes = BuildFile(layout, p, 4, 4);
    ASSERT_TRUE(WriteFileFromString(path, bytes));
    const BinaryHeaderInfo header = ReadBinaryHeader(path, layout);
    ASSERT_EQ(header.Count, 4);
    // Four bytes of head, 4 * 4 of radius, then all of the first value1 and two bytes of the
    // second. The whole file had 4 + 4 * 12 = 52 bytes.
    bytes.resize(4 + 16 + 6);  // the radius column and half of a value1
    ASSERT_TRUE(WriteFileFromString(path, bytes));

    tv3test::PostRecorder log;
    SnapData_cls snap;
    ASSERT_TRUE(snap.Allocate(4));
    std::atomic<std::int32_t> progress{0};
    // Passes the counts of the first header pass, as a caller would that does not know the file
    // has changed. The call still returns true and the progress still reaches 100; the single log
    // line is the sign of the loss.
    ASSERT_TRUE(ReadBinaryBody(path, layout, *snap.View, 4, 4, &progress));
    EXPECT_EQ(progress.load(), 100);
    EXPECT_EQ(log.LogLines().size(), 1u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(snap.Radius[i], p.radius[i]);
        EXPECT_EQ(snap.Ids[i], i);  // default
    }
    EXPECT_EQ(snap.Value1[0], p.value1[0]);
    // The source value is 49.5. On a little-endian machine the two bytes left are its lowest,
    // which hold neither sign nor exponent, so the result cannot equal it.
    EXPECT_NE(snap.Value1[1], p.value1[1]);  // half of its bytes, the rest zero
    EXPECT_EQ(snap.Value1[2], 0.0f);
    EXPECT_EQ(snap.Value1[3], 0.0f);
}

}  // namespace

namespace {

TEST(BinarySnapReader, CorruptGzipStreamEndsTheReadWithALine) {
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout({0, 1}, kDefaultBody, GRAMMAR_PRECISION_FLOAT, false);
    constexpr std::int64_t kParticles = 20000;
    const Particles p = MakeParticles(kParticles);
    const std::string path = dir.File("corrupt.bin.gz");
    ASSERT_TRUE(WriteFast(path, BuildFile(layout, p, kParticles, kParticles)));
    std::string packed = tv3test::ReadAll(path);
    // Makes sure the 64 bytes changed from the middle on stay clear of the gzip trailer, which is
    // the last 8 bytes.
    ASSERT_GT(packed.size(), 2000u);
    // Inverting each byte guarantees that every one of the 64 really changes.
    for (std::size_t k = packed.size() / 2; k < packed.size() / 2 + 64; ++k) packed[k] = static_cast<char>(~packed[k]);
    ASSERT_TRUE(tv3test::WriteAll(path, packed));

    tv3test::PostRecorder log;
    LoadedSnapshot loaded;
    Load(loaded, path, layout);
    ASSERT_TRUE(loaded.header.Opened);
    // The trailer is whole, so the header pass takes the stated count; the body keeps only
    // what decompresses.
    EXPECT_EQ(loaded.header.Count, kParticles);
    EXPECT_LT(loaded.snap.Count, kParticles);
    // The last particle kept may be only partly filled, so it is left out; with none kept the
    // check is empty.
    ExpectParticles(loaded.snap, p, kDefaultBody, loaded.snap.Count > 0 ? loaded.snap.Count - 1 : 0);
    EXPECT_FALSE(log.LogLines().empty());
}

// Gzip data other than one whole member (which is inflated at once) reads as the stream
// reads it: every member, in order.
TEST(BinarySnapReader, GzipOfSeveralMembersReadsAsTheStream) {
    const BinaryLayout layout = Layout({0, 1}, kDefaultBody, GRAMMAR_PRECISION_FLOAT, false);
    constexpr std::int64_t kParticles = 3000;
    const Particles p = MakeParticles(kParticles);
    const std::string bytes = BuildFile(layout, p, kParticles, kParticles);
    // Packs the data as one complete gzip member by way of a scratch file. It uses EXPECT_TRUE
    // because a fatal assertion cannot stand in a function that returns a value.
    auto member = [](const std::string& data) {
        tv3test::TempDir scratch;
        const std::string path = scratch.File("m.gz");
        EXPECT_TRUE(WriteFast(path, data));
        return tv3test::ReadAll(path);
    };
    struct Case {
        const char* name;
        std::string packed;
    };
    // Byte 60004 of 120008 lies inside the record of particle 1499, just before its value1, so a
    // record has to be joined across two members.
    const std::size_t half = bytes.size() / 2;
    // The size in a gzip trailer covers its own member only. With an empty member last it says 0,
    // and with two halves it says 60004, yet all 3000 particles must load.
    const Case cases[] = {
        // The last member's size is the whole data's, so the trailer agrees.
        {"an empty member first", member("") + member(bytes)},
        {"an empty member last", member(bytes) + member("")},
        {"two halves", member(bytes.substr(0, half)) + member(bytes.substr(half))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tv3test::TempDir dir;
        const std::string path = dir.File("members.bin.gz");
        ASSERT_TRUE(tv3test::WriteAll(path, c.packed));
        tv3test::PostRecorder log;
        LoadedSnapshot loaded;
        Load(loaded, path, layout);
        ASSERT_EQ(loaded.header.Count, kParticles);
        ASSERT_EQ(loaded.snap.Count, kParticles);
        ExpectParticles(loaded.snap, p, kDefaultBody, kParticles);
        EXPECT_TRUE(log.LogLines().empty());
    }
}

// A whole member larger than the load may hold beside its arrays (64 MB) is inflated in
// pieces straight into the arrays: every value arrives, and nothing of the inflated file
// is left for the cache to count or free.
TEST(BinarySnapReader, LargeGzipMemberIsReadInPiecesAndLeavesNothingBehind) {
    tv3test::TempDir dir;
    const BinaryLayout layout = Layout({0, 1}, kDefaultBody, GRAMMAR_PRECISION_FLOAT, false);
    constexpr std::int64_t kParticles = 1700000;  // 68 MB inflated
    const Particles p = MakeParticles(kParticles);
    const std::string path = dir.File("large.bin.gz");
    const std::string bytes = BuildFile(layout, p, kParticles, kParticles);
    // The file is 8 + 1700000 * 40 = 68000008 bytes, just above the limit of 67108864. A smaller
    // record or count would fall below it and leave the reading in pieces untested.
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(64 << 20));
    ASSERT_TRUE(WriteFast(path, bytes));
    const BinaryHeaderInfo header = ReadBinaryHeader(path, layout);
    ASSERT_EQ(header.Count, kParticles);
    SnapData_cls snap;
    snap.Kind = SNAP_INTERPOLATION_LINEAR;
    ASSERT_TRUE(snap.Allocate(kParticles));
    // Starts at 0, so the full count can only come from the body pass.
    std::int64_t kept = 0;
    ASSERT_TRUE(ReadBinaryBody(path, layout, *snap.View, kParticles, kParticles, nullptr, &kept));
    EXPECT_EQ(kept, kParticles);
    ExpectParticles(snap, p, kDefaultBody, kParticles);
    DataSequenceList_cls store(16384);
    // The snapshot and its arrays are still alive here, so the 0 does not depend on their having
    // been freed first.
    EXPECT_EQ(store.Current()->MemoryInUseBytes(), 0);
    EXPECT_FALSE(store.Current()->FreeSpareArrays());
}

}  // namespace
