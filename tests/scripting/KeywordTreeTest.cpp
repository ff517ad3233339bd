// Completion without a window: the two keyword trees, the word before the caret, and what
// Ctrl+Space makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/KeywordTree.h"

namespace {

// Checks keyword completion through plain function calls, with no editor around it. A caret
// position gives the start of the word before it, that word is looked up in a language's pair of
// trees, and the result carries a completed text plus two parallel lists for a menu; replacing the
// word in the line is a separate step. The Lua and GLSL trees are shared objects, so the tests
// only read them, and the test that clears a tree builds its own.
std::size_t ChildCount(const KeywordTree& tree) {
    std::size_t count = 0;
    for (const KeywordTree::Entry& entry : tree.Entries()) {
        if (entry.child) count += entry.child->Entries().size();
    }
    return count;
}

std::vector<std::wstring> Names(const KeywordTree& tree) {
    std::vector<std::wstring> names;
    for (const KeywordTree::Entry& entry : tree.Entries()) names.push_back(entry.name);
    return names;
}

TEST(KeywordTreeTest, TreesHoldTheirNamesInOrder) {
    const KeywordTree& lua = LuaCompletionTrees().words;
    EXPECT_EQ(lua.Entries().size(), 35u);
    // ChildCount looks one level down, so 67 is the sum of the children directly under the 35 root
    // entries.
    EXPECT_EQ(ChildCount(lua), 67u);
    const std::vector<std::wstring> luaNames = Names(lua);
    EXPECT_EQ(luaNames.front(), L"C");
    EXPECT_EQ(luaNames[16], L"math");
    EXPECT_EQ(luaNames.back(), L"while");
    EXPECT_TRUE(LuaCompletionTrees().afterQuote.Entries().empty());

    const KeywordTree& glsl = GLSLCompletionTrees().words;
    EXPECT_EQ(glsl.Entries().size(), 55u);
    EXPECT_EQ(ChildCount(glsl), 5u);
    EXPECT_EQ(Names(glsl).front(), L"ambient");
    EXPECT_EQ(Names(glsl).back(), L"while");

    // Built once: the same object on every call.
    EXPECT_EQ(&LuaCompletionTrees(), &LuaCompletionTrees());
}

TEST(KeywordTreeTest, ClearEmptiesTheTreeAndItsChildren) {
    KeywordTree tree;
    BuildLuaKeywordTree(tree);
    tree.Clear();
    EXPECT_TRUE(tree.Entries().empty());
}

TEST(KeywordTreeTest, WordStartStopsAtSeparatorsButNotAtDots) {
    // The caret stands before the character at its offset. In the first row, 11 is just before the
    // bracket; the walk back passes the dot and stops after the space, at 4. A caret past the end
    // acts as the end: 99 in "a b" gives 2, the start of b.
    const struct {
        const wchar_t* text;
        std::size_t caret;
        std::size_t start;
    } cases[] = {
        {L"x = math.fl(y)", 11, 4},  {L"math.fl", 7, 0},    {L"a\tb", 3, 2},      {L"f(a,b", 5, 4},
        {L"{x}", 2, 1},              {L"s=\"ma", 5, 3},      {L"", 0, 0},          {L"a;b", 3, 2},
        {L"abc", 1, 0},              {L"a b", 99, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(FindWordStart(c.text, c.caret), c.start) << std::wstring(c.text).size();
}

// The cases of Ctrl+Space: the completed text (empty: nothing happens), and the menu's
// labels and insert texts when the word stays as typed with several candidates.
TEST(KeywordTreeTest, CompletionCases) {
    const KeywordTreePair& lua = LuaCompletionTrees();
    const KeywordTreePair& glsl = GLSLCompletionTrees();
    // A single match is written out, math.fl to math.floor, and a single match that has children
    // ends in a dot, ma to "math.". Several matches leave the typed word alone, as with the two
    // for string.re. After a dotted prefix, labels show the bare member and insertTexts the whole
    // path: abs against math.abs.
    const struct {
        const KeywordTreePair* trees;
        const wchar_t* line;
        std::size_t caret;
        const wchar_t* text;
        std::size_t labels;
        const wchar_t* firstLabel;
        const wchar_t* firstInsert;
    } cases[] = {
        {&lua, L"math.fl", 7, L"math.floor", 1, L"floor", L"math.floor"},
        {&lua, L"x = math.fl(y)", 11, L"math.floor", 1, L"floor", L"math.floor"},
        {&lua, L"ma", 2, L"math.", 1, L"math.", L"math."},
        {&lua, L"math.", 5, L"math.", 27, L"abs", L"math.abs"},
        {&lua, L"math", 4, L"", 27, L"abs", L"abs"},
        {&lua, L"C.GetData", 9, L"C.GetData", 7, L"GetDataPosition", L"C.GetDataPosition"},
        {&lua, L"C.GetDataP", 10, L"C.GetDataPosition", 1, L"GetDataPosition", L"C.GetDataPosition"},
        {&lua, L"", 0, L"", 35, L"C", L"C"},
        {&lua, L"y = (", 5, L"", 35, L"C", L"C"},
        {&lua, L"s = \"ma", 7, L"", 0, nullptr, nullptr},
        {&lua, L"zzz", 3, L"", 0, nullptr, nullptr},
        {&lua, L"string.re", 9, L"string.re", 2, L"rep", L"string.rep"},
        {&glsl, L"gl_Fog.", 7, L"gl_Fog.", 4, L"color", L"gl_Fog.color"},
        {&glsl, L"spec", 4, L"specular", 1, L"specular", L"specular"},
        {&glsl, L"gl_Fr", 5, L"gl_Fr", 4, L"gl_FragCoord", L"gl_FragCoord"},
    };
    for (const auto& c : cases) {
        const KeywordCompletion result = CompleteKeyword(*c.trees, c.line, c.caret);
        const std::wstring line = c.line;
        EXPECT_EQ(result.text, c.text) << std::string(line.begin(), line.end());
        // The sizes are asserted because front() on an empty vector is undefined behaviour.
        ASSERT_EQ(result.labels.size(), c.labels) << std::string(line.begin(), line.end());
        ASSERT_EQ(result.insertTexts.size(), c.labels);
        // Rows without labels have null first strings, which must not be compared with a wstring.
        if (c.labels > 0) {
            EXPECT_EQ(result.labels.front(), c.firstLabel);
            EXPECT_EQ(result.insertTexts.front(), c.firstInsert);
        }
    }
}

TEST(KeywordTreeTest, GettersAndFogMembersComeInTreeOrder) {
    const KeywordCompletion getters = CompleteKeyword(LuaCompletionTrees(), L"C.GetData", 9);
    const std::vector<std::wstring> expected = {L"GetDataPosition", L"GetDataVelocity", L"GetDataType",
                                                L"GetDataRadius",   L"GetDataValue1",   L"GetDataColorRGBA",
                                                L"GetDataID"};
    // The order is not alphabetical: GetDataPosition comes before GetDataColorRGBA, so a menu that
    // sorted its labels would fail here.
    EXPECT_EQ(getters.labels, expected);
    const KeywordCompletion fog = CompleteKeyword(GLSLCompletionTrees(), L"gl_Fog.", 7);
    EXPECT_EQ(fog.labels, (std::vector<std::wstring>{L"color", L"density", L"end", L"start"}));
    // Names with children are listed bare at the root, with a dot when matched by prefix.
    const KeywordCompletion root = CompleteKeyword(LuaCompletionTrees(), L"", 0);
    EXPECT_EQ(root.labels[16], L"math");
    EXPECT_EQ(CompleteKeyword(LuaCompletionTrees(), L"tab", 3).labels, (std::vector<std::wstring>{L"table."}));
}

TEST(KeywordTreeTest, ReplacingTheWordKeepsTheRestOfTheLine) {
    // The word runs from 4 to the caret at 11. Ten new characters starting at 4 put the caret at
    // 14, and the text from the old caret on is kept.
    const CompletedLine done = ReplaceWordAtCaret(L"x = math.fl(y)", 11, L"math.floor");
    EXPECT_EQ(done.line, L"x = math.floor(y)");
    EXPECT_EQ(done.caret, 14u);
    // The chosen text is a whole path and replaces the typed prefix too; merely inserting it at
    // the caret would give math.math.floor.
    const CompletedLine chosen = ReplaceWordAtCaret(L"math.", 5, L"math.floor");
    EXPECT_EQ(chosen.line, L"math.floor");
    EXPECT_EQ(chosen.caret, 10u);
}

}  // namespace
