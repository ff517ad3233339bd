/*
 * Turns numbers into text and back, and compares the outcome with fixed tables, with snprintf and
 * with the starting value. Two tests hold a decimal-comma locale object to show that the output
 * keeps its point. The threaded test formats from eight threads at once, and the last one expands
 * the first %d conversion of a pattern and looks at how that conversion is located.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/NumberFormat.h"
#include "core/NumberPattern.h"
#include "tests/support/CommaLocale.h"

TEST(NumberFormat, FormatsAndParsesInTheCConventionWhateverTheLocale) {
    const tv3test::CommaLocale comma;
    EXPECT_EQ(numfmt::Float(1.5), "1.500000");
    EXPECT_EQ(numfmt::Format("%.3f %g", 2.25, 0.5), "2.250 0.5");
    double value = 0;
    std::size_t used = 0;
    ASSERT_TRUE(numfmt::ParseDouble("  3.75xyz", value, &used));
    EXPECT_DOUBLE_EQ(value, 3.75);
    // Two blanks and the four characters of "3.75" are used; parsing stops at the x.
    EXPECT_EQ(used, 6u);
    if (!comma.Active()) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in \"C\" only";
}

// The fast fixed forms write what printf writes: ties to even, negative zero, the ends of
// the exact range and the values past it.
TEST(NumberFormat, FixedFormsEqualPrintf) {
    // Some values force a carry through all the digits: 0.0999996f becomes "0.100" with three
    // decimals.
    const float values[] = {0.0f, -0.0f, 1e-7f, -1e-7f, 5e-7f, 0.0000005f, 0.0005f, -0.0015f, 2.5f, 1.0f / 3.0f,
                            0.01f, 0.0999996f, 9.9999995f, 10.0f, -99.9995f, 100.0f, 1234.5f, 123456.789f, -98765.4321f, 3.99e12f, 4.0e12f, 4.1e12f, 1e20f, -1e30f, FLT_MAX,
                            FLT_MIN, 1e-40f, INFINITY, -INFINITY, NAN};
    // The longest text, -1e30f or FLT_MAX with "%f", fits easily in 400 characters. The reference
    // is then cut to what a buffer of kFixed3Max holds beside a terminator, so both sides end at
    // the same length.
    auto printed = [](const char* format, float v) {
        char text[400];
        std::snprintf(text, sizeof text, format, static_cast<double>(v));
        return std::string(text).substr(0, numfmt::kFixed3Max - 1);
    };
    // The references are made before the comma locale is set, because snprintf follows the locale
    // and would write a comma.
    std::vector<std::string> six, three;
    for (float v : values) {
        six.push_back(printed("%f", v));
        three.push_back(printed("%.3f", v));
    }
    const tv3test::CommaLocale comma;
    for (std::size_t k = 0; k < std::size(values); ++k) {
        char got[numfmt::kFixed3Max];
        // The returned length bounds the string, so the check does not depend on a terminating
        // NUL.
        EXPECT_EQ(std::string(got, numfmt::FormatFixed6(values[k], got)), six[k]) << values[k];
        EXPECT_EQ(std::string(got, numfmt::FormatFixed3(values[k], got)), three[k]) << values[k];
    }
}

TEST(NumberFormat, ParseTable) {
    struct Case { const char* text; bool ok; long long value; };
    // The last two rows sit on either side of the largest signed 64-bit value; one past it has to
    // fail, not clamp.
    const Case ints[] = {
        {"42", true, 42}, {"  -7", true, -7}, {"abc", false, 0}, {"", false, 0},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"9223372036854775808", false, 0},
    };
    for (const Case& c : ints) {
        long long v = 0;
        EXPECT_EQ(numfmt::ParseInt64(c.text, v), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    }
    int small = 5;
    // 4294967296 is 2^32 and would become 0 if it were simply narrowed to 32 bits.
    EXPECT_FALSE(numfmt::ParseInt("4294967296", small));
    EXPECT_EQ(small, 5) << "a failed parse leaves the value alone";
    unsigned long long u = 0;
    EXPECT_TRUE(numfmt::ParseUInt64("4294967295", u));
    EXPECT_EQ(u, 4294967295ULL);
    // strtoull would accept "-1" and wrap it to the largest value; here the sign is refused.
    EXPECT_FALSE(numfmt::ParseUInt64("-1", u));
    double d = 0;
    // Overflow counts as a failed parse and not as infinity.
    EXPECT_FALSE(numfmt::ParseDouble("1e999", d));
    EXPECT_EQ(numfmt::ToInt("12abc"), 12);
    EXPECT_EQ(numfmt::ToDouble("nonsense"), 0.0);
}

TEST(NumberFormat, ExactRoundTrips) {
    for (double v : {0.1, 1.0 / 3.0, 1e-300, 123456789.125, -2.5e17}) {
        double back = 0;
        ASSERT_TRUE(numfmt::ParseDouble(numfmt::Exact(v).c_str(), back));
        EXPECT_EQ(back, v);
    }
    // The text is read back as a double and only then narrowed, and must still give the same
    // float, down to the smallest subnormal, 1e-45f.
    for (float v : {0.1f, 1.0f / 3.0f, 16777216.0f, -3.4e38f, 1e-45f}) {
        double back = 0;
        ASSERT_TRUE(numfmt::ParseDouble(numfmt::ExactFloat(v).c_str(), back));
        EXPECT_EQ(static_cast<float>(back), v);
    }
    // The fewest digits, not more: a float is not shown with the noise of its double.
    EXPECT_EQ(numfmt::Exact(0.1), "0.1");
    // Widened to double, 0.1f is about 0.10000000149, and those extra digits must not show.
    EXPECT_EQ(numfmt::ExactFloat(0.1f), "0.1");
    EXPECT_EQ(numfmt::Exact(1234570.0), "1234570");
}

TEST(NumberFormat, ThreadsFormatTogether) {
    std::vector<std::thread> threads;
    // Sized before the threads start; each thread writes only its own element, so no lock is
    // needed.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                // i + 0.25 is exact in binary, so "%.2f" has nothing to round: i = 7 gives "7.25"
                // both ways.
                if (numfmt::Format("%.2f", i + 0.25) != numfmt::Format("%d.25", i)) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

TEST(NumberPattern, ExpandTable) {
    struct Case { const char* pattern; long long number; const char* expected; };
    // The width counts the sign as well, so -4 with "%03d" gives "-04" and not "-004".
    const Case cases[] = {
        {"frame%04d.png", 7, "frame0007.png"},
        {"frame%d.png", 123, "frame123.png"},
        {"f%5d", 42, "f   42"},
        {"100%%_%03d", 5, "100%_005"},
        {"a%sb%nc%d", 1, "a%sb%nc1"},          // only %d converts
        {"%d_%d", 3, "3_%d"},                   // one conversion only
        {"no number here", 9, "no number here"},
        {"trailing%", 1, "trailing%"},
        {"%x%03d", 2, "%x002"},
        {"%0999999999d", 1, "%0999999999d"},    // absurd width is literal
        {"neg%03d", -4, "neg-04"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numpattern::Expand(c.pattern, c.number), c.expected) << c.pattern;
    }
    // Characters 2 and 3 are the escaped "%%", so the conversion starts at index 4, and "%06d" is
    // four long.
    const numpattern::Conversion conv = numpattern::FindConversion("ab%%%06dz");
    ASSERT_TRUE(conv.found);
    EXPECT_EQ(conv.begin, 4u);
    EXPECT_EQ(conv.length, 4u);
    EXPECT_TRUE(conv.zero_pad);
    EXPECT_EQ(conv.width, 6);
}
