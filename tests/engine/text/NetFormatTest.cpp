/*
 * Pins the exact text that the formatting functions return for doubles, floats, integers and time
 * spans. Most tests are tables of a value, a format and the expected text, walked by one loop that
 * prints the value and format of a failing row. The calls share no state, so rows and tests can be
 * added or reordered freely. Later tests cover infinities and NaN, formats that must be refused,
 * and the culture argument, which changes separators, group sizes and the place of the percent
 * sign.
 */
#include "engine/text/NetFormat.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

using engine::FormatError;
using engine::FormatFloat;
using engine::FormatInteger;
using engine::FormatNumber;
using engine::FormatTimeSpan;
using engine::FormatUnsigned;
using engine::NumberCulture;

namespace {

// One table row for FormatNumber, shared by the standard format test and the custom pattern test.
struct DoubleCase
{
    double value;
    const char* format;
    const char* expected;
};

// Expected texts are what .NET prints for double.ToString(format, CultureInfo.InvariantCulture), with fixed point
// rounding to 15 significant digits first and then half away from zero.
TEST(NetFormat, DoubleStandardFormatsMatchDotNet)
{
    // 2.675 is stored slightly below its decimal text, so rounding it directly would give 2.67.
    // Cutting to 15 digits first gives 2.67500000000000, and half away from zero then gives 2.68.
    // The same step costs large numbers their low digits: 123456789012345678 prints as
    // 123456789012346000. A negative value that rounds to zero loses its sign, so -0.001 with F2
    // is 0.00.
    const DoubleCase cases[] = {
        // F: fixed point
        {2.675, "F2", "2.68"},
        {0.125, "F2", "0.13"},
        {1.005, "F2", "1.01"},
        {9.995, "F2", "10.00"},
        {-0.5, "F0", "-1"},
        {0.5, "F0", "1"},
        {1.5, "F0", "2"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {1e16, "F0", "10000000000000000"},
        {123456789012345678.0, "F0", "123456789012346000"},
        {0.1 + 0.2, "F17", "0.30000000000000000"},
        {123.456, "F1", "123.5"},
        {12345.6789, "F0", "12346"},
        {0.0, "F2", "0.00"},
        {-0.001, "F2", "0.00"},
        {1e-10, "F3", "0.000"},
        {1234567.891, "F", "1234567.89"},
        {3.0, "F9", "3.000000000"},
        {-1.23456789, "F4", "-1.2346"},
        {0.000123456, "f5", "0.00012"},
        // N: grouped
        {1234567.891, "N2", "1,234,567.89"},
        {1234.5, "N0", "1,235"},
        {-1234.5, "N0", "-1,235"},
        {999.995, "N2", "1,000.00"},
        {999999.5, "N0", "1,000,000"},
        {-0.4, "N0", "0"},
        {100.0, "N", "100.00"},
        {12.0, "N1", "12.0"},
        {1e21, "N0", "1,000,000,000,000,000,000,000"},
        // P: percent, invariant pattern "n %"
        {0.5, "P", "50.00 %"},
        {0.12345, "P1", "12.3 %"},
        {0.125, "P0", "13 %"},
        {-0.25, "P0", "-25 %"},
        {12.5, "P0", "1,250 %"},
        {0.0, "P2", "0.00 %"},
        // E: scientific
        {1234.5678, "E2", "1.23E+003"},
        {0.0, "E", "0.000000E+000"},
        {12345.0, "e3", "1.235e+004"},
        {-0.00012, "E1", "-1.2E-004"},
        // G and the default: 15 significant digits; R: shortest round trip; scientific from 1E+15 and below 1E-05
        {0.1, "", "0.1"},
        {1.0 / 3.0, "", "0.333333333333333"},
        {1.0 / 3.0, "R", "0.3333333333333333"},
        {0.1 + 0.2, "", "0.3"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        {2.0 / 3.0, "G", "0.666666666666667"},
        {1e15 - 1, "", "999999999999999"},
        {123456789012345678.0, "R", "1.2345678901234568E+17"},
        {100.0, "G", "100"},
        {1e15, "R", "1E+15"},
        {123456789012345.0, "", "123456789012345"},
        {1e16, "", "1E+16"},
        {0.0001, "", "0.0001"},
        {0.00001, "G", "1E-05"},
        {1.5e-7, "", "1.5E-07"},
        {-2.5, "", "-2.5"},
        {0.1 + 0.2, "G15", "0.3"},
        {1234.5, "G3", "1.23E+03"},
        {1234.5, "G4", "1235"},
        {0.000012345, "g2", "1.2e-05"},
        {0.1, "G17", "0.10000000000000001"},
        {0.1, "G99", "0.1000000000000000055511151231257827021181583404541015625"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(NetFormat, DoubleCustomPatternsMatchDotNet)
{
    // A # place prints nothing when it has no digit, so 0.5 with "#.##" is ".5" and zero is an
    // empty text, while a 0 place pads. Commas straight after the last integer place divide by
    // 1000 each: 1234567 with "#,##0," is 1234.567 and prints as 1,235. Sections split by
    // semicolons serve positive, negative and zero values in that order, and the negative section
    // supplies its own sign or brackets, so -5 with "0;(0)" is (5).
    const DoubleCase cases[] = {
        {1234567.891, "#,##0.##", "1,234,567.89"},
        {0.5, "#,##0.##", "0.5"},
        {1000.0, "#,##0.##", "1,000"},
        {0.0, "#,##0.##", "0"},
        {-1234.567, "#,##0.##", "-1,234.57"},
        {0.004, "#,##0.##", "0"},
        {1.005, "0.00", "1.01"},
        {0.125, "0.00", "0.13"},
        {5.0, "0.00", "5.00"},
        {-0.001, "0.00", "0.00"},
        {1.25, "0.#", "1.3"},
        {1.0, "0.#", "1"},
        {0.04, "0.#", "0"},
        {-0.04, "0.#", "0"},
        {1234.0, "#,##0", "1,234"},
        {1234567.0, "#,##0", "1,234,567"},
        {0.4, "#,##0", "0"},
        {999.5, "#,##0", "1,000"},
        {0.5, "#.##", ".5"},
        {0.0, "#.##", ""},
        {123.0, "0000", "0123"},
        {1234567.0, "#,##0,", "1,235"},
        {1234567.0, "0,,", "1"},
        {0.256, "0%", "26%"},
        {-5.0, "0;(0)", "(5)"},
        {0.0, "0;(0);zero", "zero"},
        {5.0, "0;(0);zero", "5"},
        {5.0, "0 'pts'", "5 pts"},
        {5.0, "\\#0", "#5"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {0.00012, "0.0e0", "1.2e-4"},
        {2.675, "0.00", "2.68"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(NetFormat, FloatRoundsToSevenDigitsFirst)
{
    // As a double, 2.675f is 2.67499995..., which F2 would print as 2.67; a float rounds at 7 digits first.
    EXPECT_EQ(FormatFloat(2.675f, "F2"), "2.68");
    // Fifteen digits still hold the float's error, 2.67499995231628, so the widened value rounds
    // down where FormatFloat rounds up.
    EXPECT_EQ(FormatNumber(static_cast<double>(2.675f), "F2"), "2.67");
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(1.0f / 3.0f), "0.3333333");
    // R takes as many digits as are needed to read the same float back, here eight instead of the
    // default seven.
    EXPECT_EQ(FormatFloat(1.0f / 3.0f, "R"), "0.33333334");
    // The number has eight integer digits but only seven are kept, so the text turns scientific
    // and 1.6777216 rounds to 1.677722.
    EXPECT_EQ(FormatFloat(16777216.0f), "1.677722E+07");
    // The game's amount texts: at most two decimals, no grouping, no trailing zeros or point.
    EXPECT_EQ(FormatFloat(999999.0f / 1000.0f, "#######0.##"), "1000");
    EXPECT_EQ(FormatFloat(1500000.0f / 1000000.0f, "#######0.##"), "1.5");
    EXPECT_EQ(FormatFloat(9999.0f, "###0.##"), "9999");
    EXPECT_EQ(FormatFloat(-50000.0f, "###0.##"), "-50000");
    // Seven digits give 12.34500, and the half then goes away from zero.
    EXPECT_EQ(FormatFloat(12.345f, "###0.##"), "12.35");
    EXPECT_EQ(FormatFloat(3.14159f), "3.14159");
    // The size of the exponent decides on scientific form, not the count of significant digits: a
    // lone 1 is enough here.
    EXPECT_EQ(FormatFloat(1e7f), "1E+07");
    EXPECT_EQ(FormatFloat(1234.5678f, "N2"), "1,234.57");
    // Digits past the seventh are filled with zeros, not with the float's stored expansion:
    // 0.3333333 becomes 0.333333300.
    EXPECT_EQ(FormatFloat(0.333333343f, "F9"), "0.333333300");
}

TEST(NetFormat, IntegerFormatsMatchDotNet)
{
    // D pads to a minimum width that does not count the sign, so -42 with D5 is -00042, and it
    // never cuts digits: 123456 with D2 stays whole. X prints the 64-bit two's complement pattern,
    // so -1 becomes sixteen F digits. The largest int64_t must keep all 19 digits under N0, which
    // a detour through double would lose.
    struct Case
    {
        int64_t value;
        const char* format;
        const char* expected;
    } const cases[] = {
        {42, "D5", "00042"},
        {-42, "D5", "-00042"},
        {123456, "D2", "123456"},
        {0, "D1", "0"},
        {7, "D", "7"},
        {std::numeric_limits<int64_t>::min(), "D", "-9223372036854775808"},
        {std::numeric_limits<int64_t>::max(), "", "9223372036854775807"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {-1, "X", "FFFFFFFFFFFFFFFF"},
        {1234, "N0", "1,234"},
        {5, "F2", "5.00"},
        {-1234567, "N2", "-1,234,567.00"},
        {1234567, "#,##0.##", "1,234,567"},
        {-1234567, "#,##0", "-1,234,567"},
        {0, "#,##0", "0"},
        {1, "P0", "100 %"},
        {123456789, "E2", "1.23E+008"},
        {9223372036854775807, "N0", "9,223,372,036,854,775,807"},
        {-5, "0;(0)", "(5)"},
        {100, "#00", "100"},
        {1, "#00", "01"},
        {5, "00", "05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatInteger(c.value, c.format), c.expected) << c.value << " " << c.format;
    // This is 2^64 - 1, above the int64_t range, so a conversion to the signed type on the way
    // would print -1.
    EXPECT_EQ(FormatUnsigned(18446744073709551615ull, "N0"), "18,446,744,073,709,551,615");
    EXPECT_EQ(FormatUnsigned(18446744073709551615ull, "X"), "FFFFFFFFFFFFFFFF");
}

// Infinities and NaN give fixed words whatever the pattern, standard or custom: no decimals,
// grouping or padding are added.
TEST(NetFormat, NonFiniteValues)
{
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), "F2"), "Infinity");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "N0"), "-Infinity");
    EXPECT_EQ(FormatNumber(std::nan(""), "#,##0"), "NaN");
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "Infinity");
}

TEST(NetFormat, HugeValuesKeepFifteenDigits)
{
    const std::string text = FormatNumber(std::numeric_limits<double>::max(), "F0");
    // The largest double is about 1.797693134862316E+308, so fixed point needs 309 digits. The
    // first 15 are 179769313486232, and from index 15 on the text must hold zeros only.
    EXPECT_EQ(text.size(), 309u);
    EXPECT_EQ(text.substr(0, 16), "1797693134862320");
    EXPECT_EQ(text.find_first_not_of('0', 15), std::string::npos);
}

TEST(NetFormat, UnknownStandardFormatThrows)
{
    // One letter with an optional number after it is read as a standard format, so an unknown
    // letter is an error and is not printed as a literal.
    EXPECT_THROW(FormatNumber(1.5, "Z2"), FormatError);
    EXPECT_THROW(FormatNumber(1.5, "D2"), FormatError); // D is for integers only
    EXPECT_THROW(FormatInteger(15, "Q"), FormatError);
    EXPECT_NO_THROW(FormatNumber(1.5, "abc")); // not a standard format: a custom pattern of literals
    EXPECT_EQ(FormatNumber(1.5, "abc"), "abc");
}

TEST(NetFormat, CulturesChangeSeparatorsGroupsAndPercent)
{
    // A default NumberCulture behaves as the invariant one, so each case below sets only the
    // members it is about. Patterns keep "." and "," as their own symbols; the culture changes
    // only what is printed for them.
    NumberCulture german;
    german.DecimalSeparator = ",";
    german.GroupSeparator = ".";
    EXPECT_EQ(FormatNumber(1234567.891, "N2", german), "1.234.567,89");
    EXPECT_EQ(FormatNumber(1234567.891, "#,##0.##", german), "1.234.567,89");
    EXPECT_EQ(FormatNumber(0.5, "F1", german), "0,5");

    NumberCulture indian;
    // Sizes count from the decimal point leftwards and the last one repeats: 123456789 splits into
    // 789, then 56, 34 and 12.
    indian.GroupSizes = {3, 2};
    EXPECT_EQ(FormatInteger(123456789, "N0", indian), "12,34,56,789");

    NumberCulture english;
    // Pattern 1 sets the percent sign directly against the number, where the default leaves a
    // space.
    english.PercentPositivePattern = 1;
    english.PercentNegativePattern = 1;
    EXPECT_EQ(FormatNumber(0.5, "P", english), "50.00%");
    EXPECT_EQ(FormatNumber(-0.5, "P0", english), "-50%");

    NumberCulture noGroups;
    // A size of 0 ends the grouping, so the digits stay in one run even under N0.
    noGroups.GroupSizes = {0};
    EXPECT_EQ(FormatInteger(1234567, "N0", noGroups), "1234567");
}

TEST(NetFormat, TimeSpanFormatsMatchDotNet)
{
    // 90061.5 seconds are 1 day, 1 hour, 1 minute and 1.5 seconds. The c format adds the days and
    // the seven-digit fraction only when they are not zero. Custom patterns print the named parts
    // alone: 3725 with "mm\\:ss" is 02:05, without its hour, and -3725 comes out without a sign.
    // FF drops trailing zeros but the escaped point before it is a literal, so 5.0 gives "05.".
    struct Case
    {
        double seconds;
        const char* format;
        const char* expected;
    } const cases[] = {
        {3661, "c", "01:01:01"},
        {3661, "", "01:01:01"},
        {90061.5, "c", "1.01:01:01.5000000"},
        {-1.5, "c", "-00:00:01.5000000"},
        {3725, "hh\\:mm\\:ss", "01:02:05"},
        {3725, "mm\\:ss", "02:05"},
        {3725, "h\\:mm", "1:02"},
        {3725.25, "g", "1:02:05.25"},
        {90061.5, "d\\.hh\\:mm\\:ss\\.fff", "1.01:01:01.500"},
        {5.5, "ss\\.FF", "05.5"},
        {5.0, "ss\\.FF", "05."},
        {59, "%s", "59"},
        {125, "m' min 'ss' s'", "2 min 05 s"},
        {-3725, "hh\\:mm\\:ss", "01:02:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTimeSpan(c.seconds, c.format), c.expected) << c.seconds << " " << c.format;

    EXPECT_THROW(FormatTimeSpan(60, "hh:mm"), FormatError); // literals must be escaped
    // A run of three h letters is refused instead of being cut to two, and the next line does the
    // same for a quote that is never closed.
    EXPECT_THROW(FormatTimeSpan(60, "hhh"), FormatError);
    EXPECT_THROW(FormatTimeSpan(60, "'open"), FormatError);
    // NaN has a text as a number but none as a time span, so here it throws.
    EXPECT_THROW(FormatTimeSpan(std::nan(""), "c"), FormatError);
}

} // namespace
