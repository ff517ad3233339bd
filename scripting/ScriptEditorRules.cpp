#include "scripting/ScriptEditorRules.h"

#include <algorithm>
#include <iterator>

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

// The first marker at or after a scan position that only moves forward. Each marker's next
// place is searched again only once the scan has passed it, so a marker that is rare or
// absent costs one pass over the text, not one per styled line.
class MarkerFinder {
public:
    MarkerFinder(const std::wstring& text, const Marker* markers, std::size_t count)
        : text_(text), markers_(markers), next_(count) {
        for (std::size_t i = 0; i < count; ++i) next_[i] = text.find(markers[i].text);
    }
    // Its position (npos with none); the earlier marker in the list wins a tie.
    std::size_t First(std::size_t at, const Marker*& chosen) {
        std::size_t first = std::wstring::npos;
        chosen = nullptr;
        for (std::size_t i = 0; i < next_.size(); ++i) {
            if (next_[i] != std::wstring::npos && next_[i] < at) next_[i] = text_.find(markers_[i].text, at);
            if (next_[i] < first) first = next_[i], chosen = &markers_[i];
        }
        return first;
    }

private:
    const std::wstring& text_;
    const Marker* markers_;
    std::vector<std::size_t> next_;
};

// Every line-end rule: the first marker found styles up to (not including) the next line
// break, and the scan goes on after it.
std::vector<StyledRange> LineCommentRanges(const std::wstring& text, const std::vector<Marker>& markers) {
    std::vector<StyledRange> ranges;
    MarkerFinder finder(text, markers.data(), markers.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const Marker* chosen = nullptr;
        const std::size_t first = finder.First(at, chosen);
        if (!chosen) break;
        const std::size_t lineEnd = text.find(L'\n', first);
        ranges.push_back({static_cast<long>(first),
                          static_cast<long>(lineEnd == std::wstring::npos ? text.size() : lineEnd), chosen->style});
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
    MarkerFinder finder(text, markers, std::size(markers));
    std::size_t at = 0;
    while (at < text.size()) {
        const Marker* chosen = nullptr;
        const std::size_t first = finder.First(at, chosen);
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

std::vector<std::uint8_t> CharacterStyles(const std::vector<StyledRange>& ranges, const std::wstring& text) {
    const std::size_t length = text.size();
    std::vector<std::uint8_t> styles(length, 0);
    for (const StyledRange& range : ranges) {
        const std::size_t begin = std::min(static_cast<std::size_t>(std::max(range.begin, 0L)), length);
        const std::size_t end = std::min(static_cast<std::size_t>(std::max(range.end, 0L)), length);
        for (std::size_t i = begin; i < end; ++i) {
            if (text[i] != L'\n') styles[i] = static_cast<std::uint8_t>(1 + static_cast<int>(range.style));
        }
    }
    return styles;
}

TextSpan RestyleSpan(const std::wstring& oldText, const std::vector<std::uint8_t>& oldStyles,
                     const std::wstring& newText, const std::vector<std::uint8_t>& newStyles) {
    const std::size_t oldLength = oldText.size();
    const std::size_t newLength = newText.size();
    if (oldStyles.size() != oldLength || newStyles.size() != newLength) return {0, static_cast<long>(newLength)};
    if (newLength == 0 || oldText == newText) return {0, 0};
    // The edit replaced old [prefix, oldEnd) by new [prefix, newEnd).
    std::size_t prefix = 0;
    while (prefix < oldLength && prefix < newLength && oldText[prefix] == newText[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < oldLength - prefix && suffix < newLength - prefix &&
           oldText[oldLength - 1 - suffix] == newText[newLength - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t newEnd = newLength - suffix;
    const std::size_t oldEnd = oldLength - suffix;
    // The same edit may have been made further left ("-" typed beside "-"): the characters
    // it may have moved are restyled too, not taken for the old ones.
    std::size_t start = prefix;
    for (std::size_t n = newEnd, o = oldEnd; start > 0; --start, --n, --o) {
        const bool newSlides = n == start || newText[start - 1] == newText[n - 1];
        const bool oldSlides = o == start || oldText[start - 1] == oldText[o - 1];
        if (!newSlides || !oldSlides) break;
    }
    // [first, last]: what the edit touched (at least the character at its place), widened
    // to the kept characters whose style changed.
    std::size_t first = std::min(start, newLength - 1);
    std::size_t last = std::min(std::max(newEnd, prefix + 1), newLength) - 1;
    for (std::size_t i = 0; i < first; ++i) {
        if (oldStyles[i] != newStyles[i]) {
            first = i;
            break;
        }
    }
    for (std::size_t i = newLength; i-- > last + 1;) {
        if (i >= newEnd && oldStyles[oldEnd + (i - newEnd)] != newStyles[i]) {
            last = i;
            break;
        }
    }
    // Whole lines: from the start of the first one through the line break of the last.
    const std::size_t lineStart = first == 0 ? std::wstring::npos : newText.rfind(L'\n', first - 1);
    const std::size_t begin = lineStart == std::wstring::npos ? 0 : lineStart + 1;
    const std::size_t lineEnd = newText.find(L'\n', last);
    const std::size_t end = lineEnd == std::wstring::npos ? newLength : lineEnd + 1;
    return {static_cast<long>(begin), static_cast<long>(end)};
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
