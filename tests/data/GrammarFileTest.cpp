// Grammar files of the loader: the default file byte for byte, a save and load that keeps
// every value of the five blocks, a file of one block, and the files refused whole (with
// nothing changed) or not written (with the old file kept), and text values naming grammar
// keys that load back unchanged.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/FileUtil.h"
#include "core/SettingsFile.h"
#include "core/TextUtil.h"
#include "data/DataLoader.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "dataio/DataExporter.h"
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

// Each character of a Latin-1 text as one UTF-16 little-endian unit.
std::string Utf16Le(const std::string& latin1) {
    std::string units;
    for (char c : latin1) units += std::string{c, '\0'};
    return units;
}

// Whatever bytes a grammar was first read from (a grammar file or a project), it saves as
// UTF-8, reads back with the same values and saves again byte for byte.
TEST(GrammarFile, EveryFileSavesTheSameBytesAgain) {
    const std::string nineWide(9, '\xEC');
    const struct {
        const char* what;
        bool project;  // read as a project's loader blocks rather than as a grammar file
        std::string bytes;
        std::string radiusTag;  // "" when not checked
    } cases[] = {
        {"key after wide characters, not UTF-8", false,
         "-BeginConfItemReadPDC\n" + nineWide + "ReadPDCTagRadius=radius\n-EndConfItem\n", ""},
        {"key after wide characters, UTF-8", false,
         "-BeginConfItemReadPDC\n\xC3\xA9\xC3\xA9ReadPDCTagRadius=r\n-EndConfItem\n", "s=r"},
        {"Windows-1252 value", false, "-BeginConfItemReadPDC\nReadPDCTagRadius=caf\xE9\n-EndConfItem\n",
         "caf\xC3\xA9"},
        {"CR CR LF line ends", false, "-BeginConfItemReadPDC\r\nReadPDCTagRadius=r\r\r\n-EndConfItem\r\n", "r"},
        {"CR line ends", false, "-BeginConfItemReadPDC\rReadPDCTagRadius=r\r-EndConfItem\r", "r"},
        {"UTF-16 with its mark", false,
         "\xFF\xFE" + Utf16Le("-BeginConfItemReadPDC\nReadPDCTagRadius=\xE9\n-EndConfItem\n"), "\xC3\xA9"},
        {"project naming Windows-1252 data", true,
         "-BeginConfItemDataLoader\nLastOpenedFile=/data/caf\xE9.dat\n-EndConfItem\n"
         "-BeginConfItemReadPDC\nReadPDCTagRadius=r\r\r\n-EndConfItem\n", "r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tv3test::TempDir dir;
        const std::string source = dir.File(c.project ? "source.kvp" : "source.grm");
        ASSERT_TRUE(tv3test::WriteAll(source, c.bytes));
        Loader first;
        if (c.project) {
            SettingsFile project;
            project.AddGroupBlock(SettingsSection::DataLoaderBlock, SettingsReadPlace::LoaderGroups, &first.loader.Group);
            project.AddGroupBlock(SettingsSection::ReadPDCBlock, SettingsReadPlace::LoaderGroups, &first.pdc.Group);
            ASSERT_TRUE(project.Read(source).ok);
        } else {
            ASSERT_TRUE(first.loader.ReadGrammarFile(source));
        }
        ASSERT_TRUE(first.loader.WriteGrammarFile(dir.File("first.grm")));
        Loader second;
        ASSERT_TRUE(second.loader.ReadGrammarFile(dir.File("first.grm")));
        ASSERT_TRUE(second.loader.WriteGrammarFile(dir.File("second.grm")));
        const std::string saved = tv3test::ReadAll(dir.File("first.grm"));
        EXPECT_TRUE(IsValidUtf8(saved));
        EXPECT_EQ(tv3test::FirstDifferingLine(saved, tv3test::ReadAll(dir.File("second.grm"))), "");
        EXPECT_EQ(second.Text(), first.Text());
        EXPECT_EQ(second.pdc.Group.items.size(), first.pdc.Group.items.size());
        if (!std::string(c.radiusTag).empty()) {
            EXPECT_NE(saved.find("\nReadPDCTagRadius=" + c.radiusTag + "\n"), std::string::npos) << saved;
        }
        if (c.project) EXPECT_EQ(second.loader.LastOpenedFile.valueText, "/data/caf\xC3\xA9.dat");
    }
}

// Pieces of the text values below: the keys of every grammar item of both owners with
// values in and out of range, block lines, line feeds and backslashes.
const char* const kValuePieces[] = {
    "DataLoadGrammerHead=0 1", "DataLoadGrammerHead=0 22 7", "DataLoadGrammerBody=99", "DataLoadDataType=9",
    "DataLoadGrammerBaseHead=3", "DataLoadGrammerDirection=2", "DataExportGrammerHead=0 1",
    "DataExportDataType=5", "LoaderPostProcessString=", "ReadPDCTagXYZ=", "-EndConfItem",
    "-BeginConfItemDataLoader", "-- ", "=", " ", "x", "\xc3\xa9", "\n", "\\", "\\n", "\\\\",
};
// What a path may hold and still name the same file when read back (its backslashes and
// line feeds are read as a Windows project's).
bool FitsAPath(const std::string& piece) { return piece.find_first_of("\\\n") == std::string::npos; }

// Every text item of the five blocks: a script, the last data path, each tag.
std::vector<ConfItemSTR_cls*> TextItems(Loader& l) {
    std::vector<ConfItemSTR_cls*> items;
    for (ConfItemGroup* group : {&l.loader.Group, &l.pdc.Group, &l.hdf5.Group}) {
        for (ConfItem_cls* item : group->items) {
            if (item->TypeCode() == CONFITEM_STR) items.push_back(static_cast<ConfItemSTR_cls*>(item));
        }
    }
    return items;
}

// A grammar saved with text values that hold grammar keys (a script comment naming one, a
// data path or a tag holding one), line feeds and backslashes loads back with every value
// as it was, in the loader and in the exporter: a key inside a value is text, it neither
// sets a grammar nor refuses the file.
TEST(GrammarFile, TextValuesHoldingKeysLoadBackUnchanged) {
    tv3test::TempDir dir;
    const std::string path = dir.File("keys.grm");
    std::mt19937 random(95);
    std::uniform_int_distribution<std::size_t> pieceOf(0, std::size(kValuePieces) - 1);
    std::uniform_int_distribution<int> lengthOf(1, 6);
    for (int round = 0; round < 100; ++round) {
        Loader saved;
        saved.loader.DataType.value = DATA_FORMAT_SIMPLE_ASCII;
        saved.loader.SetHeadCodes({GRAMMAR_HEAD_DUMMY, GRAMMAR_HEAD_TIME});
        saved.loader.SetBodyCodes({GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_LONG_ID, GRAMMAR_ITEM_TYPE});
        saved.loader.HeadPrecision.value = GRAMMAR_PRECISION_DOUBLE;
        saved.loader.BodyPrecision.value = GRAMMAR_PRECISION_HALF;
        saved.loader.Direction.value = GRAMMAR_DIRECTION_VERTICAL;
        for (ConfItemSTR_cls* item : TextItems(saved)) {
            const bool isPath = dynamic_cast<ConfItemPATH_cls*>(item) != nullptr;
            std::string value;
            // The first round is the plain case: a script comment that names a key.
            if (round == 0) value = isPath ? "/data/DataLoadGrammerHead=0 1/a.dat" : "-- DataLoadGrammerHead=0 1";
            for (int n = round == 0 ? 0 : lengthOf(random); n > 0; --n) {
                const std::string piece = kValuePieces[pieceOf(random)];
                if (!isPath || FitsAPath(piece)) value += piece;
            }
            item->valueText = value;
        }
        SCOPED_TRACE(saved.Text());
        ASSERT_TRUE(saved.loader.WriteGrammarFile(path));

        Loader loaded;
        std::string error;
        ASSERT_TRUE(loaded.loader.ReadGrammarFile(path, &error)) << error;
        EXPECT_EQ(loaded.Text(), saved.Text());
        const std::vector<ConfItemSTR_cls*> wrote = TextItems(saved);
        const std::vector<ConfItemSTR_cls*> read = TextItems(loaded);
        ASSERT_EQ(read.size(), wrote.size());
        for (std::size_t k = 0; k < read.size(); ++k) EXPECT_EQ(read[k]->valueText, wrote[k]->valueText) << read[k]->key;

        DataExporter_cls exporter(nullptr);
        ASSERT_TRUE(exporter.ReadGrammarFile(path, &error)) << error;
        EXPECT_EQ(exporter.DataType.value, DATA_FORMAT_SIMPLE_ASCII);
        EXPECT_EQ(exporter.HeadCodeList(), saved.loader.HeadCodeList());
        EXPECT_EQ(exporter.BodyCodeList(), saved.loader.BodyCodeList());
        EXPECT_EQ(exporter.HeadPrecision.value, GRAMMAR_PRECISION_DOUBLE);
        EXPECT_EQ(exporter.BodyPrecision.value, GRAMMAR_PRECISION_HALF);
        EXPECT_EQ(exporter.Direction.value, GRAMMAR_DIRECTION_VERTICAL);
        if (HasFailure()) break;
    }
}

}  // namespace
