// The HDF5 reader against files written here through the library's C++ interface.
#include <gtest/gtest.h>

#include <H5Cpp.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/BuildVariant.h"
#include "data/GrammerBase.h"
#include "data/HDF5Reader.h"
#include "data/SnapData.h"
#include "tests/data/hdf5/HDF5Fixture.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace h5test;

// Copies just the first ElementCount() entries, so a whole code list compares in one expectation
// and is printed in full when it differs.
std::vector<std::int64_t> Codes(const ConfItemINTARRAY_cls& item) {
    return std::vector<std::int64_t>(item.values, item.values + item.ElementCount());
}

// A snapshot with every array, Hermite kind.
std::unique_ptr<SnapData_cls> Snapshot(std::int64_t n) {
    // The kind is set before Allocate, and callers get the Hermite arrays even when they read with
    // the Hermite flag off. Tests rely on fresh arrays being zero to tell "not written" from
    // "written".
    auto snap = std::make_unique<SnapData_cls>();
    snap->Kind = SNAP_INTERPOLATION_HERMITE;
    EXPECT_TRUE(snap->Allocate(n));
    return snap;
}

class HDF5ReaderFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir.File(name); }

    // Tree and analysis of a file.
    bool Open(const std::string& path) {
        // A tree that cannot be read fails the test here, while the result of the analysis is only
        // handed back. Tests of files that list well but are inconsistent can therefore expect
        // false from Open.
        EXPECT_TRUE(reader.ReadTree(path));
        return reader.AnalyseGroups(grammar);
    }

    // Declared first and so destroyed last: the directory outlives the reader and the recorder
    // below it.
    tv3test::TempDir dir;
    tv3test::PostRecorder log;
    HDF5Reader_cls reader;
    GrammerHDF5_cls grammar;
};

// The text is compared whole, so the order of the items and the line breaks count as much as the
// defaults. The default for Value1 is "mass", which is why the other tests write a "mass" dataset
// and look for it in Value1.
TEST(HDF5ReaderSettings, BlockHoldsThirteenItemsWithTheirDefaults) {
    HDF5Reader_cls reader;
    std::string text;
    reader.Group.WriteBlock(text);
    EXPECT_EQ(text,
              "-BeginConfItemReadHDF5\n"
              "ReadHDF5TagXYZ=xyz\nReadHDF5TagVXVYVZ=vxvyvz\nReadHDF5TagAXAYAZ=axayaz\n"
              "ReadHDF5TagJXJYJZ=jxjyjz\nReadHDF5TagID=ID\nReadHDF5TagType=type\n"
              "ReadHDF5TagRadius=radius\nReadHDF5TagDRadius=dradius\nReadHDF5TagValue1=mass\n"
              "ReadHDF5TagDValue1=dmass\nReadHDF5TagIndex=index\nReadHDF5TagTime=time\n"
              "ReadHDF5TagNumber=number\n"
              "-EndConfItem\n");
    EXPECT_EQ(reader.MessagePrefix, "HDF5 Warning::");
    // Before any ReadGroup there is no index length; -1 keeps that apart from a count of 0.
    EXPECT_EQ(reader.IndexCount, -1);
    EXPECT_TRUE(buildvariant::HasHdf5Reader());
    EXPECT_NE(std::string(buildvariant::ProgramTitle()).find("HDF5"), std::string::npos);
    EXPECT_STREQ(DataFormatMenuLabel(DATA_FORMAT_HDF5_SIMPLE), "HDF5 (SIMPLE)");
    EXPECT_STREQ(DataFormatMenuLabel(DATA_FORMAT_HDF5_VESK), "HDF5 (VESK)");
}

// The three edited items differ from their defaults, so an item the copy skipped would show up as
// "mass", "index" or "number". TagXYZ is not edited and has to arrive with its default.
TEST(HDF5ReaderSettings, PrivateCopyTakesEveryItemIncludingTheIndex) {
    HDF5Reader_cls application;
    application.TagValue1.valueText = "value1";
    application.TagIndex.valueText = "rows";
    application.TagNumber.valueText = "count";
    HDF5Reader_cls copy;
    copy.CopySettingsFrom(application);
    EXPECT_EQ(copy.TagValue1.valueText, "value1");
    EXPECT_EQ(copy.TagIndex.valueText, "rows");
    EXPECT_EQ(copy.TagNumber.valueText, "count");
    EXPECT_EQ(copy.TagXYZ.valueText, "xyz");
}

