/*
 * Checks with one table of scripts and names when ScriptUsesName counts a name as used: a letter
 * or underscore before it, or a letter after it, hides it, while a digit on either side or an
 * underscore after it does not.
 */
#include <gtest/gtest.h>

#include "core/LuaOptimize.h"

namespace {

TEST(ScriptUsesName, WholeWordsOnly) {
    struct Case {
        const char* text;
        const char* name;
        bool uses;
    } cases[] = {
        {"return time*2", "time", true},   {"return (time)", "time", true},  {"return time_2", "time", true},
        {"return 2time", "time", true},    {"time", "time", true},           {"return mytime", "time", false},
        {"return timeX", "time", false},   {"return _time", "time", false},  {"return Time", "time", false},
        {"return mytime + time", "time", true},  // a later occurrence counts
        {"return nt", "nt", true},         {"return count", "nt", false},    {"return frame1", "frame", true},
        {"", "time", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ScriptUsesName(c.text, c.name), c.uses) << c.text << " / " << c.name;
}

}  // namespace
