// "Grammer Save" and "Grammer Load" of the shown "Data Loader" dialog: the file dialog's
// texts and starting name, the rows shown reaching the file, a load refreshing the lists,
// and the boxes of a refused file and of a failed write (with nothing changed).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/dataio/gui/LoaderDialogTestSupport.h"
#include "tests/support/FileSizeLimit.h"

namespace {

using loaderdialogtest::DialogUser;
using loaderdialogtest::LoaderDialogTest;
using loaderdialogtest::Texts;

class GrammarFileButtonsTest : public LoaderDialogTest {
protected:
    DataLoaderGUI_cls& OpenWithPaths() {
        DataLoaderGUI_cls& d = Open();
        d.lastGrammarFile = &lastGrammar;
        d.lastProjectFile = &lastProject;
        return d;
    }
    ConfItemSTR_cls lastGrammar;
    ConfItemSTR_cls lastProject;
};

TEST_F(GrammarFileButtonsTest, SaveAndLoadThroughTheButtons) {
    lastGrammar.valueText = "None";
    lastProject.valueText = "None";
    DataLoaderGUI_cls& d = OpenWithPaths();
    // A row deleted in the list, not yet applied: the file holds what the list shows.
    Select(d.BodyList(), {1});
    d.DeleteSelectedGrammarRows(d.BodyList());
    const std::string path = dir.File("mine.grm");
    {
        DialogUser user(path);
        Click(ID_LOADER_GRAMMAR_SAVE);
        ASSERT_EQ(user.fileTitles.size(), 1u);
        EXPECT_EQ(user.fileTitles[0], "Select grammer file name to save");
        EXPECT_EQ(user.fileWildcards[0], "Grammer file (*.grm)|*.grm");
        EXPECT_EQ(user.fileNames[0], "") << "\".grm\" alone, which the toolkit would show doubled";
        EXPECT_TRUE(user.boxes.empty());
    }
    EXPECT_EQ(lastGrammar.valueText, path);
    const std::string saved = tv3test::ReadAll(path);
    EXPECT_NE(saved.find("\nDataLoadGrammerBody=0 5 6 7 8\n"), std::string::npos) << saved;

    loader.SetBodyCodes({0});
    loader.DataType.value = DATA_FORMAT_SIMPLE_ASCII;
    d.FillGrammarLists();
    {
        DialogUser user(path);
        Click(ID_LOADER_GRAMMAR_LOAD);
        ASSERT_EQ(user.fileTitles.size(), 1u);
        EXPECT_EQ(user.fileTitles[0], "Choose grammer file to load");
        EXPECT_EQ(user.fileNames[0], "mine.grm");
        EXPECT_TRUE(user.boxes.empty());
    }
    EXPECT_EQ(BodyCodes(), (std::vector<std::int64_t>{0, 5, 6, 7, 8}));
    EXPECT_EQ(loader.DataType.value, DATA_FORMAT_SIMPLE_BINARY);
    EXPECT_EQ(Column(d.BodyList(), 1), (Texts{"x y z", "Radius", "ID", "Type", "Value1"}));

    // A refused file: the box names it and its line; nothing changes.
    const std::string bad = tv3test::FixturePath("grammar/precision-3.grm");
    {
        DialogUser user(bad);
        Click(ID_LOADER_GRAMMAR_LOAD);
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].caption, "File Open Failed");
        EXPECT_NE(user.boxes[0].message.utf8_string().find(bad), std::string::npos);
        EXPECT_NE(user.boxes[0].message.utf8_string().find("line 6"), std::string::npos);
    }
    EXPECT_EQ(lastGrammar.valueText, path);
    EXPECT_EQ(BodyCodes(), (std::vector<std::int64_t>{0, 5, 6, 7, 8}));
    EXPECT_EQ(loader.BodyPrecision.value, 0u);
}

// Data scripts whose comments name grammar keys do not stop the grammar saved with them
// from loading: the file "Grammer Save" writes loads through "Grammer Load" without a box,
// with the lists and the scripts as they were.
TEST_F(GrammarFileButtonsTest, ScriptsNamingGrammarKeysSaveAFileThatLoads) {
    lastGrammar.valueText = "None";
    lastProject.valueText = "None";
    const std::string postProcess = "-- DataLoadGrammerHead=0 1\nreturn";
    const std::string sequence = "-- DataLoadGrammerBody=99 DataLoadDataType=9\nreturn index";
    loader.LoaderPostProcessString.valueText = postProcess;
    loader.LoaderSequenceScript.valueText = sequence;
    loader.SetHeadCodes({GRAMMAR_HEAD_TIME});
    loader.SetBodyCodes({GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_LONG_ID});
    DataLoaderGUI_cls& d = OpenWithPaths();
    const std::string path = dir.File("scripts.grm");
    {
        DialogUser user(path);
        Click(ID_LOADER_GRAMMAR_SAVE);
        EXPECT_TRUE(user.boxes.empty());
    }
    loader.SetHeadCodes({GRAMMAR_HEAD_NUMBER});
    loader.SetBodyCodes({GRAMMAR_ITEM_VALUE1});
    loader.LoaderPostProcessString.valueText = "return";
    d.FillGrammarLists();
    {
        DialogUser user(path);
        Click(ID_LOADER_GRAMMAR_LOAD);
        EXPECT_TRUE(user.boxes.empty()) << user.boxes[0].message;
    }
    EXPECT_EQ(lastGrammar.valueText, path);
    EXPECT_EQ(HeadCodes(), (std::vector<std::int64_t>{GRAMMAR_HEAD_TIME}));
    EXPECT_EQ(BodyCodes(), (std::vector<std::int64_t>{GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_LONG_ID}));
    EXPECT_EQ(loader.DataType.value, DATA_FORMAT_SIMPLE_BINARY);
    EXPECT_EQ(Column(d.HeadList(), 1), (Texts{"Time"}));
    EXPECT_EQ(Column(d.BodyList(), 1), (Texts{"x y z", "Long ID"}));
    EXPECT_EQ(loader.LoaderPostProcessString.valueText, postProcess);
    EXPECT_EQ(loader.LoaderSequenceScript.valueText, sequence);
}

TEST_F(GrammarFileButtonsTest, AFailedSaveShowsItsBoxAndRemembersNothing) {
    lastGrammar.valueText = "";
    lastProject.valueText = dir.File("scene.kvp");
    OpenWithPaths();
    const std::string path = dir.File("big.grm");
    DialogUser user(path);
    {
        tv3test::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        Click(ID_LOADER_GRAMMAR_SAVE);
    }
    ASSERT_EQ(user.fileNames.size(), 1u);
    EXPECT_EQ(user.fileNames[0], "") << "\".grm\" alone, which the toolkit would show doubled";
    EXPECT_EQ(user.fileFolders[0], dir.Path());
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].caption, "File Writing Failed");
    EXPECT_EQ(user.boxes[0].message, path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(lastGrammar.valueText, "");
}

}  // namespace