TEST_F(HDF5ReaderFile, SimpleLayoutReadsBackExactly) {
    // Here and below the writer lives in a block of its own, so it is destroyed before the reader
    // opens the same path.
    const std::string path = Path("simple.h5");
    {
        H5Writer w(path);
        WriteSnapshotGroup(w.Group("/0000"), 0, {});
        GroupContent second;
        // The first group keeps the default of 4 particles; 3 here makes the groups differ, so a
        // count taken from the wrong group would show.
        second.n = 3;
        WriteSnapshotGroup(w.Group("/0001"), 1, second);
    }
    ASSERT_TRUE(Open(path)) << reader.Messages;
    EXPECT_EQ(grammar.GroupCount, 2);
    EXPECT_EQ(grammar.GroupTimes, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(grammar.GroupNumbers, (std::vector<std::int32_t>{4, 3}));
    // Datasets in byte order of their names: ID, mass, radius, type, vxvyvz, xyz.
    EXPECT_EQ(Codes(grammar.BodyCodes), (std::vector<std::int64_t>{6, 8, 5, 7, 1, 0}));

    // Each group is read into a snapshot of exactly its own size, 4 and then 3. Comparisons are
    // exact on purpose: the values written must survive the conversion to the snapshot's types
    // unchanged.
    for (int g = 0; g < 2; ++g) {
        const int n = grammar.GroupNumbers[static_cast<std::size_t>(g)];
        auto snap = Snapshot(n);
        reader.ReadGroup(grammar, g, n, false, *snap->View);
        EXPECT_EQ(reader.Messages, "");
        // The file has no "index" dataset, so the count of index entries is simply the particle
        // count.
        EXPECT_EQ(reader.IndexCount, n);
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(snap->Positions[3 * i + c], PositionOf(g, i, c));
                EXPECT_EQ(snap->Velocities[3 * i + c], VelocityOf(g, i, c));
                EXPECT_EQ(snap->HermiteC2[3 * i + c], 0.0f);  // not Hermite: left alone
            }
            EXPECT_EQ(snap->Radius[i], RadiusOf(g, i));
            EXPECT_EQ(snap->Value1[i], MassOf(g, i));
            EXPECT_EQ(snap->Ids[i], IdOf(g, i));
            EXPECT_EQ(snap->Types[i], TypeOf(i));
            EXPECT_EQ(snap->RadiusRate[i], 0.0f);
        }
    }
    // The records: groups and datasets in visiting order with their extents.
    ASSERT_EQ(reader.NodeList.size(), 14u);
    // The 14 records are two runs of one group and its six datasets. Record 0 is the group, 1 to 6
    // are ID, mass, radius, type, vxvyvz and xyz, so [2] is mass and [6] is xyz; the second group
    // starts at 7.
    EXPECT_EQ(reader.NodeList[0]->kindText, "GROUP");
    EXPECT_EQ(reader.NodeList[0]->name, "0000");
    EXPECT_EQ(reader.NodeList[6]->name, "xyz");
    EXPECT_EQ(reader.NodeList[6]->information, "double(4x3)");
    EXPECT_EQ(reader.NodeList[2]->information, "float(4)");
    // The first argument is the group's position in reading order, not its name: group 1 is
    // "/0001" with its 3 rows. An unknown dataset gives -1, and a group position past the end
    // gives a null record.
    EXPECT_EQ(reader.DatasetLength(1, "xyz"), 3);
    EXPECT_EQ(reader.DatasetLength(1, "nothing"), -1);
    EXPECT_EQ(reader.FindDataset("xyz", 2), nullptr);
    reader.ClearRecords();
    EXPECT_TRUE(reader.NodeList.empty());
    EXPECT_TRUE(reader.AttributeList.empty());
}

// With the Hermite flag on, velocities and jerks without a dataset are written as zero rather than
// left alone. The arrays are filled with 7 first because a fresh snapshot is zero already and
// would hide a missing write.
TEST_F(HDF5ReaderFile, HermiteReadsAccelerationsAndJerksAndZeroesWhatIsMissing) {
    const std::string path = Path("vesk.h5");
    {
        H5Writer w(path);
        GroupContent content;
        content.hermite = true;
        content.jerks = false;
        content.velocities = false;
        WriteSnapshotGroup(w.Group("/step"), 0, content);
    }
    ASSERT_TRUE(Open(path)) << reader.Messages;
    auto snap = Snapshot(4);
    // Values the defaults must overwrite.
    std::fill(snap->Velocities.get(), snap->Velocities.get() + 12, 7.0f);
    std::fill(snap->HermiteC3.get(), snap->HermiteC3.get() + 12, 7.0f);
    // The file holds accelerations but neither jerks nor velocities, so HermiteC2 must come from
    // the file while HermiteC3 and Velocities fall back to zero.
    reader.ReadGroup(grammar, 0, 4, true, *snap->View);
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(snap->HermiteC2[3 * i + c], AccelerationOf(0, i, c));
            EXPECT_EQ(snap->HermiteC3[3 * i + c], 0.0f);
            EXPECT_EQ(snap->Velocities[3 * i + c], 0.0f);
        }
    }

    // With a jerk dataset the jerks come from it.
    const std::string withJerks = Path("vesk2.h5");
    {
        H5Writer w(withJerks);
        GroupContent content;
        content.hermite = true;
        WriteSnapshotGroup(w.Group("/step"), 0, content);
    }
    // The same reader and grammar take the second file; group 0 now means the group of this file,
    // and nothing listed from the first may be left in the way.
    ASSERT_TRUE(Open(withJerks));
    reader.ReadGroup(grammar, 0, 4, true, *snap->View);
    // Components are stored interleaved, so 3 * 2 + 1 = 7 is the second component of particle 2.
    EXPECT_EQ(snap->HermiteC3[3 * 2 + 1], JerkOf(0, 2, 1));
}

TEST_F(HDF5ReaderFile, ArraysWithoutTheirDatasetGetTheirDefaults) {
    const std::string path = Path("bare.h5");
    {
        H5Writer w(path);
        H5::Group& g = w.Group("/0");
        WriteSnapshotGroup(g, 0, {});
        // Unlinking removes the names from the group, so the listing no longer finds these three
        // datasets although the group was written complete.
        g.unlink("ID");
        g.unlink("type");
        g.unlink("radius");
    }
    ASSERT_TRUE(Open(path)) << reader.Messages;
    auto snap = Snapshot(4);
    // None of these values equals a default (99 is no slot number here, 2 is not 0), so a default
    // that was not applied shows.
    for (int i = 0; i < 4; ++i) {
        snap->Ids[i] = 99;
        snap->Types[i] = 2;
        snap->Radius[i] = 7.0f;
    }
    reader.ReadGroup(grammar, 0, 4, false, *snap->View);
    for (int i = 0; i < 4; ++i) {
        // A missing "ID" numbers the particles by slot, 0 to 3, and a missing "type" gives type 0.
        EXPECT_EQ(snap->Ids[i], i);
        EXPECT_EQ(snap->Types[i], 0);
        EXPECT_EQ(snap->Radius[i], 7.0f);  // no default: left as it was
        EXPECT_EQ(snap->Positions[3 * i], PositionOf(0, i, 0));
    }
}

