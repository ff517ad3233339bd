// The exported particle files without windows: the byte-exact layouts (binary and text,
// both selections), round trips through the snapshot readers at every precision and order,
// gzip levels, the run's file numbering, and what a failed file leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/FileUtil.h"
#include "core/Preference.h"
#include "core/TextUtil.h"
#include "data/BinarySnapReader.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "data/ThreadAsciiReader.h"
#include "dataio/DataExporter.h"
#include "dataio/GrammarListModel.h"
#include "tests/data/BadGrammarFiles.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestSupport.h"

namespace {

// ---- expected bytes, little-endian ----

template <typename T>
std::string LE(T value) {
    // The bytes are copied in the machine's own order, so the expected strings are little-endian
    // on a little-endian machine.
    std::string bytes(sizeof(T), '\0');
    std::memcpy(&bytes[0], &value, sizeof(T));
    return bytes;
}
std::string F(float v) { return LE(v); }
std::string D(double v) { return LE(v); }
std::string I32(std::int32_t v) { return LE(v); }
std::string I64(std::int64_t v) { return LE(v); }
// Takes the bit pattern, not a value, so the expected halves don't depend on the conversion code
// under test.
std::string H(std::uint16_t bits) { return LE(bits); }
std::string Zeros(std::size_t n) { return std::string(n, '\0'); }
std::string Cat(std::initializer_list<std::string> parts) {
    std::string all;
    for (const std::string& part : parts) all += part;
    return all;
}
std::string Repeat(const std::string& piece, int times) {
    std::string all;
    for (int k = 0; k < times; ++k) all += piece;
    return all;
}

// A snapshot with its slot (time 2.5). Particle i: position (i + 0.5, 10 + i, -(i + 1)),
// velocity (100 + i, 0.25, -0.5), radius 1 + i, value1 2i, type i % 4, identifier 100 + i
// unless given.
struct TestSnapshot {
    // Declared before snap, which is constructed with this slot's address. Make and MakeSource
    // keep the whole object on the heap, so that address doesn't change when ownership is passed
    // on.
    SnapSlot_cls slot;
    SnapData_cls snap{&slot};
};

enum class Fixture {
    Ten,             // ten particles
    Ids5_6_9_12,     // four particles, 32-bit identifiers 5, 6, 9, 12
    Three,           // three particles
    MinusOne,        // one particle, 32-bit identifier -1
    BigLongIds,      // two particles, 64-bit identifiers 3000000000 and -5
    NoVelocity,      // two particles read with step interpolation
    Empty,           // no particles loaded
};

// Kind, HasLongId and HasId are set before Allocate because the optional arrays depend on them.
// The fill loop therefore tests Velocities and Ids for null.
std::unique_ptr<TestSnapshot> Make(Fixture fixture) {
    auto t = std::make_unique<TestSnapshot>();
    t->slot.Time = 2.5;
    SnapData_cls& s = t->snap;
    s.Kind = SNAP_INTERPOLATION_LINEAR;
    int n = 0;
    switch (fixture) {
    case Fixture::Ten: n = 10; break;
    case Fixture::Ids5_6_9_12: n = 4; break;
    case Fixture::Three: n = 3; break;
    case Fixture::MinusOne: n = 1; break;
    // With HasId off there are no 32-bit identifiers, so an exported "ID" has to be derived from
    // the 64-bit ones.
    case Fixture::BigLongIds: n = 2; s.HasLongId = 1; s.HasId = 0; break;
    // Step interpolation leaves Velocities null, the case in which the exporter has to write zeros
    // for velocity.
    case Fixture::NoVelocity: n = 2; s.Kind = SNAP_INTERPOLATION_STEP; break;
    // Returns before Allocate, so the snapshot has a slot time of 2.5 but no arrays.
    case Fixture::Empty: return t;
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(s.Allocate(n));
    for (int i = 0; i < n; ++i) {
        s.Positions[i * 3 + 0] = i + 0.5f;
        s.Positions[i * 3 + 1] = 10.0f + i;
        s.Positions[i * 3 + 2] = -(i + 1.0f);
        if (s.Velocities) {
            s.Velocities[i * 3 + 0] = 100.0f + i;
            s.Velocities[i * 3 + 1] = 0.25f;
            s.Velocities[i * 3 + 2] = -0.5f;
        }
        s.Radius[i] = 1.0f + i;
        s.Value1[i] = 2.0f * i;
        s.Types[i] = static_cast<std::uint8_t>(i % 4);
        if (s.Ids) s.Ids[i] = 100 + i;
    }
    if (fixture == Fixture::Ids5_6_9_12) {
        const int ids[] = {5, 6, 9, 12};
        for (int i = 0; i < 4; ++i) s.Ids[i] = ids[i];
    }
    if (fixture == Fixture::MinusOne) s.Ids[0] = -1;
    if (fixture == Fixture::BigLongIds) {
        // Above the largest 32-bit integer: the low 32 bits read as a signed number give
        // 3000000000 - 4294967296 = -1294967296, the value the binary "ID" case expects.
        s.LongIds[0] = 3000000000LL;
        s.LongIds[1] = -5;
    }
    return t;
}

// Sets the whole layout of an exporter but leaves its preferences, pattern and numbering as they
// were.
void SetGrammar(DataExporter_cls& exporter, int dataType, std::vector<int> head, std::vector<int> body,
                std::uint32_t headPrecision, std::uint32_t bodyPrecision, std::uint32_t direction) {
    exporter.DataType.value = dataType;
    exporter.SetHeadCodes(std::move(head));
    exporter.SetBodyCodes(std::move(body));
    exporter.HeadPrecision.value = headPrecision;
    exporter.BodyPrecision.value = bodyPrecision;
    exporter.Direction.value = direction;
}

constexpr int kBinary = 0, kText = 1;
constexpr std::uint32_t kFloat = 0, kDouble = 1, kHalf = 2, kHorizontal = 0, kVertical = 1;

// One exported file: a fixture, a grammar and a selection, with the exact bytes they must give.
struct LayoutCase {
    const char* name;
    Fixture fixture;
    int dataType;
    // The rows show what the codes write. In the header 0 is the time, 1 the number of particles
    // written, 2 a dummy and 3 three dummies. In the body 0 is position, 1 velocity, 5 radius, 6
    // identifier, 7 type, 8 value1 and 22 the 64-bit identifier.
    std::vector<int> head, body;
    // Precision applies to real values and their dummies. The particle number, identifiers and
    // types stay integers, 4 bytes wide, or 8 for the 64-bit identifier. So time, dummy and number
    // take 8 + 8 + 4 = 20 bytes at double and 2 + 2 + 4 = 8 at half.
    std::uint32_t headPrecision, bodyPrecision, direction;
    // Selection by index keeps every step-th particle from the first: ten particles at step 3 give
    // indices 0, 3, 6 and 9, and the header says 4. Zero and negative steps keep all particles.
    int step;
    // 0 selects by index, 1 by identifiers divisible by the step. Identifiers 5, 6, 9 and 12 at
    // step 3 give 6, 9 and 12 by identifier, but 5 and 12 by index.
    unsigned downsizeType;  // "PREF_DOWNSIZE_TYPE="
    // Horizontal text puts a space after each value, also the last one before the line end.
    // Vertical text writes an item for all selected particles before the next item, one particle's
    // values per line and without that trailing space.
    std::string expected;
};

std::vector<LayoutCase> LayoutCases() {
    // Halves of the fixture's values: 0.5, 10, -1, 1.5, 11, -2, 2.5.
    const std::uint16_t h05 = 0x3800, h10 = 0x4900, hm1 = 0xBC00, h15 = 0x3E00, h11 = 0x4980, hm2 = 0xC000;
    // Rows that need a calculation: half position, identifier and type make 6 + 4 + 4 = 14 bytes.
    // Absent velocity with codes 1 and 19 at double is 2 particles * 4 values * 8 bytes = 64
    // zeros. For identifiers 3000000000 and -5 at step 5, binary keeps both, since both divide by
    // 5, while text goes by index and keeps the first. In vertical text, code 4 gives ten zeros
    // per particle, hence 20 lines for two particles.
    return {
        {"step 3 of 10 by index, binary", Fixture::Ten, kBinary, {1}, {6}, kFloat, kFloat, kHorizontal, 3, 0,
         Cat({I32(4), I32(100), I32(103), I32(106), I32(109)})},
        {"step 3 of 10 by index, text", Fixture::Ten, kText, {1}, {6}, kFloat, kFloat, kHorizontal, 3, 0,
         "4\n100 \n103 \n106 \n109 \n"},
        {"identifiers 5 6 9 12 by identifier, binary", Fixture::Ids5_6_9_12, kBinary, {1}, {6}, kFloat, kFloat,
         kHorizontal, 3, 1, Cat({I32(3), I32(6), I32(9), I32(12)})},
        {"identifiers 5 6 9 12 by identifier, text", Fixture::Ids5_6_9_12, kText, {1}, {6}, kFloat, kFloat,
         kHorizontal, 3, 1, "3\n6 \n9 \n12 \n"},
        {"identifiers 5 6 9 12 by index without the preference", Fixture::Ids5_6_9_12, kBinary, {1}, {6}, kFloat,
         kFloat, kHorizontal, 3, 0, Cat({I32(2), I32(5), I32(12)})},
        {"step 1 by identifier writes all", Fixture::Ids5_6_9_12, kText, {1}, {6}, kFloat, kFloat, kHorizontal, 1, 1,
         "4\n5 \n6 \n9 \n12 \n"},
        {"step 0 counts as 1", Fixture::Three, kText, {1}, {7}, kFloat, kFloat, kHorizontal, 0, 0, "3\n0 \n1 \n2 \n"},
        {"negative step counts as 1", Fixture::Three, kBinary, {1}, {7}, kFloat, kFloat, kHorizontal, -4, 1,
         Cat({I32(3), I32(0), I32(1), I32(2)})},
        {"header time dummy number, double: 20 bytes", Fixture::Three, kBinary, {0, 2, 1}, {}, kDouble, kFloat,
         kHorizontal, 1, 0, Cat({D(2.5), D(0), I32(3)})},
        {"header time dummy number, half: 8 bytes", Fixture::Three, kBinary, {0, 2, 1}, {}, kHalf, kFloat,
         kHorizontal, 1, 0, Cat({H(0x4100), H(0), I32(3)})},
        {"vertical float position and id: 36 + 12 bytes", Fixture::Three, kBinary, {}, {0, 6}, kFloat, kFloat,
         kVertical, 1, 0,
         Cat({F(0.5f), F(10), F(-1), F(1.5f), F(11), F(-2), F(2.5f), F(12), F(-3), I32(100), I32(101), I32(102)})},
        {"vertical double with step 2 and a dummy*3", Fixture::Three, kBinary, {}, {5, 3}, kFloat, kDouble,
         kVertical, 2, 0, Cat({D(1), D(3), Zeros(2 * 3 * 8)})},
        {"horizontal half position id type: records of 14", Fixture::Three, kBinary, {}, {0, 6, 7}, kFloat, kHalf,
         kHorizontal, 2, 0,
         Cat({H(h05), H(h10), H(hm1), I32(100), I32(0), H(0x4100), H(0x4A00), H(0xC200), I32(102), I32(2)})},
        {"horizontal half, second record", Fixture::Three, kBinary, {}, {0}, kFloat, kHalf, kHorizontal, 1, 0,
         Cat({H(h05), H(h10), H(hm1), H(h15), H(h11), H(hm2), H(0x4100), H(0x4A00), H(0xC200)})},
        {"long id of a 32-bit -1 at double", Fixture::MinusOne, kBinary, {}, {22}, kFloat, kDouble, kHorizontal, 1,
         0, std::string(8, '\xFF')},
        {"colour takes nothing, binary", Fixture::Three, kBinary, {}, {9, 5, 10, 11, 12, 13, 14, 15}, kFloat, kFloat,
         kHorizontal, 1, 0, Cat({F(1), F(2), F(3)})},
        {"colour takes nothing, text", Fixture::Three, kText, {}, {5, 9}, kFloat, kFloat, kHorizontal, 1, 0,
         "1.000000 \n2.000000 \n3.000000 \n"},
        {"dummy*3 header lines", Fixture::Three, kText, {3, 1, 2}, {8}, kFloat, kFloat, kHorizontal, 1, 0,
         "dummy\ndummy\ndummy\n3\ndummy\n0.000000 \n2.000000 \n4.000000 \n"},
        {"default grammar text", Fixture::Three, kText, {0, 1}, {0, 1, 5, 6, 7, 8}, kFloat, kFloat, kHorizontal, 2,
         0,
         "2.500000\n2\n"
         "0.500000 10.000000 -1.000000 100.000000 0.250000 -0.500000 1.000000 100 0 0.000000 \n"
         "2.500000 12.000000 -3.000000 102.000000 0.250000 -0.500000 3.000000 102 2 4.000000 \n"},
        {"vertical text", Fixture::Three, kText, {1}, {0, 2, 4, 7}, kFloat, kFloat, kVertical, 2, 0,
         "2\n0.500000 10.000000 -1.000000\n2.500000 12.000000 -3.000000\n0\n0\n" + Repeat("0\n", 20) + "0\n2\n"},
        {"64-bit identifiers above 2^31, text", Fixture::BigLongIds, kText, {}, {22, 6, 16}, kFloat, kFloat,
         kHorizontal, 1, 0, "3000000000 3000000000 0.500000 \n-5 -5 1.500000 \n"},
        {"64-bit identifiers above 2^31, binary", Fixture::BigLongIds, kBinary, {}, {6, 22}, kFloat, kFloat,
         kHorizontal, 1, 0, Cat({I32(-1294967296), I64(3000000000LL), I32(-5), I64(-5)})},
        {"only 64-bit identifiers: binary selects by them", Fixture::BigLongIds, kBinary, {1}, {22}, kFloat, kFloat,
         kHorizontal, 5, 1, Cat({I32(2), I64(3000000000LL), I64(-5)})},
        {"only 64-bit identifiers: text selects by index", Fixture::BigLongIds, kText, {1}, {22}, kFloat, kFloat,
         kHorizontal, 5, 1, "1\n3000000000 \n"},
        {"absent velocity, binary zeros", Fixture::NoVelocity, kBinary, {}, {1, 19}, kFloat, kDouble, kHorizontal, 1,
         0, Zeros(2 * 4 * 8)},
        {"absent velocity, text zeros", Fixture::NoVelocity, kText, {}, {1, 21}, kFloat, kFloat, kVertical, 1, 0,
         "0.000000 0.000000 0.000000\n0.000000 0.000000 0.000000\n0.000000\n0.000000\n"},
        {"no data, text: the header with Number 0", Fixture::Empty, kText, {0, 1}, {0}, kFloat, kFloat, kHorizontal,
         1, 0, "2.500000\n0\n"},
    };
}

TEST(DataExportLayout, ByteExactTable) {
    tv3test::TempDir dir;
    // The second pass repeats the table under a locale with a decimal comma, where the text must
    // still come out with points.
    for (bool commaLocale : {false, true}) {
        std::unique_ptr<tv3test::CommaLocale> locale;
        // Held by pointer so that the locale is in force for the whole inner loop and ends with
        // this pass.
        if (commaLocale) locale = std::make_unique<tv3test::CommaLocale>();
        for (const LayoutCase& c : LayoutCases()) {
            SCOPED_TRACE(std::string(c.name) + (commaLocale ? " (comma locale)" : ""));
            // Preferences and exporter are new for each case, so no setting carries over. The
            // exporter holds a pointer to the preferences, which are declared first and so outlive
            // it.
            Preference_cls preferences;
            preferences.downsizeType.value = c.downsizeType;
            DataExporter_cls exporter(nullptr);
            exporter.preferences = &preferences;
            SetGrammar(exporter, c.dataType, c.head, c.body, c.headPrecision, c.bodyPrecision, c.direction);
            const auto fixture = Make(c.fixture);
            const std::string path = dir.File("out.dat");
            // Without this, a file left by the previous case could be taken for this one's output.
            std::filesystem::remove(path);
            ASSERT_TRUE(exporter.WriteExportFile(path, &fixture->snap, c.step));
            const std::string bytes = tv3test::ReadAll(path);
            EXPECT_EQ(bytes.size(), c.expected.size());
            // Compared inside EXPECT_TRUE so that a failure prints the bytes written once instead
            // of both strings.
            EXPECT_TRUE(bytes == c.expected) << "got:\n" << bytes;
        }
    }
}

// ---- round trips through the readers ----

struct Source {
    TestSnapshot t;
    // Number of particles, kept beside the snapshot so that the checks don't rely on the
    // snapshot's own Count.
    std::int64_t n = 0;
};

// Values of every size and sign, most of them not exact in half or in six decimals.
std::unique_ptr<Source> MakeSource(std::int64_t n) {
    auto source = std::make_unique<Source>();
    source->n = n;
    SnapData_cls& s = source->t.snap;
    source->t.slot.Time = 7.25;
    s.Kind = SNAP_INTERPOLATION_LINEAR;
    // HasId keeps its default, and both identifier arrays are filled below.
    s.HasLongId = 1;
    EXPECT_TRUE(s.Allocate(n));
    // The salt shifts both the sine and the power of ten, so each column has its own values. The
    // exponent (i + salt) % 7 - 2 runs from -2 to 4, which keeps magnitudes at or below 10000,
    // inside the range of a half.
    auto value = [](std::int64_t i, int salt) {
        return static_cast<float>(std::sin(0.37 * i + salt) * std::pow(10.0, (i + salt) % 7 - 2));
    };
    for (std::int64_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            s.Positions[i * 3 + c] = value(i, c);
            s.Velocities[i * 3 + c] = value(i, 3 + c);
        }
        // The offset keeps the radius above zero even where the sine is zero or tiny.
        s.Radius[i] = std::fabs(value(i, 6)) + 0.001f;
        s.Value1[i] = value(i, 7);
        s.Types[i] = static_cast<std::uint8_t>(i % 4);
        // Differs on purpose from the low half of the 64-bit identifier: particle 0 has -1000 here
        // and -40 there, so a read value shows which array the exporter used.
        s.Ids[i] = static_cast<std::int32_t>(i * 7 - 1000);
        // Starting from 2^33 puts the values out of reach of 32 bits, so a shortened identifier
        // can't pass.
        s.LongIds[i] = (std::int64_t{1} << 33) + i * 5 - 40;
    }
    return source;
}

// What is left of a value after one trip through half precision. It uses the conversion functions
// themselves, so the round trips test the layout, while the literal bit patterns in the layout
// table pin the conversion.
float AsHalf(float v) {
    std::uint16_t h = 0;
    FloatsToHalves(&h, &v, 1);
    float back = 0;
    HalvesToFloats(&back, &h, 1);
    return back;
}
// What is left of a value printed with six decimals and read again: 0.0000004 comes back as 0.
// Magnitudes up to 10000 fit easily in the 64 characters.
float AsText(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    return std::strtof(text, nullptr);
}

// The first particle whose read value differs from what the writer was to keep, or -1.
std::int64_t FirstMismatch(const float* read, const float* source, std::int64_t values, float (*kept)(float)) {
    for (std::int64_t k = 0; k < values; ++k) {
        // A null function means that the value must come back unchanged, as it does for float and
        // double files.
        const float want = kept ? kept(source[k]) : source[k];
        // Comparing bytes tells -0 from 0, which == would not. The index counts values, so for
        // positions and velocities the particle is k / 3: index 7 is y of particle 2.
        if (std::memcmp(&read[k], &want, sizeof want) != 0) return k;
    }
    return -1;
}

// Level 1: the round trips test the layouts; the levels have a test of their own.
const Preference_cls& FastGzip() {
    // Static because the exporters store its address and use it after this function has returned.
    static Preference_cls preferences;
    preferences.gzQuality.value = 1;
    return preferences;
}

struct Grammar {
    std::vector<int> head, body;
};
// The first grammar has whole vectors and the 32-bit identifier. The second splits position and
// velocity into single components, puts dummies between them and uses the 64-bit identifier, so a
// wrong dummy width shifts everything read after it.
const Grammar kGrammars[] = {
    {{0, 1}, {0, 1, 5, 6, 7, 8}},
    {{2, 1, 3, 4, 0}, {16, 17, 18, 2, 19, 20, 21, 3, 22, 4}},
};

void ExpectSame(const SnapData_cls& read, const Source& source, const std::vector<int>& body, float (*kept)(float)) {
    const SnapData_cls& s = source.t.snap;
    const std::int64_t n = source.n;
    // Must be an ASSERT: the comparisons below run over n particles, and a smaller read snapshot
    // would be read past its end.
    ASSERT_EQ(read.Count, n);
    EXPECT_EQ(FirstMismatch(read.Positions.get(), s.Positions.get(), 3 * n, kept), -1) << "positions";
    EXPECT_EQ(FirstMismatch(read.Velocities.get(), s.Velocities.get(), 3 * n, kept), -1) << "velocities";
    // The body's length tells the two grammars apart. Another grammar of six codes would be
    // checked here as if it were the default one.
    const bool defaultBody = body.size() == 6;
    if (defaultBody) {
        EXPECT_EQ(FirstMismatch(read.Radius.get(), s.Radius.get(), n, kept), -1) << "radius";
        EXPECT_EQ(FirstMismatch(read.Value1.get(), s.Value1.get(), n, kept), -1) << "value1";
        EXPECT_EQ(std::memcmp(read.Types.get(), s.Types.get(), static_cast<std::size_t>(n)), 0) << "types";
        // "ID" holds the low 32 bits of the 64-bit identifier.
        std::int64_t bad = -1;
        for (std::int64_t i = 0; i < n && bad < 0; ++i) {
            // The low 32 bits are expected, not the source's own Ids: for particle 0 that is -40,
            // since 2^33 drops out, and not -1000.
            if (read.Ids[i] != static_cast<std::int32_t>(s.LongIds[i])) bad = i;
        }
        EXPECT_EQ(bad, -1) << "ids";
    } else {
        // This grammar carries no radius, value1 or type, so the 64-bit identifiers are what
        // remains to compare.
        EXPECT_EQ(std::memcmp(read.LongIds.get(), s.LongIds.get(), static_cast<std::size_t>(n) * 8), 0) << "long ids";
    }
}

TEST(DataExportRoundTrip, BinaryAtEveryPrecisionAndOrderReadsBack) {
    tv3test::TempDir dir;
    // Made once and shared by all combinations, which only read from it.
    const auto source = MakeSource(100000);
    for (const Grammar& grammar : kGrammars) {
        for (std::uint32_t precision : {kFloat, kDouble, kHalf}) {
            for (std::uint32_t direction : {kHorizontal, kVertical}) {
                for (const char* name : {"snap.dat", "snap.dat.gz"}) {
                    SCOPED_TRACE(::testing::Message() << "body " << grammar.body.size() << " precision " << precision
                                                      << " direction " << direction << " " << name);
                    DataExporter_cls exporter(nullptr);
                    exporter.preferences = &FastGzip();
                    SetGrammar(exporter, kBinary, grammar.head, grammar.body, precision, precision, direction);
                    const std::string path = dir.File(name);
                    ASSERT_TRUE(exporter.WriteExportFile(path, &source->t.snap, 1));
                    // The reader gets its layout from the exporter, so the test asks that a file
                    // can be read with the very settings that wrote it.
                    const BinaryLayout layout = exporter.Layout();
                    const BinaryHeaderInfo header = ReadBinaryHeader(path, layout);
                    ASSERT_TRUE(header.Opened);
                    EXPECT_EQ(header.Count, source->n);
                    // 7.25 needs few enough bits to be exact in half as well, so the same
                    // comparison serves all three precisions.
                    EXPECT_DOUBLE_EQ(header.Time, 7.25);
                    SnapData_cls read;
                    read.Kind = SNAP_INTERPOLATION_LINEAR;
                    // Set before Allocate so that there is an array for the 64-bit identifiers of
                    // the second grammar.
                    read.HasLongId = 1;
                    ASSERT_TRUE(read.Allocate(header.Count));
                    ASSERT_TRUE(ReadBinaryBody(path, layout, *read.View, header.Count, header.CountInFile));
                    float (*kept)(float) = nullptr;
                    // A float survives a trip through double unchanged, so of the three precisions
                    // only half needs an adjusted expectation.
                    if (precision == kHalf) kept = AsHalf;
                    ExpectSame(read, *source, grammar.body, kept);
                }
            }
        }
    }
}

TEST(DataExportRoundTrip, TextInBothOrdersReadsBackAsPrintfWroteIt) {
    tv3test::TempDir dir;
    const auto source = MakeSource(100000);
    for (const Grammar& grammar : kGrammars) {
        for (std::uint32_t direction : {kHorizontal, kVertical}) {
            for (const char* name : {"snap.txt", "snap.txt.gz"}) {
                SCOPED_TRACE(::testing::Message() << "body " << grammar.body.size() << " direction " << direction
                                                  << " " << name);
                DataExporter_cls exporter(nullptr);
                exporter.preferences = &FastGzip();
                // The precisions are set to half and double although the file is text. They must
                // have no effect: a value cut to half first would fail the comparison with AsText.
                SetGrammar(exporter, kText, grammar.head, grammar.body, kHalf, kDouble, direction);
                const std::string path = dir.File(name);
                ASSERT_TRUE(exporter.WriteExportFile(path, &source->t.snap, 1));
                const AsciiLayout layout = exporter.Layout();
                const AsciiHeaderInfo header = ReadAsciiHeader(path, layout, 0);
                ASSERT_TRUE(header.Opened);
                EXPECT_EQ(header.Count, source->n);
                EXPECT_DOUBLE_EQ(header.Time, 7.25);
                SnapData_cls read;
                read.Kind = SNAP_INTERPOLATION_LINEAR;
                read.HasLongId = 1;
                ASSERT_TRUE(read.Allocate(header.Count));
                // The text reader takes the file's particle count from the snapshot, where the
                // binary one gets it as an argument.
                read.CountInFile = header.CountInFile;
                ASSERT_TRUE(ThreadAsciiReader_cls::ReadFile(path, layout, read));
                ExpectSame(read, *source, grammar.body, AsText);
            }
        }
    }
}

TEST(DataExportRoundTrip, TextEqualsPrintfByteForByte) {
    const auto source = MakeSource(20000);
    DataExporter_cls exporter(nullptr);
    // An empty header and two body items, so that the text consists of nothing but lines of four
    // numbers.
    SetGrammar(exporter, kText, {}, {0, 5}, kFloat, kFloat, kHorizontal);
    const std::string text = exporter.BuildText(&source->t.snap, 1);
    std::string expected;
    const SnapData_cls& s = source->t.snap;
    char line[256];
    for (std::int64_t i = 0; i < source->n; ++i) {
        // The space before the line end belongs to the horizontal layout and has to be matched
        // too.
        std::snprintf(line, sizeof line, "%f %f %f %f \n", double(s.Positions[i * 3]), double(s.Positions[i * 3 + 1]),
                      double(s.Positions[i * 3 + 2]), double(s.Radius[i]));
        expected += line;
    }
    EXPECT_TRUE(text == expected);
}

TEST(DataExportFiles, DefaultGrammarSizeAndGzipLevels) {
    tv3test::TempDir dir;
    const auto source = MakeSource(5000);
    Preference_cls preferences;
    // No grammar is set, so this test fixes the exporter's default layout.
    DataExporter_cls exporter(nullptr);
    exporter.preferences = &preferences;
    const std::string plain = dir.File("snap.dat");
    ASSERT_TRUE(exporter.WriteExportFile(plain, &source->t.snap, 1));
    // The header is a 4-byte time and a 4-byte number. A record is position 12, velocity 12,
    // radius, identifier, type and value1 at 4 each, which makes 40, so 5000 particles take 200008
    // bytes.
    EXPECT_EQ(std::filesystem::file_size(plain), 8u + 40u * 5000u);

    // XFL: 2 for the slowest compression (level 9), 4 for the fastest (level 1).
    struct LevelCase {
        unsigned quality;
        char xfl;
    };
    // Quality 0 must give the slowest compression and quality 1 the fastest.
    for (const LevelCase& c : {LevelCase{0, 2}, LevelCase{1, 4}}) {
        preferences.gzQuality.value = c.quality;
        for (int dataType : {kBinary, kText}) {
            exporter.DataType.value = dataType;
            const std::string packed = dir.File("snap.gz");
            ASSERT_TRUE(exporter.WriteExportFile(packed, &source->t.snap, 1));
            const std::string bytes = tv3test::ReadAll(packed);
            // A gzip header is 10 bytes long, so this guards the access to byte 8 below, where XFL
            // is stored.
            ASSERT_GT(bytes.size(), 10u);
            EXPECT_EQ(bytes[8], c.xfl) << "quality " << c.quality;
            // Written again in each turn because the data type has changed since the last plain
            // file.
            ASSERT_TRUE(exporter.WriteExportFile(plain, &source->t.snap, 1));
            // Unpacked by the gzip program rather than the project's own reader, so an error
            // shared by writer and reader can't hide.
            EXPECT_TRUE(tv3test::ProgramOutput({"gzip", "-dc", packed}) == tv3test::ReadAll(plain));
        }
    }
    // "GZ" is not "gz": such a file is written plain.
    exporter.DataType.value = kBinary;
    ASSERT_TRUE(exporter.WriteExportFile(plain, &source->t.snap, 1));
    ASSERT_TRUE(exporter.WriteExportFile(dir.File("snap.GZ"), &source->t.snap, 1));
    EXPECT_EQ(tv3test::ReadAll(dir.File("snap.GZ")), tv3test::ReadAll(plain));
}

// The exporter dialog's "Byte" column is what a record of that item takes in the file
// written: colours, index, accelerations and rates are not written (the loader's column
// shows their width in a file read).
TEST(DataExportFiles, TheDialogsByteColumnIsTheWrittenRecordLength) {
    DataExporter_cls exporter(nullptr);
    const auto three = Make(Fixture::Three);
    for (std::uint32_t precision : {kFloat, kDouble, kHalf}) {
        for (int code = 0; code <= 22; ++code) {
            // With an empty header and a single body item, the image holds nothing but that item's
            // three records.
            SetGrammar(exporter, kBinary, {}, {code}, kFloat, precision, kHorizontal);
            const ExportImage image = exporter.BuildBinaryImage(three->snap, 1);
            ASSERT_EQ(image.Error, "") << code;
            const GrammarRowTexts shown =
                GrammarRowTextsOf(GRAMMAR_LIST_BODY, code, precision, kBinary, GRAMMAR_BYTES_EXPORT);
            // Dividing by the three particles gives the record length: position at half is 18 / 3
            // = 6. Items that are not written give an empty image and must be shown as "0".
            EXPECT_EQ(shown.bytes, std::to_string(image.Bytes.size() / 3)) << "code " << code << " at " << precision;
        }
    }
    // The reading column does count the same items: 3 bytes for the colour, and 8 for code 14 at
    // double.
    EXPECT_EQ(GrammarRowTextsOf(GRAMMAR_LIST_BODY, 9, kFloat, kBinary, GRAMMAR_BYTES_READ).bytes, "3");
    EXPECT_EQ(GrammarRowTextsOf(GRAMMAR_LIST_BODY, 14, kDouble, kBinary, GRAMMAR_BYTES_READ).bytes, "8");
}

// ---- the run ----

TEST(DataExportRun, OneFilePerSlotNumberedFromTheInitialNumber) {
    tv3test::TempDir dir;
    tv3test::PostRecorder log;
    const auto a = Make(Fixture::Three);
    const auto b = Make(Fixture::Ten);
    DataExporter_cls exporter(nullptr);
    exporter.Pattern.SetPattern(dir.File("run%04d.dat"), 0, 1);
    // The first file written takes this number, and the following ones count up from it.
    exporter.DataExportInitNum.value = 5;
    exporter.ExportFrame(&a->snap, 1, 3);
    // Slot 3 was the last one exported, so this call must write nothing and use up no number.
    exporter.ExportFrame(&a->snap, 1, 3);  // the same slot painted again
    exporter.ExportFrame(&b->snap, 1, 4);
    // The snapshot is the one exported first, but the slot number differs from the last, and that
    // decides: a third file is written.
    exporter.ExportFrame(&a->snap, 1, 0);
    EXPECT_EQ(exporter.FilesWritten, 3);
    EXPECT_EQ(exporter.LastExportedSlot, 0);
    // 8 + 40 * 3 = 128 bytes, and 408 for the ten particles of the next file, so the sizes also
    // show which snapshot went into which number.
    EXPECT_EQ(std::filesystem::file_size(dir.File("run0005.dat")), 8u + 40u * 3u);
    EXPECT_EQ(std::filesystem::file_size(dir.File("run0006.dat")), 8u + 40u * 10u);
    EXPECT_EQ(std::filesystem::file_size(dir.File("run0007.dat")), 8u + 40u * 3u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("run0008.dat")));
    EXPECT_TRUE(log.LogLines().empty());
}

