// The committed projects of tests/fixtures/formats (one per sequence, each a whole project as
// the program writes it, naming its first file without a folder, beside the project) opened
// through the project entry from another folder: the data is found beside the project, the
// project reads without problems, the loader settings and the sequence come back from the
// project alone, and every snapshot holds its particles with their identifiers and the
// crossing particle's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DataLoadEntry.h"
#include "data/DataSequence.h"
#include "data/SnapSlot.h"
#include "filters/FilterCtrl.h"
#include "params/TimeLine.h"
#include "project/ProjectEntry.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kFormatFolder = std::string(TV3_FIXTURE_DIR) + "/formats";

class ProjectFormatFiles : public tv3test::ProcessStateTest {};

TEST_F(ProjectFormatFiles, EveryProjectOpensItsSequence) {
    struct Project {
        const char* name;
        const char* firstFile;
        int snapshots;
        std::int32_t firstId;  // the first particle of the first snapshot
    };
    const Project projects[] = {
        {"binary-two", "binary-two_0000.bin", 2, 105},    {"binary-three", "binary-three_0000.bin", 3, 102},
        {"gzip-two", "gzip-two_0000.bin.gz", 2, 102},     {"gzip-three", "gzip-three_0000.bin.gz", 3, 100},
        {"ascii-two", "ascii-two_0000.txt", 2, 102},      {"ascii-three", "ascii-three_0000.txt", 3, 105},
        {"pdc-two", "pdc-two_0000.pdc", 2, 102},          {"pdc-three", "pdc-three_0000.pdc", 3, 101},
        {"hdf5-two", "hdf5-two.h5", 2, 102},              {"hdf5-three", "hdf5-three_0000.h5", 3, 107},
    };
    // Particle 103 crosses the x = 10 face of the periodic cell between snapshots 0 and 1.
    constexpr float kCrossingX[3] = {9.5f, 0.0f, 0.5f};
    // Opened as a user opens a project kept elsewhere: the current folder is another one.
    tv3test::TempDir elsewhere;
    tv3test::InFolder folder(elsewhere.Path());
    for (const Project& c : projects) {
        SCOPED_TRACE(c.name);
        tv3test::ResetProcessState();
        tv3test::PostRecorder log;
        DataLoadEntry data{512};
        TimeLine_cls timeLine;
        data.UseTimeLine(&timeLine);
        std::array<std::unique_ptr<FilterCtrl>, 3> lists;
        ProjectScene scene;
        scene.data = &data;
        scene.timeLine = &timeLine;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            lists[i] = std::make_unique<FilterCtrl>(static_cast<int>(i));
            lists[i]->timeLine = &timeLine;
            scene.filterLists[i] = lists[i].get();
        }
        ProjectEntry entry(scene);
        const ProjectOpenResult opened = entry.Open(kFormatFolder + "/" + c.name + ".kvp.gz");
        ASSERT_TRUE(opened.ok) << opened.message;
        EXPECT_EQ(opened.problems, std::vector<std::string>{});
        EXPECT_EQ(data.CurrentDataPattern(), kFormatFolder + "/" + c.firstFile);
        // The time line is as long as loading these files makes it.
        EXPECT_EQ(timeLine.SceneLength(), std::string(c.name) == "hdf5-two" ? 2 : c.snapshots - 1);
        DataSequence_cls& sequence = data.Sequence();
        ASSERT_EQ(sequence.SnapshotCount(), c.snapshots);
        for (int s = 0; s < c.snapshots; ++s) sequence.PrepareSnap(s, 0.0, false, true);
        data.WaitForDataThreads();
        for (int s = 0; s < c.snapshots; ++s) {
            SCOPED_TRACE(s);
            const SnapSlot_cls& slot = sequence.Slot(s);
            ASSERT_TRUE(slot.Loaded);
            const SnapData_cls& snap = *slot.Snapshot;
            ASSERT_EQ(snap.Count, 8);
            ASSERT_NE(snap.Ids, nullptr);
            if (s == 0) EXPECT_EQ(snap.Ids[0], c.firstId);
            std::vector<std::int32_t> ids(snap.Ids.get(), snap.Ids.get() + snap.Count);
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, (std::vector<std::int32_t>{100, 101, 102, 103, 104, 105, 106, 107}));
            const auto crossing = std::find(snap.Ids.get(), snap.Ids.get() + snap.Count, 103) - snap.Ids.get();
            EXPECT_EQ(snap.Positions[crossing * 3 + 0], kCrossingX[s]);
            EXPECT_EQ(snap.Positions[crossing * 3 + 1], 5.0f);
        }
        EXPECT_EQ(log.LogLines(), std::vector<std::string>{});
    }
}

}  // namespace