TEST_F(HDF5ReaderFile, GroupsAreSnapshotsInByteOrderOfTheirNamesAtAnyDepth) {
    // The cases show that names are compared as bytes, not as numbers: "1", "10", "2" in the
    // first, while the zero-padded names of the second come out in numeric order. In the third,
    // "/a/3" is a snapshot of its own and follows its parent "/a" before "/b", giving 0, 3, 0.
    struct Case {
        std::vector<std::string> written;  // creation order
        std::vector<float> times;          // in reading order
    };
    // Time of a group = its number, so the order shows.
    const Case cases[] = {
        {{"/2", "/10", "/1"}, {1.0f, 10.0f, 2.0f}},
        {{"/002", "/010", "/001"}, {1.0f, 2.0f, 10.0f}},
        {{"/a", "/a/3", "/b"}, {0.0f, 3.0f, 0.0f}},
    };
    int file = 0;
    for (const Case& c : cases) {
        const std::string path = Path("order" + std::to_string(file++) + ".h5");
        {
            H5Writer w(path);
            for (const std::string& name : c.written) {
                H5::Group& group = w.Group(name);
                // The part after the last slash supplies the time: "/a/3" gives "3" and so 3.0,
                // "/a" gives "a" and so 0.0.
                const std::string last = name.substr(name.rfind('/') + 1);
                // std::isdigit is undefined for negative arguments other than EOF, hence the cast;
                // std::stod would throw on a name without a number, hence the test before it.
                const double time = std::isdigit(static_cast<unsigned char>(last[0])) ? std::stod(last) : 0.0;
                H5Writer::Attr(group, "time", H5::PredType::NATIVE_DOUBLE, time);
            }
        }
        EXPECT_TRUE(reader.ReadTree(path));
        // No datasets anywhere: the groups agree.
        EXPECT_TRUE(reader.AnalyseGroups(grammar)) << reader.Messages;
        EXPECT_EQ(grammar.GroupTimes, c.times) << path;
    }
}

TEST_F(HDF5ReaderFile, HeaderGroupIsNoSnapshotAndItsDatasetsCountForTheGroupBefore) {
    const std::string path = Path("header.h5");
    {
        H5Writer w(path);
        WriteSnapshotGroup(w.Group("/0"), 0, {});
        H5::Group& header = w.Group("/0/Header");
        // Counted for group 0, this dataset makes the list of that group longer than the list of
        // group 1, which is what the analysis then reports.
        H5Writer::Data(header, "mass", H5::PredType::NATIVE_FLOAT, {4}, std::vector<float>(4, 1.0f));
        // 99 is unlike either group's time, so it would stand out in GroupTimes if the header were
        // taken for a snapshot.
        H5Writer::Attr(header, "time", H5::PredType::NATIVE_DOUBLE, 99.0);
        WriteSnapshotGroup(w.Group("/1"), 1, {});
    }
    EXPECT_FALSE(Open(path));
    EXPECT_EQ(reader.Messages, "HDF5 Error. Dataset are not same between groups.");
    // The analysis returned false, yet the groups and times it found stay in the grammar.
    EXPECT_EQ(grammar.GroupCount, 2);
    // The header's "time" belongs to no snapshot.
    EXPECT_EQ(grammar.GroupTimes, (std::vector<float>{0.25f, 0.75f}));
}

TEST_F(HDF5ReaderFile, TimesAreEachGroupsOwnAndAllOrNothing) {
    const std::string rootTime = Path("roottime.h5");
    {
        H5Writer w(rootTime);
        H5::Group root = w.File().openGroup("/");
        // The root is listed before the groups, so a search for the first "time" by name alone
        // would give group 0 the value 99 and push the others along by one.
        H5Writer::Attr(root, "time", H5::PredType::NATIVE_DOUBLE, 99.0);
        WriteSnapshotGroup(w.Group("/0"), 0, {});
        WriteSnapshotGroup(w.Group("/1"), 1, {});
    }
    ASSERT_TRUE(Open(rootTime));
    // The root's attribute does not shift the groups' times.
    EXPECT_EQ(grammar.GroupTimes, (std::vector<float>{0.25f, 0.75f}));
    // FindAttribute goes by name over all owners and meets the root's attribute first; the root's
    // owner text is "File".
    const HDF5AttributeRecord* first = reader.FindAttribute("time", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->owner, "File");

    const std::string partial = Path("partial.h5");
    {
        H5Writer w(partial);
        WriteSnapshotGroup(w.Group("/0"), 0, {});
        GroupContent noTime;
        noTime.time = false;
        WriteSnapshotGroup(w.Group("/1"), 1, noTime);
    }
    ASSERT_TRUE(Open(partial));
    // One group without a time is enough: group 0 has 0.25 in the file but loses it as well, so a
    // file never mixes real times with the marker.
    EXPECT_EQ(grammar.GroupTimes, (std::vector<float>{kHDF5NoTime, kHDF5NoTime}));

    const std::string integral = Path("inttime.h5");
    {
        H5Writer w(integral);
        GroupContent noTime;
        noTime.time = false;
        H5::Group& g = w.Group("/0");
        WriteSnapshotGroup(g, 0, noTime);
        // Only the type is unusual here. An integer "time" is treated as no time at all, not
        // converted to 5.0.
        H5Writer::Attr(g, "time", H5::PredType::NATIVE_INT32, std::int32_t{5});
    }
    ASSERT_TRUE(Open(integral));
    EXPECT_EQ(grammar.GroupTimes, (std::vector<float>{kHDF5NoTime}));
}

TEST_F(HDF5ReaderFile, NumberComesFromTheGroupOrItsDatasetAndNeverExceedsTheFile) {
    const std::string path = Path("numbers.h5");
    {
        H5Writer w(path);
        GroupContent noNumber;
        // Without the attribute the count comes from the rows of the datasets, 5 for this group.
        noNumber.number = false;
        noNumber.n = 5;
        WriteSnapshotGroup(w.Group("/0"), 0, noNumber);
        GroupContent huge;
        huge.number = false;
        huge.n = 2;
        H5::Group& g1 = w.Group("/1");
        WriteSnapshotGroup(g1, 1, huge);
        // The limit is the largest dataset in the file, not the one in this group: 2000000000 is
        // cut to the 5 rows of group 0, although group 1 stores only 2.
        H5Writer::Attr(g1, "number", H5::PredType::NATIVE_INT32, std::int32_t{2000000000});
        GroupContent unsignedNumber;
        unsignedNumber.number = false;
        unsignedNumber.n = 3;
        H5::Group& g2 = w.Group("/2");
        WriteSnapshotGroup(g2, 2, unsignedNumber);
        // An unsigned "number" is accepted too. 4 is more than the 3 rows of this group but not
        // more than the limit of 5, so it stands without a message.
        H5Writer::Attr(g2, "number", H5::PredType::NATIVE_UINT32, std::uint32_t{4});
    }
    // A cut count is reported in Messages but does not make the analysis fail.
    ASSERT_TRUE(Open(path)) << reader.Messages;
    EXPECT_EQ(grammar.GroupNumbers, (std::vector<std::int32_t>{5, 5, 4}));
    EXPECT_EQ(reader.Messages,
              "HDF5 Error. Particle number 2000000000 of group 1 exceeds every dataset; 5 used\n");
}

