#pragma once

/// .NET-style number and time-span formatting ("F2", "N0", "#,##0.##", "hh\\:mm\\:ss"), implemented once.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A format string the formatter cannot use (the .NET FormatException).
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// How one culture writes numbers.
struct NumberCulture
{
    std::string DecimalSeparator = ".";
    std::string GroupSeparator = ",";
    std::vector<int> GroupSizes = {3}; // last size repeats; 0 ends grouping
    std::string NegativeSign = "-";
    std::string PercentSymbol = "%";
    std::string PositiveInfinity = "Infinity";
    std::string NegativeInfinity = "-Infinity";
    std::string NaN = "NaN";
    /// .NET PercentPositivePattern: 0 = "n %", 1 = "n%", 2 = "%n", 3 = "% n".
    int PercentPositivePattern = 0;
    /// .NET PercentNegativePattern: 0 = "-n %", 1 = "-n%", 2 = "-%n".
    int PercentNegativePattern = 0;

    /// The invariant culture (also what the English texts use).
    static const NumberCulture& Invariant();
};

/// Formats a double: standard formats (F, N, D-less, E, G, R, P) or a custom pattern ("#,##0.##", "0.00").
/// Every format but "R" rounds to 15 significant digits first; an empty format is "G" (15 digits) and "R" the
/// shortest round-trip text. Throws FormatError for an unknown standard format.
std::string FormatNumber(double value, std::string_view format = {},
                         const NumberCulture& culture = NumberCulture::Invariant());

/// Formats a float: like FormatNumber, but rounds to 7 significant digits first where a double uses 15.
std::string FormatFloat(float value, std::string_view format = {},
                        const NumberCulture& culture = NumberCulture::Invariant());

/// Formats an integer: D, X, F, N, E, G, P, R or a custom pattern. Throws FormatError on an unusable format.
std::string FormatInteger(int64_t value, std::string_view format = {},
                          const NumberCulture& culture = NumberCulture::Invariant());

/// Formats an unsigned integer like FormatInteger.
std::string FormatUnsigned(uint64_t value, std::string_view format = {},
                           const NumberCulture& culture = NumberCulture::Invariant());

/// Formats a time span given in ticks of 100 ns: "c" / empty ("[-][d.]hh:mm:ss[.fffffff]"), "g", or a
/// custom pattern of d, h, hh, m, mm, s, ss, f..fffffff, F..FFFFFFF, quoted or backslash-escaped literals.
/// Throws FormatError on an unusable pattern.
std::string FormatTimeSpanTicks(int64_t ticks, std::string_view format = {});

/// Formats a time span in seconds (rounded to whole ticks) like FormatTimeSpanTicks.
std::string FormatTimeSpan(double seconds, std::string_view format = {});

} // namespace engine
