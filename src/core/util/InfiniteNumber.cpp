/*
 * Holds a number as a mantissa and a separate power of ten, so that values far beyond the range of
 * double can be calculated, compared and printed. AlignMantissa keeps a finite non-zero mantissa
 * from 1 to below 10 and gives zero the exponent 0; comparisons depend on this form because they
 * look at exponents before mantissas. Arithmetic combines the raw parts and aligns the result.
 * Parse and ToString write powers of a thousand as letters: a is 1e3, b is 1e6 and aa is 1e81.
 */
#include "core/util/InfiniteNumber.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <regex>
#include <string>

#include "core/shared/Errors.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Core {

namespace {

int Sign(double value)
{
    if (std::isnan(value)) throw ArithmeticError("Function does not accept floating point Not-a-Number values.");
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

double RoundHalfEven(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    // Ties go to the even digit in the default rounding mode: 0.125 to 2 digits is 12.5, then 12,
    // then 0.12.
    return std::nearbyint(value * scale) / scale;
}

int32_t HashDouble(double value)
{
    auto bits = std::bit_cast<int64_t>(value);
    // Both zeros alike, all NaNs alike.
    if (((static_cast<uint64_t>(bits) - 1) & 0x7FFFFFFFFFFFFFFFull) >= 0x7FF0000000000000ull)
        bits &= 0x7FF0000000000000ll;
    // Folds the upper half of the bits into the lower. In the test above, subtracting one wraps
    // both zeros into the range that also catches NaN, while infinity falls just below it.
    return static_cast<int32_t>(static_cast<uint32_t>(bits)) ^ static_cast<int32_t>(bits >> 32);
}

int32_t HashInt64(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value)) ^ static_cast<int32_t>(value >> 32);
}

} // namespace

InfiniteNumber::InfiniteNumber(double initialValue, int64_t exponent) : mantissa_(initialValue), exponent_(exponent)
{
    AlignMantissa();
}

InfiniteNumber::InfiniteNumber(double value) : InfiniteNumber(value, 0) {}

const InfiniteNumber& InfiniteNumber::Epsilon()
{
    static const InfiniteNumber value(1, -4);
    return value;
}

const InfiniteNumber& InfiniteNumber::ReasonableMaxValue()
{
    // The letters aaa stand for 703 thousands, so this is 1e2109.
    static const InfiniteNumber value = Parse("1.00aaa");
    return value;
}

const InfiniteNumber& InfiniteNumber::AlmostThousand()
{
    static const InfiniteNumber value(999.99999999);
    return value;
}

void InfiniteNumber::AlignMantissa()
{
    if (mantissa_ == 0) {
        mantissa_ = 0; // also folds -0
        exponent_ = 0;
        return;
    }
    // Throws for NaN, so a NaN mantissa never gets past alignment.
    const int s = Sign(mantissa_);
    double b = std::fabs(mantissa_);
    // Infinity has no usable logarithm and keeps its exponent as given.
    if (std::isinf(b)) return;
    if (b < 1 || b >= 10) {
        // 2500 gives 3 and becomes 2.5e3; 0.04 gives -2 and becomes 4e-2.
        const auto d = static_cast<int32_t>(std::floor(std::log10(b)));
        exponent_ += d;
        // Below 1e-300 the power of ten itself would underflow (to zero for the smallest doubles): scale
        // the value up first.
        if (d < -300)
            b = b * 1e300 / std::pow(10.0, d + 300);
        else
            b = b / std::pow(10.0, d);
    }
    mantissa_ = s * b;
}

InfiniteNumber::operator double() const
{
    // Exponents beyond the range of double give infinity or zero here.
    return mantissa_ * std::pow(10.0, static_cast<double>(exponent_));
}

InfiniteNumber InfiniteNumber::operator-() const
{
    // A sign change leaves the size of the mantissa alone, so no alignment is needed.
    return InfiniteNumber(Raw{}, -mantissa_, exponent_);
}

InfiniteNumber operator+(const InfiniteNumber& l, const InfiniteNumber& r)
{
    int64_t delta = 0;
    // Far apart, the smaller one is below the mantissa's precision: keep the larger as it is. A difference
    // too large for the exponent's type is as far apart as can be.
    if (__builtin_sub_overflow(l.exponent_, r.exponent_, &delta)) return l.exponent_ > r.exponent_ ? l : r;
    if (delta > 10 || delta < -10) return delta > 0 ? l : r;
    // Adds in units of r's exponent: for 2e3 + 5e2 the delta is 1, so 10 * 2 + 5 = 25 at exponent
    // 2, aligned to 2.5e3.
    InfiniteNumber result(InfiniteNumber::Raw{}, std::pow(10.0, static_cast<double>(delta)) * l.mantissa_ + r.mantissa_,
                          r.exponent_);
    result.AlignMantissa();
    // The second pass catches a mantissa that rounding in the first left just outside the range.
    result.AlignMantissa();
    return result;
}