TEST_F(HDF5ReaderFile, RowCountsThatDisagreeInAGroupAreReported) {
    const std::string path = Path("mismatch.h5");
    {
        H5Writer w(path);
        GroupContent content;
        content.velocities = false;
        H5::Group& g0 = w.Group("/0");
        WriteSnapshotGroup(g0, 0, content);
        // 3 rows against the 4 of the other datasets in the group: the first of the two expected
        // complaints.
        H5Writer::Data(g0, "vxvyvz", H5::PredType::NATIVE_FLOAT, {3, 3}, std::vector<float>(9, 1.0f));
        // "value1" is checked by its literal name, "mass" is not.
        H5Writer::Data(g0, "value1", H5::PredType::NATIVE_FLOAT, {2}, std::vector<float>(2, 1.0f));
        // Group 1 holds the same dataset names with matching rows. That keeps the check for
        // differing dataset lists quiet and leaves group 0 alone in the message.
        H5::Group& g1 = w.Group("/1");
        WriteSnapshotGroup(g1, 1, content);
        H5Writer::Data(g1, "vxvyvz", H5::PredType::NATIVE_FLOAT, {4, 3}, std::vector<float>(12, 1.0f));
        H5Writer::Data(g1, "value1", H5::PredType::NATIVE_FLOAT, {4}, std::vector<float>(4, 1.0f));
    }
    EXPECT_FALSE(Open(path));
    // Each offender is appended as group number, colon and name with nothing between them, so
    // "0:vxvyvz" and "0:value1" run together.
    EXPECT_EQ(reader.Messages, "HDF5 Error. Particle number are not same in a group.\n0:vxvyvz0:value1");
    // What was found is kept.
    EXPECT_EQ(grammar.GroupCount, 2);
    EXPECT_EQ(grammar.GroupNumbers, (std::vector<std::int32_t>{4, 4}));
}

TEST_F(HDF5ReaderFile, WhatIsNoSnapshotFileGivesNoGroupAndNoRecords) {
    const std::string noGroups = Path("flat.h5");
    {
        H5Writer w(noGroups);
        // A dataset directly under the root, with no group around it. The tree reads well and has
        // one record, but the analysis finds nothing to use as a snapshot.
        H5Writer::Data(w.File(), "xyz", H5::PredType::NATIVE_FLOAT, {2, 3}, std::vector<float>(6, 1.0f));
    }
    const std::string text = Path("text.h5");
    ASSERT_TRUE(tv3test::WriteAll(text, "this is not an HDF5 file\n"));
    const std::string signatureOnly = Path("signature.h5");
    // The length 8 is given explicitly for the HDF5 signature. The file starts like a real one,
    // and what follows the signature is no valid header, so recognising the first bytes is not
    // enough to read it.
    ASSERT_TRUE(tv3test::WriteAll(signatureOnly, std::string("\x89HDF\r\n\x1a\n", 8) + std::string(200, '\xff')));
    const std::string empty = Path("empty.h5");
    ASSERT_TRUE(tv3test::WriteAll(empty, ""));

    EXPECT_TRUE(reader.ReadTree(noGroups));
    EXPECT_EQ(reader.NodeList.size(), 1u);
    EXPECT_FALSE(reader.AnalyseGroups(grammar));
    EXPECT_EQ(reader.Messages, "HDF5 Error. No group detected.");
    // Besides the three files, the list has a path that does not exist and a directory. The record
    // of the previous file must be gone after each failure, so stale groups cannot be analysed.
    for (const std::string& path : {text, signatureOnly, empty, Path("missing.h5"), dir.Path()}) {
        // Messages keeps its text between calls; clearing it makes the comparison below about this
        // path alone.
        reader.Messages.clear();
        EXPECT_FALSE(reader.ReadTree(path)) << path;
        EXPECT_TRUE(reader.NodeList.empty());
        EXPECT_TRUE(reader.AttributeList.empty());
        EXPECT_FALSE(reader.AnalyseGroups(grammar));
        EXPECT_EQ(reader.Messages, "HDF5 Error. No group detected.");
    }
    // Reporting posts the text behind the reader's prefix and empties it, so the second call has
    // nothing to post. Only the message of the last path is left at this point.
    reader.ReportMessages();
    EXPECT_EQ(log.TakeLogLines(), (std::vector<std::string>{"HDF5 Warning::HDF5 Error. No group detected."}));
    reader.ReportMessages();
    EXPECT_TRUE(log.TakeLogLines().empty());
}

TEST_F(HDF5ReaderFile, PathWithCharactersOutsideAsciiIsOpenedAsItIs) {
    // The name holds a two-byte and a three-byte UTF-8 sequence and a space; writer and reader
    // have to arrive at the same file from the same bytes.
    const std::string path = Path("sn\xC3\xA4pshot \xE6\x97\xA5.h5");
    {
        H5Writer w(path);
        WriteSnapshotGroup(w.Group("/0"), 0, {});
    }
    ASSERT_TRUE(Open(path)) << reader.Messages;
    EXPECT_EQ(grammar.GroupNumbers, (std::vector<std::int32_t>{4}));
}

