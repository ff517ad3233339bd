/*
 * Writes 24 numbered binary snapshots whose values follow from file and particle index, opens them
 * as one sequence, and sends it 200 random prepare requests while the store is trimmed after each
 * one. Once the loaders have stopped, every slot still loaded is checked against the formula that
 * produced its file, so a buffer freed or refilled under a reader shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Random15.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/ThreadFileReader.h"
#include "tests/support/TestSupport.h"

namespace {

// Four readers and the interpolator against random requests and a tight cache: every wait
// returns, and every snapshot left loaded holds its own file's particles (none was freed
// or refilled under a reader). Meant for the ThreadSanitizer build as much as the plain one.
TEST(DataSequenceThreads, FourReadersWithRandomSeeksAndTrimming) {
    constexpr int kFiles = 24;
    constexpr int kParticles = 40000;  // ~1.2 MB per snapshot against a 3 MB budget
    tv3test::TempDir dir;
    auto name = [&](int i) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "seek_%03d.bin", i);
        return dir.File(buffer);
    };
    for (int i = 0; i < kFiles; ++i) {
        std::string bytes;
        tv3test::AppendBytes(bytes, static_cast<float>(i));
        tv3test::AppendBytes(bytes, static_cast<std::int32_t>(kParticles));
        for (int k = 0; k < kParticles; ++k) {
            // Position is (100 * i + k, i, 0) and the ID is k, so a value names both its file and
            // its particle. The largest, 42299, is exact in a float.
            tv3test::AppendBytes(bytes, static_cast<float>(100 * i + k));
            tv3test::AppendBytes(bytes, static_cast<float>(i));
            tv3test::AppendBytes(bytes, 0.0f);
            tv3test::AppendBytes(bytes, static_cast<std::int32_t>(k));
        }
        ASSERT_TRUE(tv3test::WriteAll(name(i), bytes));
    }

    DataLoader_cls loader;
    LoaderWorkingSettings& w = loader.Working;
    w.DataType = DATA_FORMAT_SIMPLE_BINARY;
    w.InterpolateType = SNAP_INTERPOLATE_LINEAR;
    // The codes must follow the order of the bytes written above: time and count in the head, then
    // three position floats and an ID per particle.
    w.HeadCodes.count = 2;
    w.HeadCodes.values[0] = GRAMMAR_HEAD_TIME;
    w.HeadCodes.values[1] = GRAMMAR_HEAD_NUMBER;
    w.BodyCodes.count = 2;
    w.BodyCodes.values[0] = GRAMMAR_ITEM_POSITION;
    w.BodyCodes.values[1] = GRAMMAR_ITEM_ID;

    {
        DataSequenceList_cls store(3);
        DataSequence_cls& seq = *store.Current();
        seq.UseStandardServices(loader, [] { return 4; }, nullptr);
        // Only the first name is passed; the other 23 files have to be found from its numbering.
        ASSERT_EQ(seq.OpenFiles(name(0), true, 0, 1, -1, "", 1), 1);
        ASSERT_EQ(seq.SnapshotCount(), kFiles);

        // The fixed seed repeats the same requests on each run; only the thread timing differs.
        Random15 random(7);
        for (int pass = 0; pass < 200; ++pass) {
            const int index = random.Next() % kFiles;
            const double fraction = random.Next() % 2 ? 0.5 : 0.0;
            const bool playing = random.Next() % 3 == 0;
            const bool wait = random.Next() % 2 == 0;
            seq.PrepareSnap(index, fraction, playing, wait);
            store.TrimMemory(index, 1 + random.Next() % 3);
            if (pass % 5 == 0) ReapFinishedReaders();  // the frame timer's part
        }
        // Slots are read below without a lock, so both waits must come first.
        seq.WaitForLoaders();
        WaitForLoaderThreads();

        int loaded = 0;
        for (int j = 0; j < kFiles; ++j) {
            SnapSlot_cls& slot = seq.Slot(j);
            if (slot.Requested) EXPECT_TRUE(slot.Loaded) << j;
            // Trimmed slots hold nothing to compare.
            if (!slot.Loaded) continue;
            ++loaded;
            const SnapData_cls& snap = *slot.Snapshot;
            ASSERT_EQ(snap.Count, kParticles) << j;
            EXPECT_DOUBLE_EQ(slot.Time, j);
            for (int k = 0; k < kParticles; k += 997) {
                ASSERT_FLOAT_EQ(snap.Positions[3 * k], static_cast<float>(100 * j + k)) << j << " " << k;
                ASSERT_FLOAT_EQ(snap.Positions[3 * k + 1], static_cast<float>(j)) << j;
                ASSERT_EQ(snap.Ids[k], k) << j;
            }
            if (slot.Interpolated) {
                // From file j to j + 1, x grows by 100 and y by 1 over a time step of 1, which
                // gives the velocities expected here.
                const float expected = j + 1 < kFiles ? 100.0f : 0.0f;  // the last stands still
                EXPECT_FLOAT_EQ(snap.Velocities[0], expected) << j;
                EXPECT_FLOAT_EQ(snap.Velocities[3 * (kParticles - 1) + 1], j + 1 < kFiles ? 1.0f : 0.0f) << j;
            }
        }
        // Without this, a run that trimmed every slot would pass with nothing compared.
        EXPECT_GT(loaded, 0);
        store.UpdateMemoryInUse();
        EXPECT_EQ(store.memoryInUseMB, static_cast<std::int32_t>(seq.MemoryInUseBytes() / (1024 * 1024)));
    }
    // Checked after the store is destroyed, so a count left raised by teardown would fail too.
    EXPECT_EQ(WaitingForInterpolation.load(), 0);
}

}  // namespace
