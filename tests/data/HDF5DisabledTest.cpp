// The program without the HDF5 library: the reader keeps its place but reads nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/BuildVariant.h"
#include "data/DataLoader.h"
#include "data/GrammerBase.h"
#include "data/HDF5Reader.h"
#include "data/SnapData.h"
#include "tests/data/SequenceLoad.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(HDF5Disabled, ProgramSaysItHasNoHDF5ReaderAndListsTheKindsAsDisabled) {
    EXPECT_FALSE(buildvariant::HasHdf5Reader());
    const std::string title = buildvariant::ProgramTitle();
    EXPECT_EQ(title.find("HDF5"), std::string::npos);
    EXPECT_EQ(title, "Tessevar 3 ver 1.09");
    // The kinds keep their places; only the two HDF5 entries read "--disabled--".
    const char* const expected[] = {"Simple Binary", "Simple Ascii", "--disabled--", "--disabled--", "Maya PDC"};
    for (int kind = 0; kind < DataFormatKindCount; ++kind) {
        EXPECT_STREQ(DataFormatMenuLabel(kind), expected[kind]) << kind;
    }
    // Stored files name the kinds as the other program does.
    EXPECT_STREQ(DataFormatLabel(DATA_FORMAT_HDF5_SIMPLE), "HDF5 (SIMPLE)");
    EXPECT_STREQ(DataFormatMenuLabel(99), "");
}

TEST(HDF5Disabled, ReaderBlockIsEmptyAndIgnoresTheOtherProgramsBlock) {
    HDF5Reader_cls reader;
    EXPECT_EQ(reader.MessagePrefix, "");
    EXPECT_TRUE(reader.Group.items.empty());
    std::string text;
    reader.Group.WriteBlock(text);
    EXPECT_EQ(text, "-BeginConfItem\n-EndConfItem\n");

    // Its own block reads back; the HDF5 program's block is not taken.
    std::istringstream own("-EndConfItem\n");
    EXPECT_TRUE(reader.ReadBlock(own, "-BeginConfItem"));
    std::istringstream other("ReadHDF5TagXYZ=pos\n-EndConfItem\n");
    EXPECT_FALSE(reader.ReadBlock(other, "-BeginConfItemReadHDF5"));

    // The private copy a reader thread makes works on the empty block.
    HDF5Reader_cls copy;
    copy.CopySettingsFrom(reader);
    EXPECT_TRUE(copy.Group.items.empty());
}

TEST(HDF5Disabled, LoaderKeepsItsGrammarBlockAndSkipsTheReadHDF5Block) {
    DataLoader_cls loader;
    HDF5Reader_cls reader;
    loader.ConnectReaders(nullptr, &reader);
    const std::string written =
        "-BeginConfItemReadHDF5\nReadHDF5TagXYZ=pos\n-EndConfItem\n"
        "-BeginConfItemGrammerHDF5\nHDF5GrammerHead=\nHDF5GrammerBody=0 1 6\n-EndConfItem\n";
    std::istringstream in(written);
    std::string line;
    std::vector<std::string> notTaken;
    while (std::getline(in, line)) {
        if (!loader.ReadLoaderGroups(in, line)) notTaken.push_back(line);
    }
    EXPECT_EQ(notTaken, (std::vector<std::string>{"-BeginConfItemReadHDF5", "ReadHDF5TagXYZ=pos", "-EndConfItem"}));
    EXPECT_EQ(loader.HDF5GrammerBody.count, 3);
    EXPECT_EQ(loader.HDF5GrammerBody.values[2], 6);
    EXPECT_TRUE(reader.Group.items.empty());
}

TEST(HDF5Disabled, FileWithTheExtensionGivesNoParticlesAndNoMessage) {
    tv3test::TempDir dir;
    tv3test::PostRecorder log;
    // The file's start is a real HDF5 signature: nothing is opened all the same.
    const std::string path = dir.File("snap.h5");
    ASSERT_TRUE(tv3test::WriteAll(path, std::string("\x89HDF\r\n\x1a\n", 8) + std::string(512, '\0')));

    HDF5Reader_cls application;
    HDF5Reader_cls reader;
    reader.CopySettingsFrom(application);
    GrammerHDF5_cls grammar;
    EXPECT_FALSE(reader.ReadTree(path));
    EXPECT_FALSE(reader.AnalyseGroups(grammar));
    EXPECT_EQ(grammar.GroupCount, 0);
    EXPECT_TRUE(grammar.GroupNumbers.empty());
    EXPECT_TRUE(reader.NodeList.empty());
    EXPECT_TRUE(reader.AttributeList.empty());
    EXPECT_EQ(reader.Messages, "");

    // A reader that went on anyway writes nothing.
    SnapData_cls snap;
    ASSERT_TRUE(snap.Allocate(3));
    snap.Positions[4] = 5.0f;
    snap.Ids[1] = 77;
    reader.ReadGroup(grammar, 0, 3, true, *snap.View);
    EXPECT_EQ(snap.Positions[4], 5.0f);
    EXPECT_EQ(snap.Ids[1], 77);
    reader.ReportMessages();
    reader.ClearRecords();
    EXPECT_TRUE(log.LogLines().empty());
}

// Opened as a user opens it, an HDF5 file stays empty with the one line that says so.
class HDF5DisabledLoad : public tv3test::ProcessStateTest {};

TEST_F(HDF5DisabledLoad, OpenedFileStaysEmptyWithItsLogLine) {
    tv3test::TempDir dir;
    const std::string path = dir.File("snap.h5");
    ASSERT_TRUE(tv3test::WriteAll(path, std::string("\x89HDF\r\n\x1a\n", 8) + std::string(512, '\0')));
    for (const std::int32_t format : {DATA_FORMAT_HDF5_SIMPLE, DATA_FORMAT_HDF5_VESK}) {
        loadtest::SequenceLoad load;
        load.loader.ReadAsSequence.value = 0;
        tv3test::PostRecorder log;
        load.Open(path, format, SNAP_INTERPOLATE_LINEAR);
        EXPECT_EQ(load.sequence.SnapshotCount(), 0) << format;
        EXPECT_EQ(load.Snapshot(0).Count, -1) << "never sized";
        EXPECT_EQ(log.LogLines(), std::vector<std::string>{"No snapshot groups found in " + path}) << format;
    }
}

}  // namespace