// The index names, for each slot of the snapshot, the row that goes into it: {2, 0, 1} puts row 2
// into slot 0. Entries outside 0 to number - 1 are replaced by row 0 with a message each, so {1,
// 3, 2} with 3 particles reads rows 1, 0, 2. Entries in that range but past the stored rows leave
// their slot untouched without a message.
TEST_F(HDF5ReaderFile, IndexMapsSlotsToRowsAndBadEntriesNeverReachOutside) {
    struct Case {
        const char* label;
        int number;                       // "number" of the group
        int rows;                         // rows of every particle dataset
        // Its length may differ from both number and rows. Slots past its end are not filled: {1,
        // 0} with 4 particles leaves slots 2 and 3 alone.
        std::vector<std::int32_t> index;
        std::vector<int> expectedRows;    // row read into each slot; -1: untouched
        int overflowMessages;
    };
    const Case cases[] = {
        {"permutation", 3, 3, {2, 0, 1}, {2, 0, 1}, 0},
        {"entry equal to the count", 3, 3, {1, 3, 2}, {1, 0, 2}, 1},
        {"negative entry", 3, 3, {-5, 1, 0}, {0, 1, 0}, 1},
        {"entries beyond the rows", 4, 2, {1, 0, 3, 2}, {1, 0, -1, -1}, 0},
        {"index shorter than the rows", 4, 4, {1, 0}, {1, 0, -1, -1}, 0},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = Path("index" + std::to_string(file++) + ".h5");
        {
            H5Writer w(path);
            GroupContent content;
            content.n = c.rows;
            // The helper's own "number" is switched off because the case writes its own below,
            // which may differ from the row count.
            content.number = false;
            H5::Group& g = w.Group("/0");
            WriteSnapshotGroup(g, 0, content);
            H5Writer::Attr(g, "number", H5::PredType::NATIVE_INT32, std::int32_t{c.number});
            H5Writer::Data(g, "index", H5::PredType::NATIVE_INT32, {c.index.size()}, c.index);
        }
        EXPECT_TRUE(reader.ReadTree(path));
        // The result is not checked: where the index and the particle datasets differ in length,
        // the analysis reports a row mismatch, and the reading must cope all the same.
        reader.AnalyseGroups(grammar);
        const std::vector<std::int64_t> codes = Codes(grammar.BodyCodes);
        EXPECT_NE(std::find(codes.begin(), codes.end(), GRAMMAR_ITEM_INDEX), codes.end());
        // Drops what the analysis said, so that only messages from ReadGroup are compared.
        reader.Messages.clear();
        // Sized by the group's number, not its rows. In the case with 4 particles and 2 rows, the
        // slots without a row exist and must stay zero.
        auto snap = Snapshot(c.number);
        reader.ReadGroup(grammar, 0, c.number, false, *snap->View);
        std::string expectedMessages;
        // The message ends without a line break, so several would follow each other directly.
        for (int k = 0; k < c.overflowMessages; ++k) expectedMessages += "HDF5 Error. Index overflow is detected";
        EXPECT_EQ(reader.Messages, expectedMessages);
        // With an index dataset this is the length of the index, 2 in the last case, and not the
        // particle count of 4.
        EXPECT_EQ(reader.IndexCount, static_cast<std::int32_t>(c.index.size()));
        for (int i = 0; i < c.number; ++i) {
            const int row = c.expectedRows[static_cast<std::size_t>(i)];
            EXPECT_EQ(snap->Positions[3 * i + 1], row < 0 ? 0.0f : PositionOf(0, row, 1)) << "slot " << i;
            EXPECT_EQ(snap->Radius[i], row < 0 ? 0.0f : RadiusOf(0, row)) << "slot " << i;
        }
    }
}

TEST_F(HDF5ReaderFile, IndexLongerThanTheGroupIsRefusedAndRowsMapOneToOne) {
    const std::string path = Path("longindex.h5");
    {
        H5Writer w(path);
        H5::Group& g = w.Group("/0");
        WriteSnapshotGroup(g, 0, {});
        H5Writer::Data(g, "index", H5::PredType::NATIVE_INT32, {6}, std::vector<std::int32_t>{0, 1, 2, 3, 4, 5});
    }
    EXPECT_FALSE(Open(path));  // "index" has 6 rows, "xyz" 4
    // The row mismatch has been noted by the analysis; from here on only the refusal of the index
    // is of interest.
    reader.Messages.clear();
    auto snap = Snapshot(4);
    reader.ReadGroup(grammar, 0, 4, false, *snap->View);
    EXPECT_EQ(reader.Messages, "HDF5 Error. Detect data size larger than PNum\n");
    // After the refusal the count falls back from the 6 entries of the index to the 4 particles,
    // and slot 3 gets row 3 as if there were no index.
    EXPECT_EQ(reader.IndexCount, 4);
    EXPECT_EQ(snap->Positions[3 * 3 + 2], PositionOf(0, 3, 2));
}

TEST_F(HDF5ReaderFile, DatasetsOfTheWrongShapeAreReportedAndLeaveTheirArrayAlone) {
    // Each case replaces one dataset of a good group by one of another shape. The message is the
    // complete expected text, so a second complaint, or a missing one, fails: {6, 2} has too many
    // rows and too few columns and must give both lines, while a wrong rank gives just one.
    struct Case {
        const char* name;
        std::vector<hsize_t> dims;
        const char* message;
    };
    const Case cases[] = {
        {"xyz", {4}, "HDF5 Error. Detect dimension != 2 for array nx3\n"},
        {"xyz", {4, 4}, "HDF5 Error. Detect 2nd data size other than 3\n"},
        {"xyz", {6, 3}, "HDF5 Error. Detect 1st data size larger than PNum\n"},
        {"xyz", {6, 2},
         "HDF5 Error. Detect 1st data size larger than PNum\nHDF5 Error. Detect 2nd data size other than 3\n"},
        {"xyz", {4, 3, 1}, "HDF5 Error. Detect dimension != 2 for array nx3\n"},
        {"radius", {4, 1}, "HDF5 Error. Detect dimension != 1 for array\n"},
        {"radius", {9}, "HDF5 Error. Detect data size larger than PNum\n"},
        {"ID", {}, "HDF5 Error. Detect dimension != 1 for array\n"},
    };
    int file = 0;
    for (const Case& c : cases) {
        const std::string path = Path("shape" + std::to_string(file++) + ".h5");
        SCOPED_TRACE(path);
        {
            H5Writer w(path);
            H5::Group& g = w.Group("/0");
            WriteSnapshotGroup(g, 0, {});
            // The old name has to go first, since a dataset cannot be created under a name that is
            // in use.
            g.unlink(c.name);
            // Starting at 1 lets the empty dims, a scalar dataset, have one value; {6, 2} gives
            // 12.
            hsize_t total = 1;
            for (hsize_t d : c.dims) total *= d;
            H5::DataSpace space = c.dims.empty() ? H5::DataSpace(H5S_SCALAR)
                                                 : H5::DataSpace(static_cast<int>(c.dims.size()), c.dims.data());
            H5::DataSet set = g.createDataSet(c.name, H5::PredType::NATIVE_FLOAT, space);
            std::vector<float> values(total, 42.0f);
            set.write(values.data(), H5::PredType::NATIVE_FLOAT);
        }
        EXPECT_TRUE(reader.ReadTree(path));
        // Some shapes already fail the analysis through their row count. The outcome is ignored,
        // because ReadGroup must hold its own checks whatever the analysis said.
        reader.AnalyseGroups(grammar);
        reader.Messages.clear();
        auto snap = Snapshot(4);
        reader.ReadGroup(grammar, 0, 4, false, *snap->View);
        EXPECT_EQ(reader.Messages, c.message);
        const std::string name = c.name;
        // The bad array is untouched (zero or the id default), the others are read.
        EXPECT_EQ(snap->Positions[4], name == "xyz" ? 0.0f : PositionOf(0, 1, 1));
        EXPECT_EQ(snap->Radius[3], name == "radius" ? 0.0f : RadiusOf(0, 3));
        // A missing "ID" would number slot 2 as 2. The 0 shows that a dataset that is present but
        // refused does not get that default.
        EXPECT_EQ(snap->Ids[2], name == "ID" ? 0 : IdOf(0, 2));
        EXPECT_EQ(snap->Value1[1], MassOf(0, 1));
    }
}

