#pragma once
// Word completion of the script editor without a window: the fixed keyword trees of Lua and
// GLSL (a name may have children: "math" has "floor", "C" has "GetDataPosition"), the word
// before the caret, and what Ctrl+Space makes of it. Words may hold dots ("math.fl" is one
// word); completion works on the caret's line only.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class KeywordTree {
public:
    struct Entry {
        std::wstring name;
        std::unique_ptr<KeywordTree> child;
    };

    void Add(const std::wstring& name, std::unique_ptr<KeywordTree> child = nullptr);
    void Clear();
    const std::vector<Entry>& Entries() const { return entries_; }

    // The candidates for the dotted word's parts from `level` on (case-sensitive, in tree
    // order): past the last part every name; otherwise a name equal to the part with
    // children continues in them (dropping what was found so far), an equal name without
    // children and every name that begins with the part are candidates, the latter with a
    // "." when they have children. `prefixLength`: the candidates' longest common prefix.
    void Lookup(const std::vector<std::wstring>& parts, std::size_t level, std::vector<std::wstring>& candidates,
                std::size_t& prefixLength) const;

private:
    std::vector<Entry> entries_;
};

// The tree for ordinary words and the one for words right after a double quote (always
// empty, so a quoted word never completes).
struct KeywordTreePair {
    KeywordTree words;
    KeywordTree afterQuote;
};

// Fill an empty tree: Lua with 35 names and 67 children, GLSL with 55 and 5.
void BuildLuaKeywordTree(KeywordTree& tree);
void BuildGLSLKeywordTree(KeywordTree& tree);

// The program's two pairs, built once (the first call, made at start-up) and never changed.
const KeywordTreePair& LuaCompletionTrees();
const KeywordTreePair& GLSLCompletionTrees();

// Index where the word ending at the caret begins: one past the last separator (blank,
// tab, ( ) { } , = ; and the double quote) before the caret, 0 with none.
std::size_t FindWordStart(const std::wstring& text, std::size_t caret);

struct KeywordCompletion {
    std::vector<std::wstring> labels;       // the candidates
    std::vector<std::wstring> insertTexts;  // the candidates qualified by the typed prefix
    std::wstring typedWord;                 // the line from the word start to the caret
    std::wstring text;                      // what the word becomes; empty: nothing to do
};

// Completion of the word before `caret` in `line`.
KeywordCompletion CompleteKeyword(const KeywordTreePair& trees, const std::wstring& line, std::size_t caret);

// The line with the word before the caret replaced by `word`, and the caret after it.
struct CompletedLine {
    std::wstring line;
    std::size_t caret = 0;
};
CompletedLine ReplaceWordAtCaret(const std::wstring& line, std::size_t caret, const std::wstring& word);