InfiniteNumber operator*(const InfiniteNumber& l, const InfiniteNumber& r)
{
    // Two aligned mantissas multiply to less than 100, so 4e3 * 5e2 is 20e5 and aligns to 2e6.
    InfiniteNumber result(InfiniteNumber::Raw{}, l.mantissa_ * r.mantissa_, l.exponent_ + r.exponent_);
    result.AlignMantissa();
    result.AlignMantissa();
    return result;
}

InfiniteNumber operator/(const InfiniteNumber& dividend, const InfiniteNumber& divisor)
{
    // Comes before the divisor check, so zero divided by zero gives zero and does not throw.
    if (dividend == InfiniteNumber()) return {};
    if (divisor.mantissa_ == 0) throw InvalidOperationError("You can't divide by zero.");
    // The dividend is raised by this power of ten and the exponent lowered by the same amount,
    // which leaves the quotient's value unchanged.
    const int a = std::max(0, InfiniteNumber::NumberOfDigits(dividend.mantissa_) -
                                  InfiniteNumber::NumberOfDigits(divisor.mantissa_));
    InfiniteNumber result(InfiniteNumber::Raw{}, std::pow(10.0, a) * dividend.mantissa_ / divisor.mantissa_,
                          dividend.exponent_ - divisor.exponent_ - a);
    result.AlignMantissa();
    result.AlignMantissa();
    return result;
}

bool operator==(const InfiniteNumber& l, const InfiniteNumber& r)
{
    if (l.exponent_ != r.exponent_) return false;
    // Mantissas less than 1e-4 apart count as equal, so 1.00005 equals 1. Numbers with different
    // exponents never do, however close: 9.99999 is not equal to 10.
    return InfiniteNumber(std::fabs(l.mantissa_ - r.mantissa_), 0) < InfiniteNumber::Epsilon();
}

bool operator<(const InfiniteNumber& l, const InfiniteNumber& r)
{
    const int ls = Sign(l.mantissa_), rs = Sign(r.mantissa_);
    if (ls == 0 || rs == 0) return (ls == 0 && rs > 0) || (ls < 0 && rs == 0);
    if (ls != rs) return ls < 0;
    if (ls > 0) return l.exponent_ != r.exponent_ ? l.exponent_ < r.exponent_ : l.mantissa_ < r.mantissa_;
    // For two negatives the larger exponent is the smaller number: -1e5 < -1e3.
    return l.exponent_ != r.exponent_ ? l.exponent_ > r.exponent_ : l.mantissa_ < r.mantissa_;
}

bool operator>(const InfiniteNumber& l, const InfiniteNumber& r)
{
    const int ls = Sign(l.mantissa_), rs = Sign(r.mantissa_);
    if (ls == 0 || rs == 0) return (ls > 0 && rs == 0) || (ls == 0 && rs < 0);
    if (ls != rs) return ls > 0;
    if (ls > 0) return l.exponent_ != r.exponent_ ? l.exponent_ > r.exponent_ : l.mantissa_ > r.mantissa_;
    return l.exponent_ != r.exponent_ ? l.exponent_ < r.exponent_ : l.mantissa_ > r.mantissa_;
}

bool operator<=(const InfiniteNumber& l, const InfiniteNumber& r)
{
    // Compares the mantissas exactly, without the tolerance of ==.
    if (l.exponent_ == r.exponent_) return l.mantissa_ <= r.mantissa_;
    return l < r;
}

bool operator>=(const InfiniteNumber& l, const InfiniteNumber& r)
{
    if (l.exponent_ == r.exponent_) return l.mantissa_ >= r.mantissa_;
    return l > r;
}

bool InfiniteNumber::Equals(const InfiniteNumber& other) const
{
    return mantissa_ == other.mantissa_ && exponent_ == other.exponent_;
}

int32_t InfiniteNumber::GetHashCode() const
{
    // Hashes the exact parts, so it goes with Equals and not with the tolerant ==. The
    // multiplication is unsigned so that it may wrap.
    const auto h = static_cast<uint32_t>(HashDouble(mantissa_)) * 397u;
    return static_cast<int32_t>(h) ^ HashInt64(exponent_);
}

bool InfiniteNumber::CloseEnough(const InfiniteNumber& a, const InfiniteNumber& b)
{
    if (a.exponent_ == b.exponent_) return a == b;
    // Joins neighbours across a power of ten: 9.99999 and 10 both print as 10.00 with F2.
    return a.ToString() == b.ToString();
}

InfiniteNumber InfiniteNumber::Abs() const
{
    return InfiniteNumber(std::fabs(mantissa_), exponent_);
}