TEST(DataExportRun, AFailedFileIsLoggedAndTheNumberStays) {
    tv3test::TempDir dir;
    const auto snapshot = Make(Fixture::Ten);
    const auto empty = Make(Fixture::Empty);
    // A plain file where the patterns below expect a folder, so no path through it can be created.
    ASSERT_TRUE(tv3test::WriteAll(dir.File("file"), "in the way"));
    struct FailCase {
        const char* name;
        int dataType;
        std::string pattern;
        const SnapData_cls* snap;
    };
    // The cases reach the failure by different ways: a folder that doesn't exist, a file in place
    // of a folder, no data, no snapshot, and /proc/self, where Linux lets no file be created. A
    // snapshot without data fails in binary, whereas the layout table expects text to write its
    // header.
    const FailCase cases[] = {
        {"binary into a missing folder", kBinary, dir.File("missing/run%04d.dat"), &snapshot->snap},
        {"compressed binary into a missing folder", kBinary, dir.File("missing/run%04d.dat.gz"), &snapshot->snap},
        {"text under a file", kText, dir.File("file/run%04d.txt"), &snapshot->snap},
        {"compressed text under a file", kText, dir.File("file/run%04d.txt.gz"), &snapshot->snap},
        {"binary of a snapshot without data", kBinary, dir.File("run%04d.dat"), &empty->snap},
        {"binary of no snapshot", kBinary, dir.File("run%04d.dat"), nullptr},
        {"binary into a system folder", kBinary, "/proc/self/run%04d.dat", &snapshot->snap},
        {"compressed text into a system folder", kText, "/proc/self/run%04d.txt.gz", &snapshot->snap},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder for each case, so that the count of one line below refers to this case alone.
        tv3test::PostRecorder log;
        DataExporter_cls exporter(nullptr);
        exporter.DataType.value = c.dataType;
        exporter.Pattern.SetPattern(c.pattern, 0, 1);
        exporter.DataExportInitNum.value = 3;
        exporter.ExportFrame(c.snap, 1, 7);
        EXPECT_EQ(exporter.FilesWritten, 0);
        // The slot counts as exported although its file failed, so painting it again doesn't
        // repeat the attempt and the log line.
        EXPECT_EQ(exporter.LastExportedSlot, 7);
        const std::vector<std::string> lines = log.LogLines();
        ASSERT_EQ(lines.size(), 1u);
        // The name for number 3, the initial number: the message has to name the file that could
        // not be written.
        EXPECT_NE(lines[0].find(exporter.Pattern.GetFileName(3)), std::string::npos) << lines[0];
        EXPECT_FALSE(std::filesystem::exists(exporter.Pattern.GetFileName(3)));
    }
}

