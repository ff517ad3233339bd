#include "scripting/ScriptEditorRules.h"

#include <algorithm>

int CountLineBreaks(const std::wstring& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
}

int ScriptEditorHeight(int lineBreaks) {
    int height = lineBreaks <= 6 ? 420 : 480;
    for (int step : {12, 18, 24}) {
        if (lineBreaks > step) height += 60;
    }
    return height;
}

long FindNextInText(const std::wstring& text, const std::wstring& needle, long caret) {
    if (needle.empty()) return -1;
    const std::size_t from = caret < 0 ? 0 : static_cast<std::size_t>(caret) + 1;
    std::size_t found = from <= text.size() ? text.find(needle, from) : std::wstring::npos;
    if (found == std::wstring::npos) found = text.find(needle, 0);
    return found == std::wstring::npos ? -1 : static_cast<long>(found);
}

namespace {

struct Marker {
    const wchar_t* text;
    ScriptStyle style;
    const wchar_t* terminator;
};

// Every line-end rule: the first marker found styles up to (not including) the next line
// break, and the scan goes on after it.
std::vector<StyledRange> LineCommentRanges(const std::wstring& text, const std::vector<Marker>& markers) {
    std::vector<StyledRange> ranges;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t first = std::wstring::npos;
        ScriptStyle style = ScriptStyle::Comment;
        for (const Marker& marker : markers) {
            const std::size_t found = text.find(marker.text, at);
            if (found < first) first = found, style = marker.style;
        }
        if (first == std::wstring::npos) break;
        const std::size_t lineEnd = text.find(L'\n', first);
        ranges.push_back({static_cast<long>(first),
                          static_cast<long>(lineEnd == std::wstring::npos ? text.size() : lineEnd), style});
        if (lineEnd == std::wstring::npos) break;
        at = lineEnd + 1;
    }
    return ranges;
}

}  // namespace

std::vector<StyledRange> LuaColourRanges(const std::wstring& text) {
    return LineCommentRanges(text, {{L"--", ScriptStyle::Comment, L"\n"}, {L"#", ScriptStyle::Hash, L"\n"}});
}

std::vector<StyledRange> SlashCommentRanges(const std::wstring& text) {
    return LineCommentRanges(text, {{L"//", ScriptStyle::Comment, L"\n"}});
}

std::vector<StyledRange> GLSLColourRanges(const std::wstring& text) {
    static const Marker markers[] = {
        {L"//", ScriptStyle::Comment, L"\n"},
        {L"/*", ScriptStyle::Comment, L"*/"},
        {L"#", ScriptStyle::Hash, L"\n"},
        {L"\nuniform", ScriptStyle::Declaration, L" "},
        {L"\nvarying", ScriptStyle::Declaration, L" "},
    };
    std::vector<StyledRange> ranges;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t first = std::wstring::npos;
        const Marker* chosen = nullptr;
        for (const Marker& marker : markers) {
            const std::size_t found = text.find(marker.text, at);
            if (found < first) first = found, chosen = &marker;
        }
        if (!chosen) break;
        // A block comment's end is looked for after its whole opener, so "/*/" stays open.
        const std::size_t searchFrom = first + (chosen->terminator[0] == L'*' ? 2 : 1);
        const std::size_t end = text.find(chosen->terminator, searchFrom);
        if (end == std::wstring::npos) {
            ranges.push_back({static_cast<long>(first), static_cast<long>(text.size()), chosen->style});
            break;
        }
        const std::size_t terminatorLength = std::char_traits<wchar_t>::length(chosen->terminator);
        ranges.push_back({static_cast<long>(first), static_cast<long>(end + terminatorLength), chosen->style});
        // After a block comment the scan goes on behind its "*/", so "*//" opens no comment.
        at = end + terminatorLength;
    }
    return ranges;
}

std::vector<StyledRange> ColourRangesForMode(int mode, const std::wstring& text) {
    switch (mode) {
        case 1: return LuaColourRanges(text);
        case 2: return GLSLColourRanges(text);
        case 3: return SlashCommentRanges(text);
        default: return {};
    }
}

long MatchingOpenBracket(const std::wstring& text, long caret) {
    if (caret <= 0 || caret > static_cast<long>(text.size())) return -1;
    auto closerOf = [](wchar_t c) -> wchar_t {
        switch (c) {
            case L'(': return L')';
            case L'[': return L']';
            case L'{': return L'}';
            default: return 0;
        }
    };
    const wchar_t last = text[static_cast<std::size_t>(caret - 1)];
    if (last != L')' && last != L']' && last != L'}') return -1;
    std::vector<wchar_t> stack;
    for (long n = caret - 1; n >= 0; --n) {
        const wchar_t c = text[static_cast<std::size_t>(n)];
        if (c == L')' || c == L']' || c == L'}') {
            stack.push_back(c);
        } else if (const wchar_t closer = closerOf(c)) {
            if (!stack.empty() && stack.back() == closer) stack.pop_back();
        }
        if (stack.empty()) return n;
    }
    return -1;
}
