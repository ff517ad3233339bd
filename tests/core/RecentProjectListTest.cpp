/*
 * Checks how the list of recent projects changes as paths are added, and how it is read from and
 * written to a text file with one path on a line. The list has ten fixed places, newest first, and
 * an unused place is an empty string. Read fills places by line number while Write leaves the
 * empty ones out, so gaps close up after a write and a new read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/RecentProjectList.h"
#include "tests/support/TestSupport.h"

using tv3test::ReadAll;
using tv3test::TempDir;
using tv3test::WriteAll;

namespace {

// Copies the places out so that one expectation compares the whole list, empty places included.
std::vector<std::string> Places(const RecentProjectList& list) {
    return std::vector<std::string>(list.places.begin(), list.places.end());
}

TEST(RecentProjectList, SamePathTwiceKeepsOneEntryAtTheFront) {
    RecentProjectList list;
    list.Add("/p/a.kvp");
    list.Add("/p/b.kvp");
    list.Add("/p/c.kvp");
    // The path is found at place 2 and moves to the front: c, b, a becomes a, c, b.
    list.Add("/p/a.kvp");
    EXPECT_EQ(Places(list), (std::vector<std::string>{"/p/a.kvp", "/p/c.kvp", "/p/b.kvp", "", "",
                                                      "", "", "", "", ""}));
    list.Add("/p/a.kvp");
    EXPECT_EQ(list.Place(0), "/p/a.kvp");
    EXPECT_EQ(list.Place(1), "/p/c.kvp");
}

TEST(RecentProjectList, EleventhProjectDropsTheOldest) {
    RecentProjectList list;
    // Numbers 0 to 10 are eleven paths for ten places, so the first one added falls off the end.
    for (int i = 0; i < 11; ++i) list.Add("/p/" + std::to_string(i) + ".kvp");
    EXPECT_EQ(list.Place(0), "/p/10.kvp");
    EXPECT_EQ(list.Place(9), "/p/1.kvp");
    for (const std::string& place : list.places) EXPECT_NE(place, "/p/0.kvp");
    // Comparison is exact: another case is another project.
    list.Add("/p/1.KVP");
    EXPECT_EQ(list.Place(0), "/p/1.KVP");
    // The list was full, so the new entry pushed /p/1.kvp out of the last place.
    EXPECT_EQ(list.Place(9), "/p/2.kvp");
}

// A place is read as written when that names a file (a backslash is a legal character of a
// Linux name), and with slashes only when that form does (a list written on Windows).
TEST(RecentProjectList, ReadFillsPlacesInOrderAndWriteDropsEmptyOnes) {
    TempDir dir;
    const std::string path = dir.File("Tessevar3Recent.txt");
    const std::string linuxName = dir.File("a\\b.kvp");
    ASSERT_TRUE(WriteAll(linuxName, "x"));
    std::filesystem::create_directory(dir.File("a"));
    ASSERT_TRUE(WriteAll(dir.File("a/b.kvp"), "x"));  // its slashed form is there too
    std::filesystem::create_directory(dir.File("w"));
    ASSERT_TRUE(WriteAll(dir.File("w/x.kvp"), "x"));
    std::string windowsName = dir.File("w/x.kvp");
    std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
    ASSERT_TRUE(WriteAll(path, "/p/a.kvp  \r\n" + linuxName + "\r\n\r\n" + windowsName + "\r\nC:\\work\\d.kvp.gz\r\n"));
    RecentProjectList list;
    // Lies behind the five lines of the file, which set places 0 to 4, so it must survive the
    // read.
    list.places[6] = "/kept.kvp";
    ASSERT_TRUE(list.Read(path));
    // The blanks after the first path are gone, the empty third line gives an empty place 2, and
    // the last path, which names no file here in either form, stays as written.
    EXPECT_EQ(Places(list), (std::vector<std::string>{"/p/a.kvp", linuxName, "", dir.File("w/x.kvp"),
                                                      "C:\\work\\d.kvp.gz", "", "/kept.kvp", "", "", ""}));
    ASSERT_TRUE(list.Write(path));
    EXPECT_EQ(ReadAll(path), "/p/a.kvp\n" + linuxName + "\n" + dir.File("w/x.kvp") + "\nC:\\work\\d.kvp.gz\n/kept.kvp\n");
}

TEST(RecentProjectList, LinesAfterTheTenthAreIgnored) {
    TempDir dir;
    const std::string path = dir.File("Tessevar3Recent.txt");
    std::string text;
    for (int i = 0; i < 12; ++i) text += "/p/" + std::to_string(i) + ".kvp\n";
    ASSERT_TRUE(WriteAll(path, text));
    RecentProjectList list;
    ASSERT_TRUE(list.Read(path));
    EXPECT_EQ(list.Place(0), "/p/0.kvp");
    EXPECT_EQ(list.Place(9), "/p/9.kvp");
    // An index outside 0 to 9 gives an empty text.
    EXPECT_EQ(list.Place(10), "");
    EXPECT_EQ(list.Place(-1), "");
}

TEST(RecentProjectList, MissingFileLeavesThePlaces) {
    TempDir dir;
    RecentProjectList list;
    list.Add("/p/a.kvp");
    EXPECT_FALSE(list.Read(dir.File("missing.txt")));
    EXPECT_FALSE(list.Read(dir.Path()));  // a folder
    EXPECT_EQ(list.Place(0), "/p/a.kvp");
}

TEST(RecentProjectList, WriteIntoMissingFolderFailsWithAReason) {
    TempDir dir;
    RecentProjectList list;
    list.Add("/p/a.kvp");
    std::string error;
    EXPECT_FALSE(list.Write(dir.File("no-such-folder/Tessevar3Recent.txt"), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