// A read-only folder holding the files of an earlier run: every kind of file fails with
// a log line naming it and why, the number stays, and the old files are left as they were.
TEST(DataExportRun, AReadOnlyFolderKeepsItsFilesAndTheNumber) {
    // The earlier files carry the number this run starts with, so two of the four patterns would
    // overwrite one of them.
    const tv3test::ReadOnlyFolder folder({{"run0003.dat", "earlier binary"}, {"run0003.txt.gz", "earlier text"}});
    if (!folder.Available()) GTEST_SKIP() << "no read-only folder can be made here";
    const auto snapshot = Make(Fixture::Ten);
    const struct {
        int dataType;
        const char* pattern;
    } cases[] = {{kBinary, "run%04d.dat"}, {kBinary, "run%04d.dat.gz"}, {kText, "run%04d.txt"}, {kText, "run%04d.txt.gz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        tv3test::PostRecorder log;
        DataExporter_cls exporter(nullptr);
        exporter.DataType.value = c.dataType;
        exporter.Pattern.SetPattern(folder.File(c.pattern), 0, 1);
        exporter.DataExportInitNum.value = 3;
        exporter.ExportFrame(&snapshot->snap, 1, 0);
        // A different slot, so a second attempt is really made. Since the first one failed, it
        // must aim at number 3 again.
        exporter.ExportFrame(&snapshot->snap, 1, 1);
        EXPECT_EQ(exporter.FilesWritten, 0);
        const std::vector<std::string> lines = log.LogLines();
        ASSERT_EQ(lines.size(), 2u);
        for (const std::string& line : lines) {
            // Searching backwards from position 0 can match at the start alone, so this tests that
            // the line begins with the text. The reason after the colon is left open.
            EXPECT_EQ(line.rfind("Export: Can't create " + exporter.Pattern.GetFileName(3) + ": ", 0), 0u) << line;
        }
    }
    EXPECT_EQ(tv3test::ReadAll(folder.File("run0003.dat")), "earlier binary");
    EXPECT_EQ(tv3test::ReadAll(folder.File("run0003.txt.gz")), "earlier text");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) entries += entry.exists();
    // Still the two earlier files: the attempts left no new or temporary file behind.
    EXPECT_EQ(entries, 2);
}

