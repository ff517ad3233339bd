// The script editor's rules without a window: opening height, search, colouring ranges and
// the bracket walk, and restyling only what an edit changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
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

// The editor as a model: an edit made at a known place moves the kept characters' styles
// with them and gives the written ones a style of its own (9); restyling the span must
// then leave exactly what a whole pass gives.
TEST(ScriptEditorRulesTest, RestylingTheSpanOfAnEditEqualsAWholePass) {
    const struct {
        int mode;
        const wchar_t* before;
        long at;
        long removed;
        const wchar_t* written;
    } cases[] = {
        {1, L"a = 1\nb = 2\nc = 3", 6, 0, L"-- "},          // a comment begins
        {1, L"a = 1 -- x\nb = 2", 6, 1, L""},              // and ends
        {1, L"x -- c\ny -- d", 3, 0, L"-"},                 // "-" typed before "-"
        {1, L"x --- c\ny", 2, 1, L""},                      // one of three "-" goes
        {1, L"a\n\n\nb -- c", 2, 0, L"\n"},                 // a line break among line breaks
        {1, L"a -- b\nc", 4, 0, L"\n"},                     // a comment split in two lines
        {1, L"a -- b\nc", 6, 1, L""},                       // its line joined with the next
        {1, L"p = 1\nq = 2\n", 0, 0, L"#"},                 // a hash line
        {1, L"ab\nab\nab", 2, 3, L""},                      // a repeated stretch goes
        {1, L"ab\nab\nab", 5, 0, L"\nab"},                  // and comes
        {1, L"", 0, 0, L"-- new"},
        {1, L"-- all", 0, 6, L""},
        {2, L"a;\nb;\nc;", 0, 0, L"/* "},                   // everything after turns grey
        {2, L"/* a;\nb; */\nc;", 9, 2, L""},                // the end of a block goes
        {2, L"x;\nuniform vec3 a;\ny;", 3, 1, L"U"},        // a declaration is undone
        {2, L"x;\ny;", 2, 0, L"\nvarying float v;"},
        {3, L"a // b\nc", 2, 1, L""},
        {3, L"a / b\nc", 2, 0, L"/"},
    };
    for (const auto& c : cases) {
        const std::wstring before = c.before;
        const std::wstring after = before.substr(0, static_cast<size_t>(c.at)) + c.written +
                                   before.substr(static_cast<size_t>(c.at + c.removed));
        const std::vector<std::uint8_t> oldStyles = CharacterStyles(ColourRangesForMode(c.mode, before), before);
        const std::vector<std::uint8_t> newStyles = CharacterStyles(ColourRangesForMode(c.mode, after), after);
        std::vector<std::uint8_t> shown(oldStyles.begin(), oldStyles.begin() + c.at);
        shown.insert(shown.end(), std::wcslen(c.written), 9);
        shown.insert(shown.end(), oldStyles.begin() + c.at + c.removed, oldStyles.end());
        ASSERT_EQ(shown.size(), after.size());

        const TextSpan span = RestyleSpan(before, oldStyles, after, newStyles);
        for (long i = span.begin; i < span.end; ++i) shown[static_cast<size_t>(i)] = newStyles[static_cast<size_t>(i)];
        EXPECT_EQ(shown, newStyles) << "mode " << c.mode << ": " << std::string(before.begin(), before.end()) << " at "
                                    << c.at;
        // Whole lines only.
        EXPECT_TRUE(span.begin == 0 || after[static_cast<size_t>(span.begin - 1)] == L'\n') << c.at;
        EXPECT_TRUE(span.end == static_cast<long>(after.size()) || after[static_cast<size_t>(span.end - 1)] == L'\n') << c.at;
    }
}

TEST(ScriptEditorRulesTest, AnEditRestylesItsOwnLineOnly) {
    std::wstring before;
    for (int i = 0; i < 100; ++i) before += L"a = " + std::to_wstring(i) + L" -- note\n";
    const std::wstring after = before.substr(0, 50) + L"x" + before.substr(50);
    const TextSpan span = RestyleSpan(before, CharacterStyles(LuaColourRanges(before), before), after,
                                      CharacterStyles(LuaColourRanges(after), after));
    const long lineStart = static_cast<long>(after.rfind(L'\n', 49) + 1);
    EXPECT_EQ(span.begin, lineStart);
    EXPECT_EQ(span.end, static_cast<long>(after.find(L'\n', 50) + 1));
    // No change at all: nothing.
    const TextSpan none = RestyleSpan(before, CharacterStyles(LuaColourRanges(before), before), before,
                                      CharacterStyles(LuaColourRanges(before), before));
    EXPECT_EQ(none.begin, none.end);
}

}  // namespace
