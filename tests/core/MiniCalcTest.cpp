/*
 * Runs short Lua expressions through MiniCalc::DoString and checks the float that comes back and
 * the log lines left behind. The fixture's recorder catches posted lines, and taking them also
 * empties the record, so a test can tell which evaluation logged what. Further tests cover the
 * operator check IsExpression, evaluations that must not see each other's globals, and four
 * threads that calculate at the same time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "core/MiniCalc.h"
#include "tests/support/PostRecorder.h"

namespace {

// Records the log lines posted while the test runs.
class MiniCalcTest : public ::testing::Test {
protected:
    std::vector<std::string> TakeLines() { return log_.TakeLogLines(); }

private:
    tv3test::PostRecorder log_;
};

// The size test has to come first: with a tail longer than the text the unsigned subtraction would
// wrap and compare would throw.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(MiniCalcIsExpression, LooksOnlyForTheFourOperators) {
    // The check goes by characters and not by syntax: "1e-3" counts through the minus of its
    // exponent and the unfinished "1+" counts too, while "2^3" holds none of + - * / and does not.
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"2*3", true},        {"10/4", true},  {"-7", true},      {"1e-3", true},
        {"1+", true},         {"a/b", true},   {"math.pi", false}, {"(2)", false},
        {"math.sqrt(2)", false}, {"12.5", false}, {"", false},    {"2^3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MiniCalc::IsExpression(c.text), c.expected) << c.text;
}

TEST_F(MiniCalcTest, EvaluatesAsAFloat) {
    // In the row with 'x' Lua subtracts before it concatenates, so the result is the string "x0",
    // which is no number.
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"2*6", 12.0f},
        {"2*0.25", 0.5f},
        {"1e-3", 0.001f},
        {"2*3", 6.0f},
        {"10/4", 2.5f},
        {"-7", -7.0f},
        {"7//2", 3.0f},
        {"math.sqrt(2)*1", static_cast<float>(std::sqrt(2.0))},
        {"  1 + 2  ", 3.0f},
        {"'4' * 2", 8.0f},                 // Lua's own string coercion
        {"2-2 == 0", 0.0f},                // a boolean result reads as 0
        {"'x' .. 1-1", 0.0f},              // a string that is no number reads as 0
        {"#'\xC3\xA9' * 1", 1.0f},         // non-ASCII becomes one "_"
        {"(io == nil and os.execute == nil and require == nil) and 1 or -1", 1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(MiniCalc::DoString(c.text), c.expected) << c.text;
    // Results that merely read as 0 are not failures, so none of the rows above may log.
    EXPECT_TRUE(TakeLines().empty());

    // Lua divides as doubles, so 1/0 is infinity and no error. 1e300 is finite as a double and
    // turns infinite only when narrowed to float.
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(MiniCalc::DoString("1/0"), infinity);
    EXPECT_EQ(MiniCalc::DoString("1e300*1"), infinity);    // beyond the float range
    EXPECT_EQ(MiniCalc::DoString("-1e300*1"), -infinity);
    // NaN is unequal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(MiniCalc::DoString("0/0")));
}

TEST_F(MiniCalcTest, FailuresGiveZeroAndOneLogLineWithTheirContext) {
    const struct {
        const char* text;
        const char* context;
    } cases[] = {
        {"2*", "MiniCalc::DoString::"},      // does not compile
        {"nil*2", "MiniCalc::"},             // fails when evaluated
        {"1 +* 2", "MiniCalc::DoString::"},
        {"undefinedName - 1", "MiniCalc::"},
        {"(function() error('stop') end)()", "MiniCalc::"},
        {"1 end error('at load') function f() return 1", "MiniCalc::DoString::"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MiniCalc::DoString(c.text), 0.0f) << c.text;
        const std::vector<std::string> lines = TakeLines();
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_TRUE(EndsWith(lines[0], c.context)) << lines[0];
        // With a std::string on one side == compares the characters; two plain pointers would
        // compare addresses.
        EXPECT_FALSE(c.context == std::string("MiniCalc::") && EndsWith(lines[0], "DoString::"))
            << lines[0];
        // The Lua message comes first.
        EXPECT_GT(lines[0].size(), std::string(c.context).size()) << lines[0];
        // The calculator recovers at once.
        EXPECT_EQ(MiniCalc::DoString("2*6"), 12.0f);
    }
    // Covers the last "2*6"; a line logged by an earlier one would have raised the next round's
    // count to 2.
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(MiniCalcTest, EvaluationsShareNothing) {
    EXPECT_EQ(MiniCalc::DoString("(function() leaked = 5 return 1 end)() * 1"), 1.0f);
    EXPECT_EQ(MiniCalc::DoString("(function() _G.alsoLeaked = 5 return 1 end)() * 1"), 1.0f);
    EXPECT_EQ(MiniCalc::DoString("(function() script = nil return 1 end)() * 1"), 1.0f);
    // A leak through either assignment would give 5 here, and both together 10.
    EXPECT_EQ(MiniCalc::DoString("(leaked or 0) + (alsoLeaked or 0)"), 0.0f);
    EXPECT_TRUE(TakeLines().empty());
    // The environments' common metatable cannot be reached or replaced.
    EXPECT_EQ(MiniCalc::DoString("(function() getmetatable(_ENV).__index = {} return 1 end)() * 1"), 0.0f);
    EXPECT_EQ(MiniCalc::DoString("(function() setmetatable(_ENV, {}) return 1 end)() * 1"), 0.0f);
    // One line for each of the two refused metatable attempts.
    EXPECT_EQ(TakeLines().size(), 2u);
    EXPECT_EQ(MiniCalc::DoString("math.floor(2.5) * 2"), 4.0f);
}

TEST_F(MiniCalcTest, ThreadsEvaluateIndependently) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 50; ++i) {
                const std::string text = std::to_string(t) + "*100+" + std::to_string(i);
                if (MiniCalc::DoString(text) != static_cast<float>(t * 100 + i)) ++wrong;
            }
        });
    }
    // The joins come before the counter is read.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
