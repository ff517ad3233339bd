// The status bar's texts: the drawing phase with passes, eye and blur sample, the readers'
// progress and the current snapshot's file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StatusBarText.h"

namespace {

TEST(StatusBarText, PhaseTextTable) {
    struct Case {
        int phase, percent, passIndex, passCount, eyeCount, eye;
        BlurSampleProgress blur;
        const char* expected;
    };
    const Case cases[] = {
        {0, 40, 0, 2, 2, 0, {true, 2, 4}, "Drawing 40%(1/2)L(3/4)"},
        {0, 100, 0, 1, 1, 0, {}, "Drawing 100%"},
        {1, 5, 1, 3, 1, 0, {}, "Shadow 5%(2/3)"},
        {2, 70, 0, 1, 2, 1, {}, "Drawing LH70%R"},
        {0, 0, 0, 1, 1, 0, {true, 0, 1}, "Drawing 0%(1/1)"},
        {0, -1, 0, 2, 2, 0, {true, 2, 4}, ""},  // no percentage: the phase word goes too
        {7, 50, 0, 1, 1, 0, {}, "50%"},         // unknown phase: no word
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusbar::PhaseText(c.phase, c.percent, c.passIndex, c.passCount, c.eyeCount,
                                       c.eye, c.blur),
                  c.expected);
    }
}

TEST(StatusBarText, LoadingText) {
    const std::vector<ReaderSlotProgress> slots = {{100, 1}, {40, 12}, {100, 3}, {0, 7}};
    EXPECT_EQ(statusbar::LoadingText(false, slots), "12-Load40% 7-Load0% ");
    EXPECT_EQ(statusbar::LoadingText(true, slots), "Reading XYZ");
    EXPECT_EQ(statusbar::LoadingText(false, {{100, 1}, {100, 2}}), "");
}

TEST(StatusBarText, FileTextTable) {
    const std::string sixty = "/data/run/" + std::string(46, 'a') + "0001";  // 60 characters
    ASSERT_EQ(sixty.size(), 60u);
    const std::string fifty(50, 'b');
    // Fifty characters of which the first is two bytes long: nothing is cut.
    const std::string wide = "\xc3\xa9" + std::string(49, 'c');
    struct Case {
        std::string resolved, nominal, expected;
    };
    const Case cases[] = {
        {"", "snap_0001.dat", "snap_0001.dat"},
        {"snap_0001.dat.gz", "snap_0001.dat", "snap_0001.dat.gz"},
        {"EmptyFile.gz", "EmptyFile", "Data made by script"},
        {"", "EmptyFile", "Data made by script"},
        {sixty, "", ".." + sixty.substr(10)},
        {fifty, "", fifty},
        {wide, "", wide},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusbar::FileText(c.resolved, c.nominal, "Data made by script"), c.expected);
    }
}

}  // namespace