InfiniteNumber InfiniteNumber::Truncate(int mantissaDigits) const
{
    if (mantissaDigits < 1 || mantissaDigits > 100)
        throw ArgumentError("mantissaDigits needs to be in <1, 100> range", "mantissaDigits");
    const int64_t magnitude = exponent_ < 0 ? -exponent_ : exponent_;
    if (mantissaDigits < magnitude) {
        if (mantissaDigits > 15)
            throw ArgumentOutOfRangeError("digits", "Rounding digits must be between 0 and 15, inclusive. "
                                                    "(Parameter 'digits')");
        // Rounds the mantissa, so 1.239e5 to 2 digits becomes 1.24e5. With enough digits for the
        // exponent, the line at the end cuts to a whole number instead: 123.45 to 3 digits is 123.
        return InfiniteNumber(RoundHalfEven(mantissa_, mantissaDigits), exponent_);
    }
    return InfiniteNumber(std::trunc(static_cast<double>(*this)), 0);
}

InfiniteNumber InfiniteNumber::Pow(int n) const
{
    if (n == 1) return *this;
    if (n == 0) return InfiniteNumber(1, 0);
    const double p = std::pow(mantissa_, n);
    // The scale is one power lower than needed, and the factor 10 on p below makes up for it. A
    // scale under 1e-4 gives zero.
    const InfiniteNumber scale(1, exponent_ * n - 1);
    if (scale.Abs() < Epsilon()) return {};
    return InfiniteNumber(p * 10, 0) * scale;
}

InfiniteNumber InfiniteNumber::Sqrt() const
{
    const int s = Sign(mantissa_);
    if (s < 0) throw ArithmeticError("Can't sqrt a negative number.");
    if (s == 0) return {};
    double m = mantissa_;
    // An odd exponent hands one power of ten to the mantissa, so that halving is exact: 4e3 is
    // taken as 40e2, and 4e-3 as 0.4e-2.
    if (exponent_ % 2 != 0) m = exponent_ > 0 ? m * 10 : m / 10;
    return InfiniteNumber(std::sqrt(m), exponent_ / 2);
}

int InfiniteNumber::NumberOfDigits(double value)
{
    // A mantissa of exactly 1 gives 0, one above 1 and up to 10 gives 1.
    const double digits = std::ceil(std::log10(std::fabs(value)));
    // Zero and NaN have no digit count; answer the lowest int instead of converting a non-finite value.
    if (!std::isfinite(digits))
        return digits > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(digits);
}

InfiniteNumber InfiniteNumber::Parse(std::string_view s)
{
    if (s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) return {};
    std::string text(s);
    for (char& c : text)
        if (c == ',') c = '.';
    static const std::regex pattern("([0-9|.]+) *([a-z]*)");
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) throw ArgumentError("String " + text + " is in invalid format.", "s");
    const std::string number = match[1].str();
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size())
        throw engine::FormatError("The input string '" + number + "' was not in a correct format.");
    const std::string letters = match[2].str();
    // Past thirteen letters the thousands no longer fit the exponent; refuse rather than wrap around.
    int64_t exponent = 0, weight = 1;
    bool weightOverflowed = false;
    // Reads letters from the right, each worth 26 times the one after it, times 3 for the
    // exponent. For "2.5ab", b adds 6 and a adds 78, giving 2.5e84.
    for (auto it = letters.rbegin(); it != letters.rend(); ++it) {
        int64_t step = 0;
        if (weightOverflowed || __builtin_mul_overflow(weight, int64_t{3} * (*it - 'a' + 1), &step) ||
            __builtin_add_overflow(exponent, step, &exponent))
            throw ArgumentError("String " + text + " is in invalid format.", "s");
        // The weight is computed for a letter that may not come, so an overflow is only noted and
        // fails once another letter follows.
        weightOverflowed = __builtin_mul_overflow(weight, int64_t{26}, &weight);
    }
    return InfiniteNumber(value, exponent);
}

std::string InfiniteNumber::ToString(std::string_view shortFormat) const
{
    if (shortFormat.empty()) shortFormat = "F2";
    double r = RoundHalfEven(mantissa_, OpPrecision);
    int64_t e = exponent_;
    // Rounding can lift 9.99... to 10, which must move up a power before the suffix is chosen.
    if (r >= 10) {
        r /= 10;
        ++e;
    }
    const InfiniteNumber v(r, e);
    if (v < AlmostThousand()) return engine::FormatNumber(static_cast<double>(v), shortFormat);
    const int64_t q = v.exponent_ / 3;
    const int64_t m = v.exponent_ % 3;
    // The remainder of the exponent puts one to three digits before the point: 2.5e7 has q 2 and m
    // 1 and prints "25.00b". This branch uses F2 whatever format was asked for.
    return engine::FormatNumber(std::pow(10.0, static_cast<double>(m)) * v.mantissa_, "F2") +
           MapThousandCountToAlphabetSuffix(q);
}

std::string InfiniteNumber::MapThousandCountToAlphabetSuffix(int64_t thousands)
{
    std::string text;
    int64_t a = 0;
    do {
        // The letters have no zero, hence the minus one in each round: 26 gives z, 27 gives aa and
        // 28 gives ab. Counts start at 1.
        a = thousands - 1;
        text.insert(text.begin(), static_cast<char>('a' + a % 26));
        thousands = a / 26;
    } while (a > 25);
    return text;
}

} // namespace QMX::Core
