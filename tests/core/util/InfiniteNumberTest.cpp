/*
 * Checks a number held as a mantissa and a power-of-ten exponent, which reaches far beyond the
 * range of a double. Construction and arithmetic bring results to a normal form with one digit
 * before the decimal point, and the comparisons, text output and parsing build on that form.
 * Equals is the strict comparison used for expected results, while the == operator accepts small
 * differences.
 */
#include "core/util/InfiniteNumber.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "engine/text/NetFormat.hpp"

namespace {

using QMX::Core::ArgumentError;
using QMX::Core::ArithmeticError;
using QMX::Core::InfiniteNumber;
using QMX::Core::InvalidOperationError;

TEST(InfiniteNumber, DefaultText)
{
    // Each letter step stands for three powers of ten: 12345.0 loses one thousand and prints
    // 12.345 rounded as 12.35a, and exponent 81 is 27 thousands, which is aa. The value
    // 999.999999999 would round to 1000.00, so it moves on to the next suffix.
    struct Case
    {
        InfiniteNumber number;
        const char* text;
    } const cases[] = {
        {0.0, "0.00"},
        {0.5, "0.50"},
        {999.99, "999.99"},
        {999.999999999, "1.00a"},
        {-5000.0, "-5000.00"},
        {1000.0, "1.00a"},
        {1234.0, "1.23a"},
        {12340.0, "12.34a"},
        {12345.0, "12.35a"},
        {InfiniteNumber(1, 6), "1.00b"},
        {InfiniteNumber(1, 78), "1.00z"},
        {InfiniteNumber(1, 81), "1.00aa"},
        {InfiniteNumber::ReasonableMaxValue(), "1.00aaa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.number.ToString(), c.text) << c.number.Mantissa() << "e" << c.number.Exponent();
}

TEST(InfiniteNumber, Parse)
{
    // The suffix adds three to the exponent per thousand: k is the eleventh letter, so 1.5k has
    // exponent 33. For 12.34a the number itself is 1.234e1, and the suffix raises the exponent to
    // 4. A comma works as the decimal separator, and blank text gives zero instead of an error.
    struct Case
    {
        const char* text;
        double mantissa;
        int64_t exponent;
    } const cases[] = {
        {"1.5k", 1.5, 33}, {"2,5 b", 2.5, 6}, {"12.34a", 1.234, 4}, {"", 0, 0}, {"   ", 0, 0}, {"12AB", 1.2, 1},
    };
    for (const auto& c : cases) {
        const auto n = InfiniteNumber::Parse(c.text);
        EXPECT_DOUBLE_EQ(n.Mantissa(), c.mantissa) << c.text;
        EXPECT_EQ(n.Exponent(), c.exponent) << c.text;
    }
    EXPECT_EQ(InfiniteNumber::Parse("12.34a"), InfiniteNumber(12340.0));
    try {
        InfiniteNumber::Parse("abc");
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "String abc is in invalid format.");
    }
    // A malformed numeric part raises a different error type from text without a number, so
    // callers that handle bad input have to expect both.
    EXPECT_THROW(InfiniteNumber::Parse("1..2"), engine::FormatError);
    EXPECT_THROW(InfiniteNumber::Parse("1|2"), engine::FormatError);
}

TEST(InfiniteNumber, AlphabetSuffix)
{
    // The letters work as base 26 without a zero digit: 52 is 1 * 26 + 26, giving az, and 53 is 2
    // * 26 + 1, giving ba. Three letters start at 703, which is 676 + 26 + 1.
    struct Case
    {
        int64_t thousands;
        const char* suffix;
    } const cases[] = {{1, "a"}, {26, "z"}, {27, "aa"}, {52, "az"}, {53, "ba"}, {702, "zz"}, {703, "aaa"}};
    for (const auto& c : cases)
        EXPECT_EQ(InfiniteNumber::MapThousandCountToAlphabetSuffix(c.thousands), c.suffix);
}

TEST(InfiniteNumber, AdditionKeepsTheLargerWhenFarApart)
{
    // Twenty powers of ten exceed the roughly 16 digits of a double, so the 1 leaves no trace. At
    // ten powers apart it still adds 1e-10 to the mantissa.
    const auto big = InfiniteNumber(1, 20) + InfiniteNumber(1.0);
    EXPECT_TRUE(big.Equals(InfiniteNumber(1, 20)));
    const auto near = InfiniteNumber(1, 10) + InfiniteNumber(1.0);
    EXPECT_DOUBLE_EQ(near.Mantissa(), 1.0000000001);
    EXPECT_EQ(near.Exponent(), 10);
    // Zero has exponent 0, so a tiny number vanishes next to it either way.
    EXPECT_TRUE((InfiniteNumber() + InfiniteNumber(1, -11)).Equals(InfiniteNumber()));
    EXPECT_TRUE((InfiniteNumber(1, -11) + InfiniteNumber()).Equals(InfiniteNumber()));
    EXPECT_TRUE((InfiniteNumber(5.0) - InfiniteNumber(2.0)).Equals(InfiniteNumber(3.0)));
}

// Exponents at the ends of their range are still far apart: the difference must not wrap around.
TEST(InfiniteNumber, AdditionAtTheEndsOfTheExponentRange)
{
    // The distance between these two is 2^64 - 1, which would wrap to -1 in int64_t and make the
    // exponents look like neighbours.
    const int64_t top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
    const InfiniteNumber huge(5, top), tiny(5, bottom);
    struct Case
    {
        InfiniteNumber left, right, sum;
    } const cases[] = {
        {huge, tiny, huge},
        {tiny, huge, huge},
        {-huge, tiny, -huge},
        {tiny, InfiniteNumber(3.0), InfiniteNumber(3.0)},
        {InfiniteNumber(3.0), -tiny, InfiniteNumber(3.0)},
    };
    for (const auto& c : cases) {
        const InfiniteNumber sum = c.left + c.right;
        EXPECT_TRUE(sum.Equals(c.sum)) << c.left.Exponent() << " + " << c.right.Exponent() << " gave " << sum.Mantissa()
                                       << "e" << sum.Exponent();
    }
}

// Fourteen letters name more thousands than the exponent holds; such a text is refused, not wrapped.
TEST(InfiniteNumber, ParseRefusesSuffixesBeyondTheExponent)
{
    // Thirteen z letters give an exponent near 7.7e18, still below the int64_t limit of about
    // 9.2e18.
    EXPECT_EQ(InfiniteNumber::Parse("1" + std::string(13, 'z')).Exponent(), 7'741'196'964'395'658'114);
    for (int letters : {14, 20, 40})
        EXPECT_THROW(InfiniteNumber::Parse("1.5" + std::string(static_cast<size_t>(letters), 'z')), ArgumentError)
            << letters;
    // The leading b alone stands for 2 * 26^13 thousands, an exponent of about 1.5e19, so the size
    // of the first letter matters as well as the length.
    EXPECT_THROW(InfiniteNumber::Parse("1ba" + std::string(12, 'a')), ArgumentError);
}

// The smallest doubles need a power of ten below what a double holds to normalise; they must not turn
// into infinity.
TEST(InfiniteNumber, TinyAmountsNormalise)
{
    struct Case
    {
        double value;
        double mantissa;
        int64_t exponent;
    } const cases[] = {
        {1e-300, 1, -300},
        {2.5e-310, 2.5, -310},
        {-7e-320, -7, -320},
        {5e-324, 4.94065645841247, -324},
    };
    for (const auto& c : cases) {
        const InfiniteNumber n(c.value);
        // Doubles this small keep few digits: near 7e-320 neighbours lie about 5e-324 apart, or
        // 0.0005 of the mantissa, so the tolerance has to be loose. The literal 5e-324 is really
        // stored as about 4.94e-324.
        EXPECT_NEAR(n.Mantissa(), c.mantissa, 1e-3) << c.value;
        EXPECT_EQ(n.Exponent(), c.exponent) << c.value;
    }
}

TEST(InfiniteNumber, ProductsAndQuotients)
{
    // 5 * 2 gives a raw mantissa of 10, which must be normalised to 1e1 before it can be compared
    // with other numbers by exponent.
    const auto ten = InfiniteNumber(5.0) * InfiniteNumber(2.0);
    EXPECT_DOUBLE_EQ(ten.Mantissa(), 1.0);
    EXPECT_EQ(ten.Exponent(), 1);
    EXPECT_FALSE(ten < InfiniteNumber(10.0));
    EXPECT_TRUE(ten == InfiniteNumber(10.0));

    // Zero over zero is defined as zero, whereas a nonzero dividend over zero throws.
    EXPECT_TRUE((InfiniteNumber() / InfiniteNumber()).Equals(InfiniteNumber()));
    try {
        (void)(InfiniteNumber(1.0) / InfiniteNumber());
        FAIL();
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "You can't divide by zero.");
    }
    const auto q = InfiniteNumber(10.0) / InfiniteNumber(4.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(q), 2.5);
}

TEST(InfiniteNumber, TolerantEqualityAndOrder)
{
    // The mantissas 1.00001 and 1.00002 differ by 1e-5 and count as equal; 1.0 and 1.0002 do not.
    EXPECT_TRUE(InfiniteNumber(100001.0) == InfiniteNumber(100002.0));
    EXPECT_FALSE(InfiniteNumber(100000.0) == InfiniteNumber(100020.0));
    EXPECT_FALSE(InfiniteNumber(999.9) == InfiniteNumber(1000.0));
    EXPECT_TRUE(InfiniteNumber(999.9) != InfiniteNumber(1000.0));
    // This pair straddles a power of ten, 9.999999e2 against 1e3, so comparing mantissas alone
    // would find them far apart.
    EXPECT_TRUE(InfiniteNumber::CloseEnough(InfiniteNumber(999.9999), InfiniteNumber(1000.0)));
    EXPECT_FALSE(InfiniteNumber(100001.0).Equals(InfiniteNumber(100002.0)));

    struct Case
    {
        // Exponents alone can't decide the order. -5000 has a larger exponent than 1 yet is
        // smaller, two negatives reverse the exponent order, and zero has exponent 0, above the -1
        // of 0.5.
        double l, r;
        bool lt, gt, le, ge;
    } const cases[] = {
        {-5000, 1, true, false, true, false}, {0, 0.5, true, false, true, false},  {0.5, 0, false, true, false, true},
        {-1, 0, true, false, true, false},    {0, -1, false, true, false, true},   {-100, -2, true, false, true, false},
        {-3, -2, true, false, true, false},   {200, 30, false, true, false, true}, {0, 0, false, false, true, true},
    };
    for (const auto& c : cases) {
        const InfiniteNumber l(c.l), r(c.r);
        EXPECT_EQ(l < r, c.lt) << c.l << " < " << c.r;
        EXPECT_EQ(l > r, c.gt) << c.l << " > " << c.r;
        EXPECT_EQ(l <= r, c.le) << c.l << " <= " << c.r;
        EXPECT_EQ(l >= r, c.ge) << c.l << " >= " << c.r;
    }
}

TEST(InfiniteNumber, PowSqrtTruncate)
{
    EXPECT_DOUBLE_EQ(static_cast<double>(InfiniteNumber(2.0).Pow(10)), 1024.0);
    EXPECT_TRUE(InfiniteNumber(123.0).Pow(0).Equals(InfiniteNumber(1.0)));
    EXPECT_TRUE(InfiniteNumber(0.01).Pow(2).Equals(InfiniteNumber()));
    EXPECT_TRUE(InfiniteNumber(3.0).Pow(1).Equals(InfiniteNumber(3.0)));
    EXPECT_TRUE(InfiniteNumber(3.0).Squared() == InfiniteNumber(9.0));

    // An odd exponent must be made even first: 1e3 becomes 10e2, whose root is 3.162e1. For 1e-3
    // the even exponent is -4, not -2, giving 3.162e-2; plain integer division of -3 by 2 would
    // yield -1.
    const auto s1 = InfiniteNumber(1000.0).Sqrt();
    EXPECT_NEAR(s1.Mantissa(), 3.16228, 1e-5);
    EXPECT_EQ(s1.Exponent(), 1);
    const auto s2 = InfiniteNumber(0.001).Sqrt();
    EXPECT_NEAR(s2.Mantissa(), 3.16228, 1e-5);
    EXPECT_EQ(s2.Exponent(), -2);
    EXPECT_TRUE(InfiniteNumber().Sqrt().Equals(InfiniteNumber()));
    try {
        InfiniteNumber(-4.0).Sqrt();
        FAIL();
    } catch (const ArithmeticError& e) {
        EXPECT_STREQ(e.what(), "Can't sqrt a negative number.");
    }

    // A value this small also loses its fraction, so the result is the whole number 123. At
    // exponent 10 the mantissa is rounded to four decimals, 1.23456789 to 1.2346.
    EXPECT_TRUE(InfiniteNumber(123.456789).Truncate(4).Equals(InfiniteNumber(123.0)));
    const auto t = InfiniteNumber(1.23456789, 10).Truncate(4);
    EXPECT_DOUBLE_EQ(t.Mantissa(), 1.2346);
    EXPECT_EQ(t.Exponent(), 10);
    for (int digits : {0, 101}) {
        try {
            InfiniteNumber(5.0).Truncate(digits);
            FAIL();
        } catch (const ArgumentError& e) {
            EXPECT_STREQ(e.what(), "mantissaDigits needs to be in <1, 100> range");
        }
    }
}

TEST(InfiniteNumber, NormalFormAndHelpers)
{
    EXPECT_DOUBLE_EQ(InfiniteNumber(10.0).Mantissa(), 1.0);
    EXPECT_EQ(InfiniteNumber(10.0).Exponent(), 1);
    EXPECT_DOUBLE_EQ(InfiniteNumber(-0.25).Mantissa(), -2.5);
    // Zero drops the exponent it is given, so there is a single form of zero to compare.
    EXPECT_EQ(InfiniteNumber(0.0, 7).Exponent(), 0);
    EXPECT_TRUE((-InfiniteNumber(3.0)).Abs().Equals(InfiniteNumber(3.0)));
    EXPECT_EQ(InfiniteNumber::NumberOfDigits(1), 0);
    EXPECT_EQ(InfiniteNumber::NumberOfDigits(10), 1);
    EXPECT_EQ(InfiniteNumber::NumberOfDigits(-5), 1);
    EXPECT_EQ(InfiniteNumber::NumberOfDigits(0), std::numeric_limits<int32_t>::min());
    // 0.0 and -0.0 compare equal but have different bits, so hashing the raw bits would separate
    // equal numbers.
    EXPECT_EQ(InfiniteNumber(0.0).GetHashCode(), InfiniteNumber(-0.0).GetHashCode());
    EXPECT_EQ(InfiniteNumber(12.5).GetHashCode(), InfiniteNumber(12.5).GetHashCode());
    EXPECT_THROW(InfiniteNumber(std::numeric_limits<double>::quiet_NaN()), ArithmeticError);
    // Halves round away from zero here; rounding to even, as printf commonly does, would give 0.
    EXPECT_EQ(InfiniteNumber(0.5).ToString("F0"), "1");
}

} // namespace
