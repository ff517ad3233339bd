/*
 * Runs the body read of a snapshot to its end: arrays filled, sorted by identifier when asked,
 * changed by a post-process script, adjusted, the slot marked loaded and the GUI told by posts. A
 * fixture test typically writes a small file, lets Prepare do the header pass and allocation, then
 * either starts a reader thread with StartFileReader and waits on its table entry, or calls Entry
 * directly. The reader slot table, the post-process lock and the abort settings are shared, so
 * readers must be finished before a test ends. Sorting and gap filling are also tested alone on
 * bare arrays.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"
#include "core/MainMenuId.h"
#include "data/BinarySnapReader.h"
#include "data/DataLoader.h"
#include "data/PDCReader.h"
#include "data/SnapSlot.h"
#include "data/ParticleArrays.h"
#include "data/ThreadFileReader.h"
#include "tests/support/AbortState.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

using tv3test::PostRecorder;

// The data-script function the tests' post-process scripts call.
int Grow(lua_State* L) {
    // DataScriptRunOf finds the run that belongs to this Lua state; the snapshot to resize comes
    // from there and not from a script argument. Without a run a null target is passed on.
    // Returning 0 tells Lua that the function leaves no results.
    DataScriptRun* run = DataScriptRunOf(L);
    ResizeScriptSnapData(run ? run->target : nullptr, static_cast<std::int64_t>(lua_tointeger(L, 1)));
    return 0;
}
void AddTestFunctions(std::vector<luaL_Reg>& functions, const std::string& text) {
    if (text.find("Grow") != std::string::npos) functions.push_back({"Grow", Grow});
}

// Particles of a test file, written in the grammar 0 5 6 7 10 (position, radius, id,
// type, colour) after a head of time and count.
struct Particle {
    float pos[3];
    float radius;
    std::int32_t id;
    std::int32_t type;
    std::uint8_t rgba[4];
};

// Writes field by field, so struct padding can't reach the file: 8 bytes of head, then 12 + 4 + 4
// + 4 + 4 = 28 for each particle, 92 bytes for three.
std::string FileOf(const std::vector<Particle>& particles, float time = 1.5f) {
    std::string out;
    const auto put = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
    const std::int32_t count = static_cast<std::int32_t>(particles.size());
    put(&time, 4);
    put(&count, 4);
    for (const Particle& p : particles) {
        put(p.pos, 12);
        put(&p.radius, 4);
        put(&p.id, 4);
        put(&p.type, 4);
        put(p.rgba, 4);
    }
    return out;
}

// The identifiers 5, 3, 9 are out of order, so sorting shows. The radii are exact binary
// fractions, which lets the tests compare floats for equality.
const std::vector<Particle> kThree = {
    {{1, 2, 3}, 0.5f, 5, 1, {10, 11, 12, 13}},
    {{4, 5, 6}, 0.25f, 3, 2, {20, 21, 22, 23}},
    {{7, 8, 9}, 0.125f, 9, 3, {30, 31, 32, 33}},
};

class ThreadFileReaderTest : public ::testing::Test {
protected:
    // Settings are written to the loader's own fields and reach Working, from which the header
    // pass takes its grammar, through CopyToWorkingSettings. A test that changes the format or the
    // grammar copies again.
    void SetUp() override {
        loader.hooks.addDataFunctions = AddTestFunctions;
        loader.DataType.value = DATA_FORMAT_SIMPLE_BINARY;
        loader.SetHeadCodes({0, 1});
        loader.SetBodyCodes({0, 5, 6, 7, 10});
        loader.CopyToWorkingSettings();
        slot.Index = 4;
        slot.SameFileSlots = {&slot};
    }
    // Runs before the members are destroyed, so no reader thread still uses the slot, the loader
    // or the folder when they go.
    void TearDown() override { WaitForLoaderThreads(); }

    // The header pass and allocation as the data sequence does them.
    void Prepare(const std::string& path) {
        const BinaryHeaderInfo header = ReadBinaryHeader(path, GrammarLayoutOf(loader.Working));
        SnapData_cls& snap = *slot.Snapshot;
        snap.Kind = SNAP_INTERPOLATION_LINEAR;
        ASSERT_TRUE(snap.Allocate(header.Count));
        snap.CountInFile = header.CountInFile;
        if (header.HasTime) slot.Time = header.Time;
        slot.Requested = 1;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteFileFromString(path, bytes));
        return path;
    }

    tv3test::TempDir dir;
    DataLoader_cls loader;
    SnapSlot_cls slot;
};

TEST_F(ThreadFileReaderTest, ReaderFillsAdjustsMarksLoadedThenReportsAndIsReaped) {
    const std::string path = Write("a.bin", FileOf(kThree));
    loader.LoaderTranslate.values[0] = 10.0f;
    Prepare(path);
    PostRecorder posts;
    // The last argument is the number of reader slots that may be used; the result is the table
    // entry taken, or -1 when none is idle.
    const int entry = StartFileReader(*slot.Snapshot, path, loader, 2);
    ASSERT_GE(entry, 0);
    // Waiting also clears the entry: Reader becomes null and FileIndex -1, while Done and Progress
    // keep their final values.
    WaitForReaderSlot(entry);

    EXPECT_EQ(slot.Loaded.load(), 1);
    EXPECT_EQ(ReaderSlotTable[entry].Reader.load(), nullptr);
    EXPECT_EQ(ReaderSlotTable[entry].FileIndex.load(), -1);
    EXPECT_EQ(ReaderSlotTable[entry].Done.load(), 1);
    EXPECT_EQ(ReaderSlotTable[entry].Progress.load(), 100);
    const SnapData_cls& snap = *slot.Snapshot;
    ASSERT_EQ(snap.Count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(snap.Positions[i * 3], kThree[i].pos[0] + 10.0f);
        EXPECT_EQ(snap.Positions[i * 3 + 2], kThree[i].pos[2]);
        EXPECT_EQ(snap.Ids[i], kThree[i].id);  // file order: no sorting asked
    }
    const std::vector<int> ids = posts.Ids();
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[ids.size() - 2], ID_UPDATE_STATUS);
    EXPECT_EQ(ids.back(), ID_REFRESH_TIME_CONTROLS);
    EXPECT_TRUE(posts.LogLines().empty());
}

TEST_F(ThreadFileReaderTest, SortByIdKeepsEveryParticleWhole) {
    loader.VariableNumber.value = 3;  // "Variable (Read and Sort)"
    loader.CopyToWorkingSettings();
    const std::string path = Write("sort.bin", FileOf(kThree));
    Prepare(path);
    ThreadFileReader_cls reader;
    // The -1 stands in place of a table entry: this read belongs to no reader slot. Entry is
    // called directly, so its work is done when it returns and no wait is needed before the
    // checks.
    reader.Init(-1, slot.Snapshot.get(), path, 3, 3, 1, 0, loader);
    reader.Entry();

    const SnapData_cls& snap = *slot.Snapshot;
    const int fileOrder[3] = {1, 0, 2};  // ids 3, 5, 9
    for (int k = 0; k < 3; ++k) {
        const Particle& p = kThree[fileOrder[k]];
        EXPECT_EQ(snap.Ids[k], p.id);
        EXPECT_EQ(snap.Positions[k * 3 + 1], p.pos[1]);
        EXPECT_EQ(snap.Radius[k], p.radius);
        EXPECT_EQ(snap.Types[k], p.type);
        EXPECT_EQ(snap.Colors[k * 4 + 3], p.rgba[3]);
    }
}

TEST(SortParticlesById, LongIdsWinAndNothingWithoutIds) {
    std::int32_t ids[4] = {1, 2, 3, 4};
    std::int64_t longIds[4] = {40, -7, 30, 5};
    float radius[4] = {0, 1, 2, 3};
    SnapDataView view;
    view.Ids = ids;
    view.LongIds = longIds;
    view.Radius = radius;
    // The long ids in order are -7, 5, 30, 40, found at places 1, 3, 2, 0. The radii and the short
    // ids follow that order, although the short ids were already sorted.
    ASSERT_TRUE(SortParticlesById(view, 4));
    EXPECT_EQ(std::vector<std::int64_t>(longIds, longIds + 4), (std::vector<std::int64_t>{-7, 5, 30, 40}));
    EXPECT_EQ(std::vector<float>(radius, radius + 4), (std::vector<float>{1, 3, 2, 0}));
    EXPECT_EQ(std::vector<std::int32_t>(ids, ids + 4), (std::vector<std::int32_t>{2, 4, 3, 1}));

    SnapDataView noIds;
    noIds.Radius = radius;
    ASSERT_TRUE(SortParticlesById(noIds, 4));
    EXPECT_EQ(std::vector<float>(radius, radius + 4), (std::vector<float>{1, 3, 2, 0}));
}

TEST(SortParticlesById, EveryArrayOfTheSnapshotMovesWithItsParticle) {
    // Every array a snapshot can have, each value naming its particle's file index.
    SnapData_cls snap;
    snap.HasLongId = 1;
    ASSERT_TRUE(snap.Allocate(5));
    const std::int64_t fileIds[5] = {40, 10, 30, 0, 20};
    ForEachParticleArray([&](const auto& array) {
        auto* values = array.In(snap);
        ASSERT_NE(values, nullptr) << array.Name;
        for (int i = 0; i < 5; ++i) {
            // Particle 3, component 2 gets 32, so a value out of place tells which particle and
            // component it came from. Going through a byte keeps it the same in byte, integer and
            // float arrays.
            for (int c = 0; c < array.Components; ++c) values[i * array.Components + c] = static_cast<std::uint8_t>(10 * i + c);
        }
    });
    // Comes after the fill, which wrote to this array too. In order, the keys 0, 10, 20, 30, 40
    // stand at file places 3, 1, 4, 2, 0.
    for (int i = 0; i < 5; ++i) snap.LongIds[i] = fileIds[i];
    ASSERT_TRUE(SortParticlesById(*snap.View, 5));
    const int fileIndexOf[5] = {3, 1, 4, 2, 0};
    ForEachParticleArray([&](const auto& array) {
        if (std::string(array.Name) == "LongIds") return;  // the sort key
        for (int k = 0; k < 5; ++k) {
            for (int c = 0; c < array.Components; ++c) {
                EXPECT_EQ(array.In(snap)[k * array.Components + c], static_cast<std::uint8_t>(10 * fileIndexOf[k] + c))
                    << array.Name << " " << k;
            }
        }
    });
}

TEST_F(ThreadFileReaderTest, PostProcessScriptResizesAndTheAdjustmentCoversTheNewCount) {
    loader.LoaderPostProcessMode.value = 1;
    loader.LoaderPostProcessString.valueText = "C.Grow(5)";
    loader.LoaderScale.values[3] = 2.0f;  // radius factor
    const std::string path = Write("grow.bin", FileOf(kThree));
    Prepare(path);
    ThreadFileReader_cls reader;
    reader.Init(-1, slot.Snapshot.get(), path, 3, 3, 1, 0, loader);
    reader.Entry();

    const SnapData_cls& snap = *slot.Snapshot;
    // The script runs between the read and the adjustment, so the scaling has to use the count
    // after the script, 5, and not the 3 handed to Init; otherwise the last radius would stay at
    // 1.
    ASSERT_EQ(snap.Count, 5);
    EXPECT_EQ(snap.Radius[0], 1.0f);   // 0.5 x 2
    EXPECT_EQ(snap.Radius[4], 2.0f);   // a new particle's 1 x 2
    EXPECT_EQ(snap.Ids[4], 4);
    EXPECT_EQ(slot.Loaded.load(), 1);
}

TEST_F(ThreadFileReaderTest, EmptyFileGivesOneDefaultParticleForTheScript) {
    loader.LoaderPostProcessMode.value = 1;
    loader.LoaderPostProcessString.valueText = "C.Grow(2)";
    SnapData_cls& snap = *slot.Snapshot;
    snap.Kind = SNAP_INTERPOLATION_LINEAR;
    ASSERT_TRUE(snap.Allocate(1));
    // Stale values, planted to show that "EmptyFile" makes the reader write defaults; without that
    // step radius 7 and id 99 would remain.
    snap.Radius[0] = 7.0f;
    snap.Ids[0] = 99;
    ThreadFileReader_cls reader;
    reader.Init(-1, &snap, "EmptyFile", 1, 1, 1, 0, loader);
    reader.Entry();
    ASSERT_EQ(snap.Count, 2);
    EXPECT_EQ(snap.Radius[0], 1.0f);
    EXPECT_EQ(snap.Ids[0], 0);
    EXPECT_EQ(snap.Positions[0], 0.0f);
    EXPECT_EQ(slot.Loaded.load(), 1);
}

TEST_F(ThreadFileReaderTest, FileGoneBeforeTheBodyGivesAnEmptyLoadedSnapshot) {
    const std::string path = Write("gone.bin", FileOf(kThree));
    Prepare(path);
    // The header pass has succeeded and room for three particles exists; the body read then finds
    // no file. The slot must still become loaded, with a count of 0, or it would look like a read
    // still under way.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    PostRecorder posts;
    const int entry = StartFileReader(*slot.Snapshot, path, loader, 1);
    ASSERT_GE(entry, 0);
    WaitForReaderSlot(entry);
    EXPECT_EQ(slot.Snapshot->Count, 0);
    EXPECT_EQ(slot.Loaded.load(), 1);
    EXPECT_EQ(posts.LogLines().size(), 1u);
    EXPECT_TRUE(HasIdleReaderSlot(1));
}

TEST_F(ThreadFileReaderTest, OneReaderSlotIsBusyWhileItsReaderRunsAndSlotResetWaits) {
    loader.LoaderPostProcessMode.value = 1;
    // The script does nothing, but running one makes the reader take PostProcessMutex, the point
    // where this test can hold it.
    loader.LoaderPostProcessString.valueText = "local x = 1";
    const std::string path = Write("busy.bin", FileOf(kThree));
    Prepare(path);
    // A second slot filled by the same read, as the groups of an HDF5 file are.
    SnapSlot_cls second;
    second.Index = 5;
    slot.SameFileSlots = {&slot, &second};
    second.SameFileSlots = slot.SameFileSlots;
    int entry = -1;
    {
        // The reader stops at the post-process lock until the test lets it go.
        std::unique_lock<std::mutex> hold(PostProcessMutex);
        entry = StartFileReader(*slot.Snapshot, path, loader, 1);
        ASSERT_EQ(entry, 0);
        // The argument limits the table: with one slot allowed none is idle, with two the second
        // is.
        EXPECT_FALSE(HasIdleReaderSlot(1));
        EXPECT_TRUE(HasIdleReaderSlot(2));
        SnapSlot_cls other;
        ASSERT_TRUE(other.Snapshot->Allocate(1));
        EXPECT_EQ(StartFileReader(*other.Snapshot, path, loader, 1), -1);
        // ReaderSlotOfFile is asked by index, ReaderSlotFilling by slot. The latter gives 0 for
        // second as well, although its index is 5 and the reader was started for index 4.
        EXPECT_EQ(ReaderSlotOfFile(slot.Index), 0);
        EXPECT_EQ(ReaderSlotFilling(slot), 0);
        EXPECT_EQ(ReaderSlotFilling(other), -1);
        EXPECT_EQ(ReaderSlotFilling(second), 0);
    }
    second.WaitForReader();  // the installed wait finds the read filling it too
    EXPECT_EQ(second.Loaded.load(), 1);
    EXPECT_EQ(ReaderSlotTable[0].Reader.load(), nullptr);
    slot.Reset(false);
    EXPECT_EQ(ReaderSlotTable[0].Reader.load(), nullptr);
    EXPECT_EQ(slot.Snapshot->Count, -1);
    EXPECT_TRUE(HasIdleReaderSlot(1));
}

TEST_F(ThreadFileReaderTest, FormatsWithoutAConnectedReaderGiveAnEmptySnapshotAndALine) {
    for (int format : std::vector<int>{DATA_FORMAT_HDF5_SIMPLE, DATA_FORMAT_HDF5_VESK, DATA_FORMAT_MAYA_PDC, 9}) {
        SCOPED_TRACE(format);
        loader.DataType.value = format;
        loader.CopyToWorkingSettings();
        const std::string path = Write("other.dat", "whatever");
        SnapData_cls& snap = *slot.Snapshot;
        ASSERT_TRUE(snap.Allocate(2));
        slot.Loaded = 0;
        PostRecorder posts;
        ThreadFileReader_cls reader;
        reader.Init(-1, &snap, path, 2, 2, 1, 0, loader);
        reader.Entry();
        EXPECT_EQ(posts.LogLines().size(), 1u);
        if (format != 9) EXPECT_EQ(snap.Count, 0);
        EXPECT_EQ(slot.Loaded.load(), 1);
    }
}

TEST_F(ThreadFileReaderTest, AsciiAndPdcFilesGoToTheirReaders) {
    // ASCII, default grammar: time, count, then lines of x y z vx vy vz r id type value1.
    loader.DataType.value = DATA_FORMAT_SIMPLE_ASCII;
    loader.SetBodyCodes({0, 1, 5, 6, 7, 8});
    loader.CopyToWorkingSettings();
    const std::string text = Write("a.txt", "0.5\n2\n1 2 3 0 0 0 0.5 7 1 9\n4 5 6 0 0 0 0.25 8 2 10\n");
    SnapData_cls& snap = *slot.Snapshot;
    snap.Kind = SNAP_INTERPOLATION_LINEAR;
    ASSERT_TRUE(snap.Allocate(2));
    snap.CountInFile = 2;
    {
        ThreadFileReader_cls reader;
        reader.Init(-1, &snap, text, 2, 2, 1, 0, loader);
        reader.Entry();
    }
    ASSERT_EQ(snap.Count, 2);
    EXPECT_EQ(snap.Positions[3], 4.0f);
    EXPECT_EQ(snap.Ids[1], 8);
    EXPECT_EQ(snap.Value1[0], 9.0f);

    // PDC: a file that is no PDC file gives no particles.
    PDCReader_cls pdc;
    // The PDC reader is a local of this test while the loader belongs to the fixture and outlives
    // it, so the loader is disconnected again at the end.
    loader.ConnectReaders(&pdc, nullptr);
    loader.DataType.value = DATA_FORMAT_MAYA_PDC;
    loader.CopyToWorkingSettings();
    ASSERT_TRUE(snap.Allocate(2));
    const std::string bad = Write("bad.pdc", "not a particle cache");
    ThreadFileReader_cls reader;
    reader.Init(-1, &snap, bad, 2, 2, 1, 0, loader);
    reader.Entry();
    EXPECT_EQ(snap.Count, 0);
    loader.ConnectReaders(nullptr, nullptr);
}

// Gap filling of the second HDF5 layout: the partner each pairing mode picks for a missing
// particle, and the partner's motion carried over dt.
struct GapCase {
    const char* name;
    std::uint32_t mode;
    std::int32_t partnerId;  // identifier of the previous particle the missing one takes
};

class GapFill : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapFill, MissingParticleFollowsItsPartner) {
    const GapCase& c = GetParam();
    // Previous group: ids 10, 11, 12 at x = 0, 100, 200, each moving.
    float prevPos[9] = {0, 0, 0, 100, 0, 0, 200, 0, 0};
    float prevVel[9] = {1, 0, 0, 2, 0, 0, 3, 0, 0};
    float prevC2[9] = {0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0};
    float prevC3[9] = {0.25f, 0, 0, 0.25f, 0, 0, 0.25f, 0, 0};
    float prevRadius[3] = {1, 2, 3};
    std::uint8_t prevTypes[3] = {0, 1, 2};
    std::int32_t prevIds[3] = {10, 11, 12};
    float prevValue1[3] = {5, 6, 7};
    SnapDataView previous;
    previous.Positions = prevPos;
    previous.Velocities = prevVel;
    previous.HermiteC2 = prevC2;
    previous.HermiteC3 = prevC3;
    previous.Radius = prevRadius;
    previous.Types = prevTypes;
    previous.Ids = prevIds;
    previous.Value1 = prevValue1;

    // Current group: ids 11 and 12 present at 0 and 1; particle 2 missing.
    float pos[9] = {}, vel[9] = {}, c2[9] = {}, c3[9] = {}, radius[3] = {}, value1[3] = {};
    std::uint8_t types[3] = {};
    std::int32_t ids[3] = {11, 12, -1};
    // Filled by position, so the order here must be that of the members of SnapDataView; null
    // marks arrays this case goes without.
    SnapDataView current{pos, vel, c2, c3, radius, nullptr, value1, nullptr, types, ids, nullptr, nullptr};

    const double dt = 2.0;
    // The list names the present particles. 7 and -2 lie outside the three and must have no
    // effect, which leaves index 2 as the one to fill.
    ASSERT_EQ(FillMissingFromPrevious(previous, 3, current, 3, {0, 1, 7, -2}, c.mode, 0, dt), 1);
    const int j = c.partnerId - 10;
    const double x = prevPos[j * 3], v = prevVel[j * 3], a = prevC2[j * 3], b = prevC3[j * 3];
    // For partner 10, x = 0, v = 1, a = 0.5, b = 0.25 and dt = 2 give a position of ((0.25 x 2 +
    // 0.5) x 2 + 1) x 2 + 0 = 6. The velocity below is the derivative of that cubic: (3 x 2 x 0.25
    // + 2 x 0.5) x 2 + 1 = 6.
    EXPECT_EQ(pos[6], static_cast<float>(((b * dt + a) * dt + v) * dt + x));
    EXPECT_EQ(vel[6], static_cast<float>((3 * dt * b + 2 * a) * dt + v));
    EXPECT_EQ(c2[6], static_cast<float>(6 * b * dt + a));
    EXPECT_EQ(c3[6], prevC3[j * 3]);
    EXPECT_EQ(ids[2], c.partnerId);
    EXPECT_EQ(radius[2], prevRadius[j]);
    EXPECT_EQ(types[2], prevTypes[j]);
    EXPECT_EQ(value1[2], prevValue1[j]);
    EXPECT_EQ(ids[0], 11);  // present particles are left as read
    EXPECT_EQ(pos[0], 0.0f);
}

// By index, missing particle 2 takes previous particle 2, which is id 12. The other three modes
// pick an identifier not yet present: 11 and 12 are, so 10 is left.
INSTANTIATE_TEST_SUITE_P(Modes, GapFill,
                         ::testing::Values(GapCase{"ByIndex", 0, 12}, GapCase{"ById", 1, 10},
                                           GapCase{"SortedWalk", 2, 10}, GapCase{"ReadAndSort", 3, 10}),
                         [](const ::testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

TEST(GapFillLimits, MoreMissingThanUnusedLeavesTheRestAsRead) {
    std::int32_t prevIds[1] = {1};
    float prevPos[3] = {9, 9, 9};
    SnapDataView previous;
    previous.Ids = prevIds;
    previous.Positions = prevPos;
    std::int32_t ids[3] = {-1, -1, -1};
    float pos[9] = {};
    SnapDataView current;
    current.Ids = ids;
    current.Positions = pos;
    // One previous particle serves three gaps: the first takes it, the others keep -1, and the
    // result counts the one filled. With no velocity arrays the position is carried over
    // unchanged, 9.
    EXPECT_EQ(FillMissingFromPrevious(previous, 1, current, 3, {}, 1, 0, 1.0), 1);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(pos[0], 9.0f);
    EXPECT_EQ(ids[1], -1);
    EXPECT_EQ(ids[2], -1);
    EXPECT_EQ(FillMissingFromPrevious(previous, 0, current, 0, {}, 0, 0, 1.0), 0);
}

// The GUI thread waiting for a reader whose data script never ends: Auto Abort stops the
// script by itself, and with Auto Abort off the Abort button, held while the GUI thread
// waits, stops it. The snapshot is loaded all the same. Should the script run on, the test
// presses Abort itself after 6 s and fails.
TEST_F(ThreadFileReaderTest, AnEndlessDataScriptStopsWhileTheGuiThreadWaitsForItsReader) {
    tv3test::ScopedAbortState abortState;
    AutoAbortMs = 50;
    loader.LoaderPostProcessMode.value = 1;
    const std::string path = Write("endless.bin", FileOf(kThree));
    for (const bool autoAbort : {true, false}) {
        SCOPED_TRACE(autoAbort ? "auto abort" : "abort held");
        loader.LoaderPostProcessString.valueText = autoAbort ? "while true do end" : "while 1 do end";
        AutoAbortEnabled = autoAbort;
        LongTaskAbortHooks hooks;
        // Acts as a button held down: each time it is asked, the answer is pressed.
        if (!autoAbort) hooks.abortButtonPressed = [] { return true; };
        SetLongTaskAbortHooks(hooks);
        BeginLongTaskAbortChecks();
        slot.Loaded = 0;
        Prepare(path);
        PostRecorder posts;
        std::atomic<bool> waited{false};
        std::atomic<bool> rescued{false};
        // A second thread is needed, because this one is blocked in WaitForReaderSlot below. It
        // looks every 10 ms and steps in after 6 s, so a script that runs on leads to a failed
        // check rather than an endless wait.
        std::thread rescue([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
            while (!waited && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!waited) {
                rescued = true;
                RequestHandAbort();
            }
        });
        const int entry = StartFileReader(*slot.Snapshot, path, loader, 1);
        ASSERT_GE(entry, 0);
        WaitForReaderSlot(entry);
        // Set before the join, so the rescue thread ends at its next look and not after its full 6
        // s.
        waited = true;
        rescue.join();
        SetLongTaskAbortHooks({});
        AutoAbortEnabled = false;
        EXPECT_FALSE(rescued) << "the data script ran on";
        EXPECT_EQ(slot.Loaded.load(), 1);
        // The abort ends the script, not the load: the three particles read before it stay.
        EXPECT_EQ(slot.Snapshot->Count, 3);
        const std::vector<std::string> lines = posts.LogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(luasandbox::kAbortMessage), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("Data Script"), std::string::npos) << lines[0];
    }
}

}  // namespace
