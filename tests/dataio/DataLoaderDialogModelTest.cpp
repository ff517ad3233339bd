// The loader dialog's decisions without the dialog: captions, panels per data type, the
// checks before opening, the first file of a pattern, unreadable files, and the edits of
// its buttons.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "data/DataLoader.h"
#include "dataio/DataLoaderDialogModel.h"
#include "tests/support/TestSupport.h"

namespace {

// Modes 0 and 1 word the caption differently for a plain and a modified load. Mode 2 gives the
// same disabled caption for both, so each mode is listed with both flag values.
TEST(DataLoaderDialogModel, OpenButtonCaptions) {
    const struct {
        std::uint32_t mode;
        bool plain;
        const char* caption;
        bool enabled;
    } cases[] = {
        {0, true, "Open File Sequence", true},
        {0, false, "Open Data and Modify", true},
        {1, true, "Open Data with Post Process", true},
        {1, false, "Open Data with Post Process and Modify", true},
        {2, true, "Data open disabled: Script Only", false},
        {2, false, "Data open disabled: Script Only", false},
    };
    for (const auto& c : cases) {
        const OpenButtonState state = OpenButtonStateOf(c.mode, c.plain);
        EXPECT_TRUE(state.known);
        EXPECT_EQ(state.caption, c.caption);
        EXPECT_EQ(state.enabled, c.enabled);
        // These two flags follow from the mode and need no table column. Mode 1 expects the editor
        // without the script-only button, mode 2 expects both, and mode 0 expects neither.
        EXPECT_EQ(state.postProcessEditor, c.mode != 0);
        EXPECT_EQ(state.scriptOnlyButton, c.mode == 2);
    }
    // Modes past 2 are reported through known instead of borrowing a caption, so a caller has to
    // test known first.
    EXPECT_FALSE(OpenButtonStateOf(3, true).known);
}

// The caption rule reads the loader's identity test: jitter does not count.
TEST(DataLoaderDialogModel, TranslateChangesTheCaptionJitterDoesNot) {
    DataLoader_cls loader;
    // Jitter is set alone first, so the unchanged caption can only come from the identity test
    // leaving it out. With the translation added, the same call must switch to the other wording.
    loader.LoaderJitter.value = 0.5f;
    EXPECT_EQ(OpenButtonStateOf(0, loader.IsIdentityModifier()).caption, "Open File Sequence");
    loader.LoaderTranslate.values[0] = 1.0f;
    EXPECT_EQ(OpenButtonStateOf(0, loader.IsIdentityModifier()).caption, "Open Data and Modify");
    ClearLoaderModifier(loader);
    EXPECT_TRUE(loader.IsIdentityModifier());
    // The identity test passes even with a jitter of 0.5, so it cannot show that the jitter was
    // cleared. The value is therefore compared directly.
    EXPECT_EQ(loader.LoaderJitter.value, 0.0f);
}

// Type 3 is listed twice because the third argument decides its HDF5 panel: without it the type
// stays known but shows no panel. Types 7 and -1 are unknown and switch everything off. The data
// length is enabled for type 0 alone, not for type 1, although both show the grammar panel.
TEST(DataLoaderDialogModel, PanelsPerDataType) {
    const struct {
        std::int32_t type;
        bool hdf5Panel;
        bool known, grammar, hdf5, pdc, dataLength;
    } cases[] = {
        {0, true, true, true, false, false, true},   {1, true, true, true, false, false, false},
        {2, true, true, false, true, false, false},  {3, true, true, false, true, false, false},
        {3, false, true, false, false, false, false}, {4, true, true, false, false, true, false},
        {7, true, false, false, false, false, false}, {-1, true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The second argument is 0 for the whole table, which is why no row may show the external
        // position button. The call after the loop passes 1 with type 4 and gets it.
        const FormatPanelState state = FormatPanelStateOf(c.type, 0, c.hdf5Panel);
        EXPECT_EQ(state.known, c.known) << c.type;
        EXPECT_EQ(state.grammar, c.grammar) << c.type;
        EXPECT_EQ(state.hdf5, c.hdf5) << c.type;
        EXPECT_EQ(state.pdc, c.pdc) << c.type;
        EXPECT_EQ(state.dataLengthEnabled, c.dataLength) << c.type;
        EXPECT_FALSE(state.externalPositionButton);
    }
    EXPECT_TRUE(FormatPanelStateOf(4, 1, false).externalPositionButton);
    // The flag decides whether type 3 survives: 3 becomes 0 without it and stays 3 with it. Type 2
    // also falls back to 0 without it, while 4 is kept.
    EXPECT_EQ(DataTypeForProgram(2, false), 0);
    EXPECT_EQ(DataTypeForProgram(3, false), 0);
    EXPECT_EQ(DataTypeForProgram(3, true), 3);
    EXPECT_EQ(DataTypeForProgram(4, false), 4);
}

// Codes 0 and 16 to 18 count as position, and a single one is enough, as {17} shows. With the
// external flag at 0, types 0 and 1 need such a code. With the flag at 1 the rule turns round: {5,
// 6} passes, while {18} is an error, and type 4 is checked too. Types 2 and 4 pass without a
// position when the flag is 0.
TEST(DataLoaderDialogModel, GrammarChecksBeforeOpening) {
    const std::string noPosition = "No data for position.";
    const std::string both = "External position file is in use. But data for position defined.";
    const struct {
        std::int32_t type;
        std::uint32_t external;
        std::vector<int> body;
        std::string error;
    } cases[] = {
        {0, 0, {5, 6}, noPosition},
        {1, 0, {5, 6}, noPosition},
        {0, 1, {5, 6}, ""},
        {0, 0, {16, 17, 18}, ""},
        {0, 0, {17}, ""},
        {0, 1, {18}, both},
        {4, 1, {0, 1, 5, 6, 7, 8}, both},
        {2, 0, {5}, ""},
        {4, 0, {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenGrammarError(c.type, c.external, c.body), c.error) << c.type << " " << c.external;
    }
    EXPECT_TRUE(HasPositionItems({5, 0}));
    // 19 is the first code after the position range 16 to 18, so it guards the upper end. 99 and
    // -1 must be ignored, not treated as errors.
    EXPECT_FALSE(HasPositionItems({1, 19, 99, -1}));

    EXPECT_EQ(OpenWildcard(0), "*");
    EXPECT_EQ(OpenWildcard(1), "*");
    // Types 2 and 3 must return the same filter, so a new extension added for just one of them
    // fails here.
    EXPECT_EQ(OpenWildcard(2), "HDF5(.h5, .hdf5)|*.h5;*.H5;*.hdf5;*.HDF5");
    EXPECT_EQ(OpenWildcard(3), "HDF5(.h5, .hdf5)|*.h5;*.H5;*.hdf5;*.HDF5");
    EXPECT_EQ(OpenWildcard(4), "Maya pdc(.pdc)|*.pdc;*.PDC");

    // The word NONE stands for no earlier path. Any real path comes back whole, with folder and
    // file name still joined.
    EXPECT_FALSE(OpenDialogStart("NONE").usePath);
    const FileDialogStart later = OpenDialogStart("/data/run/snap0000.dat");
    EXPECT_TRUE(later.usePath);
    EXPECT_EQ(later.path, "/data/run/snap0000.dat");
}

TEST(DataLoaderDialogModel, FirstFileOfAPattern) {
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("snap0005.dat"), "x"));
    // These two names hold a percent sign on disk, so the table can tell a literal sign from a
    // place for the number.
    ASSERT_TRUE(tv3test::WriteAll(dir.File("a%sb"), "x"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("run5 %s.dat"), "x"));

    const struct {
        std::string name;
        bool found;
        std::string resolved;
    } cases[] = {
        {"snap%04d.dat", true, "snap0005.dat"},
        {"snap0005.dat", true, "snap0005.dat"},
        {"a%sb", true, "a%sb"},                 // the file exists: the name is kept
        {"run%d %s.dat", true, "run5 %s.dat"},  // only the number is filled
        {"x%n%d%d.dat", false, "x%n5%d.dat"},   // %n and a second conversion stay as written
        {"odd%.dat", false, "odd%.dat"},
        {"missing.dat", false, "missing.dat"},
    };
    for (const auto& c : cases) {
        std::string path = dir.File(c.name);
        // The path is rewritten in place even when the answer is false: with number 5, x%n%d%d.dat
        // becomes x%n5%d.dat although no such file exists. The resulting name is therefore
        // compared for the failing rows too.
        EXPECT_EQ(ResolveFirstFilePath(path, 5), c.found) << c.name;
        EXPECT_EQ(path, dir.File(c.resolved)) << c.name;
    }
    // A folder is no first file.
    std::string folder = dir.Path();
    // The folder does exist, so a mere existence test would wrongly accept it.
    EXPECT_FALSE(ResolveFirstFilePath(folder, 0));
}

TEST(DataLoaderDialogModel, UnreadableFilesAreNamed) {
    tv3test::TempDir dir;
    const std::string readable = dir.File("ok.dat");
    ASSERT_TRUE(tv3test::WriteAll(readable, "x"));
    // An empty message means the file can be read; a caller can use it as the success test.
    EXPECT_EQ(UnreadableFileMessage(readable), "");

    const std::string missing = dir.File("gone.dat");
    EXPECT_EQ(UnreadableFileMessage(missing), missing + "\nThis file does not exist.");
    EXPECT_EQ(UnreadableFileMessage(dir.Path()), dir.Path() + "\nThis is a folder, not a file.");

    const std::string locked = dir.File("locked.dat");
    ASSERT_TRUE(tv3test::WriteAll(locked, "x"));
    // Mode 0 removes the read permission while the file still exists, which separates this message
    // from the missing-file one.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    // A user who reads every file (root) reads this one too.
    const bool rootReads = ::access(locked.c_str(), R_OK) == 0;
    // The expectation follows what access reports for this process, so the test holds for root and
    // for ordinary users.
    EXPECT_EQ(UnreadableFileMessage(locked), rootReads ? std::string() : locked + "\nThis file cannot be read.");
}

// The edit history lives outside the loader and outlasts a test. Steps left by an earlier test
// would upset the counts and the CanUndoCommand checks, so it is emptied on both sides.
class DataLoaderDialogEdits : public ::testing::Test {
protected:
    void SetUp() override { ResetEditHistory(); }
    // GoogleTest calls TearDown before it destroys the fixture, so the history is emptied while
    // the loader its steps change still exists.
    void TearDown() override { ResetEditHistory(); }
    DataLoader_cls loader;
};

TEST_F(DataLoaderDialogEdits, DefaultResetsTheListedValuesOnly) {
    // Values the reset must put back. Each has to differ from its starting value, or the
    // comparison below would pass for it without any reset.
    loader.SearchLimit.value = 2;
    loader.PNumLimit.value = 100;
    loader.LoaderSequenceInit.value = 3;
    loader.LoaderSequenceType.value = 1;
    loader.LoaderPostProcessMode.value = 2;
    loader.ReadAsSequence.value = 0;
    loader.LoaderSequenceInterval.value = 4;
    loader.LoaderSequenceMax.value = 9;
    loader.LoaderTranslate.values[1] = 2.0f;
    loader.LoaderScale.values[3] = 3.0f;
    loader.LoaderJitter.value = 0.1f;
    loader.LoaderLogarithm.value = 1;
    loader.LoaderScaleValue1.value = 5.0f;
    // Not reset.
    loader.DataType.value = 1;
    // The kept values must be set identically on the fresh loader below; a value added to one list
    // belongs in the other as well.
    loader.InterpolateType.value = 2;
    loader.ExternalFile.value = 1;
    loader.VariableNumber.value = 3;
    loader.BodyPrecision.value = 1;
    loader.LoaderBitReduction.value = 1;
    loader.LoaderSequenceScript.valueText = "return index*2";

    ResetLoaderDialogDefaults(loader);
    std::string text;
    // Comparing the whole written group tests both halves at once: a value the reset missed and a
    // kept value it overwrote would each make the texts differ.
    loader.Group.WriteBlock(text);
    DataLoader_cls fresh;
    fresh.DataType.value = 1;
    fresh.InterpolateType.value = 2;
    fresh.ExternalFile.value = 1;
    fresh.VariableNumber.value = 3;
    fresh.BodyPrecision.value = 1;
    fresh.LoaderBitReduction.value = 1;
    fresh.LoaderSequenceScript.valueText = "return index*2";
    std::string expected;
    fresh.Group.WriteBlock(expected);
    EXPECT_EQ(text, expected);
    // The reset records no step, so UndoCommand cannot take it back, unlike the two edits tested
    // below.
    EXPECT_EQ(EditHistoryCount(), 0u);
}

TEST_F(DataLoaderDialogEdits, DetailsAreOneUndoBlockOfFourSteps) {
    loader.LoaderBitReductionXYZ.value = 10;
    loader.LoaderBitReductionVXVYVZ.value = 2;
    // Radius and value1 were not touched, so they show their starting value of 8. Writing the
    // values directly records nothing, which the undo checks below rely on.
    const BitReductionDetails shown = BitReductionDetailsOf(loader);
    EXPECT_EQ(shown.xyz, 10);
    EXPECT_EQ(shown.vxvyvz, 2);
    EXPECT_EQ(shown.radius, 8);
    EXPECT_EQ(shown.value1, 8);

    // Confirmed unchanged: still recorded, and one Undo takes the whole block.
    ApplyBitReductionDetails(loader, shown);
    EXPECT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_FALSE(CanUndoCommand());
    EXPECT_EQ(loader.LoaderBitReductionXYZ.value, 10);
    // Puts the unchanged block back so that it lies beneath the next one; the last CanUndoCommand
    // check depends on it.
    RedoCommand();

    BitReductionDetails entered = shown;
    entered.xyz = 12;
    entered.value1 = 4;
    ApplyBitReductionDetails(loader, entered);
    EXPECT_EQ(loader.LoaderBitReductionXYZ.value, 12);
    EXPECT_EQ(loader.LoaderBitReductionValue1.value, 4);
    // One call must restore both changed values, 12 to 10 and 4 to 8, which proves the steps are
    // grouped.
    UndoCommand();
    EXPECT_EQ(loader.LoaderBitReductionXYZ.value, 10);
    EXPECT_EQ(loader.LoaderBitReductionValue1.value, 8);
    EXPECT_EQ(loader.LoaderBitReductionVXVYVZ.value, 2);
    EXPECT_TRUE(CanUndoCommand()) << "the unchanged block before it";
    RedoCommand();
    EXPECT_EQ(loader.LoaderBitReductionXYZ.value, 12);
}

TEST_F(DataLoaderDialogEdits, SequenceScriptEditIsOneStepWithoutTrailingSpace) {
    EXPECT_EQ(SequenceScriptHelpText("Predefined Variables", "Return Value"),
              "-----Predefined Variables\nindex = index\n-----Return Value\nindex\n");
    // The space, newlines and tab at the end are cut before the script is stored, while the space
    // inside the script stays.
    ApplySequenceScriptEdit(loader, "return index*2 \n\t\n");
    EXPECT_EQ(loader.LoaderSequenceScript.valueText, "return index*2");
    EXPECT_EQ(EditHistoryCount(), 1u);
    UndoCommand();
    // Undo brings back the loader's starting script, not an empty text.
    EXPECT_EQ(loader.LoaderSequenceScript.valueText, "return index");
}

// "LastFileGRM=", else "LastFileKVP=": a grammar file gives its folder and name, any other
// path its folder and ".grm" ("grm" compared exactly); both empty: the dialog as it is.
TEST(GrammarDialogStart, FromTheLastGrammarElseTheProject) {
    struct Case {
        const char* grammar;
        const char* project;
        bool use;
        const char* folder;
        const char* name;
    };
    // Only an empty string counts as absent: None is read as a path with no folder and no grm
    // extension, so the dialog is still set up, with .grm as the name. For /g/grm the letters are
    // the name itself, not an extension, so .grm replaces it. The folder of /top.grm stays / and
    // does not become empty.
    const Case cases[] = {
        {"None", "None", true, "", ".grm"},
        {"", "", false, "", ""},
        {"", "/p/scene.kvp", true, "/p", ".grm"},
        {"/g/a.grm", "/p/scene.kvp", true, "/g", "a.grm"},
        {"/g/a.GRM", "", true, "/g", ".grm"},
        {"/g/grm", "", true, "/g", ".grm"},
        {"/top.grm", "", true, "/", "top.grm"},
        {"b.grm", "", true, "", "b.grm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grammar) + " | " + c.project);
        const GrammarDialogStart start = GrammarDialogStartOf(c.grammar, c.project);
        EXPECT_EQ(start.use, c.use);
        EXPECT_EQ(start.folder, c.folder);
        EXPECT_EQ(start.name, c.name);
    }
}

}  // namespace
