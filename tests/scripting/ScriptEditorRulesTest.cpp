// The script editor's rules without a window: opening height, search, colouring ranges and
// the bracket walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/ScriptEditorRules.h"

namespace {

TEST(ScriptEditorRulesTest, HeightGrowsWithTheLineBreaks) {
    const struct {
        int lineBreaks;
        int height;
    } cases[] = {{0, 420}, {6, 420}, {7, 480}, {12, 480}, {13, 540}, {18, 540},
                 {19, 600}, {24, 600}, {25, 660}, {400, 660}};
    for (const auto& c : cases) EXPECT_EQ(ScriptEditorHeight(c.lineBreaks), c.height) << c.lineBreaks;
    EXPECT_EQ(CountLineBreaks(L"a\nb\n\nc"), 3);
}

TEST(ScriptEditorRulesTest, FindNextStartsPastTheCaretAndWrapsToTheStart) {
    const struct {
        const wchar_t* text;
        const wchar_t* needle;
        long caret;
        long found;
    } cases[] = {
        {L"xab ab", L"ab", 0, 1},   // one past the caret
        {L"ab ab", L"ab", 0, 3},    // at the caret: skipped, the next one found
        {L"x ab", L"ab", 2, 2},     // at the caret and nowhere else: found after wrapping
        {L"ab cd", L"ab", 3, 0},    // wrapping finds a match at position 0
        {L"ab cd", L"zz", 1, -1},   // none
        {L"ab", L"", 0, -1},        // empty needle
        {L"ab", L"ab", 2, 0},       // caret at the end
        {L"Ab ab", L"ab", 3, 3},    // case-sensitive
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindNextInText(c.text, c.needle, c.caret), c.found) << c.caret;
    }
}

using Ranges = std::vector<StyledRange>;
constexpr ScriptStyle kComment = ScriptStyle::Comment;
constexpr ScriptStyle kHash = ScriptStyle::Hash;
constexpr ScriptStyle kDecl = ScriptStyle::Declaration;

TEST(ScriptEditorRulesTest, ColouringRulesByMode) {
    const struct {
        int mode;
        const wchar_t* text;
        Ranges ranges;
    } cases[] = {
        // Lua: each marker to the end of its line, the first on a line wins.
        {1, L"a = 1 -- one\nb = 2", {{6, 12, kComment}}},
        {1, L"#x -- y\n--z", {{0, 7, kHash}, {8, 11, kComment}}},
        {1, L"s = \"--\"\n", {{5, 8, kComment}}},  // no string literals
        {1, L"return 1", {}},
        // "//" text (mode 3): only "//"; "--" and "#" stay plain.
        {3, L"a // b\n-- c # d\n//", {{2, 6, kComment}, {16, 18, kComment}}},
        // GLSL: line comments include their line break, block comments run to "*/".
        {2, L"a // b\nc", {{2, 7, kComment}}},
        {2, L"x /* y\nz */ w", {{2, 11, kComment}}},
        {2, L"x /* open", {{2, 9, kComment}}},
        {2, L"// a /* b\nc", {{0, 10, kComment}}},
        {2, L"#version 120\nvoid", {{0, 13, kHash}}},
        {2, L"uniform a;\nuniform b;", {{10, 19, kDecl}}},
        {2, L"x;\nvarying vec3 n;", {{2, 11, kDecl}}},
        {2, L"/*/ a */b", {{0, 8, kComment}}},
        {0, L"-- // #", {}},
    };
    for (const auto& c : cases) {
        const std::wstring text = c.text;
        EXPECT_EQ(ColourRangesForMode(c.mode, text), c.ranges)
            << "mode " << c.mode << ": " << std::string(text.begin(), text.end());
    }
}

TEST(ScriptEditorRulesTest, BracketWalkFindsTheMatchingOpener) {
    const struct {
        const wchar_t* text;
        long caret;
        long opener;
    } cases[] = {
        {L"(a[b])", 6, 0},   // a bracketed pair inside
        {L"(])", 3, -1},     // "]" on top of the stack when "(" comes
        {L"}", 1, -1},       // at the very start
        {L"f(x) + g(y)", 11, 8},
        {L"{[()]}", 6, 0},
        {L"a)", 2, -1},
        {L"(ab", 3, -1},     // no closing bracket before the caret
        {L"(a)", 0, -1},
        {L"x[(])", 5, -1},
    };
    for (const auto& c : cases) {
        const std::wstring text = c.text;
        EXPECT_EQ(MatchingOpenBracket(text, c.caret), c.opener) << std::string(text.begin(), text.end());
    }
}

}  // namespace
