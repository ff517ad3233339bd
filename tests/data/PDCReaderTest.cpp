/*
 * Builds small PDC files in memory, writes them to a temporary directory and follows them through
 * the reader. The header becomes attribute records, the connection names are matched against these
 * records to form a plan of item codes, types and offsets, and the plan then drives the reading
 * and conversion of values into snapshot arrays. Later cases run the whole reading step or a
 * complete load and compare the posted log lines. The fixture's reader keeps its connection names
 * between calls, so cases that share it must set the names they depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/FormatReaderBase.h"
#include "data/GrammerBase.h"
#include "data/PDCReader.h"
#include "data/SnapData.h"
#include "tests/data/PdcFile.h"
#include "tests/data/SequenceLoad.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"

namespace {

using pdctest::Attr;
using pdctest::MakePdc;
using pdctest::PutInt32;

// Overwrites the big-endian word at `offset`.
void PatchInt32(std::string& bytes, std::size_t offset, std::int32_t v) {
    // PutInt32 appends to a string, so the word is built separately and then replaces exactly four
    // bytes; the file size and the later offsets stay the same.
    std::string word;
    PutInt32(word, v);
    bytes.replace(offset, 4, word);
}

// A snapshot with every array the PDC reader can fill.
struct FullSnapshot {
    // The Hermite kind brings the arrays for accelerations and jerks, and the flags those for ids,
    // radii and values. All are set before Allocate, which sizes the arrays for n particles.
    explicit FullSnapshot(std::int64_t n) {
        snap.Kind = SNAP_INTERPOLATION_HERMITE;
        snap.HasId = snap.HasRadius = snap.HasValue1 = 1;
        EXPECT_TRUE(snap.Allocate(n));
    }
    SnapData_cls snap;
};

// Some cases load files as a user does: a load is an undo step.
class PDCReaderTest : public tv3test::ProcessStateTest {
protected:
    // With the default name each call replaces the previous file. Some tests use this to change a
    // file after its header was read, or to open it again by name.
    std::string Write(const std::string& bytes, const std::string& name = "snap.pdc") {
        const std::string path = dir.File(name);
        EXPECT_TRUE(tv3test::WriteAll(path, bytes));
        return path;
    }

    // Reads `bytes` through the reader thread's step into a full snapshot of n particles.
    std::vector<std::string> ReadStep(const std::string& bytes, FullSnapshot& target,
                                      std::int64_t count) {
        // The recorder lives for this one read, so the returned lines hold nothing from earlier
        // steps.
        tv3test::PostRecorder log;
        ReadPDCSnapshot(reader, Write(bytes), *target.snap.View, count);
        return log.LogLines();
    }

    tv3test::TempDir dir;
    PDCReader_cls reader;
};

// ---- The reader base and the connection model ----

TEST(FormatReaderBaseTest, PdcGroupKeysDefaultsAndPrefix) {
    PDCReader_cls pdc;
    std::string text;
    // These keys and their order are the saved form of the connections, so renaming one would cut
    // off settings already written. The type key is ReadPDCType, without the "Tag" of the others,
    // and the index, time and number items have no line here.
    pdc.Group.WriteBlock(text);
    EXPECT_EQ(text,
              "-BeginConfItemReadPDC\n"
              "ReadPDCTagXYZ=position\n"
              "ReadPDCTagVXVYVZ=velocity\n"
              "ReadPDCTagAXAYAZ=acceleration\n"
              "ReadPDCTagJXJYJZ=jerk\n"
              "ReadPDCTagID=particleID\n"
              "ReadPDCType=type\n"
              "ReadPDCTagRadius=radius\n"
              "ReadPDCTagDRadius=dradius\n"
              "ReadPDCTagValue1=mass\n"
              "ReadPDCTagDValue1=dmass\n"
              "-EndConfItem\n");
    EXPECT_EQ(pdc.MessagePrefix, "PDC Warning::");
}

TEST(FormatReaderBaseTest, ReadBlockAndCopyThroughText) {
    PDCReader_cls app;
    app.TagXYZ.valueText = "P";
    app.TagType.valueText = "kind";
    PDCReader_cls copy;
    // The copy passes through the block text, so it carries the items that WriteBlock writes; the
    // radius, unchanged in the source, arrives as its default name.
    EXPECT_TRUE(copy.CopyConnectionsFrom(app));
    EXPECT_EQ(copy.TagXYZ.valueText, "P");
    EXPECT_EQ(copy.TagType.valueText, "kind");
    EXPECT_EQ(copy.TagRadius.valueText, "radius");

    // The opening line is handed over as an argument and the stream starts after it. A block of
    // another format is refused and leaves the connections as they were.
    std::istringstream other("ReadHDF5TagXYZ=zz\n-EndConfItem\n");
    EXPECT_FALSE(copy.ReadBlock(other, "-BeginConfItemReadHDF5"));
    EXPECT_EQ(copy.TagXYZ.valueText, "P");
}

TEST(FormatReaderBaseTest, TagTexts) {
    PDCReader_cls pdc;
    pdc.TagXYZ.valueText = "pos";
    pdc.TagVXVYVZ.valueText = "pos";
    pdc.TagType.valueText = "pos";
    // An attribute may feed several items, and each one adds its mark in item order. The
    // comparison is case-sensitive, so "Pos" gets no mark, while "mass" and "dradius" match
    // through the default names.
    EXPECT_EQ(pdc.ParticleTagText("pos"), "[xyz][v][type]pos");
    EXPECT_EQ(pdc.ParticleTagText("Pos"), "Pos");
    EXPECT_EQ(pdc.ParticleTagText("mass"), "[val1]mass");
    EXPECT_EQ(pdc.ParticleTagText("dradius"), "[drad]dradius");
    EXPECT_EQ(pdc.ParticleTagText("other"), "other");

    pdc.TagTime.valueText = "t";
    pdc.TagNumber.valueText = "t";
    EXPECT_EQ(pdc.HeaderTagText("t"), "[time][num]t");
    EXPECT_EQ(pdc.HeaderTagText("T"), "T");
    // Header items are not particle connections.
    EXPECT_EQ(pdc.ParticleTagText("t"), "t");
}

TEST(FormatReaderBaseTest, ReportMessagesPostsOnceWithPrefix) {
    tv3test::PostRecorder log;
    PDCReader_cls pdc;
    // With no message pending nothing is posted. After "AB" is set, the first of the two calls
    // posts and empties the text, so the second has nothing to send.
    pdc.ReportMessages();
    EXPECT_TRUE(log.LogLines().empty());
    pdc.Messages = "AB";
    pdc.ReportMessages();
    pdc.ReportMessages();
    EXPECT_EQ(log.LogLines(), (std::vector<std::string>{"PDC Warning::AB"}));
    EXPECT_TRUE(pdc.Messages.empty());
}

// Which command connects which item, and which array the connection then feeds.
TEST_F(PDCReaderTest, ConnectionModelTable) {
    // Each row ties a menu command to the mark shown in the list, the code stored in the plan and
    // the array that receives the values. Accelerations land in HermiteC2 and jerks in HermiteC3.
    struct Row {
        std::int32_t command;
        const char* tag;
        std::int32_t bodyCode;
        float* (*floatArray)(const SnapDataView&);  // nullptr for ids and types
    };
    const Row rows[] = {
        {ID_CONNECT_XYZ, "[xyz]", GRAMMAR_ITEM_POSITION, [](const SnapDataView& v) { return v.Positions; }},
        {ID_CONNECT_VXVYVZ, "[v]", GRAMMAR_ITEM_VELOCITY, [](const SnapDataView& v) { return v.Velocities; }},
        {ID_CONNECT_AXAYAZ, "[a]", GRAMMAR_ITEM_ACCELERATION, [](const SnapDataView& v) { return v.HermiteC2; }},
        {ID_CONNECT_JXJYJZ, "[j]", GRAMMAR_ITEM_JERK, [](const SnapDataView& v) { return v.HermiteC3; }},
        {ID_CONNECT_RADIUS, "[rad]", GRAMMAR_ITEM_RADIUS, [](const SnapDataView& v) { return v.Radius; }},
        {ID_CONNECT_DRADIUS, "[drad]", GRAMMAR_ITEM_RADIUS_RATE, [](const SnapDataView& v) { return v.RadiusRate; }},
        {ID_CONNECT_ID, "[ID]", GRAMMAR_ITEM_ID, nullptr},
        {ID_CONNECT_TYPE, "[type]", GRAMMAR_ITEM_TYPE, nullptr},
        {ID_CONNECT_VALUE1, "[val1]", GRAMMAR_ITEM_VALUE1, [](const SnapDataView& v) { return v.Value1; }},
        {ID_CONNECT_DVALUE1, "[dval1]", GRAMMAR_ITEM_VALUE1_RATE, [](const SnapDataView& v) { return v.Value1Rate; }},
    };
    // One integer array can feed all the items in the table. Its values stay at 3 or below because
    // particle types are limited to 3, and its name matches no default, so the command makes the
    // sole connection.
    const std::string bytes = MakePdc(2, {{"src", PDC_INTEGER_ARRAY, {2, 3}}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        PDCReader_cls pdc;
        // The command names an attribute by its row in the header records, so the header has to be
        // read first.
        ASSERT_TRUE(pdc.ReadFileHeader(Write(bytes)));
        pdc.ApplyConnectCommand(row.command, 0);
        EXPECT_EQ(pdc.ParticleTagText("src"), std::string(row.tag) + "src");

        GrammerPDC_cls plan;
        pdc.BuildConnectionList(plan);
        ASSERT_EQ(plan.ConnectionCount(), 1);
        EXPECT_EQ(plan.BodyCodes.values[0], row.bodyCode);
        EXPECT_EQ(plan.AttributeTypes.values[0], PDC_INTEGER_ARRAY);
        EXPECT_EQ(plan.DataOffsets.values[0], pdc.Attributes[0].DataOffset);

        FullSnapshot target(2);
        // Offsets in the plan count from the start of the file, so ReadValues can work on a newly
        // opened handle.
        std::FILE* file = std::fopen(dir.File("snap.pdc").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        pdc.ReadValues(file, plan, 2, *target.snap.View);
        std::fclose(file);
        const SnapDataView& v = *target.snap.View;
        if (row.bodyCode == GRAMMAR_ITEM_ID) {
            EXPECT_EQ(v.Ids[0], 2);
            EXPECT_EQ(v.Ids[1], 3);
        } else if (row.bodyCode == GRAMMAR_ITEM_TYPE) {
            EXPECT_EQ(v.Types[0], 2);
            EXPECT_EQ(v.Types[1], 3);
        } else {
            const float* a = row.floatArray(v);
            // Codes 0, 1, 12 and 13 are items with three floats per particle. A 1-dim array fills
            // just the x of each triple, so the second particle's value is at index 3 there and at
            // index 1 elsewhere.
            const int stride = (row.bodyCode <= 1 || row.bodyCode == 12 || row.bodyCode == 13) ? 3 : 1;
            EXPECT_EQ(a[0], 2.0f);
            EXPECT_EQ(a[stride], 3.0f);
            // Nothing else was written.
            EXPECT_EQ(v.Value1[0] + v.Radius[0] + v.Positions[0] + v.Velocities[0] + v.HermiteC2[0] +
                          v.HermiteC3[0] + v.RadiusRate[0] + v.Value1Rate[0],
                      2.0f);
        }
    }
    // Header items, the index and unknown ids connect no particle item of the PDC reader.
    for (std::int32_t command : std::vector<std::int32_t>{ID_CONNECT_INDEX, ID_CONNECT_TIME, ID_CONNECT_NUMBER, 6612, 6627}) {
        PDCReader_cls pdc;
        ASSERT_TRUE(pdc.ReadFileHeader(Write(bytes)));
        pdc.ApplyConnectCommand(command, 0);
        EXPECT_EQ(pdc.ParticleTagText("src"), "src");
        EXPECT_EQ(pdc.HeaderTagText("src"), "src");
    }
}

TEST_F(PDCReaderTest, PlanFollowsAttributeThenItemOrder) {
    // position connected as XYZ and VXVYVZ; mass as Value1; particleID unnamed in the file.
    const std::string path = Write(MakePdc(1, {{"mass", PDC_DOUBLE, {5}}, {"position", PDC_VECTOR, {1, 2, 3}}}));
    ASSERT_TRUE(reader.ReadFileHeader(path));
    // Row 1 is "position", which XYZ already names by default, so one attribute now feeds two
    // items.
    reader.ApplyConnectCommand(ID_CONNECT_VXVYVZ, 1);
    GrammerPDC_cls plan;
    EXPECT_TRUE(reader.BuildConnectionList(plan));
    ASSERT_EQ(plan.ConnectionCount(), 3);
    // Attributes are visited in file order, and for each one the items in their fixed order.
    // "mass" comes first in the file and gives code 8, then "position" gives 0 and 1.
    EXPECT_EQ(plan.BodyCodes.values[0], GRAMMAR_ITEM_VALUE1);
    EXPECT_EQ(plan.BodyCodes.values[1], GRAMMAR_ITEM_POSITION);
    EXPECT_EQ(plan.BodyCodes.values[2], GRAMMAR_ITEM_VELOCITY);
    // Both connections point to the same data, which is read once for each item.
    EXPECT_EQ(plan.DataOffsets.values[1], plan.DataOffsets.values[2]);
    EXPECT_EQ(plan.AttributeTypes.values[2], PDC_VECTOR);
    // Only the codes are saved.
    std::string text;
    // Offsets and types hold for a single file, so saving them would be of no use for the next
    // one.
    plan.Group.WriteBlock(text);
    EXPECT_EQ(text, "-BeginConfItemGrammerPDC\nPDCGrammerBody=8 0 1\n-EndConfItem\n");

    // Detaching sets every item naming the attribute to "NONE".
    reader.ApplyConnectCommand(ID_CONNECT_RADIUS, 1);
    // By now XYZ, VXVYVZ and the radius all name row 1, and one detach has to release the three of
    // them while "mass" in row 0 stays connected.
    reader.ApplyConnectCommand(ID_CONNECT_DETACH, 1);
    EXPECT_EQ(reader.TagXYZ.valueText, "NONE");
    EXPECT_EQ(reader.TagVXVYVZ.valueText, "NONE");
    EXPECT_EQ(reader.TagRadius.valueText, "NONE");
    EXPECT_EQ(reader.TagValue1.valueText, "mass");
    // A row outside the records does nothing.
    reader.ApplyConnectCommand(ID_CONNECT_XYZ, 2);
    reader.ApplyConnectCommand(ID_CONNECT_XYZ, -1);
    EXPECT_EQ(reader.TagXYZ.valueText, "NONE");
}

TEST_F(PDCReaderTest, PlanHoldsAtMostSixteenConnections) {
    // Attribute names may repeat, and each "position" matches XYZ again. Seventeen matches meet a
    // plan with sixteen places, and the last one is dropped.
    std::vector<Attr> attrs(17, Attr{"position", PDC_VECTOR, {1, 2, 3}});
    ASSERT_TRUE(reader.ReadFileHeader(Write(MakePdc(1, attrs))));
    GrammerPDC_cls plan;
    reader.BuildConnectionList(plan);
    EXPECT_EQ(plan.ConnectionCount(), 16);
}

// ---- The header ----

TEST_F(PDCReaderTest, HeaderRecordsAndUnknownType) {
    const std::string bytes = MakePdc(2,
                                      {{"position", PDC_VECTOR_ARRAY, {1, 2, 3, 4, 5, 6}},
                                       {"odd", 9, {}},
                                       {"id", PDC_INTEGER_ARRAY, {7, 8}},
                                       {"g", PDC_DOUBLE, {9.8}},
                                       {"n", PDC_INTEGER, {4}},
                                       {"w", PDC_VECTOR, {0, 0, 1}},
                                       {"m", PDC_DOUBLE_ARRAY, {1, 2}}},
                                      3);
    ASSERT_TRUE(reader.ReadFileHeader(Write(bytes)));
    EXPECT_TRUE(reader.Messages.empty());
    EXPECT_EQ(reader.FormatVersion, 3);
    EXPECT_EQ(reader.ParticleCount, 2);
    EXPECT_EQ(reader.AttributeCount, 7);
    ASSERT_EQ(reader.Attributes.size(), 7u);
    const char* names[] = {"position", "odd", "id", "g", "n", "w", "m"};
    const char* texts[] = {"Vector Array", "", "Integer Array", "Double", "Integer", "Vector", "Double Array"};
    // 28 header bytes; each record: 4 + name + 4, then its data.
    const std::int64_t offsets[] = {28 + 16, 92 + 11, 103 + 10, 121 + 9, 138 + 9, 151 + 9, 184 + 9};
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(reader.Attributes[k].Name, names[k]);
        EXPECT_EQ(reader.Attributes[k].TypeText, texts[k]);
        EXPECT_EQ(reader.Attributes[k].DataOffset, offsets[k]) << k;
    }
    EXPECT_EQ(reader.Attributes[1].TypeCode, 9);
    // The last array, two doubles, ends exactly at the end of the file, which confirms the whole
    // chain of offsets.
    EXPECT_EQ(offsets[6] + 16, static_cast<std::int64_t>(bytes.size()));
}

TEST_F(PDCReaderTest, BadTagAndMissingFile) {
    std::string bytes = MakePdc(1, {{"position", PDC_VECTOR_ARRAY, {1, 2, 3}}});
    ASSERT_TRUE(reader.ReadFileHeader(Write(bytes)));
    // Damages the tag at the start of a file that was just read successfully, using the same
    // reader.
    bytes[3] = '!';
    EXPECT_FALSE(reader.ReadFileHeader(Write(bytes)));
    EXPECT_EQ(reader.Messages, "PDC tag does not exist.");
    // No stale header of the previous file stays behind.
    EXPECT_TRUE(reader.Attributes.empty());
    EXPECT_EQ(reader.ParticleCount, 0);

    // Cleared so that the next check sees the text of the new failure alone.
    reader.Messages.clear();
    EXPECT_FALSE(reader.ReadFileHeader(dir.File("missing.pdc")));
    EXPECT_EQ(reader.Messages, "File Open Failed");
}

TEST_F(PDCReaderTest, HeaderPassGivesTheParticleCount) {
    // Starts at -1 to show that the pass sets the count. After the failure below it must be 0, not
    // the 5 of the previous file.
    std::int64_t count = -1;
    EXPECT_TRUE(reader.ReadHeaderPass(Write(MakePdc(5, {{"g", PDC_DOUBLE, {1}}, {"m", PDC_DOUBLE_ARRAY, {1, 2, 3, 4, 5}}})), count));
    EXPECT_EQ(count, 5);
    std::string bad = MakePdc(5, {});
    bad[0] = 'X';
    EXPECT_FALSE(reader.ReadHeaderPass(Write(bad), count));
    EXPECT_EQ(count, 0);
    // The messages wait for the panel.
    EXPECT_EQ(reader.Messages, "PDC tag does not exist.");
}

// Damaged files: every failure is a message and an empty header, never a wild read.
TEST_F(PDCReaderTest, MalformedHeadersAreRefused) {
    // The file is 138 bytes long: 28 for the header, 16 + 72 for the positions and 10 + 12 for the
    // ids. Its last byte belongs to the id data, so cutting even one byte off leaves an attribute
    // incomplete.
    const std::string good =
        MakePdc(3, {{"position", PDC_VECTOR_ARRAY, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {"id", PDC_INTEGER_ARRAY, {1, 2, 3}}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Each patched case changes one big-endian word of a copy: offset 20 holds the particle count,
    // 24 the attribute count and 28 the length of the first name.
    auto patched = [&](std::size_t offset, std::int32_t v) {
        std::string b = good;
        PatchInt32(b, offset, v);
        return b;
    };
    cases.push_back({"negative particle count", patched(20, -5)});
    cases.push_back({"huge particle count", patched(20, std::numeric_limits<std::int32_t>::max())});
    cases.push_back({"negative attribute count", patched(24, -1)});
    cases.push_back({"huge attribute count", patched(24, std::numeric_limits<std::int32_t>::max())});
    // Two attributes exist, so the third would have to start at the end of the file.
    cases.push_back({"one attribute too many", patched(24, 3)});
    cases.push_back({"negative name length", patched(28, -1)});
    cases.push_back({"huge name length", patched(28, std::numeric_limits<std::int32_t>::max())});
    cases.push_back({"name length past the end", patched(28, static_cast<std::int32_t>(good.size()))});
    // Every cut of the file, the empty file included.
    for (std::size_t n = 0; n < good.size(); ++n) cases.push_back({"truncated", good.substr(0, n)});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " (" + std::to_string(c.bytes.size()) + " bytes)");
        const std::string path = Write(c.bytes);
        // A new reader for each case makes sure that an empty header comes from this failure and
        // not from an earlier one.
        PDCReader_cls pdc;
        EXPECT_FALSE(pdc.ReadFileHeader(path));
        EXPECT_FALSE(pdc.Messages.empty());
        EXPECT_TRUE(pdc.Attributes.empty());
        EXPECT_EQ(pdc.ParticleCount, 0);

        FullSnapshot target(3);
        tv3test::PostRecorder log;
        // The same file goes through the whole step as well, which must fail with one prefixed
        // line and leave the snapshot as it was allocated.
        EXPECT_FALSE(ReadPDCSnapshot(reader, path, *target.snap.View, 3));
        const std::vector<std::string> lines = log.LogLines();
        ASSERT_EQ(lines.size(), 1u);
        // Searching backwards from position 0 can match at the start of the line alone, so this
        // tests the prefix.
        EXPECT_EQ(lines[0].rfind("PDC Warning::", 0), 0u);
        EXPECT_EQ(target.snap.Positions[8], 0.0f);
    }
    PDCReader_cls pdc;
    // The undamaged file is accepted, so the refusals above come from the damage and not from the
    // way the file was built.
    EXPECT_TRUE(pdc.ReadFileHeader(Write(good)));
}

// ---- Values and conversions ----

TEST_F(PDCReaderTest, ConversionsForEveryTypeAndShape) {
    const std::int64_t n = 2;
    // One attribute is read into either a 1-dim or a 3-dim item. Single values repeat for each
    // particle, a triple read into a 1-dim item gives its x, and a scalar read into a triple gives
    // x with y and z at 0. The double 1e300 is beyond the range of float and becomes infinity.
    struct Case {
        Attr attr;
        const char* item;  // which connection item names it
        std::vector<float> expected;  // floats of the destination (3 per particle for triples)
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"a", PDC_INTEGER, {7}}, "radius", {7, 7}, "Read single value for 1-dim array"},
        {{"a", PDC_INTEGER_ARRAY, {7, -8}}, "radius", {7, -8}, ""},
        {{"a", PDC_DOUBLE, {1.5}}, "radius", {1.5f, 1.5f}, "Read single value for 1-dim array"},
        {{"a", PDC_DOUBLE_ARRAY, {1.5, 2.5}}, "radius", {1.5f, 2.5f}, ""},
        {{"a", PDC_VECTOR, {1, 2, 3}}, "radius", {1, 1}, "Read 3-dim value for 1-dim array"},
        {{"a", PDC_VECTOR_ARRAY, {1, 2, 3, 4, 5, 6}}, "radius", {1, 4}, "Read 3-dim array for 1-dim array"},
        {{"a", PDC_INTEGER, {7}}, "xyz", {7, 0, 0, 7, 0, 0}, "Read simple value for array"},
        {{"a", PDC_INTEGER_ARRAY, {7, 8}}, "xyz", {7, 0, 0, 8, 0, 0}, "Read 1-dim array for 3-dim array"},
        {{"a", PDC_DOUBLE, {0.25}}, "xyz", {0.25f, 0, 0, 0.25f, 0, 0}, "Read simple value for array"},
        {{"a", PDC_DOUBLE_ARRAY, {0.25, 0.5}}, "xyz", {0.25f, 0, 0, 0.5f, 0, 0}, "Read 1-dim array for 3-dim array"},
        {{"a", PDC_VECTOR, {1, 2, 3}}, "xyz", {1, 2, 3, 1, 2, 3}, ""},
        {{"a", PDC_VECTOR_ARRAY, {1, 2, 3, 4, 5, 6}}, "xyz", {1, 2, 3, 4, 5, 6}, ""},
        {{"a", PDC_DOUBLE_ARRAY, {1e300, -1e300}}, "radius", {INFINITY, -INFINITY}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PDCAttributeTypeText(c.attr.type)) + " as " + c.item);
        // The reader is shared by the cases, so the item not under test goes back to its default
        // name; otherwise "a" from the case before would feed both items.
        reader.TagRadius.valueText = std::string(c.item) == "radius" ? "a" : "radius";
        reader.TagXYZ.valueText = std::string(c.item) == "xyz" ? "a" : "position";
        FullSnapshot target(n);
        // An unconnected per-particle attribute holds the particles the count states.
        const Attr held{"held", PDC_INTEGER_ARRAY, {0, 0}};
        const auto lines = ReadStep(MakePdc(static_cast<std::int32_t>(n), {c.attr, held}), target, n);
        const float* got = std::string(c.item) == "xyz" ? target.snap.Positions.get() : target.snap.Radius.get();
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(got[i], c.expected[i]) << i;
        // A shape that fits its destination is read silently. One that does not is reported in one
        // line for the read, not one for each particle.
        if (*c.message) {
            EXPECT_EQ(lines, (std::vector<std::string>{std::string("PDC Warning::") + c.message}));
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST_F(PDCReaderTest, IdentifierAndTypeConversions) {
    // Ids are cut towards zero and limited to the 32-bit range, while types are taken from the
    // wide value. 1e12 is 0xE8D4A51000 with low byte 0, so its type is 0, although its id is
    // limited to 2147483647, whose low byte 255 would give 3. Likewise -2.7 becomes -2, with low
    // byte 254 and so type 3.
    struct Case {
        Attr attr;
        std::vector<std::int32_t> ids;
        std::vector<int> types;
    };
    // NaN has no integer value and counts as 0 for both the id and the type.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        // Types: the low byte, then anything above 3 is 3 (260 has low byte 4).
        {{"a", PDC_INTEGER_ARRAY, {7, 260, -1, 2}}, {7, 260, -1, 2}, {3, 3, 3, 2}},
        {{"a", PDC_INTEGER, {1}}, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {{"a", PDC_DOUBLE_ARRAY, {-2.7, 2.7, 1e12, nan}},
         {-2, 2, std::numeric_limits<std::int32_t>::max(), 0},
         {3, 2, 0, 0}},
        {{"a", PDC_DOUBLE, {-1e12}}, std::vector<std::int32_t>(4, std::numeric_limits<std::int32_t>::min()),
         {0, 0, 0, 0}},
        {{"a", PDC_VECTOR_ARRAY, {1.9, 9, 9, 3, 9, 9, 0, 9, 9, 258, 9, 9}}, {1, 3, 0, 258}, {1, 3, 0, 2}},
        {{"a", PDC_VECTOR, {2, 0, 0}}, {2, 2, 2, 2}, {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PDCAttributeTypeText(c.attr.type));
        // Both items name the same attribute, so a single read checks the two conversions on equal
        // input.
        reader.TagID.valueText = "a";
        reader.TagType.valueText = "a";
        FullSnapshot target(4);
        ReadStep(MakePdc(4, {c.attr}), target, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(target.snap.Ids[i], c.ids[i]) << i;
            EXPECT_EQ(target.snap.Types[i], c.types[i]) << i;
        }
    }
}

TEST_F(PDCReaderTest, DefaultConnectionsFillPositionsNotIds) {
    const std::string bytes = MakePdc(2, {{"position", PDC_VECTOR_ARRAY, {1, 2, 3, 4, 5, 6}},
                                          {"id", PDC_INTEGER_ARRAY, {10, 11}},
                                          {"radius", PDC_DOUBLE, {0.5}}});
    FullSnapshot target(2);
    const auto lines = ReadStep(bytes, target, 2);
    const float* p = target.snap.Positions.get();
    EXPECT_EQ(std::vector<float>(p, p + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // The ID item looks for "particleID" by default and the file calls its attribute "id", so the
    // ids keep the 0 of a fresh snapshot.
    EXPECT_EQ(target.snap.Ids[0], 0);
    EXPECT_EQ(target.snap.Radius[1], 0.5f);
    EXPECT_EQ(lines, (std::vector<std::string>{"PDC Warning::Read single value for 1-dim array"}));
}

TEST_F(PDCReaderTest, ParticleLimitAndShortFiles) {
    const std::string bytes =
        MakePdc(3, {{"position", PDC_VECTOR_ARRAY, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {"mass", PDC_DOUBLE_ARRAY, {1, 2, 3}}});
    // A snapshot capped below the file's count receives the first values.
    FullSnapshot capped(2);
    ReadStep(bytes, capped, 2);
    // Index 5 is the z of the second particle, the last float that fits into the capped snapshot.
    EXPECT_EQ(capped.snap.Positions[5], 6.0f);
    EXPECT_EQ(capped.snap.Value1[1], 2.0f);

    // A snapshot holding more than the file gives zeros beyond it, also over old values.
    FullSnapshot larger(5);
    // Old values of 42 show that the places beyond the file's three particles are set to 0, not
    // merely left alone.
    std::fill(larger.snap.Value1.get(), larger.snap.Value1.get() + 5, 42.0f);
    ReadStep(bytes, larger, 5);
    EXPECT_EQ(larger.snap.Value1[2], 3.0f);
    EXPECT_EQ(larger.snap.Value1[3], 0.0f);
    EXPECT_EQ(larger.snap.Value1[4], 0.0f);

    // A plan whose data lies beyond the file (the file shrank after planning) reads nothing.
    ASSERT_TRUE(reader.ReadFileHeader(Write(bytes)));
    // The plan is made from the complete file, and its offsets stay fixed when the file is
    // replaced below.
    GrammerPDC_cls plan;
    reader.BuildConnectionList(plan);
    // Cutting 8 bytes takes the last of the three "mass" doubles, while the positions in front of
    // them remain complete.
    const std::string path = Write(bytes.substr(0, bytes.size() - 8));
    FullSnapshot shrunk(3);
    std::fill(shrunk.snap.Value1.get(), shrunk.snap.Value1.get() + 3, 42.0f);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    reader.ReadValues(file, plan, 3, *shrunk.snap.View);
    std::fclose(file);
    EXPECT_EQ(shrunk.snap.Positions[8], 9.0f);
    // The first mass is still in the file, but an array that no longer fits is given up as a
    // whole, so even this element becomes 0 instead of 1 or the old 42.
    EXPECT_EQ(shrunk.snap.Value1[0], 0.0f);
    EXPECT_NE(reader.Messages.find("could not be read"), std::string::npos);
}

// ---- Damaged files through a load ----

// Loads a PDC file alone, as a user's open does.
SnapData_cls& LoadPdc(loadtest::SequenceLoad& load, const std::string& path, std::uint32_t particleLimit) {
    // Sequence reading is turned off so that the one file is loaded, and a particle limit of 0
    // means no limit. The returned snapshot belongs to load, which must live as long as the
    // reference is used.
    load.loader.ReadAsSequence.value = 0;
    load.loader.PNumLimit.value = particleLimit;
    load.Open(path, DATA_FORMAT_MAYA_PDC, SNAP_INTERPOLATE_LINEAR);
    return load.Snapshot(0);
}

// A damaged file loads as an empty snapshot with one log line saying why, and no single
// allocation is out of proportion to the file (measured in the sanitizer build).
TEST_F(PDCReaderTest, DamagedFilesLoadEmptyWithOneLogLine) {
    const Attr positions{"position", PDC_VECTOR_ARRAY, {1, 2, 3, 4, 5, 6}};
    // The counts in these headers are not backed by data. Either no per-particle attribute exists
    // to confirm the number, or the arrays present are too short for it.
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;  // part of the one log line
    };
    const Case cases[] = {
        {"no attribute, 50 million particles", MakePdc(50000000, {}), "no per-particle attribute"},
        {"one single value, 50 million particles", MakePdc(50000000, {{"radius", PDC_DOUBLE, {2}}}),
         "no per-particle attribute"},
        {"50 million particles, data for two", MakePdc(50000000, {positions}), "Can't read the header"},
        {"one particle more than the data", MakePdc(3, {positions}), "Can't read the header"},
        {"negative count", MakePdc(-3, {positions}), "Can't read the header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.bytes);
        loadtest::SequenceLoad load;
        tv3test::PostRecorder log;
        // Set up after the load object, just before the file is opened, so the largest size
        // measured is that of the load itself.
        tv3test::AllocationWatch watch;
        const SnapData_cls& snap = LoadPdc(load, path, 0);
        EXPECT_EQ(snap.Count, 0);
        // The bound grows with the file and not with the count it states. The 92-byte file with
        // two positions allows 65536 + 1472 = 67008 bytes, while position floats for 50 million
        // particles would take 600 million.
        EXPECT_LE(watch.LargestBytes(), 64 * 1024 + 16 * c.bytes.size());
        const std::vector<std::string> lines = log.LogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
}

TEST_F(PDCReaderTest, ParticleLimitCapsALoadedFile) {
    const std::string path =
        Write(MakePdc(5, {{"position", PDC_VECTOR_ARRAY, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}}));
    // 0 means no limit, 2 lies below the file's five particles and 9 above them, so the limit can
    // lower the count but not raise it.
    for (const std::uint32_t limit : {0u, 2u, 9u}) {
        loadtest::SequenceLoad load;
        tv3test::PostRecorder log;
        const SnapData_cls& snap = LoadPdc(load, path, limit);
        EXPECT_EQ(snap.Count, limit == 2 ? 2 : 5) << limit;
        // The file's own count is kept beside the loaded one, so a cap does not hide how many
        // particles exist.
        EXPECT_EQ(snap.CountInFile, 5) << limit;
        // The coordinates run from 1 to 15, so the last float of n particles is 3 * n: with a
        // limit of 2 it is Positions[5] = 6.
        EXPECT_EQ(snap.Positions[3 * snap.Count - 1], 3.0f * static_cast<float>(snap.Count)) << limit;
        EXPECT_TRUE(log.LogLines().empty()) << limit;
    }
}

TEST_F(PDCReaderTest, StepTakesConnectionsFromBlockText) {
    const std::string path = Write(MakePdc(1, {{"P", PDC_VECTOR, {1, 2, 3}}}));
    reader.TagXYZ.valueText = "P";
    std::string blockText;
    // The block text freezes the connections at this moment, so the step does not depend on later
    // edits to the reader.
    reader.Group.WriteBlock(blockText);
    reader.TagXYZ.valueText = "position";  // edited after the read started
    FullSnapshot target(1);
    // With the edited name "position" the attribute "P" would match nothing, and z would stay 0
    // instead of 3.
    EXPECT_TRUE(ReadPDCSnapshot(blockText, path, *target.snap.View, 1));
    EXPECT_EQ(target.snap.Positions[2], 3.0f);
}

TEST_F(PDCReaderTest, MissingDestinationsAreSkipped) {
    // A step snapshot without Hermite arrays, external positions and no identifiers.
    SnapData_cls snap;
    // The kind and flags set here decide what Allocate provides, so several connected items below
    // have no array to receive their values.
    snap.Kind = SNAP_INTERPOLATION_STEP;
    snap.ExternalPositions = 1;
    snap.HasId = 0;
    ASSERT_TRUE(snap.Allocate(1));
    // The "position" vector now feeds the default XYZ item as well as acceleration and jerk, and
    // "n" feeds both the id and the radius. Of these five connections the radius is the one
    // checked for a result.
    reader.TagAXAYAZ.valueText = "position";
    reader.TagJXJYJZ.valueText = "position";
    reader.TagID.valueText = "n";
    reader.TagRadius.valueText = "n";
    tv3test::PostRecorder log;
    EXPECT_TRUE(ReadPDCSnapshot(reader, Write(MakePdc(1, {{"position", PDC_VECTOR, {1, 2, 3}},
                                                          {"n", PDC_INTEGER_ARRAY, {4}}})),
                                *snap.View, 1));
    // The value arrives although other connections were skipped, so a missing array does not end
    // the read, and it causes no message either.
    EXPECT_EQ(snap.Radius[0], 4.0f);
    EXPECT_TRUE(log.LogLines().empty());
}

}  // namespace