TEST_F(HDF5ReaderFile, UnreadableDatasetsAndOddValuesAreSurvived) {
    const std::string path = Path("odd.h5");
    {
        H5Writer w(path);
        H5::Group& g = w.Group("/0");
        WriteSnapshotGroup(g, 0, {});
        // Text where positions belong.
        g.unlink("xyz");
        hsize_t dims[2] = {4, 3};
        // Fixed strings of 8 characters, which the library cannot convert to numbers. The 4 x 3
        // shape is right, so only the read itself can fail.
        H5::StrType text(H5::PredType::C_S1, 8);
        const std::string words(4 * 3 * 8, 'a');
        g.createDataSet("xyz", text, H5::DataSpace(2, dims)).write(words.data(), text);
        // Types outside 0..3.
        g.unlink("type");
        // The reader clamps these to the range 0 to 3: 7 and 300 become 3, and -2 becomes 0.
        H5Writer::Data(g, "type", H5::PredType::NATIVE_INT32, {4}, std::vector<std::int32_t>{0, 7, 300, -2});
    }
    // The analysis passes because it goes by names and row counts; the unusable element type shows
    // only when ReadGroup reads the values.
    EXPECT_TRUE(Open(path)) << reader.Messages;
    auto snap = Snapshot(4);
    reader.ReadGroup(grammar, 0, 4, false, *snap->View);
    EXPECT_EQ(reader.Messages, "HDF5 Error. Cannot read dataset xyz\n");
    EXPECT_EQ(snap->Positions[5], 0.0f);
    EXPECT_EQ(std::vector<int>(snap->Types.get(), snap->Types.get() + 4), (std::vector<int>{0, 3, 3, 0}));
    // One failed dataset does not end the reading of the group: the remaining arrays are still
    // filled.
    EXPECT_EQ(snap->Radius[2], RadiusOf(0, 2));
}

TEST_F(HDF5ReaderFile, AttributesAreListedWithTheirValuesAndOwners) {
    const std::string path = Path("attributes.h5");
    {
        H5Writer w(path);
        H5::Group root = w.File().openGroup("/");
        H5Writer::AttrText(root, "title", "run 7");
        H5Writer::Attr(root, "steps", H5::PredType::NATIVE_INT32, std::int32_t{-5});
        // Larger than the greatest signed 32-bit value, 2147483647, so a listing that went through
        // a signed int would show a negative number.
        H5Writer::Attr(root, "seed", H5::PredType::NATIVE_UINT32, std::uint32_t{3000000000u});
        H5Writer::Attr(root, "scale", H5::PredType::NATIVE_DOUBLE, 2.5);
        H5Writer::Attr(root, "gain", H5::PredType::NATIVE_FLOAT, 1.5f);
        // A big-endian integer is still listed as "int". The value 0 has the same bytes in either
        // order.
        H5Writer::Attr(root, "big", H5::PredType::STD_I32BE, std::int32_t{0});
        H5Writer::AttrArray(root, "grid", H5::PredType::NATIVE_INT32, std::vector<std::int32_t>{1, 2});
        H5Writer::AttrArray(root, "box", H5::PredType::NATIVE_DOUBLE, std::vector<double>{0.5, 2.0});
        // A type the listing does not format: the attribute still gets a record, but with empty
        // type and value texts.
        H5Writer::Attr(root, "small", H5::PredType::NATIVE_UINT16, std::uint16_t{3});
        WriteSnapshotGroup(w.Group("/snap"), 0, {});
    }
    ASSERT_TRUE(Open(path));
    struct Expected {
        const char* name;
        const char* type;
        const char* text;
    };
    const Expected expected[] = {
        {"title", "string", "run 7"},      {"steps", "int", "-5(int)"},
        {"seed", "uint", "3000000000(uint)"}, {"scale", "double", "2.500000(double)"},
        {"gain", "float", "1.500000(float)"}, {"big", "int", "0(int)"},
        {"grid", "int", "1 2 (int)"},     {"box", "double", "0.5 2 (double)"},
        {"small", "", ""},
    };
    for (const Expected& e : expected) {
        const HDF5AttributeRecord* record = reader.FindAttribute(e.name, 0);
        ASSERT_NE(record, nullptr) << e.name;
        EXPECT_EQ(record->owner, "File");
        // -1 marks an attribute that belongs to no snapshot group, as with those of the root.
        EXPECT_EQ(record->snapshotGroup, -1);
        EXPECT_EQ(record->typeName, e.type) << e.name;
        EXPECT_EQ(record->valueText, e.text) << e.name;
    }
    EXPECT_EQ(reader.FindAttribute("steps", 0)->intValue, -5);
    // The file holds a double and the record a float; 2.5 is exact in both, so plain equality
    // works.
    EXPECT_EQ(reader.FindAttribute("scale", 0)->floatValue, 2.5f);
    // Unlike FindAttribute, this looks up by snapshot group, so the 0 means the first group. The
    // owner is the group's name without its slash.
    const HDF5AttributeRecord* time = reader.FindGroupAttribute("time", 0);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->owner, "snap");
    EXPECT_EQ(time->valueText, "0.250000(double)");
    EXPECT_EQ(reader.FindGroupAttribute("number", 0)->valueText, "4(int)");
}

