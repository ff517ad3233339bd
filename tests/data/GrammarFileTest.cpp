// Grammar files of the loader: the default file byte for byte, a save and load that keeps
// every value of the five blocks, a file of one block, and the files refused whole (with
// nothing changed) or not written (with the old file kept).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/FileUtil.h"
#include "data/DataLoader.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "tests/data/BadGrammarFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

namespace {

// The loader with the program's two readers, as the application connects them.
struct Loader {
    Loader() { loader.ConnectReaders(&pdc, &hdf5); }
    std::string Text() const {
        std::string text;
        loader.WriteLoaderGroups(text);
        return text;
    }
    PDCReader_cls pdc;
    HDF5Reader_cls hdf5;
    DataLoader_cls loader;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(GrammarFile, DefaultFileIsTheGoldenText) {
    tv3test::TempDir dir;
    Loader fresh;
    ASSERT_TRUE(fresh.loader.WriteGrammarFile(dir.File("default.grm")));
    EXPECT_EQ(tv3test::ReadAll(dir.File("default.grm")), tv3test::ReadAll(tv3test::FixturePath("grammar/default.grm")));
}

// Every item of the five blocks holds a value other than its default in the fixture:
// reading it into fresh settings and saving gives the same bytes back.
TEST(GrammarFile, SaveAndLoadKeepEveryValue) {
    tv3test::TempDir dir;
    const std::string changed = tv3test::FixturePath("grammar/every-value.grm");
    Loader first;
    ASSERT_TRUE(first.loader.ReadGrammarFile(changed));
    ASSERT_TRUE(first.loader.WriteGrammarFile(dir.File("saved.grm")));
    EXPECT_EQ(tv3test::ReadAll(dir.File("saved.grm")), tv3test::ReadAll(changed));

    Loader second;
    const std::vector<std::string> defaults = Lines(second.Text());
    ASSERT_TRUE(second.loader.ReadGrammarFile(dir.File("saved.grm")));
    EXPECT_EQ(second.Text(), tv3test::ReadAll(changed));
    const std::vector<std::string> values = Lines(second.Text());
    ASSERT_EQ(values.size(), defaults.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k][0] != '-') EXPECT_NE(values[k], defaults[k]) << "the fixture leaves this item at its default";
    }
    EXPECT_EQ(second.loader.LastOpenedFile.valueText, "/data/run 1/snap0000.dat");
}

TEST(GrammarFile, OneBlockChangesOnlyItsOwnSettings) {
    tv3test::TempDir dir;
    Loader loader;
    loader.loader.PDCGrammerBody.ReadLine("PDCGrammerBody=0 1 12");
    loader.pdc.Group.ReadLine("ReadPDCTagXYZ=where");
    std::string before = loader.Text();
    ASSERT_TRUE(tv3test::WriteAll(dir.File("one.grm"),
                                  "-BeginConfItemDataLoader\nDataLoadGrammerBody=0 5\nLoaderJitter=0.5\n-EndConfItem\n"));
    ASSERT_TRUE(loader.loader.ReadGrammarFile(dir.File("one.grm")));
    struct Change {
        const char* from;
        const char* to;
    };
    for (const Change& c : {Change{"DataLoadGrammerBody=0 1 5 6 7 8\n", "DataLoadGrammerBody=0 5\n"},
                            Change{"LoaderJitter=0.000000\n", "LoaderJitter=0.500000\n"}}) {
        const std::size_t at = before.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        before.replace(at, std::string(c.from).size(), c.to);
    }
    EXPECT_EQ(loader.Text(), before);
}

TEST(GrammarFile, MalformedFilesAreRefusedWholeNamingPathAndLine) {
    Loader loader;
    ASSERT_TRUE(loader.loader.ReadGrammarFile(tv3test::FixturePath("grammar/every-value.grm")));
    const std::string before = loader.Text();
    for (const BadGrammarFile& c : kBadGrammarFiles) {
        SCOPED_TRACE(c.name);
        const std::string path = tv3test::FixturePath(std::string("grammar/") + c.name);
        std::string error;
        EXPECT_FALSE(loader.loader.ReadGrammarFile(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.loaderWhere), std::string::npos) << error;
        EXPECT_EQ(loader.Text(), before);
    }
}

TEST(GrammarFile, AFailedSaveKeepsTheOldFile) {
    tv3test::TempDir dir;
    Loader loader;
    const std::string path = dir.File("kept.grm");
    ASSERT_TRUE(tv3test::WriteAll(path, "the grammar before\n"));
    {
        tv3test::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        std::string error;
        EXPECT_FALSE(loader.loader.WriteGrammarFile(path, &error));
        EXPECT_NE(error.find("kept.grm"), std::string::npos) << error;
    }
    EXPECT_EQ(tv3test::ReadAll(path), "the grammar before\n");
    ASSERT_TRUE(tv3test::WriteAll(dir.File("file"), "in the way"));
    EXPECT_FALSE(loader.loader.WriteGrammarFile(dir.File("file/x.grm")));
}

}  // namespace
