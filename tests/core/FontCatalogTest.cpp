// The font catalogue: line fields as the list file gives them, the style fallbacks of a
// lookup, and the list made from fontconfig when the file is missing.
#include "core/FontCatalog.h"

#include "core/FileUtil.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FontCatalogTest : public ::testing::Test {
protected:
    void TearDown() override { FontCatalog::Clear(); }
};

TEST_F(FontCatalogTest, LinesGiveFiveFields) {
    struct Case {
        const char* line;
        FontEntry expected;
    };
    const Case cases[] = {
        {"Sans, sans.ttf, sansb.ttf, sansi.ttf, sansbi.ttf",
         {"Sans", "sans.ttf", "sansb.ttf", "sansi.ttf", "sansbi.ttf"}},
        // When the commas run out the last text repeats.
        {"Sans, sans.ttf", {"Sans", "sans.ttf", "sans.ttf", "sans.ttf", "sans.ttf"}},
        {"Plain", {"Plain", "Plain", "Plain", "Plain", "Plain"}},
        {"", {"", "", "", "", ""}},
        {"  Serif  ,  serif.ttf , serifb.ttf ,, ", {"Serif", "serif.ttf", "serifb.ttf", "", ""}},
        // The fifth field is the whole rest.
        {"Odd, a.ttf, b.ttf, c.ttf, d e.ttf, f.ttf", {"Odd", "a.ttf", "b.ttf", "c.ttf", "d e.ttf, f.ttf"}},
        {"\tTab\t,x.ttf,y.ttf,z.ttf,w.ttf\t", {"Tab", "x.ttf", "y.ttf", "z.ttf", "w.ttf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const FontEntry e = FontCatalog::ParseLine(c.line);
        EXPECT_EQ(e.name, c.expected.name);
        EXPECT_EQ(e.regular, c.expected.regular);
        EXPECT_EQ(e.bold, c.expected.bold);
        EXPECT_EQ(e.italic, c.expected.italic);
        EXPECT_EQ(e.boldItalic, c.expected.boldItalic);
    }
}

TEST_F(FontCatalogTest, FileLinesAreEntriesInOrderEmptyOnesIncluded) {
    ASSERT_TRUE(FontCatalog::ReadFile(tv3test::FixturePath("fonts/FontList.txt")));
    const auto& entries = FontCatalog::Entries();
    ASSERT_EQ(entries.size(), 10u);  // the final line end adds no entry
    EXPECT_EQ(entries[0].boldItalic, "sansbi.ttf");  // "\r" of a Windows line end is gone
    EXPECT_EQ(entries[1].name, "Mono");
    EXPECT_EQ(entries[2].name, "");
    EXPECT_EQ(entries[3].name, "Serif");
    EXPECT_EQ(entries[9].regular, "fallback.ttf");
}

TEST_F(FontCatalogTest, LookupFallsBackByStyle) {
    ASSERT_TRUE(FontCatalog::ReadFile(tv3test::FixturePath("fonts/FontList.txt")));
    struct Case {
        const char* name;
        bool bold, italic;
        const char* expected;
    };
    const Case cases[] = {
        {"Sans", false, false, "sans.ttf"},
        {"Sans", true, false, "sansb.ttf"},
        {"Sans", false, true, "sansi.ttf"},
        {"Sans", true, true, "sansbi.ttf"},  // the first of two "Sans" entries
        {"Mono", true, true, "mono.ttf"},
        {"Serif", true, true, "serifb.ttf"},  // no bold-italic: bold
        {"Serif", false, true, "serif.ttf"},  // no italic: regular
        {"Half", true, true, "half.ttf"},     // neither bold-italic nor bold: regular, not italic
        {"Half", true, false, "half.ttf"},
        {"Half", false, true, "half-i.ttf"},
        {"Odd", true, true, "odd bi, extra.ttf"},
        // An entry that gives no file lets a later one of the same name answer.
        {"EmptyRegular", false, false, "fallback.ttf"},
        {"EmptyRegular", true, false, "onlybold.ttf"},
        // Unknown names, other cases and the empty name: the first entry's regular file.
        {"Missing", true, true, "sans.ttf"},
        {"mono", false, false, "sans.ttf"},
        {"", false, false, "sans.ttf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontCatalog::Lookup(c.name, c.bold, c.italic), c.expected)
            << c.name << " bold " << c.bold << " italic " << c.italic;
    }
}

TEST_F(FontCatalogTest, EmptyOrMissingListGivesEmptyText) {
    EXPECT_EQ(FontCatalog::Lookup("Sans", false, false), "");
    FontCatalog::SetText("Sans, sans.ttf");
    ASSERT_EQ(FontCatalog::Entries().size(), 1u);
    EXPECT_FALSE(FontCatalog::ReadFile(tv3test::FixturePath("fonts/NoSuchList.txt")));
    EXPECT_TRUE(FontCatalog::Entries().empty());
    EXPECT_EQ(FontCatalog::Lookup("Sans", true, true), "");
}

TEST_F(FontCatalogTest, ResourceFolderIsNextToTheExecutable) {
    EXPECT_EQ(FontCatalog::DefaultResourceFolder(), std::string(TV3_BIN_DIR) + "/Resource");
}

TEST_F(FontCatalogTest, ListFileInTheResourceFolderIsRead) {
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("FontList.txt"), "Mine, mine.ttf, mineb.ttf, , \n"));
    ASSERT_TRUE(FontCatalog::LoadList(dir.Path()));
    ASSERT_EQ(FontCatalog::Entries().size(), 1u);
    EXPECT_EQ(FontCatalog::Lookup("Mine", true, true), "mineb.ttf");
}

TEST_F(FontCatalogTest, MissingListIsMadeFromFontconfigAndWritten) {
    const auto scanned = FontCatalog::ScanTrueTypeFonts();
    if (scanned.empty()) GTEST_SKIP() << "no TrueType fonts known to fontconfig here";
    for (const FontEntry& e : scanned) {
        EXPECT_FALSE(e.name.empty());
        EXPECT_GE(FileSize(e.regular), 0) << e.regular;
        EXPECT_EQ(e.name.find(','), std::string::npos);
    }

    tv3test::TempDir dir;
    ASSERT_TRUE(FontCatalog::LoadList(dir.Path()));
    EXPECT_EQ(FontCatalog::Entries().size(), scanned.size());
    const std::string written = tv3test::ReadAll(dir.File("FontList.txt"));
    ASSERT_FALSE(written.empty());

    // Read back from the written file, the list is the same.
    FontCatalog::Clear();
    ASSERT_TRUE(FontCatalog::LoadList(dir.Path()));
    ASSERT_EQ(FontCatalog::Entries().size(), scanned.size());
    for (size_t i = 0; i < scanned.size(); ++i) {
        EXPECT_EQ(FontCatalog::Entries()[i].name, scanned[i].name);
        EXPECT_EQ(FontCatalog::Entries()[i].regular, scanned[i].regular);
        EXPECT_EQ(FontCatalog::Entries()[i].boldItalic, scanned[i].boldItalic);
    }
    EXPECT_EQ(FontCatalog::Lookup(scanned[0].name, false, false), scanned[0].regular);
}

TEST_F(FontCatalogTest, UnwritableResourceFolderStillGivesTheList) {
    if (FontCatalog::ScanTrueTypeFonts().empty()) GTEST_SKIP() << "no TrueType fonts here";
    tv3test::TempDir dir;
    EXPECT_TRUE(FontCatalog::LoadList(dir.Path() + "/no/such/folder"));
    EXPECT_FALSE(FontCatalog::Entries().empty());
}

}  // namespace
