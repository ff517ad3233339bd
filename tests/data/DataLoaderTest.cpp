/*
 * Tests the particle loader's settings and its post-process script, from the text blocks they are
 * saved in to the Lua run that handles a snapshot. Each test starts with a fresh loader, whose
 * hooks are replaced by lambdas that stand for the dialogs, the readers and the data-script
 * functions. Script tests store a body with SetScript, run CompilePostProcessScript on a
 * SnapData_cls, then look at the global probe, the captured log lines and the loader's Lua state.
 * The edit history and the probe outlive a single test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/CommandItem.h"
#include "data/DataLoader.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "scripting/SnapModifier.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// Compared as a whole with what a default loader writes, so order, spelling and number format all
// count: floats carry six decimals, and the code lists are separated by single spaces.
const char kDefaultLoaderBlock[] =
    "-BeginConfItemDataLoader\n"
    "DataLoadDataType=0\n"
    "DataLoadGrammerHead=0 1\n"
    "DataLoadGrammerBody=0 1 5 6 7 8\n"
    "DataLoadGrammerBaseHead=0\n"
    "DataLoadGrammerBaseBody=0\n"
    "DataLoadGrammerDirection=0\n"
    "LastOpenedFile=NONE\n"
    "InterpolateType=1\n"
    "ExternalFile=0\n"
    "VariableNumber=0\n"
    "ReadAsSequence=1\n"
    "SearchLimit=0\n"
    "PNumLimit=0\n"
    "LoaderTranslate=0.000000 0.000000 0.000000\n"
    "LoaderScale=1.000000 1.000000 1.000000 1.000000\n"
    "LoaderScaleValue1=1.000000\n"
    "LoaderJitter=0.000000\n"
    "LoaderLogarithm=0\n"
    "LoaderSequenceInit=0\n"
    "LoaderSequenceMax=-1\n"
    "LoaderSequenceInterval=1\n"
    "LoaderSequenceType=0\n"
    "LoaderSequenceScript=return index\n"
    "LoaderPostProcessMode=0\n"
    "LoaderPostProcessString=return\n"
    "LoaderBitReduction=0\n"
    "LoaderBitReductionXYZ=8\n"
    "LoaderBitReductionR=8\n"
    "LoaderBitReductionValue1=8\n"
    "LoaderBitReductionVXVYVZ=0\n"
    "-EndConfItem\n";

// Copies just the first ElementCount() entries of the item, so a test compares the codes in use
// and gtest can print both lists when they differ.
std::vector<std::int64_t> Codes(const ConfItemINTARRAY_cls& item) {
    return std::vector<std::int64_t>(item.values, item.values + item.ElementCount());
}

// Serialises every block the loader writes. Comparing two such strings shows that nothing but the
// expected items changed.
std::string AllBlocks(const DataLoader_cls& loader) {
    std::string text;
    loader.WriteLoaderGroups(text);
    return text;
}

// What the fake data-script functions saw.
struct ScriptProbe {
    // The start value -1 tells "never called" from a real result. lua_tonumber gives 0 for an
    // argument that is missing or not a number, so that case stays distinguishable too.
    double pnum = -1, time = -1, nt = -1, frame = -1;
    int targetMismatches = 0;
};
// Global because a lua_CFunction is a plain function pointer and cannot capture the fixture.
ScriptProbe probe;

// Records the four script arguments it is called with.
int Record(lua_State* L) {
    probe.pnum = lua_tonumber(L, 1);
    probe.time = lua_tonumber(L, 2);
    probe.nt = lua_tonumber(L, 3);
    probe.frame = lua_tonumber(L, 4);
    return 0;
}

// Stand-ins for the data-script functions: they reach the run through their state and
// raise its missing-array flags as the real ones do, and compare the target with the
// particle count the script was given.
int SetDataID(lua_State* L) {
    DataScriptRun* run = DataScriptRunOf(L);
    // Setting a flag instead of logging here lets a script hit the same missing array many times
    // and still cause one message, which the loader writes from the flags.
    if (run && run->target && !run->target->Ids) run->missing.id = 1;
    return 0;
}
int SetDataColorRGBA(lua_State* L) {
    DataScriptRun* run = DataScriptRunOf(L);
    if (run && run->target && !run->target->Colors) run->missing.color = 1;
    return 0;
}
int CheckTarget(lua_State* L) {
    const DataScriptRun* run = DataScriptRunOf(L);
    // The script passes its own PNum as argument 1. A run that reached another reader's snapshot
    // would show a different Count, and a missing run or target counts as a mismatch as well.
    if (!run || !run->target || run->target->Count != static_cast<std::int64_t>(lua_tonumber(L, 1))) {
        ++probe.targetMismatches;
    }
    return 0;
}

// Offers the stand-ins whose names occur in the script text.
void AddTestFunctions(std::vector<luaL_Reg>& functions, const std::string& text) {
    // Names are matched as plain substrings of the script, so "C.SetDataID(0, 1)" offers SetDataID
    // alone, and a script that names none of the four gets no functions at all.
    const luaL_Reg all[] = {{"Record", Record},
                            {"SetDataID", SetDataID},
                            {"SetDataColorRGBA", SetDataColorRGBA},
                            {"CheckTarget", CheckTarget}};
    for (const luaL_Reg& f : all) {
        if (text.find(f.name) != std::string::npos) functions.push_back(f);
    }
}

class DataLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditHistory();
        probe = ScriptProbe{};
        loader.hooks.addDataFunctions = AddTestFunctions;
    }
    void TearDown() override { ResetEditHistory(); }

    // Mode 1 is what makes the script run; the default mode 0 skips it, whatever the text is.
    void SetScript(const std::string& body) {
        loader.LoaderPostProcessMode.value = 1;
        loader.LoaderPostProcessString.valueText = body;
    }

    DataLoader_cls loader;
};

TEST_F(DataLoaderTest, BlockHoldsEveryItemInItsOrderWithDefaults) {
    std::string text;
    loader.Group.WriteBlock(text);
    EXPECT_EQ(text, kDefaultLoaderBlock);
}

// WriteLoaderGroups puts the loader's own three blocks first and then those of the connected
// readers, PDC before HDF5. Without ConnectReaders the last two are not written.
TEST_F(DataLoaderTest, FiveBlocksInFileOrder) {
    PDCReader_cls pdc;
    HDF5Reader_cls hdf5;
    loader.ConnectReaders(&pdc, &hdf5);
    const std::string text = AllBlocks(loader);
    const std::size_t dataLoader = text.find("-BeginConfItemDataLoader\n");
    const std::size_t grammarPdc = text.find("-BeginConfItemGrammerPDC\nPDCGrammerBody=\n-EndConfItem\n");
    const std::size_t grammarHdf5 = text.find(
        "-BeginConfItemGrammerHDF5\nHDF5GrammerHead=\nHDF5GrammerBody=\n-EndConfItem\n");
    const std::size_t readPdc = text.find("-BeginConfItemReadPDC\n");
    ASSERT_NE(dataLoader, std::string::npos);
    ASSERT_NE(grammarPdc, std::string::npos);
    ASSERT_NE(grammarHdf5, std::string::npos);
    ASSERT_NE(readPdc, std::string::npos);
    EXPECT_EQ(dataLoader, 0u);
    EXPECT_LT(dataLoader, grammarPdc);
    EXPECT_LT(grammarPdc, grammarHdf5);
    EXPECT_LT(grammarHdf5, readPdc);
    // The search from the end finds the last block of the text, which has to be the HDF5 reader's.
    // Its header is built from the group's own name.
    const std::size_t readHdf5 = text.rfind("-BeginConfItem");
    EXPECT_LT(readPdc, readHdf5);
    const std::string hdf5Header = "-BeginConfItem" + hdf5.Group.name + "\n";
    EXPECT_EQ(text.substr(readHdf5, hdf5Header.size()), hdf5Header);
}

// A round trip through text: what the copy writes after reading must equal what it was given. The
// script with a line break is the delicate item, since its second line must not be taken for
// another setting.
TEST_F(DataLoaderTest, BlocksReadBackIntoAFreshLoader) {
    loader.SetBodyCodes({0, 5, 22});
    loader.LoaderTranslate.values[1] = 2.5f;
    loader.LoaderScale.values[3] = 3.0f;
    loader.LoaderPostProcessString.valueText = "C.SetDataID(0, 1)\nreturn";
    loader.LoaderSequenceMax.value = 12;
    // Set through ReadLine, the way a saved line arrives, so the item parses its own "name=values"
    // text.
    loader.PDCGrammerBody.ReadLine("PDCGrammerBody=0 1 12");
    const std::string text = AllBlocks(loader);

    DataLoader_cls copy;
    std::istringstream in(text);
    std::string line;
    int blocks = 0;
    while (std::getline(in, line)) blocks += copy.ReadLoaderGroups(in, line);
    // Three, as no readers are connected here: the loader block, the PDC grammar and the HDF5
    // grammar. The return values add up to one per block read.
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(AllBlocks(copy), text);
    EXPECT_EQ(copy.LoaderPostProcessString.valueText, "C.SetDataID(0, 1)\nreturn");
}

TEST_F(DataLoaderTest, GrammarFileWithOneBlockChangesOnlyWhatItHolds) {
    // A value away from its default, in a block the grammar file does not hold. If reading the
    // file reset the other blocks, the comparison at the end would show it.
    loader.LoaderTranslate.values[0] = 7.0f;
    std::string before = AllBlocks(loader);
    ASSERT_TRUE(loader.ReadGrammarFile(tv3test::FixturePath("loader/only-pdc.grm")));
    EXPECT_EQ(Codes(loader.PDCGrammerBody), (std::vector<std::int64_t>{0, 1, 12}));
    const std::string after = AllBlocks(loader);
    const std::string oldLine = "PDCGrammerBody=\n";
    // Builds the expected text by changing the one line that may differ, so any other change makes
    // the test fail.
    before.replace(before.find(oldLine), oldLine.size(), "PDCGrammerBody=0 1 12\n");
    EXPECT_EQ(after, before);
}

TEST_F(DataLoaderTest, GrammarFileBlocksInAnyOrderAmongOtherLines) {
    ASSERT_TRUE(loader.ReadGrammarFile(tv3test::FixturePath("loader/two-blocks.grm")));
    EXPECT_EQ(Codes(loader.HDF5GrammerBody), (std::vector<std::int64_t>{0, 5}));
    EXPECT_EQ(Codes(loader.BodyCodes), (std::vector<std::int64_t>{0, 5, 6}));
    EXPECT_EQ(loader.LoaderTranslate.values[2], 3.0f);
    EXPECT_EQ(loader.LoaderPostProcessMode.value, 1u);
    // Items the block does not mention keep their values.
    EXPECT_EQ(Codes(loader.HeadCodes), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(loader.LoaderSequenceScript.valueText, "return index");
}

TEST_F(DataLoaderTest, UnreadableGrammarFileChangesNothing) {
    const std::string before = AllBlocks(loader);
    tv3test::TempDir dir;
    // Two ways to fail: a file that does not exist, and a path that is a directory. Both must
    // return false before any item is touched.
    EXPECT_FALSE(loader.ReadGrammarFile(dir.File("missing.grm")));
    EXPECT_FALSE(loader.ReadGrammarFile(dir.Path()));
    EXPECT_EQ(AllBlocks(loader), before);
}

// StartLoadFromPath has to wait for the readers, then copy the items to Working, then load.
// Copying earlier would change the settings under readers still busy with the previous data.
TEST_F(DataLoaderTest, WorkingCopyIsTakenAfterTheReadersFinishedAndKeptFromLaterEdits) {
    std::vector<std::string> events;
    loader.hooks.waitForReaders = [&] {
        // The readers of the previous data still see the copy they started with.
        events.push_back("wait body=" + std::to_string(loader.Working.BodyCodes.count));
    };
    loader.hooks.loadParticleData = [&](const std::string& path) {
        events.push_back("load " + path + " body=" + std::to_string(loader.Working.BodyCodes.count));
    };
    loader.SetBodyCodes({0, 1, 5});
    loader.PDCGrammerBody.ReadLine("PDCGrammerBody=0 12");
    loader.HDF5GrammerBody.ReadLine("HDF5GrammerBody=0 13 11");
    loader.DataType.value = DATA_FORMAT_SIMPLE_ASCII;
    loader.InterpolateType.value = 2;
    loader.ExternalFile.value = 1;
    loader.VariableNumber.value = 3;
    loader.PNumLimit.value = 50;
    loader.SearchLimit.value = 2;
    loader.ReadAsSequence.value = 0;
    loader.BodyPrecision.value = GRAMMAR_PRECISION_HALF;
    loader.Direction.value = GRAMMAR_DIRECTION_VERTICAL;

    loader.StartLoadFromPath("/data/snap0000.dat");
    // The default body list "0 1 5 6 7 8" has 6 codes and the edited one has 3. So 6 during the
    // wait and 3 during the load prove that the copy is taken between the two hooks.
    EXPECT_EQ(events, (std::vector<std::string>{"wait body=6", "load /data/snap0000.dat body=3"}));
    EXPECT_EQ(loader.LastOpenedFile.valueText, "/data/snap0000.dat");

    // An edit after the load started is not seen by that load.
    loader.SetBodyCodes({0, 22});
    loader.DataType.value = DATA_FORMAT_MAYA_PDC;
    loader.BodyPrecision.value = GRAMMAR_PRECISION_DOUBLE;
    const LoaderWorkingSettings& w = loader.Working;
    EXPECT_EQ(Codes(w.BodyCodes), (std::vector<std::int64_t>{0, 1, 5}));
    EXPECT_EQ(Codes(w.HeadCodes), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(Codes(w.PDCBodyCodes), (std::vector<std::int64_t>{0, 12}));
    EXPECT_EQ(Codes(w.HDF5BodyCodes), (std::vector<std::int64_t>{0, 13, 11}));
    EXPECT_EQ(w.DataType, DATA_FORMAT_SIMPLE_ASCII);
    EXPECT_EQ(w.InterpolateType, 2u);
    EXPECT_EQ(w.ExternalFile, 1u);
    EXPECT_EQ(w.VariableNumber, 3u);
    EXPECT_EQ(w.PNumLimit, 50u);
    EXPECT_EQ(w.SearchLimit, 2u);
    EXPECT_EQ(w.ReadAsSequence, 0u);
    EXPECT_EQ(w.BodyPrecision.value, static_cast<unsigned>(GRAMMAR_PRECISION_HALF));
    // The precision is copied as a whole item, its text along with its number, so both must show
    // the value from before the later edit.
    EXPECT_EQ(w.BodyPrecision.valueText, "2");
    EXPECT_EQ(w.Direction.value, static_cast<unsigned>(GRAMMAR_DIRECTION_VERTICAL));
    EXPECT_EQ(w.HeadPrecision.value, 0u);
}

TEST_F(DataLoaderTest, IdentityModifierTable) {
    struct Case {
        const char* line;
        bool identity;
    };
    // Each line is applied alone to a default loader. Jitter leaves the modifier an identity while
    // the logarithm is off, and a value factor of 0 does not count as identity even though
    // AdjustSettings switches that factor off.
    const Case cases[] = {
        {"", true},
        {"LoaderLogarithm=1", false},
        {"LoaderJitter=5", true},
        {"LoaderTranslate=0 0 0.5", false},
        {"LoaderScale=1 1 1 2", false},
        {"LoaderScale=1 2 1 1", false},
        {"LoaderScaleValue1=0", false},
        {"LoaderScaleValue1=10", false},
    };
    for (const Case& c : cases) {
        // A new loader per case keeps one line's change from leaking into the next.
        DataLoader_cls fresh;
        fresh.Group.ReadLine(c.line);
        EXPECT_EQ(fresh.IsIdentityModifier(), c.identity) << c.line;
    }
}

TEST_F(DataLoaderTest, AdjustmentSwitchesFromTheItems) {
    LoaderAdjustSettings s = loader.AdjustSettings();
    EXPECT_FALSE(s.translateOn || s.scaleOn || s.logarithmOn);
    EXPECT_TRUE(s.value1FactorOn);  // a factor of 1 multiplies by 1

    loader.Group.ReadLine("LoaderScaleValue1=0");
    // Only the fourth factor differs from 1. That is enough to switch scaling on for the
    // particles, but not for the external positions checked further down.
    loader.Group.ReadLine("LoaderScale=1 1 1 3");
    loader.Group.ReadLine("LoaderTranslate=0 -1 0");
    loader.Group.ReadLine("LoaderLogarithm=1");
    loader.Group.ReadLine("LoaderJitter=0.25");
    s = loader.AdjustSettings();
    EXPECT_FALSE(s.value1FactorOn);
    EXPECT_TRUE(s.scaleOn);
    EXPECT_TRUE(s.translateOn);
    EXPECT_TRUE(s.logarithmOn);
    EXPECT_EQ(s.translate[1], -1.0f);
    EXPECT_EQ(s.scale[3], 3.0f);
    EXPECT_EQ(s.jitter, 0.25f);

    // The external positions have no radii: only the per-axis factors count.
    const LoaderAdjustSettings e = loader.ExternalAdjustSettings();
    EXPECT_FALSE(e.scaleOn);
    EXPECT_TRUE(e.translateOn);
    // Both items are tested with the logarithm set to 1 and the value factor at 0; the external
    // settings must leave the logarithm off regardless.
    EXPECT_FALSE(e.logarithmOn || e.value1FactorOn);

    loader.Group.ReadLine("LoaderBitReduction=1");
    // Only the velocity width is changed, so 17 must appear there while the other three keep their
    // default of 8, which shows that no width is mixed up with another.
    loader.Group.ReadLine("LoaderBitReductionVXVYVZ=17");
    const BitReductionSettings bits = loader.BitReduction();
    EXPECT_TRUE(bits.enabled);
    EXPECT_EQ(bits.positions, 8);
    EXPECT_EQ(bits.velocities, 17);
    EXPECT_EQ(bits.radius, 8);
    EXPECT_EQ(bits.value1, 8);
}

TEST_F(DataLoaderTest, NoPostProcessTakesNoLockAndMakesNoState) {
    SnapData_cls snap;
    ASSERT_TRUE(snap.Allocate(1));
    // The test holds the lock every script run needs. With the mode at 0, CompilePostProcessScript
    // must return without asking for it, and so finish while it is held.
    std::unique_lock<std::mutex> held(PostProcessMutex);
    auto run = std::async(std::launch::async, [&] { loader.CompilePostProcessScript(&snap); });
    const auto status = run.wait_for(std::chrono::seconds(2));
    // Released before waiting for the thread: if the call did block on the mutex, it can now
    // finish and the test fails on the status instead of hanging.
    held.unlock();
    run.wait();
    EXPECT_EQ(status, std::future_status::ready);
    EXPECT_EQ(loader.State(), nullptr);
}

TEST_F(DataLoaderTest, ScriptGetsItsArgumentsAndLeavesNoState) {
    SnapSlot_cls slot;
    // Frame and time reach the script through the slot the snapshot belongs to. Index 7 goes
    // through the hook as 7 / 100.0 and arrives as nt = 0.07.
    slot.Index = 7;
    slot.Time = 3.5;
    SnapData_cls snap(&slot);
    ASSERT_TRUE(snap.Allocate(4));
    loader.hooks.normalizedTimeOfFrame = [](int frame) { return frame / 100.0; };
    SetScript("C.Record(PNum, time, nt, frame)");
    tv3test::PostRecorder log;
    loader.CompilePostProcessScript(&snap);
    EXPECT_EQ(probe.pnum, 4);
    EXPECT_EQ(probe.time, 3.5);
    EXPECT_DOUBLE_EQ(probe.nt, 0.07);
    EXPECT_EQ(probe.frame, 7);
    EXPECT_TRUE(log.LogLines().empty());
    EXPECT_EQ(loader.State(), nullptr);
    // Outside a run the loader's states have no run to reach.
    ASSERT_EQ(loader.RunChunk("x = 1"), LUA_OK);
    EXPECT_EQ(DataScriptRunOf(loader.State()), nullptr);
    loader.CloseState();
}

TEST_F(DataLoaderTest, DefaultScriptRunsAndChangesNothing) {
    SnapData_cls snap;
    ASSERT_TRUE(snap.Allocate(2));
    snap.Positions[0] = 1.5f;
    SetScript("return");
    tv3test::PostRecorder log;
    loader.CompilePostProcessScript(&snap);
    EXPECT_EQ(snap.Count, 2);
    EXPECT_EQ(snap.Positions[0], 1.5f);
    EXPECT_TRUE(log.LogLines().empty());
}

TEST_F(DataLoaderTest, ScriptWithoutDataFunctionsGetsAnEmptyTableC) {
    SnapData_cls snap;
    ASSERT_TRUE(snap.Allocate(1));
    // Checks two things with one empty log: an entry in C raises the error, and a missing C makes
    // pairs fail, so only an existing empty table stays silent.
    SetScript("for name in pairs(C) do error('C holds ' .. name) end");
    tv3test::PostRecorder log;
    loader.CompilePostProcessScript(&snap);
    EXPECT_TRUE(log.LogLines().empty());
}

TEST_F(DataLoaderTest, FailingScriptsLogOneLineWithTheContext) {
    const char* scripts[] = {"error('broken')", "this is not lua", "return C.NoSuchFunction()"};
    for (const char* script : scripts) {
        SnapData_cls snap;
        ASSERT_TRUE(snap.Allocate(1));
        SetScript(script);
        tv3test::PostRecorder log;
        loader.CompilePostProcessScript(&snap);
        const auto lines = log.LogLines();
        ASSERT_EQ(lines.size(), 1u) << script;
        EXPECT_NE(lines[0].find("Data Script"), std::string::npos) << lines[0];
        EXPECT_EQ(loader.State(), nullptr);
    }
}

TEST_F(DataLoaderTest, MissingArraysAreReportedOncePerFileEachWithItsOwnMessage) {
    SnapData_cls snap;
    snap.HasId = 0;
    snap.HasColor = 0;
    ASSERT_TRUE(snap.Allocate(3));
    // Ten calls of SetDataID meet the missing array, yet one ID message is expected, followed by
    // the one for Color.
    SetScript("for i = 0, 9 do C.SetDataID(i, i) end\nC.SetDataColorRGBA(0, 1, 1, 1, 1)");
    tv3test::PostRecorder log;
    loader.CompilePostProcessScript(&snap);
    EXPECT_EQ(log.LogLines(), (std::vector<std::string>{
                               "ID is not allocated, but lua script tried to set ID.",
                               "Color is not allocated, but lua script tried to set Color."}));

    // The next file starts with clear flags.
    SnapData_cls full;
    // The same script with every array present: a flag left over from the previous run would show
    // up as a message here.
    ASSERT_TRUE(full.Allocate(3));
    tv3test::PostRecorder next;
    loader.CompilePostProcessScript(&full);
    EXPECT_TRUE(next.LogLines().empty());
}

// All four threads share one loader, so CompilePostProcessScript has to serialise them. Counts of
// 1 to 4 make each snapshot recognisable: if a run's target were swapped, PNum would no longer
// equal its Count.
TEST_F(DataLoaderTest, ReadersRunTheScriptOneAtATimeEachOnItsOwnSnapshot) {
    SetScript("C.CheckTarget(PNum)");
    std::vector<std::unique_ptr<SnapData_cls>> snaps;
    for (int i = 0; i < 4; ++i) {
        snaps.push_back(std::make_unique<SnapData_cls>());
        ASSERT_TRUE(snaps.back()->Allocate(i + 1));
    }
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop variable moves on while the threads run.
        // The vector was filled beforehand, so no element moves under a reader.
        readers.emplace_back([&, i] {
            for (int run = 0; run < 25; ++run) loader.CompilePostProcessScript(snaps[i].get());
        });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(probe.targetMismatches, 0);
}

TEST_F(DataLoaderTest, PostProcessEditorStoresTheTrimmedTextAndCancelChangesNothing) {
    ScriptEditRequest seen;
    std::string answer = "  C.SetDataID(0, 1)\n  return \n\n\t";
    bool ok = true;
    // The lambda captures answer and ok by reference, so changing them later in the test alters
    // what the next edit returns.
    loader.hooks.editScript = [&](DataLoaderDialog*, const ScriptEditRequest& request, std::string& edited) {
        seen = request;
        edited = answer;
        return ok;
    };
    loader.EditPostProcessScript("nt = normalized time\ntime = time\nframe = frame\n");
    // Only white space at the end is cut. The two leading spaces and the line break inside stay,
    // as they belong to the script's layout.
    EXPECT_EQ(loader.LoaderPostProcessString.valueText, "  C.SetDataID(0, 1)\n  return");
    EXPECT_EQ(seen.title, "Expression Editor");
    EXPECT_EQ(seen.text, "return");
    EXPECT_EQ(seen.mode, 1);
    EXPECT_EQ(seen.snippetMask, 0x1Du);
    EXPECT_EQ(seen.helpText,
              "-----Predefined Variables\nPNum = ParticleNumber\n"
              "nt = normalized time\ntime = time\nframe = frame\n");
    // Editing the loader's own script makes no undo step, unlike the snapshot modifier's edit in
    // the next test.
    EXPECT_EQ(EditHistoryCount(), 0u);

    // The hook still fills in "changed" but returns false, so the text must be dropped on the
    // return value alone.
    ok = false;
    answer = "changed";
    loader.EditPostProcessScript("");
    EXPECT_EQ(loader.LoaderPostProcessString.valueText, "  C.SetDataID(0, 1)\n  return");
}

TEST_F(DataLoaderTest, ModifierEditIsOneUndoStepEvenWhenUnchanged) {
    SnapModifier_cls modifier;
    ScriptEditRequest seen;
    std::string answer = "return";
    loader.hooks.editScript = [&](DataLoaderDialog*, const ScriptEditRequest& request, std::string& edited) {
        seen = request;
        edited = answer;
        return true;
    };
    loader.EditSnapModifierScript(modifier.SnapModifierExpression, "frame = frame\n");
    EXPECT_EQ(seen.snippetMask, 0x2Du);
    EXPECT_EQ(seen.helpText, "-----Predefined Variables\nPNum = ParticleNumber\ni = index\nframe = frame\n");
    // The answer equals the stored text, yet the confirmed edit still counts as one step.
    EXPECT_EQ(EditHistoryCount(), 1u);
    EXPECT_EQ(modifier.SnapModifierExpression.valueText, "return");
    // Masked, so both bits must be set while other pending refresh flags are ignored.
    EXPECT_EQ(PendingRefreshFlags() & 0x1002u, 0x1002u);

    UndoCommand();
    EXPECT_EQ(modifier.SnapModifierExpression.valueText, "return");

    // Undo and redo must restore the trimmed text: "return i * 2" without the spaces and line
    // break of the answer.
    answer = "return i * 2  \n";
    loader.EditSnapModifierScript(modifier.SnapModifierExpression, "");
    EXPECT_EQ(modifier.SnapModifierExpression.valueText, "return i * 2");
    UndoCommand();
    EXPECT_EQ(modifier.SnapModifierExpression.valueText, "return");
    RedoCommand();
    EXPECT_EQ(modifier.SnapModifierExpression.valueText, "return i * 2");
}

TEST_F(DataLoaderTest, LoaderDialogIsMadeOnceAndGivesItsCodes) {
    // The base class needs RefreshFromSettings overridden before it can be created; nothing has to
    // be shown here, so it is empty.
    struct StandInDialog : DataLoaderDialog {
        void RefreshFromSettings() override {}
    };
    int made = 0;
    StandInDialog standIn;
    DataLoaderDialog* dialog = &standIn;
    loader.hooks.createDialog = [&](DataLoader_cls&) {
        ++made;
        return dialog;
    };
    loader.hooks.dialogCodes = [&](DataLoaderDialog* asked, std::vector<int>& head, std::vector<int>& body) {
        EXPECT_EQ(asked, dialog);
        head = {0};
        body = {16, 17, 18, 22};
    };
    loader.EnsureLoaderDialog();
    // The second call must find the dialog already stored and not run createDialog again, which
    // the counter shows.
    loader.EnsureLoaderDialog();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(loader.Dialog, dialog);
    // The dialog's lists replace the defaults entirely: the head shrinks from two codes to one,
    // with no old entry left behind it.
    EXPECT_EQ(Codes(loader.HeadCodes), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(Codes(loader.BodyCodes), (std::vector<std::int64_t>{16, 17, 18, 22}));
}

}  // namespace
