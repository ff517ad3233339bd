/*
 * Completes the word before the caret against fixed trees of names. CompleteKeyword cuts the word
 * out with FindWordStart, splits it at its dots and passes the parts to KeywordTree::Lookup, which
 * goes down one tree level per matched part and returns candidates with the length of their common
 * beginning. From these it forms the texts to insert, and ReplaceWordAtCaret puts a chosen text
 * into the line, finding the word's start the same way so that both cut at the same place. The
 * trees are built on first use and handed out as const references.
 */
#include "scripting/KeywordTree.h"

#include <algorithm>
#include <initializer_list>

// Appends without looking for an equal name, so the order of the calls is the order of the
// candidates. The entry takes ownership of `child`; a null child marks a plain name.
void KeywordTree::Add(const std::wstring& name, std::unique_ptr<KeywordTree> child) {
    entries_.push_back({name, std::move(child)});
}

void KeywordTree::Clear() {
    for (Entry& entry : entries_) {
        if (entry.child) entry.child->Clear();
    }
    entries_.clear();
}

// Appends to `candidates` but overwrites `prefixLength`, so the length fits the labels only when
// the list came in empty, as it does from CompleteKeyword.
void KeywordTree::Lookup(const std::vector<std::wstring>& parts, std::size_t level,
                         std::vector<std::wstring>& candidates, std::size_t& prefixLength) const {
    std::vector<std::wstring> found;
    // Reached with an empty word (level 0, no parts) or after a match of the last part: "math."
    // has the one part "math", so level 1 lists everything in math. The length 0 means that
    // nothing can be added for the user yet.
    if (level >= parts.size()) {
        for (const Entry& entry : entries_) found.push_back(entry.name);
        candidates.insert(candidates.end(), found.begin(), found.end());
        prefixLength = 0;
        return;
    }
    const std::wstring& part = parts[level];
    for (const Entry& entry : entries_) {
        if (entry.name == part && entry.child) {
            // The first equal name with children decides alone: the return skips the later entries
            // and drops `found`, which is why matches are gathered locally first.
            entry.child->Lookup(parts, level + 1, candidates, prefixLength);
            return;
        }
        if (entry.name == part) {
            found.push_back(entry.name);
        } else if (entry.name.compare(0, part.size(), part) == 0) {
            // The added dot lets the next completion go on in the children: "ma" becomes "math.",
            // which then lists abs, acos and so on. A name shorter than the part compares unequal
            // and is left out.
            found.push_back(entry.child ? entry.name + L"." : entry.name);
        }
    }
    prefixLength = 0;
    if (!found.empty()) {
        // Starts with the whole first name and shortens it against each candidate. For "l" in the
        // Lua tree the names are local, load and loadfile: 5, then 2, then 2, so the word can grow
        // to "lo".
        prefixLength = found.front().size();
        for (const std::wstring& name : found) {
            std::size_t common = 0;
            while (common < prefixLength && common < name.size() && name[common] == found.front()[common]) ++common;
            prefixLength = common;
        }
    }
    candidates.insert(candidates.end(), found.begin(), found.end());
}

namespace {

// Makes a single level of plain names, used as the children of one entry.
std::unique_ptr<KeywordTree> TreeOf(std::initializer_list<const wchar_t*> names) {
    auto tree = std::make_unique<KeywordTree>();
    for (const wchar_t* name : names) tree->Add(name);
    return tree;
}

void AddAll(KeywordTree& tree, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) tree.Add(name);
}

}  // namespace

// Names with children stand between the AddAll calls because call order is display order. A second
// run on the same tree would add every name again.
void BuildLuaKeywordTree(KeywordTree& tree) {
    tree.Add(L"C", TreeOf({L"EnableRadius", L"SetParticleNumber", L"SetTime", L"SetDataType", L"SetDataRadius",
                           L"SetDataValue1", L"SetDataColorRGBA", L"SetDataID", L"SetDataPosition",
                           L"SetDataVelocity", L"GetDataPosition", L"GetDataVelocity", L"GetDataType",
                           L"GetDataRadius", L"GetDataValue1", L"GetDataColorRGBA", L"GetDataID", L"GetObjectInfo",
                           L"GetFilterInfo", L"CallUserDefinedFunction"}));
    AddAll(tree, {L"assert", L"break", L"collectgarbage", L"do", L"else", L"elseif", L"end", L"error", L"for",
                  L"function", L"if", L"ipairs", L"local", L"load", L"loadfile"});
    tree.Add(L"math", TreeOf({L"abs",  L"acos",      L"asin",       L"atan",   L"ceil",       L"cos",  L"deg",
                              L"exp",  L"floor",     L"fmod",       L"huge",   L"log",        L"max",  L"maxinteger",
                              L"min",  L"mininteger", L"modf",      L"pi",     L"rad",        L"random", L"randomseed",
                              L"sin",  L"sqrt",      L"tan",        L"tointeger", L"type",    L"ult"}));
    AddAll(tree, {L"next", L"pairs", L"print", L"repeat", L"return", L"rawequal", L"rawget", L"rawlen", L"rawset",
                  L"select"});
    tree.Add(L"string", TreeOf({L"byte", L"char", L"dump", L"find", L"format", L"gmatch", L"gsub", L"len", L"lower",
                                L"match", L"rep", L"reverse", L"sub", L"upper"}));
    tree.Add(L"table", TreeOf({L"concat", L"insert", L"pack", L"remove", L"sort", L"unpack"}));
    AddAll(tree, {L"then", L"tonumber", L"tostring", L"type", L"until", L"while"});
}

