/*
 * Drives a snapshot slot through its life: empty, file looked up, particles allocated and flagged,
 * then reset. The tests set the slot's public flags by hand in place of a reader thread, so each
 * state is reached without reading particles. Two things carry over between calls and shape the
 * tests: the file answer cached in the slot, and the reader wait, which is installed through a
 * static setter and so has to be put back after use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/SnapSlot.h"
#include "tests/support/TestSupport.h"

using tv3test::TempDir;
using tv3test::WriteAll;

namespace {

// Installs a reader wait for the life of the object.
class ReaderWaitScope {
public:
    // SetReaderWait returns the wait it replaces. Keeping that one lets the destructor put it
    // back, so a lambda that captured a test's locals doesn't stay installed after those locals
    // are gone.
    explicit ReaderWaitScope(SnapSlot_cls::ReaderWait wait) : previous_(SnapSlot_cls::SetReaderWait(std::move(wait))) {}
    ~ReaderWaitScope() { SnapSlot_cls::SetReaderWait(std::move(previous_)); }

private:
    SnapSlot_cls::ReaderWait previous_;
};

// Arrays are allocated first, then both flags go up, as after a finished read. A failed ASSERT
// returns from this helper alone, so the flags stay down and the caller runs on.
void MarkLoaded(SnapSlot_cls& slot, std::int64_t count) {
    ASSERT_TRUE(slot.Snapshot->Allocate(count));
    slot.Requested = 1;
    slot.Loaded = 1;
}

}  // namespace

TEST(SnapSlot, NewSlotIsEmpty) {
    SnapSlot_cls slot;
    ASSERT_NE(slot.Snapshot, nullptr);
    EXPECT_EQ(slot.Snapshot->Slot, &slot);
    EXPECT_EQ(slot.Snapshot->Count, -1);
    EXPECT_EQ(slot.Time, -9999.0);
    EXPECT_EQ(slot.KeyFrameMark, 0);
    EXPECT_EQ(slot.FileExistsCache, SnapSlot_cls::kFileNotTested);
    EXPECT_FALSE(slot.Requested || slot.Loaded || slot.Interpolating || slot.Interpolated);
}

TEST(SnapSlot, GzTwinNames) {
    EXPECT_EQ(SnapSlot_cls::GzTwinName("d/snap0001.dat"), "d/snap0001.dat.gz");
    EXPECT_EQ(SnapSlot_cls::GzTwinName("d/snap0001.dat.gz"), "d/snap0001.dat");
    // The suffix test is exact in case and needs the whole ".gz": ".GZ" and ".gzip" count as plain
    // names and get ".gz" added.
    EXPECT_EQ(SnapSlot_cls::GzTwinName("d/snap0001.GZ"), "d/snap0001.GZ.gz");
    EXPECT_EQ(SnapSlot_cls::GzTwinName("d/snap.gzip"), "d/snap.gzip.gz");
}

TEST(SnapSlot, FileExistsFindsTheFileOrItsGzTwin) {
    TempDir dir;
    ASSERT_TRUE(WriteAll(dir.File("plain.dat"), "x"));
    ASSERT_TRUE(WriteAll(dir.File("packed.dat.gz"), "x"));
    ASSERT_TRUE(WriteAll(dir.File("unpacked.dat"), "x"));
    std::filesystem::create_directory(dir.File("folder.dat"));
    struct Case {
        std::string name;
        bool exists;
        std::int32_t cached;
    };
    const Case cases[] = {
        {dir.File("plain.dat"), true, SnapSlot_cls::kFileExists},
        {dir.File("packed.dat"), true, SnapSlot_cls::kFileExists},
        {dir.File("unpacked.dat.gz"), true, SnapSlot_cls::kFileExists},
        {dir.File("absent.dat"), false, SnapSlot_cls::kFileMissing},
        {dir.File("folder.dat"), false, SnapSlot_cls::kFileMissing},
        {"EmptyFile", true, SnapSlot_cls::kFileExists},
        {"", false, SnapSlot_cls::kFileNotTested},  // nothing to test, nothing cached
    };
    // A new slot for each row keeps one name's cached answer out of the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapSlot_cls slot;
        slot.FileName = c.name;
        EXPECT_EQ(slot.FileExists(), c.exists);
        EXPECT_EQ(slot.FileExistsCache, c.cached);
    }
}

TEST(SnapSlot, FileAnswerIsCachedUntilAClearingReset) {
    TempDir dir;
    SnapSlot_cls slot;
    slot.FileName = dir.File("late.dat");
    EXPECT_FALSE(slot.FileExists());
    ASSERT_TRUE(WriteAll(dir.File("late.dat"), "x"));
    // The file exists by now, but the miss was cached by the first call.
    EXPECT_FALSE(slot.FileExists());

    slot.Reset(false);
    EXPECT_FALSE(slot.FileExists());

    slot.Reset(true);
    EXPECT_TRUE(slot.FileName.empty());
    slot.FileName = dir.File("late.dat");
    EXPECT_TRUE(slot.FileExists());
    std::filesystem::remove(dir.File("late.dat"));
    // A cached hit outlives the file in the same way, so true doesn't prove that the file is still
    // there.
    EXPECT_TRUE(slot.FileExists());
}

TEST(SnapSlot, FileExistsFromManyThreadsAgrees) {
    TempDir dir;
    ASSERT_TRUE(WriteAll(dir.File("shared.dat.gz"), "x"));
    // One slot whose file is found through its twin and one whose file is absent, both shared by 8
    // threads with 200 rounds each: 1600 calls per slot, the first of them racing to fill the
    // cache.
    std::vector<SnapSlot_cls> slots(2);
    slots[0].FileName = dir.File("shared.dat");
    slots[1].FileName = dir.File("other.dat");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (!slots[0].FileExists()) ++wrong;
                if (slots[1].FileExists()) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST(SnapSlot, Readiness) {
    TempDir dir;
    ASSERT_TRUE(WriteAll(dir.File("s.dat"), "x"));
    struct Case {
        const char* name;
        bool fileThere;
        std::int64_t count;  // -1: header pass not run
        bool requested, loaded, interpolating, interpolated;
        bool readyPlain, readyInterpolated;
    };
    const Case cases[] = {
        {"missing file never blocks", false, -1, false, false, false, false, true, true},
        {"not loaded", true, -1, false, false, false, false, false, false},
        {"header done, reading", true, 3, true, false, false, false, false, false},
        {"loaded", true, 3, true, true, false, false, true, false},
        {"interpolating", true, 3, true, true, true, false, true, false},
        {"interpolated", true, 3, true, true, true, true, true, true},
        {"loaded empty snapshot needs no interpolation", true, 0, true, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapSlot_cls slot;
        slot.FileName = dir.File(c.fileThere ? "s.dat" : "absent.dat");
        // Rows with -1 skip Allocate and keep the new snapshot's own -1. The row with 0 does
        // allocate, which is how an empty snapshot differs from an unread one.
        if (c.count >= 0) ASSERT_TRUE(slot.Snapshot->Allocate(c.count));
        slot.Requested = c.requested;
        slot.Loaded = c.loaded;
        slot.Interpolating = c.interpolating;
        slot.Interpolated = c.interpolated;
        EXPECT_EQ(slot.IsReady(false), c.readyPlain);
        EXPECT_EQ(slot.IsReady(true), c.readyInterpolated);
    }
}

TEST(SnapSlot, ResetWaitsForTheReaderBeforeFreeing) {
    int waits = 0;
    bool allocatedDuringWait = false;
    ReaderWaitScope scope([&](SnapSlot_cls& waiting) {
        ++waits;
        // Reset must call the wait while the arrays still exist, since a reader may still be
        // writing into them; true here proves that order.
        allocatedDuringWait = waiting.Snapshot->Allocated;
    });

    SnapSlot_cls slot;
    slot.FileName = "EmptyFile";
    slot.LoadedFileName = "EmptyFile";
    slot.Time = 4.0;
    ASSERT_TRUE(slot.FileExists());
    MarkLoaded(slot, 2);
    slot.Interpolating = 1;
    slot.Interpolated = 1;

    // A plain reset drops the particles and the four flags but keeps the time, the names and the
    // file answer.
    slot.Reset(false);
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(allocatedDuringWait);
    EXPECT_EQ(slot.Snapshot->Count, -1);
    EXPECT_FALSE(slot.Snapshot->Allocated);
    EXPECT_FALSE(slot.Requested || slot.Loaded || slot.Interpolating || slot.Interpolated);
    EXPECT_EQ(slot.Time, 4.0);
    EXPECT_EQ(slot.FileName, "EmptyFile");
    EXPECT_EQ(slot.LoadedFileName, "EmptyFile");
    EXPECT_EQ(slot.FileExistsCache, SnapSlot_cls::kFileExists);

    MarkLoaded(slot, 1);
    slot.Reset(true);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(slot.Time, -9999.0);
    EXPECT_TRUE(slot.FileName.empty());
    EXPECT_TRUE(slot.LoadedFileName.empty());
    EXPECT_EQ(slot.FileExistsCache, SnapSlot_cls::kFileNotTested);
    EXPECT_EQ(slot.Snapshot->Count, -1);
}
