#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "filters/FilterCtrl.h"

namespace {

// Until the filter kinds exist, a list keeps the section it read and writes it back, so a
// project opened and saved again keeps its filters.
TEST(FilterCtrl, KeepsTheSectionItReadAndWritesItBack) {
    const struct {
        const char* name;
        int index;
        std::string firstLine;
        std::string rest;
        bool taken;
        std::string written;
        std::string after;  // what the stream still holds
    } cases[] = {
        {"empty list", 0, "---FilterCtrl0Begin", "---FilterCtrl0End\nNext\n", true,
         "---FilterCtrl0Begin\n---FilterCtrl0End\n", "Next"},
        {"filters kept", 1, "---FilterCtrl1Begin", "-FilterBegin\nA=1\n-FilterEnd\n---FilterCtrl1End\nNext\n",
         true, "---FilterCtrl1Begin\n-FilterBegin\nA=1\n-FilterEnd\n---FilterCtrl1End\n", "Next"},
        {"windows line ends", 2, "---FilterCtrl2Begin\r", "X=1\r\n---FilterCtrl2End\r\nNext\n", true,
         "---FilterCtrl2Begin\nX=1\n---FilterCtrl2End\n", "Next"},
        {"no end line takes the rest", 0, "---FilterCtrl0Begin", "X=1\nY=2\n", true,
         "---FilterCtrl0Begin\nX=1\nY=2\n---FilterCtrl0End\n", ""},
        {"another list's section", 0, "---FilterCtrl1Begin", "---FilterCtrl1End\n", false,
         "---FilterCtrl0Begin\n---FilterCtrl0End\n", "---FilterCtrl1End"},
    };
    for (const auto& c : cases) {
        FilterCtrl list(c.index);
        std::istringstream in(c.rest);
        EXPECT_EQ(list.ReadText(in, c.firstLine, false), c.taken) << c.name;
        std::string text;
        list.WriteText(text);
        EXPECT_EQ(text, c.written) << c.name;
        std::string next;
        std::getline(in, next);
        EXPECT_EQ(next, c.after) << c.name;
    }
}

TEST(FilterCtrl, PastingAppendsToWhatTheListHolds) {
    FilterCtrl list(0);
    std::istringstream first("A\n---FilterCtrl0End\n");
    ASSERT_TRUE(list.ReadText(first, "---FilterCtrl0Begin", false));
    std::istringstream pasted("B\n---FilterCtrl0End\n");
    ASSERT_TRUE(list.ReadText(pasted, "---FilterCtrl0Begin", true));
    EXPECT_EQ(list.keptSectionBody, "A\nB\n");
    std::istringstream replaced("C\n---FilterCtrl0End\n");
    ASSERT_TRUE(list.ReadText(replaced, "---FilterCtrl0Begin", false));
    EXPECT_EQ(list.keptSectionBody, "C\n");
}

}  // namespace