// A pattern text cleared after a run names no file: nothing is written, neither where the
// previous pattern pointed nor in the working folder, and the number stays.
TEST(DataExportRun, AClearedPatternWritesNothing) {
    tv3test::TempDir dir;
    tv3test::TempDir work;
    const std::filesystem::path before = std::filesystem::current_path();
    // An empty or relative name would end up in the working folder, so an empty one is made
    // current to catch it.
    std::filesystem::current_path(work.Path());
    const auto snapshot = Make(Fixture::Three);
    tv3test::PostRecorder log;
    DataExporter_cls exporter(nullptr);
    exporter.Pattern.SetPattern(dir.File("run%04d.dat"), 0, 1);
    // Clears the text in place after SetPattern, so anything the pattern worked out earlier from
    // the old text must not be used any more.
    exporter.Pattern.PatternText().clear();
    exporter.ExportFrame(&snapshot->snap, 1, 0);
    // An exporter that was never given a pattern has to behave like the cleared one.
    DataExporter_cls fresh(nullptr);
    fresh.ExportFrame(&snapshot->snap, 1, 0);
    // Put back before the checks and before the temporary folders go out of scope. Nothing between
    // the two changes may leave the test early, or later tests would run in the wrong folder.
    std::filesystem::current_path(before);
    EXPECT_EQ(exporter.FilesWritten + fresh.FilesWritten, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(work.Path()));
    ASSERT_EQ(log.LogLines().size(), 2u);
    EXPECT_EQ(log.LogLines()[0], "Export: no file name; nothing written.");
}

