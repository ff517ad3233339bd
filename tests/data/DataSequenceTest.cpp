/*
 * Drives DataSequence_cls through whole load cycles: opening files, the header pass, reading,
 * waiting, interpolation between neighbours and reuse of freed arrays. PrepareSnap requests the
 * slot, and for a fraction of a frame its successor as well, then starts the interpolation, while
 * IsSnapReady tells whether playback may go on. The fixture runs the real reader on files it
 * writes to a temporary directory, whereas FakeServices replaces the reader and interpolator with
 * recording functions, so that busy and failing states can be set by hand. A sequence must be
 * opened before its slots are prepared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/ProblemCount.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/ThreadFileReader.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// Only count is reset, so values beyond the new count keep their old codes and must not be read.
void SetCodes(ConfItemINTARRAY_cls& item, std::initializer_list<int> codes) {
    item.count = 0;
    for (int c : codes) item.values[item.count++] = c;
}

bool HasLineContaining(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Simple binary snapshots read by the real reader: head "Time" (float) "Number" (int32),
// body "x y z" (float) and "ID" (int32). Particle k of file i sits at x = 100 i + k.
class DataSequenceLoadTest : public ::testing::Test {
protected:
    // The codes must describe exactly the bytes WriteSnap writes, in the same order. Tests that
    // need another layout change loader.Working afterwards, before they prepare a slot, and the
    // loads follow the changed settings.
    void SetUp() override {
        loader.Working.DataType = DATA_FORMAT_SIMPLE_BINARY;
        loader.Working.InterpolateType = SNAP_INTERPOLATE_LINEAR;
        loader.Working.ReadAsSequence = 1;
        SetCodes(loader.Working.HeadCodes, {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER});
        SetCodes(loader.Working.BodyCodes, {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ID});
        loader.Working.HeadPrecision.value = GRAMMAR_PRECISION_FLOAT;
        loader.Working.BodyPrecision.value = GRAMMAR_PRECISION_FLOAT;
        loader.Working.Direction.value = GRAMMAR_DIRECTION_HORIZONTAL;
        seq.UseStandardServices(loader, [] { return 4; }, nullptr);
    }
    // Reader threads write into the slots of seq and read files in dir, so both waits must end
    // before the members are destroyed. Members go in reverse order, which leaves dir until last.
    void TearDown() override {
        seq.WaitForLoaders();
        WaitForLoaderThreads();
    }

    std::string Name(int i) const {
        char name[32];
        std::snprintf(name, sizeof name, "snap_%04d.bin", i);
        return dir.File(name);
    }
    // A file is 8 bytes of head and 16 per particle, so three particles make 56 bytes. Without the
    // time the head is 4 bytes, and HeadCodes must then leave the time out as well.
    void WriteSnap(int i, float time, int count, bool withTime = true) {
        std::string bytes;
        if (withTime) tv3test::AppendBytes(bytes, time);
        tv3test::AppendBytes(bytes, static_cast<std::int32_t>(count));
        for (int k = 0; k < count; ++k) {
            tv3test::AppendBytes(bytes, static_cast<float>(100 * i + k));
            tv3test::AppendBytes(bytes, 0.0f);
            tv3test::AppendBytes(bytes, 0.0f);
            tv3test::AppendBytes(bytes, static_cast<std::int32_t>(k));
        }
        ASSERT_TRUE(tv3test::WriteAll(Name(i), bytes));
    }

    tv3test::TempDir dir;
    DataLoader_cls loader;
    DataSequence_cls seq{0};
};

TEST_F(DataSequenceLoadTest, OpensSequenceAndLoadsWithHeaderPassAndInterpolation) {
    // Files 2 and 3 share the time 2.5 to make a pair with no time between them. The counts differ
    // too, 3 to 7, so a slot filled from the wrong file shows up.
    const float times[] = {0.5f, 1.5f, 2.5f, 2.5f, 4.0f};
    for (int i = 0; i < 5; ++i) WriteSnap(i, times[i], 3 + i);

    // The return value is the number of snapshots per file; with -1 as the number of files, the
    // five present on disk set the length.
    EXPECT_EQ(seq.OpenFiles(Name(0), true, 0, 1, -1, "", 1), 1);
    ASSERT_EQ(seq.SnapshotCount(), 5);
    EXPECT_EQ(seq.Slot(2).FileName, Name(2));
    EXPECT_EQ(seq.Slot(2).SameFileSlots, std::vector<SnapSlot_cls*>{&seq.Slot(2)});
    EXPECT_EQ(seq.ClampIndex(77), 4);  // beyond the last snapshot: the last one

    // At rest: only the slot itself is read, nothing interpolated.
    seq.PrepareSnap(1, 0.0, false, true);
    SnapSlot_cls& s1 = seq.Slot(1);
    ASSERT_TRUE(s1.Loaded);
    EXPECT_EQ(s1.Snapshot->Count, 4);
    EXPECT_DOUBLE_EQ(s1.Time, 1.5);
    EXPECT_EQ(s1.LoadedFileName, Name(1));
    EXPECT_EQ(s1.Snapshot->Kind, SNAP_INTERPOLATION_LINEAR);
    EXPECT_TRUE(s1.Snapshot->HasId);
    EXPECT_FALSE(s1.Snapshot->HasRadius);
    EXPECT_FALSE(s1.Snapshot->HasColor);
    EXPECT_FLOAT_EQ(s1.Snapshot->Positions[3], 101.0f);
    EXPECT_FALSE(s1.Interpolating);
    EXPECT_FALSE(seq.Slot(2).Requested);
    EXPECT_TRUE(seq.IsSnapReady(1, 0.0, false));
    EXPECT_FALSE(seq.IsSnapReady(1, 0.5, false));

    // A fraction needs the successor and the coefficients; equal times pair with dt 1.
    seq.PrepareSnap(2, 0.5, false, true);
    SnapSlot_cls& s2 = seq.Slot(2);
    ASSERT_TRUE(s2.Interpolated);
    EXPECT_TRUE(s2.Interpolating);
    EXPECT_TRUE(seq.Slot(3).Loaded);
    // Particle 0 goes from x 200 to 300, and with dt taken as 1 its velocity is 100; the real
    // difference of 0 would divide by zero.
    EXPECT_FLOAT_EQ(s2.Snapshot->Velocities[0], 100.0f);
    EXPECT_TRUE(seq.IsSnapReady(2, 0.5, true));

    // The last snapshot stands still (interpolated with itself); an index beyond it asks for it.
    seq.PrepareSnap(40, 0.5, true, true);
    SnapSlot_cls& s4 = seq.Slot(4);
    ASSERT_TRUE(s4.Interpolated);
    EXPECT_FLOAT_EQ(s4.Snapshot->Velocities[0], 0.0f);
    EXPECT_FALSE(s4.Next->Requested);
}

// The arrays of a snapshot the cache unloads serve the next load of the same shape: read
// into, not allocated anew, and counted in the memory in use meanwhile. A load of another
// count leaves them to the budget.
TEST_F(DataSequenceLoadTest, UnloadedArraysServeTheNextLoadOfTheirShape) {
    for (int i = 0; i < 6; ++i) WriteSnap(i, static_cast<float>(i), i == 5 ? 7 : 4);
    ASSERT_EQ(seq.OpenFiles(Name(0), true, 0, 1, -1, "", 1), 1);
    seq.PrepareSnap(2, 0.0, false, true);
    const std::int64_t oneSnapshot = seq.MemoryInUseBytes();
    ASSERT_GT(oneSnapshot, 0);
    const float* arrays = seq.Slot(2).Snapshot->Positions.get();

    seq.DropSkippedSnapshots(0, 3);  // a play step of 3 skips snapshot 2
    EXPECT_FALSE(seq.Slot(2).Loaded);
    // The dropped arrays wait as spares and still occupy memory, so the total does not fall. Once
    // slot 4 takes them they count there only, which keeps the total at one snapshot and not two.
    EXPECT_EQ(seq.MemoryInUseBytes(), oneSnapshot);
    seq.PrepareSnap(4, 0.0, false, true);
    EXPECT_EQ(seq.Slot(4).Snapshot->Positions.get(), arrays);
    EXPECT_FLOAT_EQ(seq.Slot(4).Snapshot->Positions[3], 401.0f);
    EXPECT_EQ(seq.Slot(4).Snapshot->Ids[3], 3);
    EXPECT_EQ(seq.MemoryInUseBytes(), oneSnapshot);

    ASSERT_TRUE(seq.FreeOneSnapshot(0, 1));  // snapshot 4, far ahead
    seq.PrepareSnap(5, 0.0, false, true);
    EXPECT_EQ(seq.Slot(5).Snapshot->Count, 7);
    // Particle 6 of file 5 has its x at index 3 * 6 = 18, with the value 500 + 6.
    EXPECT_FLOAT_EQ(seq.Slot(5).Snapshot->Positions[18], 506.0f);
    const std::int64_t sevenParticles = oneSnapshot / 4 * 7;
    EXPECT_EQ(seq.MemoryInUseBytes(), oneSnapshot + sevenParticles);  // the kept arrays still count
    // The first call gives the spare arrays of slot 4 back and returns true; the second finds none
    // left.
    EXPECT_TRUE(seq.FreeSpareArrays());
    EXPECT_FALSE(seq.FreeSpareArrays());
    EXPECT_EQ(seq.MemoryInUseBytes(), sevenParticles);
}

// A large snapshot's arrays come as fresh pages that read zero, so the reader leaves the
// Hermite coefficients unwritten; arrays handed on from an unloaded snapshot hold the
// coefficients of its interpolation, and a load into them gives them their zeros again.
TEST_F(DataSequenceLoadTest, ReusedArraysGetTheirZeroCoefficientsBack) {
    constexpr int kParticles = 300000;  // 69 bytes a particle: the arrays take one mapping
    loader.Working.InterpolateType = SNAP_INTERPOLATE_HERMITE;
    SetCodes(loader.Working.BodyCodes, {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_VELOCITY, GRAMMAR_ITEM_RADIUS,
                                        GRAMMAR_ITEM_ID, GRAMMAR_ITEM_TYPE, GRAMMAR_ITEM_VALUE1});
    for (int i = 0; i < 6; ++i) {
        std::string bytes;
        tv3test::AppendBytes(bytes, static_cast<float>(i));
        tv3test::AppendBytes(bytes, static_cast<std::int32_t>(kParticles));
        for (int k = 0; k < kParticles; ++k) {
            // x grows with the file number, so for many particles snapshots 2 and 3 differ by more
            // than the stored velocities account for, and the coefficients come out non-zero. In
            // file 4 particle 5 sits at 5 * 5 = 25, the value checked below.
            const float values[] = {static_cast<float>(k % 97) * (i + 1), 1.0f, 2.0f, 0.5f * i, 0.0f, 1.0f, 0.2f};
            for (float v : values) tv3test::AppendBytes(bytes, v);
            tv3test::AppendBytes(bytes, static_cast<std::int32_t>(k));
            tv3test::AppendBytes(bytes, static_cast<std::int32_t>(k % 4));
            tv3test::AppendBytes(bytes, 0.5f);
        }
        ASSERT_TRUE(tv3test::WriteAll(Name(i), bytes));
    }
    ASSERT_EQ(seq.OpenFiles(Name(0), true, 0, 1, -1, "", 1), 1);
    auto nonZero = [](const SnapData_cls& snap) {
        std::int64_t n = 0;
        for (std::int64_t j = 0; j < 3 * snap.Count; ++j) n += snap.HermiteC2[j] != 0.0f || snap.HermiteC3[j] != 0.0f;
        return n;
    };

    seq.PrepareSnap(2, 0.5, false, true);  // paired with snapshot 3: coefficients computed
    ASSERT_TRUE(seq.Slot(2).Interpolated);
    const SnapData_cls& paired = *seq.Slot(2).Snapshot;
    ASSERT_EQ(paired.Count, kParticles);
    // Guards the test itself: unless slot 2 left non-zero values behind, the zeros found in slot 4
    // would show nothing.
    ASSERT_GT(nonZero(paired), 0);
    const float* arrays = paired.HermiteC2.get();

    seq.DropSkippedSnapshots(0, 3);
    seq.PrepareSnap(4, 0.0, false, true);  // at rest: nothing computes coefficients
    const SnapData_cls& reloaded = *seq.Slot(4).Snapshot;
    ASSERT_EQ(reloaded.Count, kParticles);
    EXPECT_EQ(reloaded.HermiteC2.get(), arrays);
    EXPECT_FLOAT_EQ(reloaded.Positions[3 * 5], 25.0f);
    EXPECT_EQ(nonZero(reloaded), 0);

    seq.PrepareSnap(1, 0.0, false, true);  // fresh arrays
    EXPECT_EQ(nonZero(*seq.Slot(1).Snapshot), 0);
}

TEST_F(DataSequenceLoadTest, WithoutTimeInTheHeadTimesFollowTheIndex) {
    // Without a time code the index stands in for the time: slots 1 and 2 get 1.0 and 2.0, so dt
    // is 1 and particle 0 moves from 100 to 200 at velocity 100.
    SetCodes(loader.Working.HeadCodes, {GRAMMAR_HEAD_NUMBER});
    for (int i = 0; i < 3; ++i) WriteSnap(i, 0.0f, 2, false);
    ASSERT_EQ(seq.OpenFiles(Name(0), true, 0, 1, -1, "", 1), 1);
    seq.PrepareSnap(1, 0.25, false, true);
    EXPECT_DOUBLE_EQ(seq.Slot(1).Time, 1.0);
    EXPECT_DOUBLE_EQ(seq.Slot(2).Time, 2.0);
    EXPECT_FLOAT_EQ(seq.Slot(1).Snapshot->Velocities[0], 100.0f);
}

TEST_F(DataSequenceLoadTest, UnreadableOrMalformedFilesLeaveEmptySnapshotsAndPlaybackGoesOn) {
    tv3test::PostRecorder log;
    WriteSnap(0, 0.0f, 3);
    ASSERT_TRUE(tv3test::WriteAll(Name(1), std::string("\x01\x02", 2)));  // shorter than its head
    // States a billion particles but holds two: never allocated at the stated size.
    std::string big;
    tv3test::AppendBytes(big, 2.0f);
    tv3test::AppendBytes(big, static_cast<std::int32_t>(1000000000));
    for (int k = 0; k < 2; ++k) {
        tv3test::AppendBytes(big, 1.0f), tv3test::AppendBytes(big, 2.0f), tv3test::AppendBytes(big, 3.0f), tv3test::AppendBytes(big, static_cast<std::int32_t>(k));
    }
    ASSERT_TRUE(tv3test::WriteAll(Name(2), big));
    ASSERT_EQ(seq.OpenFiles(Name(0), true, 0, 1, 3, "", 1), 1);

    // Slot 0 would pair with the broken slot 1: it stands still instead of stalling.
    seq.PrepareSnap(0, 0.5, true, true);
    EXPECT_TRUE(seq.Slot(0).Interpolated);
    EXPECT_TRUE(seq.IsSnapReady(0, 0.5, true));
    SnapSlot_cls& broken = seq.Slot(1);
    // A failed read still ends as loaded, with 0 particles and not the -1 of an unloaded slot, so
    // a wait for it ends.
    EXPECT_TRUE(broken.Loaded);
    EXPECT_EQ(broken.Snapshot->Count, 0);
    EXPECT_TRUE(seq.HeaderFailed(1));
    EXPECT_TRUE(seq.IsSnapReady(1, 0.5, true));
    seq.PrepareSnap(1, 0.5, true, true);  // an empty snapshot is never interpolated
    EXPECT_FALSE(broken.Interpolating);

    seq.PrepareSnap(2, 0.0, false, true);
    EXPECT_TRUE(seq.Slot(2).Loaded);
    EXPECT_LE(seq.Slot(2).Snapshot->Count, 2);
    // One line for the broken file: the reader's own reason.
    const std::vector<std::string> lines = log.LogLines();
    // Exactly one line may name the file, although slot 1 was wanted as a successor and then
    // prepared itself.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(Name(1)) != std::string::npos; }),
              1);
    EXPECT_TRUE(HasLineContaining(lines, "is shorter than its header"));
}

// A snapshot cut short while it was written (the simulation still running): the frame
// keeps what the file holds, or is empty, and the problem reaches the status line, not
// only the Log; a whole file says nothing.
TEST_F(DataSequenceLoadTest, ATruncatedSnapshotIsAProblemTheStatusLineShows) {
    tv3test::PostRecorder log;
    WriteSnap(0, 0.0f, 8);
    WriteSnap(1, 1.0f, 8);
    WriteSnap(2, 2.0f, 8);
    ASSERT_EQ(seq.OpenFiles(Name(0), true, 0, 1, 3, "", 1), 1);
    struct Case {
        int file;
        std::int64_t keepBytes;  // -1: whole
        std::int64_t particles;
        const char* said;
    };
    const Case cases[] = {
        {0, -1, 8, nullptr},
        {1, 8 + 3 * 16 + 5, 4, "holds only 4"},  // cut inside the fourth particle, its rest read as 0
        {2, 0, 0, "shorter than its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Sets the problem counter back to 0; it is not tied to the fixture, so each case and the
        // next test need a fresh start.
        problemcount::LogShown();
        log.Clear();
        // Cut after OpenFiles has listed the sequence, and before the slot is read. For file 1
        // this leaves 8 + 48 + 5 = 61 bytes: the fourth particle keeps its x and one byte of y.
        if (c.keepBytes >= 0) ::truncate(Name(c.file).c_str(), c.keepBytes);
        seq.PrepareSnap(c.file, 0.0, false, true);
        seq.WaitForLoaders();
        EXPECT_EQ(seq.Slot(c.file).Snapshot->Count, c.particles);
        const std::vector<std::string> lines = log.LogLines();
        if (!c.said) {
            EXPECT_EQ(problemcount::Count(), 0u);
            continue;
        }
        EXPECT_EQ(problemcount::Count(), 1u);
        EXPECT_NE(problemcount::LastText().find(Name(c.file)), std::string::npos) << problemcount::LastText();
        EXPECT_TRUE(HasLineContaining(lines, c.said));
    }
    problemcount::LogShown();
}

TEST_F(DataSequenceLoadTest, MissingFileIsNeverLoadedAndCountsAsReady) {
    WriteSnap(0, 0.0f, 2);
    ASSERT_EQ(seq.OpenFiles(Name(0), true, 0, 1, 2, "", 1), 1);  // file 1 does not exist
    seq.PrepareSnap(1, 0.5, true, true);
    // The file is missing, so no request is made that could never be met, and the slot reports
    // ready to let playback pass it. Slot 0 is interpolated all the same, although its successor
    // never loads.
    EXPECT_FALSE(seq.Slot(1).Requested);
    EXPECT_TRUE(seq.IsSnapReady(1, 0.5, true));
    seq.PrepareSnap(0, 0.5, true, true);
    EXPECT_TRUE(seq.Slot(0).Interpolated);
}

TEST_F(DataSequenceLoadTest, EmptyFileGivesOneSnapshotPerFrame) {
    // The last argument is the number of frames, here 7 slots with one particle each and the index
    // as time; opened as a single file the same name gives one slot.
    ASSERT_EQ(seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 7), 1);
    EXPECT_EQ(seq.SnapshotCount(), 7);
    seq.PrepareSnap(3, 0.0, false, true);
    EXPECT_EQ(seq.Slot(3).Snapshot->Count, 1);
    EXPECT_DOUBLE_EQ(seq.Slot(3).Time, 3.0);
    EXPECT_TRUE(seq.Slot(3).Loaded);
    ASSERT_EQ(seq.OpenFiles("EmptyFile", false, 0, 1, -1, "", 7), 1);
    EXPECT_EQ(seq.SnapshotCount(), 1);
}

TEST_F(DataSequenceLoadTest, QuittingStartsNoLoad) {
    WriteSnap(0, 0.0f, 2);
    ASSERT_EQ(seq.OpenFiles(Name(0), true, 0, 1, -1, "", 1), 1);
    AppQuitting = true;
    // Called with waiting on, this must return at once: with no reader started, a wait would have
    // nothing to end it. The global flag is cleared before the check so that later tests load
    // again.
    seq.PrepareSnap(0, 0.5, true, true);
    AppQuitting = false;
    EXPECT_FALSE(seq.Slot(0).Requested);
}

TEST_F(DataSequenceLoadTest, TextFormRoundTrip) {
    WriteSnap(0, 0.0f, 2);
    WriteSnap(1, 1.0f, 2);
    const std::string pattern = dir.File("snap_%04d.bin");
    seq.Files.SetPattern(pattern, 0, 1);
    EXPECT_EQ(seq.ToText(), "DataSequence0=0\n" + pattern + "\n");

    DataSequence_cls other(0);
    // The key line is passed in already read, so the stream starts at the pattern; FromText takes
    // that line and opens the sequence, where both files on disk are found. A foreign key is
    // refused with false.
    std::istringstream rest(pattern + "\nnext line\n");
    SequenceOpenSettings open;
    EXPECT_TRUE(other.FromText(rest, "DataSequence0=0", open));
    EXPECT_EQ(other.SnapshotCount(), 2);
    EXPECT_EQ(other.Slot(1).FileName, Name(1));
    std::istringstream none("x\n");
    EXPECT_FALSE(other.FromText(none, "SomethingElse=1", open));
}

// Services that record instead of running threads: reads finish at once, the
// interpolator's running state is set by the test.
struct FakeServices {
    // The lambdas hold this, so the object must not be copied or moved and must live as long as
    // seq calls them. The settings are kept by pointer, and a test can change them between two
    // calls.
    explicit FakeServices(DataSequence_cls& seq, const LoaderWorkingSettings* working) {
        seq.services.working = working;
        seq.services.hasIdleReader = [] { return true; };
        seq.services.startReader = [this](SnapSlot_cls& slot, const std::string&) {
            ++reads;
            for (SnapSlot_cls* s : slot.SameFileSlots) s->Loaded = 1;
            return true;
        };
        seq.services.interpolatorRunning = [this] { return busy; };
        seq.services.waitForInterpolator = [this] {
            ++waits;
            busy = false;
        };
        seq.services.startInterpolation = [this](SnapSlot_cls& a, SnapSlot_cls& b, float dt, std::uint32_t pairing) {
            if (!startSucceeds) return false;
            started.push_back(a.Index);
            lastDt = dt;
            lastPairing = pairing;
            // The slot has to be marked before the start, since here the work is done by the time
            // this returns.
            EXPECT_TRUE(a.Interpolating);
            a.Interpolated = 1;
            return true;
        };
    }
    int reads = 0;
    int waits = 0;
    bool busy = false;
    bool startSucceeds = true;
    std::vector<int> started;
    float lastDt = 0.0f;
    // Neither 0 nor 1, the two values the tests expect, so a pairing that was never passed on
    // cannot match.
    std::uint32_t lastPairing = 99;
};

TEST(DataSequenceInterpolation, MarkedOnlyWhenTheInterpolatorReallyStarted) {
    tv3test::PostRecorder log;
    LoaderWorkingSettings working;
    DataSequence_cls seq(0);
    FakeServices fake(seq, &working);
    seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 5);

    // Another interpolation runs: without waiting nothing is marked, a later pass retries.
    fake.busy = true;
    // The read goes ahead while the interpolator is busy; only the interpolation is put off, and
    // an unmarked slot is what lets the next call try again.
    seq.PrepareSnap(0, 0.5, false, false);
    EXPECT_TRUE(seq.Slot(0).Loaded);
    EXPECT_FALSE(seq.Slot(0).Interpolating);
    EXPECT_TRUE(fake.started.empty());
    fake.busy = false;
    seq.PrepareSnap(0, 0.5, false, false);
    EXPECT_EQ(fake.started, std::vector<int>{0});
    EXPECT_TRUE(seq.IsSnapReady(0, 0.5, false));

    // With waiting, the running one is waited for and the request then carried out.
    fake.busy = true;
    seq.PrepareSnap(1, 0.5, false, true);
    // One wait, and then the start in the same call; the slots have their index as time, so dt is
    // 2 - 1 = 1.
    EXPECT_EQ(fake.waits, 1);
    EXPECT_EQ(fake.started, (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(fake.lastDt, 1.0f);

    // A start that fails leaves the slot unmarked, with a log line.
    fake.startSucceeds = false;
    seq.PrepareSnap(2, 0.5, false, true);
    EXPECT_FALSE(seq.Slot(2).Interpolating);
    EXPECT_FALSE(seq.IsSnapReady(2, 0.5, false));
    EXPECT_TRUE(HasLineContaining(log.LogLines(), "could not be started"));
}

TEST(DataSequenceInterpolation, PairingByIdFallsBackToIndexWithoutIds) {
    LoaderWorkingSettings working;
    // Asks for pairing by particle id. BodyCodes holds no id yet, so the first call falls back to
    // pairing by index, passed as 0, and says so in the log.
    working.VariableNumber = 1;
    DataSequence_cls seq(0);
    FakeServices fake(seq, &working);
    seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 4);
    {
        tv3test::PostRecorder log;
        seq.PrepareSnap(0, 0.5, false, true);
        EXPECT_EQ(fake.lastPairing, 0u);
        EXPECT_EQ(log.LogLines(), std::vector<std::string>{"Data does not have ID. Interpolate is based on index"});
    }
    SetCodes(working.BodyCodes, {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ID});
    tv3test::PostRecorder log;
    seq.PrepareSnap(2, 0.5, false, true);
    EXPECT_EQ(fake.lastPairing, 1u);
    EXPECT_TRUE(log.LogLines().empty());
}

TEST(DataSequenceWaits, ReaderWaitHoldsThePaintLockAndAFailedStartIsUndone) {
    tv3test::PostRecorder log;
    LoaderWorkingSettings working;
    DataSequence_cls seq(0);
    FakeServices fake(seq, &working);
    seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 3);
    bool startWorks = true;
    // Unlike the fake reader, this one reports a start but leaves Loaded at 0, so PrepareSnap has
    // to go through the reader wait.
    seq.services.startReader = [&](SnapSlot_cls&, const std::string&) { return startWorks; };
    std::vector<int> lockDuringWait;
    // The wait function is shared by all slots and captures locals of this test, so the previous
    // one is put back at the end.
    SnapSlot_cls::ReaderWait previous = SnapSlot_cls::SetReaderWait([&](SnapSlot_cls& slot) {
        lockDuringWait.push_back(GbGLLockForLoadingData.load());
        slot.Loaded = 1;  // the reader finishes
    });
    seq.PrepareSnap(0, 0.0, false, true);
    EXPECT_EQ(lockDuringWait, std::vector<int>{1});
    EXPECT_EQ(GbGLLockForLoadingData.load(), 0);
    EXPECT_TRUE(seq.Slot(0).Loaded);

    // Nothing will fill the arrays: the request is taken back so a later one retries.
    startWorks = false;
    seq.PrepareSnap(1, 0.0, false, true);
    EXPECT_FALSE(seq.Slot(1).Requested);
    EXPECT_EQ(seq.Slot(1).Snapshot->Count, -1);
    // Only slot 0 counts, with its single particle; the arrays set up for slot 1 are gone with the
    // request.
    EXPECT_EQ(seq.MemoryInUseBytes(), seq.Slot(0).Snapshot->BytesPerParticle());
    EXPECT_TRUE(HasLineContaining(log.LogLines(), "No reader could be started"));
    SnapSlot_cls::SetReaderWait(std::move(previous));
}

TEST(DataSequenceHeaderPass, OneReadFillsEverySnapshotOfAFile) {
    tv3test::TempDir dir;
    const std::string path = dir.File("run.h5");
    // The file has to exist to be requested, but its content does not matter: the group count, the
    // header and the read are all faked.
    ASSERT_TRUE(tv3test::WriteAll(path, "groups"));
    LoaderWorkingSettings working;
    working.DataType = DATA_FORMAT_HDF5_SIMPLE;
    working.InterpolateType = SNAP_INTERPOLATE_LINEAR;
    DataSequence_cls seq(0);
    FakeServices fake(seq, &working);
    seq.services.hdf5GroupCount = [](const std::string&) { return 3; };
    int headers = 0;
    seq.services.readHeader = [&](SnapSlot_cls& slot, const std::string& name, std::int32_t type) {
        ++headers;
        EXPECT_EQ(type, DATA_FORMAT_HDF5_SIMPLE);
        EXPECT_EQ(name, path);
        for (SnapSlot_cls* s : slot.SameFileSlots) {
            s->Snapshot->Count = 10 + s->Index;
            s->Time = 0.5 * s->Index;
        }
        return true;
    };
    ASSERT_EQ(seq.OpenFiles(path, false, 0, 1, -1, "", 1), 3);
    // Slot 1 pairs with slot 2, which lies in the same file, so the two need one header and one
    // read between them. The dt is 1.0 - 0.5 = 0.5.
    seq.PrepareSnap(1, 0.5, true, true);
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(fake.reads, 1);
    for (int j = 0; j < 3; ++j) {
        const SnapSlot_cls& s = seq.Slot(j);
        EXPECT_TRUE(s.Requested && s.Loaded) << j;
        EXPECT_EQ(s.Snapshot->Count, 10 + j) << j;
        EXPECT_TRUE(s.Snapshot->HasId) << j;
        EXPECT_TRUE(s.Snapshot->Allocated) << j;
    }
    EXPECT_EQ(fake.started, std::vector<int>{1});
    EXPECT_FLOAT_EQ(fake.lastDt, 0.5f);
    // Unloading one snapshot unloads the file; the next request reads it once more.
    seq.ResetSlots(2, false);
    EXPECT_FALSE(seq.Slot(0).Loaded);
    seq.PrepareSnap(0, 0.0, false, true);
    EXPECT_EQ(fake.reads, 2);
    EXPECT_TRUE(seq.Slot(2).Loaded);
}

TEST_F(DataSequenceLoadTest, AsciiHeaderGivesCountAndTime) {
    loader.Working.DataType = DATA_FORMAT_SIMPLE_ASCII;
    const std::string path = dir.File("text_0000.txt");
    // The head gives the time 2.5 and the count 2 on separate lines, in the order of HeadCodes;
    // then each row is x y z and the id.
    ASSERT_TRUE(tv3test::WriteAll(path, "2.5\n2\n1 2 3 7\n4 5 6 8\n"));
    ASSERT_EQ(seq.OpenFiles(path, false, 0, 1, -1, "", 1), 1);
    seq.PrepareSnap(0, 0.0, false, true);
    const SnapSlot_cls& slot = seq.Slot(0);
    ASSERT_TRUE(slot.Loaded);
    EXPECT_EQ(slot.Snapshot->Count, 2);
    EXPECT_DOUBLE_EQ(slot.Time, 2.5);
    EXPECT_FLOAT_EQ(slot.Snapshot->Positions[3], 4.0f);
    EXPECT_EQ(slot.Snapshot->Ids[1], 8);
}

TEST(DataSequenceHeaderPass, InterpolationKindAndArraysFollowTheSettings) {
    struct Case {
        const char* what;
        std::int32_t dataType;
        std::uint32_t interpolateType;
        std::uint32_t readAsSequence;
        std::uint32_t external;
        bool motionCodes;  // HDF5 connection codes hold "Ax Ay Az"
        std::int32_t kind;
        // The type the snapshot keeps, which does not have to agree with its kind: with external
        // positions 1 stays although the kind drops to linear, and the second HDF5 layout turns 0
        // into 2.
        std::uint32_t keptType;
    } cases[] = {
        {"binary Hermite", 0, 1, 1, 0, false, SNAP_INTERPOLATION_HERMITE, 1},
        {"binary linear", 0, 0, 1, 0, false, SNAP_INTERPOLATION_LINEAR, 0},
        {"binary no interpolate", 0, 2, 1, 0, false, SNAP_INTERPOLATION_STEP, 2},
        {"single file", 0, 1, 0, 0, false, SNAP_INTERPOLATION_STEP, 1},
        {"external positions", 0, 1, 1, 1, false, SNAP_INTERPOLATION_LINEAR, 1},
        {"hdf5 none with acceleration", 2, 2, 1, 0, true, SNAP_INTERPOLATION_HERMITE, 2},
        {"hdf5 none without", 2, 2, 1, 0, false, SNAP_INTERPOLATION_LINEAR, 2},
        {"hdf5 single file", 2, 1, 0, 0, false, SNAP_INTERPOLATION_HERMITE, 1},
        {"hdf5 second layout", 3, 0, 1, 0, false, SNAP_INTERPOLATION_HERMITE, 2},
        {"pdc linear", 4, 0, 1, 0, false, SNAP_INTERPOLATION_LINEAR, 0},
    };
    for (const Case& c : cases) {
        LoaderWorkingSettings working;
        working.DataType = c.dataType;
        working.InterpolateType = c.interpolateType;
        working.ReadAsSequence = c.readAsSequence;
        working.ExternalFile = c.external;
        SetCodes(working.BodyCodes, {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_RADIUS, GRAMMAR_ITEM_COLOR_RGB});
        if (c.motionCodes) SetCodes(working.HDF5BodyCodes, {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ACCELERATION});
        DataSequence_cls seq(0);
        FakeServices fake(seq, &working);
        seq.OpenFiles("EmptyFile", true, 0, 1, -1, "", 2);
        seq.PrepareSnap(0, 0.0, false, true);
        const SnapData_cls& snap = *seq.Slot(0).Snapshot;
        EXPECT_EQ(snap.Kind, c.kind) << c.what;
        EXPECT_EQ(snap.InterpolateType, c.keptType) << c.what;
        EXPECT_EQ(snap.ExternalPositions, c.external) << c.what;
        // For types 0 and 1 the body codes decide the arrays: radius and colour are listed, id and
        // value1 are not. The HDF5 types 2 and 3 get ids regardless, and type 4 gets none of
        // these.
        const bool simple = c.dataType <= 1;
        EXPECT_EQ(snap.HasId != 0, c.dataType == 2 || c.dataType == 3) << c.what;
        EXPECT_EQ(snap.HasRadius != 0, simple) << c.what;
        EXPECT_EQ(snap.HasColor != 0, simple) << c.what;
        EXPECT_FALSE(snap.HasValue1) << c.what;
    }
}

}  // namespace

namespace {

// Asks the rule function directly, without a sequence. The second HDF5 layout is Hermite whatever
// the type says, but external positions outrank that, so its Hermite still drops to linear. A
// single file is a step except for the HDF5 formats, and a type outside the known ones, such as 7,
// falls through to linear.
TEST(SnapInterpolationKind, FollowsTypeFormatSequenceAndExternalPositions) {
    struct Case {
        const char* what;
        std::uint32_t interpolateType;
        std::int32_t dataType;
        // motionCodes changes the result for HDF5 without interpolation: Hermite with
        // accelerations, linear without. In the binary row it is set and the result is still a
        // step.
        bool motionCodes, asSequence, external;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"linear sequence", SNAP_INTERPOLATE_LINEAR, DATA_FORMAT_SIMPLE_BINARY, false, true, false, SNAP_INTERPOLATION_LINEAR},
        {"Hermite sequence", SNAP_INTERPOLATE_HERMITE, DATA_FORMAT_SIMPLE_ASCII, false, true, false, SNAP_INTERPOLATION_HERMITE},
        {"no interpolation", SNAP_INTERPOLATE_NONE, DATA_FORMAT_SIMPLE_BINARY, true, true, false, SNAP_INTERPOLATION_STEP},
        {"single file", SNAP_INTERPOLATE_HERMITE, DATA_FORMAT_MAYA_PDC, false, false, false, SNAP_INTERPOLATION_STEP},
        {"HDF5 single file still moves", SNAP_INTERPOLATE_LINEAR, DATA_FORMAT_HDF5_SIMPLE, false, false, false, SNAP_INTERPOLATION_LINEAR},
        {"HDF5 without interpolation, with accelerations", SNAP_INTERPOLATE_NONE, DATA_FORMAT_HDF5_SIMPLE, true, true, false, SNAP_INTERPOLATION_HERMITE},
        {"HDF5 without interpolation, positions only", SNAP_INTERPOLATE_NONE, DATA_FORMAT_HDF5_SIMPLE, false, true, false, SNAP_INTERPOLATION_LINEAR},
        {"second HDF5 layout always Hermite", SNAP_INTERPOLATE_NONE, DATA_FORMAT_HDF5_VESK, false, false, false, SNAP_INTERPOLATION_HERMITE},
        {"external positions: no cubic", SNAP_INTERPOLATE_HERMITE, DATA_FORMAT_SIMPLE_BINARY, false, true, true, SNAP_INTERPOLATION_LINEAR},
        {"external positions, second HDF5 layout", SNAP_INTERPOLATE_NONE, DATA_FORMAT_HDF5_VESK, false, true, true, SNAP_INTERPOLATION_LINEAR},
        {"unknown type reads as linear", 7, DATA_FORMAT_SIMPLE_BINARY, false, true, false, SNAP_INTERPOLATION_LINEAR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapInterpolationKindOf(c.interpolateType, c.dataType, c.motionCodes, c.asSequence, c.external), c.kind)
            << c.what;
    }
}

}  // namespace