TEST_F(HDF5ReaderFile, ConnectCommandsSetAndDetachItemsByRecordName) {
    const std::string path = Path("connect.h5");
    {
        H5Writer w(path);
        WriteSnapshotGroup(w.Group("/0"), 0, {});
    }
    ASSERT_TRUE(Open(path));
    // Commands take a row of the record list, so the row is looked up by name rather than assumed
    // from the listing order.
    int massRow = -1;
    for (std::size_t i = 0; i < reader.NodeList.size(); ++i) {
        if (reader.NodeList[i]->name == "mass") massRow = static_cast<int>(i);
    }
    ASSERT_GE(massRow, 0);
    EXPECT_EQ(reader.ParticleTagText("mass"), "[val1]mass");
    // The last argument picks the list the row belongs to: 1 for the datasets in NodeList, 0 for
    // the attributes, as used at the end of this test.
    reader.ApplyConnectCommand(ID_CONNECT_DETACH, massRow, 1);
    EXPECT_EQ(reader.TagValue1.valueText, "NONE");
    EXPECT_EQ(reader.ParticleTagText("mass"), "mass");
    // Two items may be connected to the same record, and connecting one does not release the
    // other. The single detach that follows has to clear both.
    reader.ApplyConnectCommand(ID_CONNECT_DVALUE1, massRow, 1);
    reader.ApplyConnectCommand(ID_CONNECT_INDEX, massRow, 1);
    EXPECT_EQ(reader.TagDValue1.valueText, "mass");
    EXPECT_EQ(reader.TagIndex.valueText, "mass");
    reader.ApplyConnectCommand(ID_CONNECT_DETACH, massRow, 1);
    EXPECT_EQ(reader.TagDValue1.valueText, "NONE");
    EXPECT_EQ(reader.TagIndex.valueText, "NONE");

    // The item texts before and after must match: a row one past the end, a negative row, a list
    // number other than 0 or 1 and an unknown command each change nothing.
    const std::string before = reader.Group.ItemsText();
    reader.ApplyConnectCommand(ID_CONNECT_XYZ, static_cast<int>(reader.NodeList.size()), 1);
    reader.ApplyConnectCommand(ID_CONNECT_XYZ, -1, 1);
    reader.ApplyConnectCommand(ID_CONNECT_XYZ, 0, 2);
    reader.ApplyConnectCommand(6600, massRow, 1);
    EXPECT_EQ(reader.Group.ItemsText(), before);

    // From the attribute list.
    const HDF5AttributeRecord* number = reader.FindAttribute("number", 0);
    ASSERT_NE(number, nullptr);
    // The search gives a record but the command needs its row, so the list is walked to the same
    // pointer. It is known to be there, since the record came from this list.
    int numberRow = 0;
    while (reader.AttributeList[static_cast<std::size_t>(numberRow)].get() != number) ++numberRow;
    reader.ApplyConnectCommand(ID_CONNECT_TIME, numberRow, 0);
    // "number" keeps its old connection and gains the new one; both markers are shown, time first.
    EXPECT_EQ(reader.HeaderTagText("number"), "[time][num]number");
}

TEST_F(HDF5ReaderFile, LinksThatLoopOrLeaveTheFileAreNotFollowed) {
    const std::string path = Path("loop.h5");
    const std::string other = Path("other.h5");
    {
        H5Writer o(other);
        WriteSnapshotGroup(o.Group("/far"), 5, {});
    }
    {
        H5Writer w(path);
        H5::Group& g = w.Group("/0");
        WriteSnapshotGroup(g, 0, {});
        // A hard link from the group to itself: following it would descend without end. The links
        // after it lead back by path, to nothing, and into another file. Each creation is
        // asserted, since a link that was never made would let the test pass without testing
        // anything.
        ASSERT_GE(H5Lcreate_hard(g.getId(), ".", g.getId(), "again", H5P_DEFAULT, H5P_DEFAULT), 0);
        ASSERT_GE(H5Lcreate_soft("/0", g.getId(), "up", H5P_DEFAULT, H5P_DEFAULT), 0);
        ASSERT_GE(H5Lcreate_soft("/nowhere", g.getId(), "dangling", H5P_DEFAULT, H5P_DEFAULT), 0);
        ASSERT_GE(H5Lcreate_external(other.c_str(), "/far", g.getId(), "outside", H5P_DEFAULT, H5P_DEFAULT), 0);
    }
    ASSERT_TRUE(Open(path)) << reader.Messages;
    EXPECT_EQ(grammar.GroupCount, 1);
    // One group and its six datasets; none of the four links adds a record.
    EXPECT_EQ(reader.NodeList.size(), 7u);
}