void BuildGLSLKeywordTree(KeywordTree& tree) {
    AddAll(tree, {L"ambient", L"auto", L"break", L"case", L"char", L"clamp", L"const", L"constantAttenuation",
                  L"continue", L"default", L"diffuse", L"do", L"dot", L"double", L"else", L"enum", L"extern",
                  L"float", L"for", L"gl_FragCoord", L"gl_FragColor", L"gl_FrontLightProduct"});
    tree.Add(L"gl_FrontMaterial", TreeOf({L"shininess"}));
    // Has no child, so it is offered without a dot and Lookup doesn't descend below it.
    tree.Add(L"gl_LightSource");
    tree.Add(L"gl_Fog", TreeOf({L"color", L"density", L"end", L"start"}));
    AddAll(tree, {L"if", L"int", L"linearAttenuation", L"length", L"long", L"mix", L"normalize", L"position",
                  L"quadraticAttenuation", L"register", L"return", L"short", L"signed", L"sizeof", L"specular",
                  L"spotDirection", L"static", L"struct", L"switch", L"texture2D", L"typedef", L"union",
                  L"uniform", L"unsigned", L"varying", L"vec3", L"vec4", L"void", L"volatile", L"while"});
}

const KeywordTreePair& LuaCompletionTrees() {
    // A function-local static is initialised once even when threads race. Since the pair is never
    // deleted, references to it stay valid while other statics are being destroyed. Only `words`
    // is filled.
    static const KeywordTreePair* const trees = [] {
        auto* pair = new KeywordTreePair;  // lives to the end of the process
        BuildLuaKeywordTree(pair->words);
        return pair;
    }();
    return *trees;
}

const KeywordTreePair& GLSLCompletionTrees() {
    static const KeywordTreePair* const trees = [] {
        auto* pair = new KeywordTreePair;
        BuildGLSLKeywordTree(pair->words);
        return pair;
    }();
    return *trees;
}

std::size_t FindWordStart(const std::wstring& text, std::size_t caret) {
    static const std::wstring separators = L" \t(){},=;\"";
    const std::size_t end = std::min(caret, text.size());
    // Tests the character before i and returns i itself, so the unsigned index never goes below 0.
    // In "x=math.fl" with the caret at 9 the scan stops at "=" (index 1) and returns 2; the dot is
    // no separator.
    for (std::size_t i = end; i > 0; --i) {
        if (separators.find(text[i - 1]) != std::wstring::npos) return i;
    }
    return 0;
}

KeywordCompletion CompleteKeyword(const KeywordTreePair& trees, const std::wstring& line, std::size_t caret) {
    KeywordCompletion result;
    caret = std::min(caret, line.size());
    const std::size_t start = FindWordStart(line, caret);
    // Set before the early return below, so the caller gets the typed word even without
    // candidates.
    result.typedWord = line.substr(start, caret - start);
    const std::wstring& word = result.typedWord;

    const bool quoted = start > 0 && line[start - 1] == L'"';
    std::vector<std::wstring> parts;
    if (quoted) {
        // A quoted word stays whole, dots included, and needs no qualifier later.
        parts.push_back(word);
    } else {
        std::size_t at = 0;
        // A trailing dot adds no empty part: "math." gives {"math"} and "math.fl" gives {"math",
        // "fl"}. Lookup relies on this to run past the last part and list the children.
        while (at < word.size()) {
            const std::size_t dot = word.find(L'.', at);
            if (dot == std::wstring::npos) {
                parts.push_back(word.substr(at));
                break;
            }
            parts.push_back(word.substr(at, dot - at));
            at = dot + 1;
        }
    }
    std::size_t prefixLength = 0;
    (quoted ? trees.afterQuote : trees.words).Lookup(parts, 0, result.labels, prefixLength);
    // Leaves `text` empty, the sign for nothing to do, and keeps front() below from being called
    // on an empty list.
    if (result.labels.empty()) return result;

    const std::wstring prefix = result.labels.front().substr(0, prefixLength);
    if (quoted) {
        result.text = prefix;
        result.insertTexts = result.labels;
        return result;
    }
    const std::size_t n = parts.size();
    // After a trailing dot the candidates lie one level below the last part, so that part belongs
    // to the qualifier. "math." has n = 1 and k = 2, which gives "math."; "math.fl" has n = 2 and
    // k = 2, which gives the same. A last part equal to the prefix was itself the match and
    // doesn't count as a level above it.
    const bool extraLevel = n > 0 && parts[n - 1] != prefix && !word.empty() && word.back() == L'.';
    const std::size_t k = n + (extraLevel ? 1 : 0);
    std::wstring qualifier;
    for (std::size_t i = 0; i + 1 < k; ++i) qualifier += parts[i] + L".";
    for (const std::wstring& label : result.labels) result.insertTexts.push_back(qualifier + label);
    result.text = qualifier + prefix;
    return result;
}

CompletedLine ReplaceWordAtCaret(const std::wstring& line, std::size_t caret, const std::wstring& word) {
    // substr throws when its start lies beyond the end, so the caret is limited first. With "x =
    // math.fl(1)", caret 11 and "math.floor", the word starts at 4, the line becomes "x =
    // math.floor(1)" and the caret 14.
    caret = std::min(caret, line.size());
    const std::size_t start = FindWordStart(line, caret);
    return {line.substr(0, start) + word + line.substr(caret), start + word.size()};
}