TEST(DataExportRun, AFileCutShortNeverReplacesTheOldOne) {
    tv3test::TempDir dir;
    // Large enough to pass the limit set below: in binary, 20000 particles take 8 + 40 * 20000 =
    // 800008 bytes uncompressed.
    const auto source = MakeSource(20000);
    for (int dataType : {kBinary, kText}) {
        for (const char* name : {"run0000.dat", "run0000.dat.gz"}) {
            SCOPED_TRACE(name);
            const std::string path = dir.File(name);
            ASSERT_TRUE(tv3test::WriteAll(path, "the run before"));
            tv3test::PostRecorder log;
            DataExporter_cls exporter(nullptr);
            exporter.DataType.value = dataType;
            // Replaces the four digits, so run0000.dat becomes run%04d.dat. With the initial
            // number left alone, the export must aim at the very file written above.
            exporter.Pattern.SetPattern(dir.File(std::string(name).replace(3, 4, "%04d")), 0, 1);
            {
                // The limit has a block of its own so that it is lifted again before the checks
                // and before the next turn writes its file.
                tv3test::FileSizeLimit limit(4096);
                // Without a working limit the export would succeed and replace the old file, so
                // the test stops here instead.
                ASSERT_TRUE(limit.Active());
                exporter.ExportFrame(&source->t.snap, 1, 0);
            }
            EXPECT_EQ(exporter.FilesWritten, 0);
            EXPECT_EQ(tv3test::ReadAll(path), "the run before");
            ASSERT_EQ(log.LogLines().size(), 1u);
            EXPECT_NE(log.LogLines()[0].find(path), std::string::npos) << log.LogLines()[0];
            int files = 0;
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
            // The one file is the old one, whose contents were checked above.
            EXPECT_EQ(files, 1) << "no temporary file is left";
            // Cleared so that the file count of the next turn starts from an empty folder.
            std::filesystem::remove(path);
        }
    }
}

