#pragma once
// Small text helpers shared by the readers, the filters and the script editor: cutting
// texts into fields and lines, the fields of range items ("start-step-end"), a fast
// decimal parser and the 32-bit float / 16-bit half float conversions. Texts are UTF-8.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

// Returns the text in front of the first `token` and leaves the text behind it in `text`.
// Without the token the whole text is returned and `text` becomes empty. The result is
// not trimmed. An empty token is never found (so cutting loops always end).
std::string CutAtToken(std::string& text, const std::string& token);

// CutAtToken with ",".
std::string PopCommaField(std::string& text);

// Length of the well-formed UTF-8 sequence at s[pos] of the n bytes, or 0 when it is
// broken (bad lead byte, missing continuation, overlong form, surrogate, beyond
// U+10FFFF); `code` (optional) receives its code point.
std::size_t Utf8SequenceAt(const char* s, std::size_t n, std::size_t pos, std::uint32_t* code = nullptr);
// True when the bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(const char* s, std::size_t n);
inline bool IsValidUtf8(const std::string& text) { return IsValidUtf8(text.data(), text.size()); }

// Byte offset of the character `count` characters into the text (the text's size when it is
// shorter); a byte that starts no well-formed sequence counts as one character.
std::size_t Utf8OffsetOfCharacter(const std::string& text, std::size_t count);
// Characters of the text, counted as Utf8OffsetOfCharacter counts them.
std::size_t Utf8CharacterCount(const std::string& text);

// Removes the trailing "\r"s, so a line of a file made on Windows reads as any other, and a
// line ending in "\r\r\n" does not keep a "\r" that its next save would leave at a line's end.
void StripTrailingCR(std::string& line);
// The next line of the stream without its line end (and its "\r"s); false at the end.
bool ReadTextLine(std::istream& in, std::string& line);

// Whether `line` is a marker line of `marker` as its writer puts one: the marker at the
// line's start, alone or followed by what the writer adds ("---LightSRC 3"). A marker
// anywhere else in a line is text (a script or a name that mentions it), as a key after a
// line's first "=" is (OwnKeyPosition, core/ConfItem.h). An empty marker starts no line.
bool LineStartsWithMarker(const std::string& line, const std::string& marker);

// Takes lines off the front of a text. A line made on Windows loses its "\r".
class LineSplitter {
public:
    explicit LineSplitter(std::string text) : text_(std::move(text)) {}

    std::string PopLine();
    // True when nothing is left (an unterminated last line is still a line).
    bool Empty() const { return text_.empty(); }
    const std::string& Rest() const { return text_; }

private:
    std::string text_;
};

// White space (blank, tab, CR, LF, VT, FF) removed from both ends.
std::string Trim(const std::string& text);
// The same at the end only: what editors store when their OK takes a script.
std::string TrimRight(const std::string& text);

// Every occurrence of `from` replaced by `to`, left to right, never rescanning what was
// put in. An empty `from` changes nothing.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

// `text` broken into lines no wider than `maxWidth` as `widthOf` measures a line: at blanks
// where it can, inside a word (a long path) only where the word alone is wider, and always
// at least one character a line. Only line breaks are added, every character stays: the
// blanks where a line breaks end that line and are not held against its width, since they
// show nothing there.
std::string WrapToWidth(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& widthOf);

// Fields of a range item "start", "start-end" or "start-step-end" (only the start may carry
// its own minus sign), each trimmed. RangeFieldEnd gives "-" for an item without an end;
// RangeFieldStep gives "1" for an item without a step.
std::string RangeFieldStart(const std::string& item);
std::string RangeFieldEnd(const std::string& item);
std::string RangeFieldStep(const std::string& item);

// Fast decimal parser for large tables: blanks, a sign, digits, a point, digits. A text
// with a lower-case exponent ("1.5e3") goes through the full "C" number parser. Any other
// character ends the number; null and texts without digits give 0.
float FastAtof(const char* text);

// IEEE 754 binary32 <-> binary16, as the snapshot files and exporters store them.
// Rounding is half up on the dropped bits; NaN becomes 0xFE00 / 0xFFC00000.
void FloatsToHalves(std::uint16_t* dest, const float* src, std::size_t count);
void HalvesToFloats(float* dest, const std::uint16_t* src, std::size_t count);
