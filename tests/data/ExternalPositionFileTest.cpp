/*
 * Checks the holder of positions read from a separate file: parsing of binary, text and gzip
 * input, the loader's scale, translate and jitter, and copying into a snapshot's buffer. Tests put
 * a path in the holder's setting, call Load, and compare the triples copied out. Load reads only
 * when the configured path differs from the loaded one, so a test that wants the same file read
 * again calls Clear first. The posts sent on the way are recorded to check the reading status and
 * the log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "data/DataLoader.h"
#include "data/ExternalPositionFile.h"
#include "data/GrammerBase.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// The posts, and whether the reading flag was up at each status refresh.
class PostRecorder : public tv3test::PostRecorder {
public:
    PostRecorder()
        : tv3test::PostRecorder([this](const commandpost::PostedCommand& command) {
              // The flag is sampled inside the callback, so the list keeps its value at the moment
              // of each post, not the value left when the test looks.
              if (command.id != ID_UPDATE_STATUS) return;
              std::lock_guard<std::mutex> lock(mutex_);
              statusReadingFlags_.push_back(ReadingExternalPositions.load());
          }) {}
    std::vector<int> StatusReadingFlags() {
        std::lock_guard<std::mutex> lock(mutex_);
        return statusReadingFlags_;
    }

private:
    std::mutex mutex_;
    std::vector<int> statusReadingFlags_;
};

class ExternalPositionFileTest : public ::testing::Test {
protected:
    // Loads a file by the format with the loader's current settings.
    bool LoadFile(const std::string& path, std::int32_t format) {
        // Load takes no path; it reads the one configured here.
        holder.ConstantPosFile.valueText = path;
        return holder.Load(format, loader);
    }
    std::vector<float> Positions() {
        // Count is -1 when nothing is loaded. Without the clamp, that would turn into a huge size.
        std::vector<float> copy(static_cast<std::size_t>(std::max<std::int64_t>(holder.Count(), 0)) * 3);
        if (!copy.empty()) holder.CopyPositionsTo(copy.data(), holder.Count());
        return copy;
    }

    ExternalPositionFile_cls holder;
    DataLoader_cls loader;
    tv3test::TempDir dir;
};

const std::vector<float> kNine{1, 2, 3, 4.5f, -5, 60, 7, 8, 9};

// At 12 bytes a triple, 36 bytes give three; 40 bytes also give three, and the 4 left over are
// dropped.
TEST_F(ExternalPositionFileTest, BinaryTriplesCountByWholeTwelveBytes) {
    struct Case {
        const char* fixture;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"loader/positions36.bin", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"loader/positions40.bin", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        holder.Clear();
        EXPECT_TRUE(LoadFile(tv3test::FixturePath(c.fixture), DATA_FORMAT_SIMPLE_BINARY)) << c.fixture;
        EXPECT_EQ(holder.Count(), 3) << c.fixture;
        EXPECT_EQ(Positions(), c.expected) << c.fixture;
    }
}

TEST_F(ExternalPositionFileTest, TextPlainAndGzipGiveOneTriplePerLine) {
    for (const char* fixture : {"loader/positions.txt", "loader/positions.txt.gz"}) {
        // Both fixtures hold the same numbers, so the positions of the first must be gone before
        // the second can prove anything.
        holder.Clear();
        EXPECT_TRUE(LoadFile(tv3test::FixturePath(fixture), DATA_FORMAT_SIMPLE_ASCII)) << fixture;
        EXPECT_EQ(holder.Count(), 3) << fixture;
        EXPECT_EQ(Positions(), kNine) << fixture;
        EXPECT_EQ(holder.LoadedPath(), tv3test::FixturePath(fixture));
    }
}

TEST_F(ExternalPositionFileTest, TextLinesThatDoNotScanKeepZeroAndLongLinesStayOneTriple) {
    const std::string path = dir.File("odd.txt");
    // The line is 418 characters long. A reader that cut it at a shorter buffer would take "40 50
    // 60" for a triple of its own.
    const std::string longLine = "10 20 30" + std::string(400, ' ') + "40 50 60\r\n";
    ASSERT_TRUE(tv3test::WriteAll(path, "1 2 x\r\nnot numbers\n" + longLine + "\n4 5 6"));
    EXPECT_TRUE(LoadFile(path, DATA_FORMAT_SIMPLE_ASCII));
    EXPECT_EQ(holder.Count(), 5);
    // A line keeps the numbers scanned before the first failure, so "1 2 x" gives 1, 2, 0. The
    // empty line after the long one counts as a zero triple, and the last line counts without a
    // newline.
    EXPECT_EQ(Positions(), (std::vector<float>{1, 2, 0, 0, 0, 0, 10, 20, 30, 0, 0, 0, 4, 5, 6}));
}

TEST_F(ExternalPositionFileTest, SamePathIsReadOnceAndAdjustedOnce) {
    loader.Group.ReadLine("LoaderTranslate=1 0 0");
    const std::string path = tv3test::FixturePath("loader/positions.txt");
    EXPECT_TRUE(LoadFile(path, DATA_FORMAT_SIMPLE_ASCII));
    // The path equals the loaded one, so nothing is read and the result is false. A second
    // adjustment would have made the first x 3 instead of 2.
    EXPECT_FALSE(LoadFile(path, DATA_FORMAT_SIMPLE_ASCII));
    EXPECT_EQ(Positions(), (std::vector<float>{2, 2, 3, 5.5f, -5, 60, 8, 8, 9}));

    // Another configured path is read at the next load.
    EXPECT_TRUE(LoadFile(tv3test::FixturePath("loader/positions36.bin"), DATA_FORMAT_SIMPLE_BINARY));
    // The translation still applies to the new file: x goes from 1, 4, 7 to 2, 5, 8.
    EXPECT_EQ(Positions(), (std::vector<float>{2, 2, 3, 5, 5, 6, 8, 8, 9}));
}

TEST_F(ExternalPositionFileTest, ScaleAndJitterApplyLikeSnapshotPositions) {
    // The first three values scale x, y and z, so x goes from 1, 4, 7 to 2, 8, 14. The fourth
    // leaves the positions alone.
    loader.Group.ReadLine("LoaderScale=2 1 1 5");
    EXPECT_TRUE(LoadFile(tv3test::FixturePath("loader/positions36.bin"), DATA_FORMAT_SIMPLE_BINARY));
    EXPECT_EQ(Positions(), (std::vector<float>{2, 2, 3, 8, 5, 6, 14, 8, 9}));

    holder.Clear();
    loader.Group.ReadLine("LoaderScale=1 1 1 1");
    loader.Group.ReadLine("LoaderJitter=1");
    EXPECT_TRUE(LoadFile(tv3test::FixturePath("loader/positions36.bin"), DATA_FORMAT_SIMPLE_BINARY));
    const std::vector<float> jittered = Positions();
    for (std::size_t i = 0; i < jittered.size(); ++i) {
        // The file holds 1 to 9 in order, so i + 1 is the unjittered value, and a jitter of 1 may
        // move it by half at most.
        EXPECT_NEAR(jittered[i], static_cast<float>(i + 1), 0.5f) << i;
    }
    holder.Clear();
    EXPECT_TRUE(LoadFile(tv3test::FixturePath("loader/positions36.bin"), DATA_FORMAT_SIMPLE_BINARY));
    // Jitter has to be repeatable: reading the file again gives exactly the same offsets.
    EXPECT_EQ(Positions(), jittered);
}

TEST_F(ExternalPositionFileTest, ClearKeepsTheConfiguredPathSoTheNextBuildReadsAgain) {
    const std::string path = tv3test::FixturePath("loader/positions36.bin");
    EXPECT_TRUE(LoadFile(path, DATA_FORMAT_SIMPLE_BINARY));
    holder.Clear();
    // -1 means nothing is loaded, as distinct from 0, an allocation without triples.
    EXPECT_EQ(holder.Count(), -1);
    EXPECT_EQ(holder.LoadedPath(), "");
    EXPECT_EQ(holder.ConstantPosFile.valueText, path);
    EXPECT_TRUE(holder.Load(DATA_FORMAT_SIMPLE_BINARY, loader));
    EXPECT_EQ(holder.Count(), 3);
}

TEST_F(ExternalPositionFileTest, StatusShowsReadingDuringAReadOnlyAndMissingFilesChangeNothing) {
    {
        PostRecorder posts;
        EXPECT_TRUE(LoadFile(tv3test::FixturePath("loader/positions.txt.gz"), DATA_FORMAT_SIMPLE_ASCII));
        // One refresh is posted with the flag up and one after it drops; a refresh sent before the
        // drop would leave the status showing a read that has ended.
        EXPECT_EQ(posts.StatusReadingFlags(), (std::vector<int>{1, 0}));
    }
    EXPECT_EQ(ReadingExternalPositions.load(), 0);

    PostRecorder posts;
    // An unset name, a missing file and a directory are all refused before any status post, and
    // the three triples loaded above stay.
    for (const std::string& path : {std::string("None"), dir.File("missing.bin"), dir.Path()}) {
        EXPECT_FALSE(LoadFile(path, DATA_FORMAT_SIMPLE_BINARY)) << path;
        EXPECT_EQ(holder.Count(), 3) << path;
    }
    EXPECT_TRUE(posts.StatusReadingFlags().empty());
    EXPECT_EQ(ReadingExternalPositions.load(), 0);
}

// A name holding a backslash (a legal character of a Linux name) opens as written, even where
// its slashed form names another file; a path written on Windows opens by its slashed form.
TEST_F(ExternalPositionFileTest, PathsOpenAsWrittenOrSlashedWhicheverIsThere) {
    const std::string three = tv3test::ReadAll(tv3test::FixturePath("loader/positions36.bin"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("positions.bin"), three));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("run\\positions.bin"), three));
    std::filesystem::create_directory(dir.File("run"));
    // The decoy holds 24 bytes, two triples, so a count of 3 below proves that the backslash name
    // itself was opened.
    ASSERT_TRUE(tv3test::WriteAll(dir.File("run/positions.bin"), three.substr(0, 24)));
    std::string windows = dir.File("positions.bin");
    // The directory's slashes are turned as well, so on Linux no file has this name as written and
    // only the slashed form can open.
    std::replace(windows.begin(), windows.end(), '/', '\\');
    for (const std::string& path : {dir.File("run\\positions.bin"), windows}) {
        EXPECT_TRUE(LoadFile(path, DATA_FORMAT_SIMPLE_BINARY)) << path;
        EXPECT_EQ(holder.Count(), 3) << path;
    }
}

TEST_F(ExternalPositionFileTest, CopyToASnapshotOfAnotherCountZeroFillsAndLogsOnce) {
    EXPECT_TRUE(LoadFile(tv3test::FixturePath("loader/positions36.bin"), DATA_FORMAT_SIMPLE_BINARY));
    PostRecorder posts;

    // The buffers start at -1 so that a float left unwritten differs from one filled with zero.
    std::vector<float> exact(9, -1.0f);
    EXPECT_EQ(holder.CopyPositionsTo(exact.data(), 3), 3);
    EXPECT_EQ(exact, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(posts.LogLines().empty());

    for (int frame = 0; frame < 3; ++frame) {
        std::vector<float> more(15, -1.0f);
        // The result is the number of triples copied, the smaller of those held and those asked
        // for; the two beyond the held three are zeroed.
        EXPECT_EQ(holder.CopyPositionsTo(more.data(), 5), 3);
        EXPECT_EQ(more, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0}));
    }
    std::vector<float> fewer(6, -1.0f);
    EXPECT_EQ(holder.CopyPositionsTo(fewer.data(), 2), 2);
    EXPECT_EQ(fewer, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // The three frames asking for 5 share one line and the request for 2 adds another: a repeated
    // mismatch is logged once, not every frame.
    EXPECT_EQ(posts.LogLines().size(), 2u);

    // Nothing loaded: the frame gets zeros rather than stale positions.
    holder.Clear();
    std::vector<float> none(3, -1.0f);
    EXPECT_EQ(holder.CopyPositionsTo(none.data(), 1), 0);
    EXPECT_EQ(none, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(posts.LogLines().size(), 3u);
}

TEST_F(ExternalPositionFileTest, AllocateHoldsZeroedTriples) {
    EXPECT_TRUE(holder.Allocate(2));
    EXPECT_EQ(holder.Count(), 2);
    EXPECT_EQ(Positions(), std::vector<float>(6, 0.0f));
    // Allocating zero succeeds and drops the two earlier triples; the count becomes 0, not the -1
    // of a cleared holder.
    EXPECT_TRUE(holder.Allocate(0));
    EXPECT_EQ(holder.Count(), 0);
    EXPECT_TRUE(holder.positions.empty());
}

}  // namespace