// ---- grammar files ----

TEST(DataExportGrammar, ReadsTheLoadersKeysAndRefusesBadFiles) {
    tv3test::TempDir dir;
    // The loader's own keys, in a file that also holds a key of no use to the exporter and a
    // second block. The empty body list in that block must not replace the one read from the
    // first.
    const std::string loaderFile =
        "-BeginConfItemDataLoader\n"
        "DataLoadDataType=1\n"
        "DataLoadGrammerHead=1 0\n"
        "DataLoadGrammerBody=0 22 7\n"
        "DataLoadGrammerBaseHead=2\n"
        "DataLoadGrammerBaseBody=1\n"
        "DataLoadGrammerDirection=1\n"
        "LastOpenedFile=/data/a0000.dat\n"
        "-EndConfItem\n"
        "-BeginConfItemGrammerPDC\n"
        "PDCGrammerBody=\n"
        "-EndConfItem\n";
    ASSERT_TRUE(tv3test::WriteAll(dir.File("loader.grm"), loaderFile));
    DataExporter_cls exporter(nullptr);
    // The values read here stay in the exporter and serve as the reference for the refusals that
    // follow.
    ASSERT_TRUE(exporter.ReadGrammarFile(dir.File("loader.grm")));
    EXPECT_EQ(exporter.DataType.value, 1);
    EXPECT_EQ(exporter.HeadCodeList(), (std::vector<int>{1, 0}));
    EXPECT_EQ(exporter.BodyCodeList(), (std::vector<int>{0, 22, 7}));
    EXPECT_EQ(exporter.HeadPrecision.value, 2u);
    EXPECT_EQ(exporter.BodyPrecision.value, 1u);
    EXPECT_EQ(exporter.Direction.value, 1u);

    for (const BadGrammarFile& c : kBadGrammarFiles) {
        SCOPED_TRACE(c.name);
        const std::string path = tv3test::FixturePath(std::string("grammar/") + c.name);
        std::string error;
        EXPECT_FALSE(exporter.ReadGrammarFile(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.exporterWhere), std::string::npos) << error;
        // A refused file must leave the settings as the good one set them, so the expected values
        // are the same after each bad file.
        EXPECT_EQ(exporter.DataType.value, 1);
        EXPECT_EQ(exporter.HeadCodeList(), (std::vector<int>{1, 0}));
        EXPECT_EQ(exporter.BodyCodeList(), (std::vector<int>{0, 22, 7}));
        EXPECT_EQ(exporter.BodyPrecision.value, 1u);
    }
    struct RangeCase {
        const char* text;
        const char* where;
    };
    for (const RangeCase& c : {RangeCase{"DataExportGrammerDirection=2\n", "line 1"},
                               RangeCase{"DataExportInitNum=4\nDataExportDataType=5 1\n", "line 2"},
                               RangeCase{"DataExportGrammerBaseHead=-1\n", "line 1"},
                               RangeCase{"DataExportGrammerBody=0 x\n", "line 1"}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(tv3test::WriteAll(dir.File("bad.grm"), c.text));
        std::string error;
        EXPECT_FALSE(exporter.ReadGrammarFile(dir.File("bad.grm"), &error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_EQ(exporter.DataType.value, 1);
        EXPECT_EQ(exporter.Direction.value, 1u);
    }
    std::string error;
    EXPECT_FALSE(exporter.ReadGrammarFile(dir.File("none.grm"), &error));
    // A file that doesn't exist is reported by name too, not just by a false result.
    EXPECT_NE(error.find("none.grm"), std::string::npos);
}

// Any data type but 0 writes text: a loader file's type reads as 0 or as the 1 the dialog
// shows for text, whatever reader the loader's type named.
TEST(DataExportGrammar, EveryDataTypeButZeroReadsAsText) {
    tv3test::TempDir dir;
    // The text in the file and the value it must be read as: the loader's 4, 9 and -1 all become
    // 1.
    const struct {
        const char* type;
        std::int32_t read;
    } cases[] = {{"0", 0}, {"1", 1}, {"4", 1}, {"9", 1}, {"-1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(tv3test::WriteAll(dir.File("type.grm"), std::string("-BeginConfItemDataLoader\nDataLoadDataType=") +
                                                               c.type + "\n-EndConfItem\n"));
        DataExporter_cls exporter(nullptr);
        // Starts from the opposite of the expected value, so a key that was skipped can't pass:
        // for "4" the type begins at 0 and must become 1.
        exporter.DataType.value = 1 - c.read;
        std::string error;
        ASSERT_TRUE(exporter.ReadGrammarFile(dir.File("type.grm"), &error)) << error;
        EXPECT_EQ(exporter.DataType.value, c.read);
    }
}

}  // namespace
