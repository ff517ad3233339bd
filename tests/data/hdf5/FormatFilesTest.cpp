// The committed files of every snapshot format (tests/fixtures/formats, written by
// tools/snapshots/make_snapshot_files.py) opened as a user opens them: the grammar file
// read, the data type chosen, the first file handed to the load entry, every snapshot
// prepared. Each sequence gives its counts, identifiers, times and one particle's
// position; each damaged sibling gives one log line naming it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/GrammerBase.h"
#include "data/SnapSlot.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ProcessState.h"

namespace formatfiles {

const std::string kFolder = std::string(TV3_FIXTURE_DIR) + "/formats/";

// Every snapshot holds the particles 100..107 in its own order.
constexpr int kParticles = 8;
// Particle 103 crosses the x = 10 face of the periodic cell between snapshots 0 and 1.
constexpr std::int32_t kCrossingId = 103;
constexpr float kCrossingX[3] = {9.5f, 0.0f, 0.5f};

struct FormatLoad {
    DataLoadEntry entry{512};

    // The grammar file, the data type, then the open of the dialog.
    void Open(const std::string& file, std::int32_t dataType) {
        ASSERT_TRUE(entry.loader->ReadGrammarFile(kFolder + "grammar.grm"));
        entry.loader->DataType.value = dataType;
        entry.loader->StartLoadFromPath(kFolder + file);
        DataSequence_cls& sequence = entry.Sequence();
        for (std::int32_t i = 0; i < sequence.SnapshotCount(); ++i) sequence.PrepareSnap(i, 0.0, false, true);
        entry.WaitForDataThreads();
    }
    const SnapSlot_cls& Slot(std::int32_t i) { return entry.Sequence().Slot(i); }
};

class FormatFiles : public tv3test::ProcessStateTest {};

TEST_F(FormatFiles, EverySequenceLoadsItsParticles) {
    struct Sequence {
        const char* file;     // the first file
        std::int32_t dataType;
        int snapshots;
        bool timed;           // the files carry times (1, 1.5, 2); else the index
        std::vector<std::int32_t> firstIds;  // the first particle of each snapshot
    };
    const Sequence sequences[] = {
        {"binary-two_0000.bin", DATA_FORMAT_SIMPLE_BINARY, 2, true, {105, 106}},
        {"binary-three_0000.bin", DATA_FORMAT_SIMPLE_BINARY, 3, true, {102, 102, 100}},
        {"gzip-two_0000.bin.gz", DATA_FORMAT_SIMPLE_BINARY, 2, true, {102, 103}},
        {"gzip-three_0000.bin.gz", DATA_FORMAT_SIMPLE_BINARY, 3, true, {100, 105, 104}},
        {"ascii-two_0000.txt", DATA_FORMAT_SIMPLE_ASCII, 2, true, {102, 102}},
        {"ascii-three_0000.txt", DATA_FORMAT_SIMPLE_ASCII, 3, true, {105, 101, 103}},
        {"pdc-two_0000.pdc", DATA_FORMAT_MAYA_PDC, 2, false, {102, 105}},
        {"pdc-three_0000.pdc", DATA_FORMAT_MAYA_PDC, 3, false, {101, 103, 103}},
        {"hdf5-two.h5", DATA_FORMAT_HDF5_SIMPLE, 2, true, {102, 102}},
        {"hdf5-three_0000.h5", DATA_FORMAT_HDF5_SIMPLE, 3, true, {107, 106, 106}},
    };
    for (const Sequence& c : sequences) {
        SCOPED_TRACE(c.file);
        tv3test::ResetProcessState();
        tv3test::PostRecorder log;
        FormatLoad load;
        load.Open(c.file, c.dataType);
        ASSERT_EQ(load.entry.Sequence().SnapshotCount(), c.snapshots);
        for (int s = 0; s < c.snapshots; ++s) {
            SCOPED_TRACE(s);
            const SnapSlot_cls& slot = load.Slot(s);
            const SnapData_cls& snap = *slot.Snapshot;
            ASSERT_TRUE(slot.Loaded);
            ASSERT_EQ(snap.Count, kParticles);
            ASSERT_NE(snap.Ids, nullptr);
            EXPECT_DOUBLE_EQ(slot.Time, c.timed ? 1.0 + 0.5 * s : s);
            std::vector<std::int32_t> ids(snap.Ids.get(), snap.Ids.get() + kParticles);
            EXPECT_EQ(ids.front(), c.firstIds[static_cast<std::size_t>(s)]);
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, (std::vector<std::int32_t>{100, 101, 102, 103, 104, 105, 106, 107}));
            const auto crossing = std::find(snap.Ids.get(), snap.Ids.get() + kParticles, kCrossingId) - snap.Ids.get();
            EXPECT_EQ(snap.Positions[crossing * 3 + 0], kCrossingX[s]);
            EXPECT_EQ(snap.Positions[crossing * 3 + 1], 5.0f);
            EXPECT_EQ(snap.Positions[crossing * 3 + 2], 5.0f);
            EXPECT_EQ(snap.Radius[crossing], 0.875f);
            EXPECT_EQ(snap.Types[crossing], 3);
        }
        EXPECT_EQ(log.LogLines(), std::vector<std::string>{});
    }
}

