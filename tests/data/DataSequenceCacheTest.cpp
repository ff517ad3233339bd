/*
 * Checks which snapshots the cache unloads and how it counts their memory, without running a
 * reader. A test opens a sequence of slots, fills them by hand through MarkLoaded, then calls
 * FreeOneSnapshot for a single victim or TrimMemory for the whole policy, and compares the set of
 * slots still loaded. The slots belong to DataSequence_cls, the budget and the total in MB to
 * DataSequenceList_cls.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/DataSequence.h"
#include "data/DataSequenceList.h"

namespace {

// A snapshot held in the cache as the reader leaves it.
void MarkLoaded(DataSequence_cls& seq, int index, std::int64_t particles = 1) {
    SnapSlot_cls& slot = seq.Slot(index);
    ASSERT_TRUE(slot.Snapshot->Allocate(particles));
    slot.Requested = 1;
    slot.Loaded = 1;
}

void MarkLoadedRange(DataSequence_cls& seq, int from, int to) {
    for (int j = from; j <= to; ++j) MarkLoaded(seq, j);
}

std::set<int> LoadedSlots(DataSequence_cls& seq) {
    std::set<int> loaded;
    for (int j = 0; j < seq.SnapshotCount(); ++j) {
        if (seq.Slot(j).Loaded) loaded.insert(j);
    }
    return loaded;
}

TEST(DataSequenceCache, VictimFarFromTheCurrentSnapshot) {
    struct Range {
        int from, to;
    };
    struct Case {
        const char* what;
        int current, step;
        std::vector<Range> loaded;
        Range marked;  // key-frame marks; from > to: none
        int victim;    // -1: nothing freed
    } cases[] = {
        {"behind is nearer to give up", 50, 1, {{10, 49}, {51, 100}}, {1, 0}, 10},
        {"far ahead goes first", 50, 1, {{45, 49}, {51, 100}}, {1, 0}, 100},
        {"marked snapshots stay", 50, 1, {{45, 49}, {51, 100}}, {95, 100}, 94},
        {"a long step keeps what is ahead", 50, 20, {{45, 49}, {51, 100}}, {1, 0}, 45},
        {"only marked ahead", 50, 1, {{51, 60}}, {51, 60}, 60},
        {"only marked behind", 50, 1, {{40, 49}}, {40, 49}, 40},
        {"only the current one", 50, 1, {{50, 50}}, {1, 0}, -1},
        {"nothing loaded", 50, 1, {}, {1, 0}, -1},
    };
    // Distance behind weighs more than distance ahead: in the first row 10, 40 behind, goes before
    // 100, 50 ahead, while in the second 45 is only 5 behind and 100 goes. With step 20, slot 100
    // is only two and a half steps ahead and stays. Key-frame marks delay unloading but do not
    // forbid it: with 51 to 60 all marked, 60 still goes.
    for (const Case& c : cases) {
        DataSequence_cls seq(0);
        seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 200);
        for (const Range& r : c.loaded) MarkLoadedRange(seq, r.from, r.to);
        for (int j = c.marked.from; j <= c.marked.to; ++j) seq.Slot(j).KeyFrameMark = 1;
        const std::set<int> before = LoadedSlots(seq);
        EXPECT_EQ(seq.FreeOneSnapshot(c.current, c.step), c.victim >= 0) << c.what;
        std::set<int> freed;
        for (int j : before) {
            if (!seq.Slot(j).Loaded) freed.insert(j);
        }
        const std::set<int> expected = c.victim >= 0 ? std::set<int>{c.victim} : std::set<int>{};
        EXPECT_EQ(freed, expected) << c.what;
        if (c.victim >= 0) {
            const SnapSlot_cls& v = seq.Slot(c.victim);
            EXPECT_EQ(v.Snapshot->Count, -1) << c.what;
            EXPECT_FALSE(v.Requested || v.Interpolating || v.Interpolated) << c.what;
        }
    }
}

TEST(DataSequenceCache, PlayStepDropsTheSnapshotsItSkips) {
    struct Case {
        int current, step;
        std::set<int> dropped;
    } cases[] = {
        {0, 3, {2, 5, 8, 11}},
        {0, 2, {}},
        {0, 1, {}},
        {4, 3, {2, 8, 11}},  // paused on a skipped frame: the shown snapshot and its successor stay
        {0, 4, {2, 3, 6, 7, 10, 11}},
    };
    // The play grid starts at snapshot 0, and each grid point needs its successor as well: step 3
    // needs 0, 1, 3, 4, 6, 7, 9 and 10, so 2, 5, 8 and 11 go. With current 4, off the grid, 5 is
    // spared as its successor. Steps 1 and 2 leave no gap.
    for (const Case& c : cases) {
        // One particle per slot is far below this budget, so what goes is dropped for the step and
        // not for memory.
        DataSequenceList_cls store(16384);
        DataSequence_cls& seq = *store.Current();
        seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 12);
        MarkLoadedRange(seq, 0, 11);
        store.TrimMemory(c.current, c.step);
        std::set<int> dropped;
        for (int j = 0; j < 12; ++j) {
            if (!seq.Slot(j).Loaded) dropped.insert(j);
        }
        EXPECT_EQ(dropped, c.dropped) << "current " << c.current << " step " << c.step;
    }
}

TEST(DataSequenceCache, EstimateCountsTheArraysThatExist) {
    DataSequenceList_cls store(16384);
    DataSequence_cls& seq = *store.Current();
    seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 4);
    // With 2^20 particles, one byte per particle is one MB, so 73 bytes each read as 73 MB.
    const std::int64_t n = 1 << 20;
    // Defaults: Hermite with id, radius, value1 and colour: 4 x 12 + 4 x 4 + 1 + 4 + 4 bytes.
    MarkLoaded(seq, 0, n);
    EXPECT_EQ(seq.MemoryInUseBytes(), 73 * n);
    // A step snapshot with long ids only.
    SnapData_cls& step = *seq.Slot(1).Snapshot;
    // The kind and flags are set before MarkLoaded, because Allocate is given only the particle
    // count and takes the shape from them.
    step.Kind = SNAP_INTERPOLATION_STEP;
    step.HasId = 0;
    step.HasLongId = 1;
    step.HasRadius = 0;
    step.HasValue1 = 0;
    step.HasColor = 0;
    MarkLoaded(seq, 1, n);
    EXPECT_EQ(seq.MemoryInUseBytes(), (73 + 12 + 1 + 8) * n);
    store.UpdateMemoryInUse();
    EXPECT_EQ(store.memoryInUseMB, 73 + 21);
    // Slots never loaded count nothing.
    seq.Slot(2).Requested = 0;
    EXPECT_EQ(seq.MemoryInUseBytes(), 94 * n);
}

TEST(DataSequenceCache, TrimmingFreesFarSnapshotsUntilWithinBudget) {
    DataSequenceList_cls store(150);
    DataSequence_cls& seq = *store.Current();
    seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 8);
    for (int j = 0; j < 6; ++j) MarkLoaded(seq, j, 1 << 20);  // 73 MB each
    // The snapshots within three steps ahead are kept even above the budget.
    store.TrimMemory(0, 1);
    EXPECT_EQ(LoadedSlots(seq), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(store.memoryInUseMB, 4 * 73);
    // Further on, the nearest behind go as well.
    store.TrimMemory(3, 1);
    // Freeing 0 and 1 brings 292 MB down to 146, within the budget, so 2 stays although it is
    // behind.
    EXPECT_EQ(LoadedSlots(seq), (std::set<int>{2, 3}));
    EXPECT_EQ(store.memoryInUseMB, 146);
}

TEST(DataSequenceCache, SeveralSnapshotsPerFileAreTrimmedWholeFileAtATime) {
    DataSequenceList_cls store(40);
    DataSequence_cls& seq = *store.Current();
    seq.services.hdf5GroupCount = [](const std::string&) { return 3; };
    // Four files of three groups: the return value is the snapshots per file, and slot 7 is the
    // middle one of the third file, slots 6 to 8.
    ASSERT_EQ(seq.OpenFiles("run.h5", true, 0, 1, 4, "", 1), 3);
    ASSERT_EQ(seq.SnapshotCount(), 12);
    EXPECT_EQ(seq.Slot(7).SameFileSlots, (std::vector<SnapSlot_cls*>{&seq.Slot(6), &seq.Slot(7), &seq.Slot(8)}));

    for (int j = 0; j < 12; ++j) MarkLoaded(seq, j, 1 << 17);  // 9.1 MB each, 109 MB in all
    // A step of 3 finds a needed snapshot in every file: nothing is dropped.
    seq.DropSkippedSnapshots(0, 3);
    EXPECT_EQ(LoadedSlots(seq).size(), 12u);

    // Slots beyond the file count are trimmed too, a file's snapshots together.
    store.TrimMemory(0, 1);
    // A file takes about 27 MB, so two do not fit in 40. Slot 3 is only three ahead but goes with
    // 4 and 5 of its file.
    EXPECT_EQ(LoadedSlots(seq), (std::set<int>{0, 1, 2}));
    EXPECT_LE(store.memoryInUseMB, 40);

    // The file of the current snapshot is never the victim.
    for (int j = 3; j < 12; ++j) MarkLoaded(seq, j, 1 << 17);
    store.memoryBudgetMB = 0;
    store.TrimMemory(10, 1);
    EXPECT_EQ(LoadedSlots(seq), (std::set<int>{9, 10, 11}));
}

TEST(DataSequenceCache, HDF5GroupsThatCannotBeListedAssignNothing) {
    DataSequence_cls seq(0);
    seq.services.hdf5GroupCount = [](const std::string&) { return 0; };
    seq.OpenFiles("run.h5", true, 0, 1, 4, "", 1);
    EXPECT_EQ(seq.SnapshotCount(), 0);
    EXPECT_TRUE(seq.Slot(0).FileName.empty());
    // A slot without a file counts as ready, so playback does not wait for a load that cannot
    // happen.
    EXPECT_TRUE(seq.IsSnapReady(0, 0.5, true));
}

TEST(DataSequenceCache, ResetSlots) {
    DataSequence_cls seq(0);
    seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 5);
    MarkLoadedRange(seq, 0, 4);
    seq.Slot(2).Time = 2.0;
    // Unloading alone keeps the time already known; the second call, with true, also clears names,
    // times and the file pattern.
    seq.ResetSlots(2, false);
    EXPECT_FALSE(seq.Slot(2).Loaded);
    EXPECT_DOUBLE_EQ(seq.Slot(2).Time, 2.0);
    EXPECT_TRUE(seq.Slot(3).Loaded);
    seq.ResetSlots(-2, true);
    EXPECT_TRUE(LoadedSlots(seq).empty());
    EXPECT_TRUE(seq.Slot(0).FileName.empty());
    EXPECT_DOUBLE_EQ(seq.Slot(2).Time, SnapSlot_cls::kUnsetTime);
    EXPECT_EQ(seq.Files.Pattern(), "");
}

TEST(DataSequenceCache, SlotsAreChained) {
    // No files are opened here: the links, the unset time and the count of -1 are there from
    // construction.
    DataSequence_cls seq(3);
    EXPECT_EQ(seq.SequenceItem.key, "DataSequence3=");
    SnapSlot_cls& first = seq.Slot(0);
    EXPECT_EQ(first.Previous, nullptr);
    EXPECT_EQ(first.Next->Index, 1);
    EXPECT_EQ(first.Sequence, &seq);
    SnapSlot_cls& last = seq.Slot(DataSequence_cls::kSlotCount - 1);
    EXPECT_EQ(last.Index, DataSequence_cls::kSlotCount - 1);
    EXPECT_EQ(last.Next, nullptr);
    EXPECT_EQ(last.Previous->Index, DataSequence_cls::kSlotCount - 2);
    EXPECT_DOUBLE_EQ(last.Time, SnapSlot_cls::kUnsetTime);
    EXPECT_EQ(last.Snapshot->Count, -1);
}

}  // namespace
