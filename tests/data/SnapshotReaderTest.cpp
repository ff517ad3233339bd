// The one place a data type chooses its reader, and what each reader tells its callers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/BinarySnapReader.h"
#include "data/DataLoader.h"
#include "data/GrammerBase.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "data/SnapshotReader.h"
#include "data/ThreadAsciiReader.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// MakeSnapshotReader goes by Working.DataType, so the test changes that one field between calls
// and reuses the loader.
TEST(SnapshotReaderChoice, EachDataTypeHasItsReader) {
    PDCReader_cls pdc;
    HDF5Reader_cls hdf5;
    DataLoader_cls loader;
    loader.ConnectReaders(&pdc, &hdf5);
    struct Row {
        std::int32_t dataType;
        // A reference, because std::type_info can't be copied.
        const std::type_info& reader;
        bool writesEveryElement;  // the arrays may come unfilled
        bool sortsReadParticles;  // "Variable (Read and Sort)" applies
    };
    const Row rows[] = {
        {DATA_FORMAT_SIMPLE_BINARY, typeid(BinarySnapshotReader), true, true},
        {DATA_FORMAT_SIMPLE_ASCII, typeid(AsciiSnapshotReader), true, true},
        {DATA_FORMAT_HDF5_SIMPLE, typeid(HDF5SnapshotReader), false, false},
        {DATA_FORMAT_HDF5_VESK, typeid(HDF5SnapshotReader), false, false},
        {DATA_FORMAT_MAYA_PDC, typeid(PDCSnapshotReader), false, true},
    };
    // Ties the table to the number of formats: a format added to the count without a row here
    // fails.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(DataFormatKindCount));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dataType);
        loader.Working.DataType = row.dataType;
        const std::unique_ptr<SnapshotReader> reader = MakeSnapshotReader(loader);
        ASSERT_NE(reader, nullptr);
        // typeid gives the dynamic class when applied to a reference to a polymorphic object;
        // applied to the unique_ptr it would give the pointer's own type.
        const SnapshotReader& chosen = *reader;
        EXPECT_EQ(typeid(chosen), row.reader);
        EXPECT_EQ(reader->WritesEveryElement(), row.writesEveryElement);
        EXPECT_EQ(reader->SortsReadParticles(), row.sortsReadParticles);
        // One snapshot a file, except for the formats that list their groups.
        if (row.reader != typeid(HDF5SnapshotReader)) {
            EXPECT_EQ(reader->SnapshotsInFile("any.bin"), 1);
        }
    }
    // A type without a reader gives null and not some default reader, so callers have to test the
    // pointer.
    loader.Working.DataType = 17;
    EXPECT_EQ(MakeSnapshotReader(loader), nullptr);
    EXPECT_EQ(MakeSnapshotReader(loader, -1), nullptr);
}

// Without the application's format readers nothing is read, and the log says so once per
// pass.
TEST(SnapshotReaderChoice, FormatsWithoutTheirApplicationReaderRefuseWithOneLine) {
    tv3test::TempDir dir;
    const std::string path = dir.File("snap.dat");
    // The file is there and has content, so a refusal can't come from a missing or empty file.
    ASSERT_TRUE(tv3test::WriteAll(path, std::string(64, '\0')));
    DataLoader_cls loader;  // no readers connected
    for (const std::int32_t dataType : {DATA_FORMAT_HDF5_SIMPLE, DATA_FORMAT_MAYA_PDC}) {
        SCOPED_TRACE(dataType);
        loader.Working.DataType = dataType;
        const std::unique_ptr<SnapshotReader> reader = MakeSnapshotReader(loader);
        ASSERT_NE(reader, nullptr);
        // New for each format, so that the two lines counted below belong to this pair of passes.
        tv3test::PostRecorder log;
        std::vector<SnapshotHeader> headers(1);
        headers[0].Index = 4;
        EXPECT_FALSE(reader->ReadHeader(path, headers));
        SnapData_cls snapshot;
        // The body pass gets a snapshot with room for two and matching counts, so the refusal
        // isn't caused by an unprepared target.
        ASSERT_TRUE(snapshot.Allocate(2));
        SnapshotBodyTarget target;
        target.Snapshots = {&snapshot};
        target.Count = 2;
        target.CountInFile = 2;
        EXPECT_FALSE(reader->ReadBody(path, target));
        const std::vector<std::string> lines = log.LogLines();
        // One line from the header pass and one from the body pass, each naming the file.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find(path), std::string::npos) << lines[1];
    }
}

}  // namespace
