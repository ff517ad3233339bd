// The committed projects of tests/fixtures/formats (one per sequence, each naming its first
// file as a user's project names it, beside the project) opened through the project entry:
// the loader settings and the sequence come back from the project alone, and every
// snapshot holds its particles with their identifiers and the crossing particle's place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/DataLoadEntry.h"
#include "data/DataSequence.h"
#include "data/SnapSlot.h"
#include "filters/ProjectEntry.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/ProcessState.h"

namespace {

const std::string kFormatFolder = std::string(TV3_FIXTURE_DIR) + "/formats";

// The projects name their data files without a folder: they are opened from the folder
// that holds them, as a user starting the program there would.
class InFolder {
public:
    explicit InFolder(const std::string& folder) {
        char here[4096];
        if (getcwd(here, sizeof here)) previous_ = here;
        changed_ = chdir(folder.c_str()) == 0;
    }
    ~InFolder() {
        if (changed_ && !previous_.empty()) (void)chdir(previous_.c_str());
    }
    bool changed() const { return changed_; }

private:
    std::string previous_;
    bool changed_ = false;
};

class ProjectFormatFiles : public tv3test::ProcessStateTest {};

TEST_F(ProjectFormatFiles, EveryProjectOpensItsSequence) {
    struct Project {
        const char* file;
        int snapshots;
        std::int32_t firstId;  // the first particle of the first snapshot
    };
    const Project projects[] = {
        {"binary-two.kvp", 2, 105}, {"binary-three.kvp", 3, 102}, {"gzip-two.kvp", 2, 102},
        {"gzip-three.kvp", 3, 100}, {"ascii-two.kvp", 2, 102},    {"ascii-three.kvp", 3, 105},
        {"pdc-two.kvp", 2, 102},    {"pdc-three.kvp", 3, 101},    {"hdf5-two.kvp", 2, 102},
        {"hdf5-three.kvp", 3, 107},
    };
    // Particle 103 crosses the x = 10 face of the periodic cell between snapshots 0 and 1.
    constexpr float kCrossingX[3] = {9.5f, 0.0f, 0.5f};
    InFolder folder(kFormatFolder);
    ASSERT_TRUE(folder.changed());
    for (const Project& c : projects) {
        SCOPED_TRACE(c.file);
        tv3test::ResetProcessState();
        tv3test::PostRecorder log;
        DataLoadEntry data{512};
        ProjectScene scene;
        scene.data = &data;
        ProjectEntry entry(scene);
        const ProjectOpenResult opened = entry.Open(c.file);
        ASSERT_TRUE(opened.ok) << opened.message;
        EXPECT_EQ(opened.problems, std::vector<std::string>{});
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
