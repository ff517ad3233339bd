#pragma once
// The script editor's rules that need no window: its opening height, the search, the
// colouring of comments and declarations as styled ranges, and the bracket match. Text is
// the editor's text as wide characters, one position per character, a line break one
// position.
#include <cstdint>
#include <string>
#include <vector>

// Line breaks in a text.
int CountLineBreaks(const std::wstring& text);

// The editor's opening height for L line breaks in the help text and the initial text
// together: 420 up to 6, 480 above, plus 60 past 12, past 18 and past 24 (at most 660).
int ScriptEditorHeight(int lineBreaks);

// Where "find next" moves the caret: the first match that begins after the caret, else
// (wrapping) the first match in the text, a match at position 0 included; -1 when the text
// holds none or the needle is empty.
long FindNextInText(const std::wstring& text, const std::wstring& needle, long caret);

enum class ScriptStyle { Comment, Hash, Declaration };

// A styled stretch [begin, end) of the text.
struct StyledRange {
    long begin = 0;
    long end = 0;
    ScriptStyle style = ScriptStyle::Comment;
    bool operator==(const StyledRange& other) const {
        return begin == other.begin && end == other.end && style == other.style;
    }
};

// Lua (mode 1): "--" comments and "#" lines, each to the end of its line (the first marker
// on a line wins and takes the rest of the line).
std::vector<StyledRange> LuaColourRanges(const std::wstring& text);
// Text with "//" comments (mode 3).
std::vector<StyledRange> SlashCommentRanges(const std::wstring& text);
// GLSL (mode 2): "//" to the line break (included), "/*" through "*/" (or the end), "#" to
// the line break, and a line break followed by "uniform" or "varying" through the next
// blank. A declaration on the text's first line is not coloured.
std::vector<StyledRange> GLSLColourRanges(const std::wstring& text);
// The ranges of the mode (none for mode 0 or an unknown mode).
std::vector<StyledRange> ColourRangesForMode(int mode, const std::wstring& text);

// One entry per character of the text, as the editor shows it: 0 for a line break or where
// no range covers it, otherwise 1 + the ScriptStyle of the range.
std::vector<std::uint8_t> CharacterStyles(const std::vector<StyledRange>& ranges, const std::wstring& text);

// After an edit turned `oldText` (whose characters showed `oldStyles`) into `newText` (to be
// styled `newStyles`): the stretch [begin, end) of the new text to restyle so that it shows
// what a whole pass would. It covers, in whole lines with their line breaks, the place of
// the edit (every place the same edit could have been made) and every kept character whose
// style changed.
struct TextSpan {
    long begin = 0;
    long end = 0;
};
TextSpan RestyleSpan(const std::wstring& oldText, const std::vector<std::uint8_t>& oldStyles,
                     const std::wstring& newText, const std::vector<std::uint8_t>& newStyles);

// The opening bracket that matches the closing bracket just before the caret, or -1 when
// the character before the caret is no closing bracket or nothing matches. Walking back, a
// closing bracket is stacked and an opening one pops only its own closing partner.
long MatchingOpenBracket(const std::wstring& text, long caret);
