#pragma once

/// A signed decimal floating-point amount (double mantissa, 64-bit decimal exponent) for sums that outgrow a
/// double, printed in the short form with thousands letters: 12.34a, 1.00b, 1.00aa.

#include <cstdint>
#include <string>
#include <string_view>

namespace QMX::Core {

class InfiniteNumber
{
public:
    static constexpr int OpPrecision = 4;

    constexpr InfiniteNumber() = default;
    /// Any number: normalized so the mantissa's magnitude lies in [1, 10), or zero.
    InfiniteNumber(double initialValue, int64_t exponent);
    InfiniteNumber(double value); // NOLINT: amounts convert implicitly, as the counters use them
    InfiniteNumber(int value) : InfiniteNumber(static_cast<double>(value)) {}

    static const InfiniteNumber& Epsilon();
    static const InfiniteNumber& ReasonableMaxValue();
    static const InfiniteNumber& AlmostThousand();

    double Mantissa() const { return mantissa_; }
    int64_t Exponent() const { return exponent_; }

    /// mantissa × 10^exponent; overflows to infinity, underflows to 0.
    explicit operator double() const;

    InfiniteNumber operator-() const;
    friend InfiniteNumber operator+(const InfiniteNumber& l, const InfiniteNumber& r);
    friend InfiniteNumber operator-(const InfiniteNumber& l, const InfiniteNumber& r) { return l + (-r); }
    friend InfiniteNumber operator*(const InfiniteNumber& l, const InfiniteNumber& r);
    friend InfiniteNumber operator/(const InfiniteNumber& dividend, const InfiniteNumber& divisor);
    static InfiniteNumber Add(const InfiniteNumber& l, const InfiniteNumber& r) { return l + r; }

    /// Tolerant: same exponent and mantissas less than 0.0001 apart.
    friend bool operator==(const InfiniteNumber& l, const InfiniteNumber& r);
    friend bool operator!=(const InfiniteNumber& l, const InfiniteNumber& r) { return !(l == r); }
    friend bool operator<(const InfiniteNumber& l, const InfiniteNumber& r);
    friend bool operator>(const InfiniteNumber& l, const InfiniteNumber& r);
    friend bool operator<=(const InfiniteNumber& l, const InfiniteNumber& r);
    friend bool operator>=(const InfiniteNumber& l, const InfiniteNumber& r);

    /// Exact: both fields equal.
    bool Equals(const InfiniteNumber& other) const;
    int32_t GetHashCode() const;
    /// Same exponent: as ==; otherwise whether both print alike.
    static bool CloseEnough(const InfiniteNumber& a, const InfiniteNumber& b);

    InfiniteNumber Abs() const;
    InfiniteNumber Truncate(int mantissaDigits) const;
    InfiniteNumber Squared() const { return *this * *this; }
    InfiniteNumber Pow(int n) const;
    InfiniteNumber Sqrt() const;

    static int NumberOfDigits(double value);
    static InfiniteNumber Parse(std::string_view s);
    /// "F2" when no format is given; numbers of a thousand and more always print as "F2" plus letters.
    std::string ToString(std::string_view shortFormat = "F2") const;
    static std::string MapThousandCountToAlphabetSuffix(int64_t thousands);

private:
    struct Raw
    {};
    constexpr InfiniteNumber(Raw, double m, int64_t e) : mantissa_(m), exponent_(e) {}
    void AlignMantissa();

    double mantissa_ = 0;
    int64_t exponent_ = 0;
};

} // namespace QMX::Core
