/*
 * Pins the text and half-float helpers with tables of inputs and the exact results they must give.
 * The cutting helpers consume the string or splitter they work on, so the order of calls inside a
 * test matters: each call sees what the one before left. Wrapping is checked against a table and
 * also by rules that hold for each row. The half-float tests go through Bits and FromBits, because
 * comparing floats can't tell zeros of either sign apart or match a NaN.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/TextUtil.h"

namespace {

// Copies the bytes instead of casting the pointer, which would break the aliasing rules. Compared
// as bits, -0 and 0 differ and a NaN equals itself.
std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FromBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// The token itself is dropped: cutting "abc::def::ghi" returns "abc" and leaves "def::ghi". With
// no token left, the whole text comes back and the string ends empty.
TEST(TextCutting, CutAtTokenReturnsTheFrontAndKeepsTheRest) {
    std::string text = "abc::def::ghi";
    EXPECT_EQ(CutAtToken(text, "::"), "abc");
    EXPECT_EQ(text, "def::ghi");
    EXPECT_EQ(CutAtToken(text, "::"), "def");
    EXPECT_EQ(CutAtToken(text, "::"), "ghi");
    EXPECT_EQ(text, "");

    std::string untouched = " a b ";
    EXPECT_EQ(CutAtToken(untouched, ","), " a b ") << "not trimmed";
    EXPECT_EQ(untouched, "");

    // A token at the very start gives an empty front, so an empty result doesn't mean the text is
    // used up; a loop has to test the string that is left.
    std::string leading = "::x";
    EXPECT_EQ(CutAtToken(leading, "::"), "");
    EXPECT_EQ(leading, "x");
}

// std::string::find reports an empty token at position 0, so cutting there would take nothing off
// and a loop until the text is empty would not end. It counts as absent instead, and the whole
// text is taken.
TEST(TextCutting, EmptyTokenIsNeverFoundSoLoopsEnd) {
    std::string text = "abc";
    EXPECT_EQ(CutAtToken(text, ""), "abc");
    EXPECT_EQ(text, "");
}

TEST(TextCutting, PopCommaFieldWalksAnIndexList) {
    std::string list = "1,2-5,10-2-20";
    std::vector<std::string> fields;
    while (!list.empty()) fields.push_back(PopCommaField(list));
    EXPECT_EQ(fields, (std::vector<std::string>{"1", "2-5", "10-2-20"}));

    std::string trailing = "7,";
    EXPECT_EQ(PopCommaField(trailing), "7");
    EXPECT_EQ(trailing, "");
}

TEST(TextCutting, LineSplitterStripsCarriageReturns) {
    // All carriage returns before a break go, not just one; the blank line in the middle is kept,
    // and "end" counts without a break after it.
    LineSplitter lines("a\r\nb\n\nlast\r\r\nend");
    std::vector<std::string> got;
    while (!lines.Empty()) got.push_back(lines.PopLine());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "", "last", "end"}));
    // A blank line and an exhausted splitter both give "", so only Empty() tells them apart.
    EXPECT_EQ(lines.PopLine(), "") << "an exhausted splitter gives empty lines";
}

TEST(TextCutting, Trim) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("x"), "x");
    EXPECT_EQ(TrimRight("  a b \t\r\n\v\f"), "  a b");
    EXPECT_EQ(TrimRight(" \n "), "");
}

// The blanks Trim removes are the six of C's isspace, at either end only: the settings
// files' values and the kernel's /proc and /sys lines alike.
TEST(TextCutting, TrimBlankSet) {
    // Bytes outside the set stay: the two of a UTF-8 no-break space, other control characters and
    // NUL. The NUL row passes its length, 3, since a string built from the bare literal would end
    // at the first NUL and be empty.
    const std::pair<std::string, std::string> cases[] = {
        {" x", "x"},          {"\tx", "x"},        {"\rx", "x"},          {"\nx", "x"},
        {"\vx", "x"},         {"\fx", "x"},        {"x \t\r\n\v\f", "x"}, {"\v\f", ""},
        {"a \v\f b", "a \v\f b"}, {"kB\n", "kB"},     {"\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0"},
        {std::string("\0x\0", 3), std::string("\0x\0", 3)},
        {"\x1fx\x7f", "\x1fx\x7f"},
    };
    for (const auto& c : cases) EXPECT_EQ(Trim(c.first), c.second) << ::testing::PrintToString(c.first);
}

// Widths counted in characters, as a fixed-width font would; "é" and "✓" are one each.
// Only line breaks are added: taken out again, each paragraph comes back as it was, its
// blanks included. Blanks at a break end the line before it and take no width there.
TEST(TextWrapping, LinesFitTheWidthAndKeepEveryCharacter) {
    const auto characters = [](const std::string& line) { return static_cast<int>(Utf8CharacterCount(line)); };
    // With width 7, "one two" takes all 7 and the blank after it hangs over the end uncounted, so
    // width 8 breaks at the same place. At 13 all of it fits. Width 0 still puts one character on
    // each line, or wrapping could not move on.
    const struct {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"short", 20, "short"},
        {"", 5, ""},
        {"one two three", 7, "one two \nthree"},
        {"one two three", 8, "one two \nthree"},
        {"one two three", 13, "one two three"},
        {"Failed: 1 of 1 renders", 10, "Failed: 1 \nof 1 \nrenders"},
        // A path wider than a line is cut inside, the words around it at blanks.
        {"last: /work/pov/povsnap0000.ini ended", 10, "last: \n/work/pov/\npovsnap000\n0.ini \nended"},
        {"abcdefgh", 3, "abc\ndef\ngh"},
        {"line one\nline two", 20, "line one\nline two"},
        {"aa bb\ncc dd", 2, "aa \nbb\ncc \ndd"},
        {"a\n\nb", 5, "a\n\nb"},
        {"\u00e9\u00e9\u00e9\u00e9 \u2713", 2, "\u00e9\u00e9\n\u00e9\u00e9 \n\u2713"},
        {"abc", 0, "a\nb\nc"},
        // Blanks: a paragraph's leading ones, runs of them, at a break and inside a line.
        {"  indented", 20, "  indented"},
        {"  ab cd", 4, "  ab \ncd"},
        {"ab  cd", 2, "ab  \ncd"},
        {"ab   cd ef", 6, "ab   \ncd ef"},
        {"a  b", 10, "a  b"},
        {"ab  \n  cd", 2, "ab  \n  \ncd"},
        {"    x", 2, "    \nx"},
        {"   ", 1, "   "},
        {" abcdef", 3, " \nabc\ndef"},
        {"\u00e9  \u2713\u2713\u2713 \u00e9", 2, "\u00e9  \n\u2713\u2713\n\u2713 \n\u00e9"},
    };
    const auto split = [](const std::string& text) {
        std::vector<std::string> parts(1);
        for (const char c : text) {
            if (c == '\n') {
                parts.emplace_back();
            } else {
                parts.back() += c;
            }
        }
        return parts;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)) + " / " + std::to_string(c.width));
        const std::string wrapped = WrapToWidth(c.text, c.width, characters);
        EXPECT_EQ(wrapped, c.wrapped);
        // Each paragraph wraps alone; its lines joined give it back exactly.
        std::string joined;
        for (const std::string& paragraph : split(c.text)) {
            const std::string lines = WrapToWidth(paragraph, c.width, characters);
            joined += lines + "\n";
            std::string unbroken = lines;
            unbroken.erase(std::remove(unbroken.begin(), unbroken.end(), '\n'), unbroken.end());
            EXPECT_EQ(unbroken, paragraph);
        }
        joined.pop_back();
        EXPECT_EQ(joined, wrapped);
        // What a line shows fits, or is the one character a line always takes.
        for (const std::string& line : split(wrapped)) {
            // For a line of blanks alone find_last_not_of returns npos, and npos + 1 wraps to 0,
            // so the line shows nothing and fits.
            const std::string shown = line.substr(0, line.find_last_not_of(' ') + 1);
            EXPECT_TRUE(characters(shown) <= c.width || characters(shown) == 1) << line;
        }
    }
}

// A leading dash is a sign, the later ones separate. Two numbers are start and end, three are
// start, step and end: "-3-2-9" runs from -3 to 9 by 2. Without an end that field is "-", without
// a step it is "1", and blanks are dropped.
TEST(RangeItems, FieldsOfEveryForm) {
    struct Case {
        const char* item;
        const char* start;
        const char* end;
        const char* step;
    };
    const Case cases[] = {
        {"7", "7", "-", "1"},
        {"2-5", "2", "5", "1"},
        {"10-2-20", "10", "20", "2"},
        {"-5-10", "-5", "10", "1"},
        {"-5", "-5", "-", "1"},
        {"-3-2-9", "-3", "9", "2"},
        {"3 - 9", "3", "9", "1"},
        {" 4 - 2 - 12 ", "4", "12", "2"},
        {"", "", "-", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RangeFieldStart(c.item), c.start) << '"' << c.item << '"';
        EXPECT_EQ(RangeFieldEnd(c.item), c.end) << '"' << c.item << '"';
        EXPECT_EQ(RangeFieldStep(c.item), c.step) << '"' << c.item << '"';
    }
}

// Differs from C's atof: a tab in front isn't skipped and gives 0, and a capital "E" starts no
// exponent, so "1.5E3" stops at 1.5. Reading ends at the first character that doesn't fit, as in
// "42xyz".
TEST(FastAtof, Table) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"  -12.5", -12.5f}, {"3.", 3.0f},    {".25", 0.25f},     {"1.5e3", 1500.0f},
        {"1.5E3", 1.5f},     {"abc", 0.0f},   {"+7", 7.0f},       {"42xyz", 42.0f},
        {"0.001", 0.001f},   {"-0", -0.0f},   {"\t5", 0.0f},      {"", 0.0f},
        {"2.5e-2", 0.025f},  {"123456", 123456.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(FastAtof(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(FastAtof(nullptr), 0.0f);
    EXPECT_TRUE(std::signbit(FastAtof("-0"))) << "the sign of zero is kept";
}

TEST(HalfFloats, FloatsToHalvesTable) {
    const std::uint32_t kQuietNan = 0x7FC00000u, kNegNan = 0xFFC00001u;
    struct Case {
        std::uint32_t float_bits;
        std::uint16_t half;
    };
    // 65504 is the largest finite half; 65520 lies midway between it and 65536 and goes up. The
    // smallest subnormal is 2^-24, so 2^-26 becomes 0 and -2^-30 negative zero. Both NaNs,
    // whatever their sign and payload, end as 0xFE00.
    const Case cases[] = {
        {Bits(1.0f), 0x3C00},      {Bits(-2.0f), 0xC000},     {Bits(65504.0f), 0x7BFF},
        {Bits(65520.0f), 0x7C00},  // rounds up into infinity
        {Bits(-0.0f), 0x8000},     {Bits(0.0f), 0x0000},      {kQuietNan, 0xFE00},
        {kNegNan, 0xFE00},         {0x7F800000u, 0x7C00},     {0xFF800000u, 0xFC00},
        {Bits(1e6f), 0x7C00},      {Bits(-1e6f), 0xFC00},     {Bits(std::ldexp(1.0f, -24)), 0x0001},
        {Bits(std::ldexp(1.0f, -14)), 0x0400},                 {Bits(std::ldexp(1.0f, -26)), 0x0000},
        {Bits(-std::ldexp(1.0f, -30)), 0x8000},                {0x00000001u, 0x0000},  // float subnormal
        {0x80000001u, 0x8000},     {Bits(0.5f), 0x3800},      {Bits(1.0009765625f), 0x3C01},
    };
    std::vector<float> src;
    for (const Case& c : cases) src.push_back(FromBits(c.float_bits));
    std::vector<std::uint16_t> dest(src.size(), 0xABCD);
    FloatsToHalves(dest.data(), src.data(), src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        EXPECT_EQ(dest[i], cases[i].half) << "case " << i << " float bits 0x" << std::hex
                                          << cases[i].float_bits;
    }
    std::uint16_t untouched = 0x1234;
    FloatsToHalves(&untouched, src.data(), 0);
    EXPECT_EQ(untouched, 0x1234);
}

TEST(HalfFloats, HalvesToFloatsTable) {
    struct Case {
        std::uint16_t half;
        std::uint32_t float_bits;
    };
    // Subnormal halves count in steps of 2^-24: 0x0200 is 512 of them, or 2^-15. Both NaNs come
    // out as the one pattern 0xFFC00000, whatever sign they came with.
    const Case cases[] = {
        {0x0001, Bits(std::ldexp(1.0f, -24))}, {0x03FF, Bits(1023 * std::ldexp(1.0f, -24))},
        {0x0200, Bits(std::ldexp(1.0f, -15))}, {0x7C00, 0x7F800000u},
        {0xFC00, 0xFF800000u},                 {0x7E00, 0xFFC00000u},
        {0xFE01, 0xFFC00000u},                 {0x3C00, Bits(1.0f)},
        {0xC000, Bits(-2.0f)},                 {0x7BFF, Bits(65504.0f)},
        {0x8000, 0x80000000u},                 {0x0000, 0x00000000u},
        {0x8001, Bits(-std::ldexp(1.0f, -24))},
    };
    std::vector<std::uint16_t> src;
    for (const Case& c : cases) src.push_back(c.half);
    std::vector<float> dest(src.size(), 99.0f);
    HalvesToFloats(dest.data(), src.data(), src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        EXPECT_EQ(Bits(dest[i]), cases[i].float_bits) << "half 0x" << std::hex << cases[i].half;
    }
}

TEST(HalfFloats, EveryFiniteHalfSurvivesTheRoundTrip) {
    std::vector<std::uint16_t> halves;
    // The counter is wider than a half: a 16-bit one would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (std::uint32_t h = 0; h <= 0xFFFF; ++h) {
        // An exponent field of 31 marks infinities and NaNs. NaNs are folded into one pattern and
        // can't come back, so the 63488 finite halves are what is tested.
        if (((h >> 10) & 0x1F) != 31) halves.push_back(static_cast<std::uint16_t>(h));
    }
    std::vector<float> floats(halves.size());
    std::vector<std::uint16_t> back(halves.size());
    HalvesToFloats(floats.data(), halves.data(), halves.size());
    FloatsToHalves(back.data(), floats.data(), floats.size());
    for (std::size_t i = 0; i < halves.size(); ++i) {
        ASSERT_EQ(back[i], halves[i]) << "half 0x" << std::hex << halves[i];
    }
}
