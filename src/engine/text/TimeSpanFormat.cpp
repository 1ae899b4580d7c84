/*
 * Turns a tick count into text in two stages: the count is split once into a sign and unsigned
 * day, hour, minute, second and fraction fields, and the format then decides which of them are
 * written. Fixed names such as "c" and "g" are tried first; other text is read left to right as a
 * custom pattern. A span in seconds is checked and rounded to ticks, then takes the same path. No
 * state is kept between calls.
 */
#include "engine/text/NetFormat.hpp"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
constexpr int64_t TicksPerDay = 24 * TicksPerHour;

struct Parts
{
    bool Negative;
    uint64_t Days, Hours, Minutes, Seconds, Fraction; // Fraction in ticks (7 digits)
};

Parts Split(int64_t ticks)
{
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t,
    // whose positive counterpart does not fit the signed type. Each remainder below drops the
    // larger units before the next division, so 5400 s yields 1 hour and 30 minutes.
    const uint64_t t =
        ticks < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    return {ticks < 0,
            t / TicksPerDay,
            t % TicksPerDay / TicksPerHour,
            t % TicksPerHour / TicksPerMinute,
            t % TicksPerMinute / TicksPerSecond,
            t % TicksPerSecond};
}

// Pads on the left and never cuts, so a value wider than the width is written whole.
std::string Padded(uint64_t value, int width)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

std::string Fraction7(uint64_t fraction)
{
    return Padded(fraction, 7);
}

[[noreturn]] void Bad(std::string_view format)
{
    throw FormatError("Input string was not in a correct format: \"" + std::string(format) + "\"");
}

size_t RunLength(std::string_view f, size_t i)
{
    size_t n = 1;
    while (i + n < f.size() && f[i + n] == f[i])
        ++n;
    return n;
}

} // namespace

std::string FormatTimeSpanTicks(int64_t ticks, std::string_view format)
{
    const Parts p = Split(ticks);
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        std::string out = p.Negative ? "-" : "";
        if (p.Days) out += std::to_string(p.Days) + ".";
        out += Padded(p.Hours, 2) + ":" + Padded(p.Minutes, 2) + ":" + Padded(p.Seconds, 2);
        if (p.Fraction) out += "." + Fraction7(p.Fraction);
        return out;
    }
    if (format == "g" || format == "G") {
        std::string out = p.Negative ? "-" : "";
        if (p.Days || format == "G") out += std::to_string(p.Days) + ":";
        out += (format == "G" ? Padded(p.Hours, 2) : std::to_string(p.Hours)) + ":" + Padded(p.Minutes, 2) + ":" +
               Padded(p.Seconds, 2);
        std::string frac = Fraction7(p.Fraction);
        if (format == "G") {
            out += "." + frac;
        } else if (p.Fraction) {
            // The fraction is not zero here, so some digit stops the loop and no bare dot is
            // written: 5,000,000 ticks become ".5".
            while (!frac.empty() && frac.back() == '0')
                frac.pop_back();
            out += "." + frac;
        }
        return out;
    }

    // Custom: no sign is written, as in .NET; literals must be quoted or escaped.
    std::string out;
    for (size_t i = 0; i < format.size();) {
        const char ch = format[i];
        const size_t n = RunLength(format, i);
        switch (ch) {
        case 'd':
            if (n > 8) Bad(format);
            out += Padded(p.Days, static_cast<int>(n));
            i += n;
            break;
        case 'h':
        case 'm':
        case 's': {
            if (n > 2) Bad(format);
            const uint64_t v = ch == 'h' ? p.Hours : ch == 'm' ? p.Minutes : p.Seconds;
            out += Padded(v, static_cast<int>(n));
            i += n;
            break;
        }
        case 'f':
        case 'F': {
            if (n > 7) Bad(format);
            // Digits are cut, not rounded: 1.29 s under "f" gives "2". "F" also drops trailing
            // zeros and writes nothing for a zero fraction, though a literal dot before it stays.
            std::string frac = Fraction7(p.Fraction).substr(0, n);
            if (ch == 'F')
                while (!frac.empty() && frac.back() == '0')
                    frac.pop_back();
            out += frac;
            i += n;
            break;
        }
        case '\'':
        case '"': {
            // Looks for the same quote character that opened the literal, so the other kind can
            // stand inside it.
            const size_t close = format.find(ch, i + 1);
            if (close == std::string_view::npos) Bad(format);
            out.append(format.substr(i + 1, close - i - 1));
            i = close + 1;
            break;
        }
        case '\\':
            if (i + 1 >= format.size()) Bad(format);
            out += format[i + 1];
            i += 2;
            break;
        case '%': // "%h" is the one-letter custom form
            ++i;
            break;
        // An unquoted separator ends up here: "hh:mm" throws, while "hh\:mm" writes "01:30" for 90
        // minutes.
        default:
            Bad(format);
        }
    }
    return out;
}

std::string FormatTimeSpan(double seconds, std::string_view format)
{
    if (!std::isfinite(seconds)) throw FormatError("A time span must be a finite number of seconds");
    const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
    // The bound sits just under the int64_t limit of about 9.22e18, so the cast below cannot
    // overflow.
    if (ticks >= 9.2e18 || ticks <= -9.2e18) throw FormatError("A time span is too long to format");
    return FormatTimeSpanTicks(static_cast<int64_t>(ticks), format);
}

} // namespace engine