TEST_F(HDF5ReaderFile, DamagedFileIsSurvived) {
    const std::string path = Path("damaged.h5");
    {
        H5Writer w(path);
        GroupContent content;
        // 2000 particles make the file large and mostly values, so that cuts and overwritten
        // stretches fall both in the structure and in the data.
        content.n = 2000;
        WriteSnapshotGroup(w.Group("/0"), 0, content);
    }
    const std::string bytes = tv3test::ReadAll(path);
    // More than 4000 bytes guarantee that the cuts to 3000 and 600 really shorten the file, and
    // that a step of a 24th of the size (at least 166) exceeds the 64 bytes overwritten.
    ASSERT_GT(bytes.size(), 4000u);
    for (std::size_t keep : {bytes.size() / 2, std::size_t{3000}, std::size_t{600}}) {
        ASSERT_TRUE(tv3test::WriteAll(path, bytes.substr(0, keep)));
        // Either step may refuse the file. What matters is that whatever they accept can be
        // allocated and read without harm.
        if (reader.ReadTree(path) && reader.AnalyseGroups(grammar)) {
            const int n = grammar.GroupNumbers[0];
            auto snap = Snapshot(n);
            // The count comes from a damaged file, so the view is tested before it is used.
            if (snap->View) reader.ReadGroup(grammar, 0, n, false, *snap->View);
        }
        reader.ClearRecords();
    }
    // Size kept, a stretch of bytes overwritten: at each of several places in turn.
    int treesRead = 0;
    for (std::size_t at = 0; at + 64 < bytes.size(); at += bytes.size() / 24) {
        std::string damaged = bytes;
        // The pattern changes with the position, so the stretch is not one repeated byte. Each
        // round starts from the good bytes, and damage does not add up.
        for (std::size_t i = at; i < at + 64; ++i) damaged[i] = static_cast<char>(0xA5 ^ i);
        ASSERT_TRUE(tv3test::WriteAll(path, damaged));
        if (!reader.ReadTree(path)) continue;
        ++treesRead;
        if (!reader.AnalyseGroups(grammar)) continue;
        for (int g = 0; g < grammar.GroupCount; ++g) {
            const int n = grammar.GroupNumbers[static_cast<std::size_t>(g)];
            auto snap = Snapshot(n);
            // The Hermite flag is on although the file was written without accelerations, so the
            // defaults for missing arrays are exercised too.
            if (snap->View) reader.ReadGroup(grammar, g, n, true, *snap->View);
        }
    }
    // Most places hold particle values, which the library reads like any others.
    EXPECT_GT(treesRead, 0);
}

TEST_F(HDF5ReaderFile, DamagedRootAttributesDoNoHarm) {
    const std::string path = Path("breaking.h5");
    {
        H5Writer w(path);
        H5::Group root = w.File().openGroup("/");
        H5Writer::AttrText(root, "title", "run 7");
        H5Writer::AttrArray(root, "grid", H5::PredType::NATIVE_INT32, std::vector<std::int32_t>{1, 2});
        H5Writer::AttrArray(root, "box", H5::PredType::NATIVE_DOUBLE, std::vector<double>{0.5, 2.0});
        H5Writer::Attr(root, "seed", H5::PredType::NATIVE_UINT32, std::uint32_t{3000000000u});
        for (int g = 0; g < 2; ++g) {
            GroupContent content;
            content.n = 6;
            content.hermite = true;
            WriteSnapshotGroup(w.Group("/" + std::to_string(g)), g, content);
        }
    }
    const std::string bytes = tv3test::ReadAll(path);
    // Overwritten there, the root's attribute messages are nonsense to the library. It
    // may refuse the file, list what it still can, or (some builds) crash while listing:
    // the listing runs in a program of its own, so none of these harms this process, and
    // a crash is reported as a damaged file.
    for (std::size_t at : {1040, 1048, 1056, 1064}) {
        // Each round damages a fresh copy. The 16-byte stretches start 8 bytes apart, so
        // neighbouring rounds overlap by half.
        std::string damaged = bytes;
        std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(at), damaged.begin() + static_cast<std::ptrdiff_t>(at) + 16,
                  '\xff');
        ASSERT_TRUE(tv3test::WriteAll(path, damaged));
        // A tree that can be read is an accepted outcome. Only after a refusal is there something
        // to check: no half-built list may remain.
        if (reader.ReadTree(path)) continue;
        EXPECT_TRUE(reader.NodeList.empty());
    }
    // Nothing here calls ReportMessages, so these lines were posted during ReadTree itself. There
    // may be none, but any there are must have exactly this text.
    for (const std::string& line : log.TakeLogLines()) {
        EXPECT_EQ(line, "HDF5 Warning::HDF5 Error. Damaged file, not read: " + path);
    }
    // The undamaged file still reads.
    ASSERT_TRUE(tv3test::WriteAll(path, bytes));
    // The earlier failures must not have left the reader in a state that spoils the next good
    // file.
    ASSERT_TRUE(Open(path)) << reader.Messages;
    EXPECT_EQ(grammar.GroupCount, 2);
}

TEST_F(HDF5ReaderFile, ReaderThreadsReadAtOnceEachWithItsOwnReader) {
    const std::string path = Path("shared.h5");
    {
        H5Writer w(path);
        for (int g = 0; g < 3; ++g) WriteSnapshotGroup(w.Group("/" + std::to_string(g)), g, {});
    }
    // One counter for each thread: every thread writes only its own element, so no lock is needed,
    // and the counters are read after all threads have been joined.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run. Everything else is captured by reference and outlives them, as they are joined
        // below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                HDF5Reader_cls own;
                own.CopySettingsFrom(reader);
                GrammerHDF5_cls ownGrammar;
                if (!own.ReadTree(path) || !own.AnalyseGroups(ownGrammar)) {
                    ++failures[static_cast<std::size_t>(t)];
                    continue;
                }
                for (int g = 0; g < ownGrammar.GroupCount; ++g) {
                    SnapData_cls snap;
                    snap.Allocate(4);
                    own.ReadGroup(ownGrammar, g, 4, false, *snap.View);
                    // Element 11 = 3 * 3 + 2 is the last component of the last of the 4 particles,
                    // so a read that stopped early or was mixed with another group shows here.
                    if (snap.Positions[11] != PositionOf(g, 3, 2)) ++failures[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, (std::vector<int>(4, 0)));
}

TEST_F(HDF5ReaderFile, TableFormReadsEntryGOnly) {
    const std::string path = Path("table.h5");
    {
        H5Writer w(path);
        WriteSnapshotGroup(w.Group("/0"), 0, {});
        WriteSnapshotGroup(w.Group("/1"), 1, {});
    }
    ASSERT_TRUE(Open(path));
    auto a = Snapshot(4);
    auto b = Snapshot(4);
    // The table holds views, not arrays: what is read through an entry lands in the snapshot that
    // owns the arrays, which must stay alive during the read.
    const std::vector<SnapDataView> tables{*a->View, *b->View};
    // The group number picks the table entry as well: group 1 goes to the second view, and the
    // first snapshot stays zero.
    reader.ReadGroup(grammar, 1, 4, false, tables);
    EXPECT_EQ(a->Positions[0], 0.0f);
    EXPECT_EQ(b->Positions[0], PositionOf(1, 0, 0));
    reader.ReadGroup(grammar, 2, 4, false, tables);  // no entry 2: nothing
    EXPECT_EQ(reader.Messages, "");
}

}  // namespace