// A damaged file gives one log line. A count the file does not hold, or a body cut short,
// keeps the particles the file holds in whole or in part (simple formats; the HDF5 groups
// keep the rows their datasets hold); a PDC or HDF5 file whose structure is cut gives
// nothing, and so does any file with a position that is not a number.
TEST_F(FormatFiles, DamagedFilesSayWhatIsWrongOnce) {
    struct Damaged {
        const char* file;
        std::int32_t dataType;
        std::int64_t count;  // particles the snapshot keeps
        const char* line;    // part of the one log line
    };
    const char* const notANumber = "has a position or velocity that is not a number; nothing is read";
    const Damaged files[] = {
        {"binary-cut_0000.bin", DATA_FORMAT_SIMPLE_BINARY, 6, "states 8 particles but holds only 6; 6 are read"},
        {"binary-count_0000.bin", DATA_FORMAT_SIMPLE_BINARY, 8, "states 1000000 particles but holds only 8"},
        {"binary-nan_0000.bin", DATA_FORMAT_SIMPLE_BINARY, 0, notANumber},
        {"gzip-cut_0000.bin.gz", DATA_FORMAT_SIMPLE_BINARY, 5, "states 8 particles but holds only 5; 5 are read"},
        {"gzip-count_0000.bin.gz", DATA_FORMAT_SIMPLE_BINARY, 8, "states 1000000 particles but holds only 8"},
        {"gzip-nan_0000.bin.gz", DATA_FORMAT_SIMPLE_BINARY, 0, notANumber},
        {"ascii-cut_0000.txt", DATA_FORMAT_SIMPLE_ASCII, 6, "states 8 particles but holds only 6; 6 are read"},
        {"ascii-count_0000.txt", DATA_FORMAT_SIMPLE_ASCII, 8, "states 1000000 particles but holds only 8"},
        {"ascii-nan_0000.txt", DATA_FORMAT_SIMPLE_ASCII, 0, notANumber},
        {"pdc-cut_0000.pdc", DATA_FORMAT_MAYA_PDC, 0, "Can't read the header of"},
        {"pdc-count_0000.pdc", DATA_FORMAT_MAYA_PDC, 0, "Can't read the header of"},
        {"pdc-nan_0000.pdc", DATA_FORMAT_MAYA_PDC, 0, notANumber},
        {"hdf5-cut.h5", DATA_FORMAT_HDF5_SIMPLE, 0, "HDF5 Error. No group detected."},
        {"hdf5-count.h5", DATA_FORMAT_HDF5_SIMPLE, 8, "Particle number 1000000 of group 0 exceeds every dataset; 8 used"},
        {"hdf5-nan.h5", DATA_FORMAT_HDF5_SIMPLE, 0, notANumber},
    };
    for (const Damaged& c : files) {
        SCOPED_TRACE(c.file);
        tv3test::ResetProcessState();
        tv3test::PostRecorder log;
        FormatLoad load;
        load.Open(c.file, c.dataType);
        const SnapData_cls& snap = *load.Slot(0).Snapshot;
        EXPECT_EQ(std::max<std::int64_t>(snap.Count, 0), c.count);
        if (c.count > 0) {
            // The particles kept are the file's first ones, with their identifiers.
            ASSERT_NE(snap.Ids, nullptr);
            EXPECT_GE(snap.Ids[0], 100);
            EXPECT_LE(snap.Ids[0], 107);
        }
        const std::vector<std::string> lines = log.LogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
}

}  // namespace formatfiles
