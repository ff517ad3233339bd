// The count of problems since the Log was last shown, which the status line reads, and
// what a reported problem posts.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "core/ProblemCount.h"
#include "tests/support/PostRecorder.h"

namespace {

// Posts problems from several threads at once and checks that each is counted, logged and kept as
// the last text until the Log is shown, then checks the wording of the note made from a count and
// a text. The count belongs to the whole process, so the first test clears it with LogShown before
// it posts; the table test passes its own count and text in and needs no clearing.
TEST(ProblemCountTest, AProblemIsLoggedCountedAndShownUntilTheLogIsShown) {
    tv3test::PostRecorder posts;
    problemcount::LogShown();
    commandpost::PostLog("an ordinary line");  // not a problem
    EXPECT_EQ(problemcount::Count(), 0u);
    std::vector<std::thread> reporters;
    for (int t = 0; t < 4; ++t) {
        reporters.emplace_back([] {
            for (int i = 0; i < 25; ++i) commandpost::PostProblem("Snapshot file a.dat ends early");
        });
    }
    // Joined before the count is read: 4 threads of 25 posts must give exactly 100, and a lost
    // update would give less.
    for (std::thread& reporter : reporters) reporter.join();
    EXPECT_EQ(problemcount::Count(), 100u);
    EXPECT_EQ(problemcount::LastText(), "Snapshot file a.dat ends early");
    // The 100 problems and the one ordinary line before them.
    EXPECT_EQ(posts.LogLines().size(), 101u);
    EXPECT_TRUE(posts.Saw(ID_UPDATE_STATUS));  // the status line follows at once
    problemcount::LogShown();
    EXPECT_EQ(problemcount::Count(), 0u);
    EXPECT_EQ(problemcount::LastText(), "");
}

TEST(ProblemCountTest, StatusNoteTable) {
    struct Case {
        std::uint64_t count;
        const char* last;
        const char* note;
    };
    // A count of 0 gives no note even when there is a text, and a longer text is cut at its first
    // line end.
    const Case cases[] = {
        {0, "anything", ""},
        {1, "Stick: b.txt names particle 9", "1 problem in the Log: Stick: b.txt names particle 9"},
        {3, "first line\nsecond line", "3 problems in the Log: first line"},
        {2, "a line ended by Windows\r\n", "2 problems in the Log: a line ended by Windows"},
        {5, "", "5 problems in the Log"},
    };
    for (const Case& c : cases) EXPECT_EQ(problemcount::StatusNote(c.count, c.last), c.note) << c.count;
}

}  // namespace
