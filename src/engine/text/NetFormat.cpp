/*
 * Turns numbers into text from a format string and a NumberCulture, working mostly on decimal
 * digit strings instead of the binary value. The public functions reduce their argument to Digits,
 * then FormatReal or FormatIntegral chooses: a letter with up to two digits selects a standard
 * writer, and other text goes to Custom, which picks a section for CustomSection to fill. Writers
 * that round do so on their own copy of the digits and decide on the sign afterwards, so a value
 * that rounds to zero gets no leading NegativeSign.
 */
#include "engine/text/NetFormat.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// A number as decimal digits: value = 0.D1D2D3... x 10^Exponent, no leading or trailing zeros in Digits.
struct Digits
{
    std::string Digits;
    // Places the decimal point relative to the front of Digits: 1234.5 is "12345" with 4, and 0.05
    // is "5" with -1.
    int Exponent = 0;
    bool Negative = false;

    // Normalise strips zeros from both ends, so zero of either sign is the empty string. Writers
    // test this before adding a sign, which is why -0.0 prints as 0.
    bool IsZero() const { return Digits.empty(); }
};

// Restores the rule that Digits has no outer zeros. Dropping a leading zero shifts the point, so
// "005" with Exponent 1 becomes "5" with -1; dropping trailing zeros leaves Exponent alone.
void Normalise(Digits& d)
{
    size_t lead = 0;
    while (lead < d.Digits.size() && d.Digits[lead] == '0')
        ++lead;
    if (lead) {
        d.Digits.erase(0, lead);
        d.Exponent -= static_cast<int>(lead);
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty()) d.Exponent = 0;
}

// Parses "d.ddde[+-]xx" as printed by printf or to_chars in scientific form.
Digits FromScientific(std::string_view text, bool negative)
{
    Digits d;
    d.Negative = negative;
    const size_t e = text.find_first_of("eE");
    // Keeping only digit characters drops the point, whatever character the C locale makes
    // snprintf use for it. The second test ends the loop when there is no exponent and e is npos.
    for (size_t i = 0; i < e && i < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9') d.Digits += text[i];
    int exp = 0;
    if (e != std::string_view::npos) {
        std::string_view ex = text.substr(e + 1);
        // std::from_chars does not accept a leading plus.
        if (!ex.empty() && ex.front() == '+') ex.remove_prefix(1);
        std::from_chars(ex.data(), ex.data() + ex.size(), exp);
    }
    // Scientific form has one digit before the point and Digits has none, hence the extra one:
    // 1.25e-03 gives "125" with Exponent -2.
    d.Exponent = exp + 1;
    Normalise(d);
    return d;
}

// The digits of |value| rounded to `significant` digits (correctly rounded from the binary value).
Digits DigitsOf(double value, int significant)
{
    char buf[160]; // "G99" asks for 99 digits
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    return FromScientific(buf, std::signbit(value));
}

// The shortest digits that read back as the same value.
template <class T> Digits ShortestDigits(T value)
{
    // The type matters: 0.1f yields the single digit 1, while the same value widened to double
    // yields 0.10000000149011612.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    (void)ec;
    return FromScientific(std::string_view(buf, static_cast<size_t>(end - buf)), std::signbit(value));
}

Digits DigitsOf(uint64_t magnitude, bool negative)
{
    Digits d;
    d.Negative = negative;
    d.Digits = std::to_string(magnitude);
    d.Exponent = static_cast<int>(d.Digits.size());
    Normalise(d);
    return d;
}

uint64_t Magnitude(int64_t v)
{
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude does not fit in
    // int64_t.
    return v < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// Keeps `keep` leading digits, rounding half away from zero on the decimal digits.
void RoundDigits(Digits& d, int keep)
{
    if (d.IsZero()) return;
    // A negative count means the value is below a tenth of the last kept place, too small to round
    // up: 0.0006 at two decimals has keep -1 and becomes zero.
    if (keep < 0) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    if (static_cast<size_t>(keep) >= d.Digits.size()) return;
    const bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<size_t>(keep));
    if (up) {
        // Carries through a run of nines. "996" with keep 2 turns into "00", then "100" with
        // Exponent one higher, which Normalise trims to "1". With keep 0 the loop is skipped, and
        // 0.006 at two decimals becomes 0.01.
        int i = keep - 1;
        while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') {
            d.Digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.Digits[static_cast<size_t>(i)];
        } else {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
    }
    Normalise(d);
}

char DigitAt(const Digits& d, int index)
{
    // Reading outside the stored digits gives '0'. That restores the trimmed zeros of 1200 and the
    // zero after the point in 0.05, where the index is -1.
    return index >= 0 && static_cast<size_t>(index) < d.Digits.size() ? d.Digits[static_cast<size_t>(index)] : '0';
}

// Whether a group separator follows the integer digit at position `pos` (1 = units) of an integer part.
bool GroupBoundaryAfter(int pos, const std::vector<int>& sizes)
{
    // pos counts down; a separator goes between position pos and pos-1 when pos-1 is a boundary.
    const int below = pos - 1;
    if (below <= 0 || sizes.empty()) return false;
    // Boundaries are running sums of the sizes, with the last size repeated: {3} gives 3, 6, 9 and
    // {3, 2} gives 3, 5, 7. A size of zero or less ends grouping, and without that test the loop
    // might not finish.
    int boundary = 0;
    size_t i = 0;
    int size = sizes[0];
    while (true) {
        if (size <= 0) return false;
        boundary += size;
        if (boundary == below) return true;
        if (boundary > below) return false;
        if (i + 1 < sizes.size()) size = sizes[++i];
    }
}

std::string IntegerPart(const Digits& d, bool group, const NumberCulture& c)
{
    // Exponent is the number of integer digits, and a value below one shows a single 0. In 1234
    // the first digit is at position 4 with three below it, so a group size of 3 puts a separator
    // after the 1.
    const int count = d.Exponent > 0 ? d.Exponent : 0;
    if (count == 0) return "0";
    std::string out;
    out.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        out += DigitAt(d, i);
        if (group && GroupBoundaryAfter(count - i, c.GroupSizes)) out += c.GroupSeparator;
    }
    return out;
}

std::string FractionPart(const Digits& d, int decimals)
{
    std::string out;
    for (int i = 0; i < decimals; ++i)
        out += DigitAt(d, d.Exponent + i);
    return out;
}

std::string Fixed(Digits d, int decimals, bool group, const NumberCulture& c)
{
    // Exponent plus decimals is the number of digits to keep: 1234.567 at two decimals keeps 6 and
    // becomes 1234.57. The sign test has to come after this, so that -0.001 prints as 0.00.
    RoundDigits(d, d.Exponent + decimals);
    std::string out;
    if (d.Negative && !d.IsZero()) out += c.NegativeSign;
    out += IntegerPart(d, group, c);
    if (decimals > 0) {
        out += c.DecimalSeparator;
        out += FractionPart(d, decimals);
    }
    return out;
}

std::string ExponentText(int exp, char letter, int minDigits, bool plusSign, const NumberCulture& c)
{
    std::string out(1, letter);
    if (exp < 0)
        out += c.NegativeSign;
    else if (plusSign)
        out += '+';
    std::string num = std::to_string(exp < 0 ? -exp : exp);
    if (static_cast<int>(num.size()) < minDigits) num.insert(0, static_cast<size_t>(minDigits) - num.size(), '0');
    return out + num;
}

std::string Scientific(Digits d, int decimals, char letter, const NumberCulture& c)
{
    RoundDigits(d, decimals + 1);
    std::string out;
    if (d.Negative && !d.IsZero()) out += c.NegativeSign;
    out += DigitAt(d, 0);
    if (decimals > 0) {
        out += c.DecimalSeparator;
        for (int i = 1; i <= decimals; ++i)
            out += DigitAt(d, i);
    }
    // The exponent is read after rounding, so a carry is included: 9.99 with one decimal gives
    // 1.0E+001. Zero needs its own case because its Exponent of 0 would yield -1.
    return out + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, letter, 3, true, c);
}

// "G": fixed notation unless the exponent is below -4 or reaches `threshold` digits.
std::string General(Digits d, int significant, int threshold, char letter, const NumberCulture& c)
{
    if (significant > 0) RoundDigits(d, significant);
    std::string out;
    if (d.Negative && !d.IsZero()) out += c.NegativeSign;
    if (d.IsZero()) return out + "0";
    const int sciExp = d.Exponent - 1;
    // 12345678 with three digits has sciExp 7 and gives 1.23E+07. 0.0001 has sciExp -4 and stays
    // in fixed notation, while 0.00001 becomes 1E-05.
    if (sciExp >= threshold || sciExp < -4) {
        out += d.Digits[0];
        if (d.Digits.size() > 1) {
            out += c.DecimalSeparator;
            out.append(d.Digits, 1);
        }
        return out + ExponentText(sciExp, letter, 2, true, c);
    }
    out += IntegerPart(d, false, c);
    const int fraction = static_cast<int>(d.Digits.size()) - d.Exponent;
    if (fraction > 0) {
        out += c.DecimalSeparator;
        out += FractionPart(d, fraction);
    }
    return out;
}

std::string Percent(Digits d, int decimals, const NumberCulture& c)
{
    // Moving the exponent multiplies by 100 without binary rounding error. Zero is left out, since
    // an Exponent of 2 would print it as 00.
    if (!d.IsZero()) d.Exponent += 2;
    // Rounding here settles whether the result is zero before the sign is chosen; Fixed rounds
    // again at the same place, which changes nothing. Fixed gets a positive number because the
    // culture's pattern places the sign.
    RoundDigits(d, d.Exponent + decimals);
    const bool showNegative = d.Negative && !d.IsZero();
    d.Negative = false;
    const std::string number = Fixed(d, decimals, true, c);
    if (showNegative) {
        switch (c.PercentNegativePattern) {
        case 1:
            return c.NegativeSign + number + c.PercentSymbol;
        case 2:
            return c.NegativeSign + c.PercentSymbol + number;
        default:
            return c.NegativeSign + number + " " + c.PercentSymbol;
        }
    }
    switch (c.PercentPositivePattern) {
    case 1:
        return number + c.PercentSymbol;
    case 2:
        return c.PercentSymbol + number;
    case 3:
        return c.PercentSymbol + " " + number;
    default:
        return number + " " + c.PercentSymbol;
    }
}

struct Standard
{
    char Letter = 0;
    int Precision = -1; // -1: none given
};

// A standard format is one letter and up to two digits; anything else is a custom pattern.
bool ParseStandard(std::string_view format, Standard& out)
{
    // F2 and G17 pass; 0.00 and F100 fail and are read as custom patterns. An unknown letter on
    // its own passes too, and is refused later by the caller's switch.
    if (format.empty() || format.size() > 3) return false;
    const char l = format[0];
    if (!((l >= 'A' && l <= 'Z') || (l >= 'a' && l <= 'z'))) return false;
    int precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (size_t i = 1; i < format.size(); ++i) {
            if (format[i] < '0' || format[i] > '9') return false;
            precision = precision * 10 + (format[i] - '0');
        }
    }
    out.Letter = l;
    out.Precision = precision;
    return true;
}

[[noreturn]] void BadFormat(std::string_view format)
{
    throw FormatError("Format specifier was invalid: \"" + std::string(format) + "\"");
}

// ---- custom patterns ("#,##0.##", "0.00", "0.#", "#,##0;(#,##0);zero") ----

std::vector<std::string_view> SplitSections(std::string_view format)
{
    // Yields one to three views into format, which must outlive them. Escaped or quoted semicolons
    // do not split, and an unclosed quote runs to the end of the text.
    std::vector<std::string_view> sections;
    size_t start = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char ch = format[i];
        if (ch == '\\') {
            ++i;
        } else if (ch == '\'' || ch == '"') {
            const size_t close = format.find(ch, i + 1);
            i = close == std::string_view::npos ? format.size() : close;
        } else if (ch == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
            if (sections.size() == 2) break;
        }
    }
    sections.push_back(format.substr(start <= format.size() ? start : format.size()));
    return sections;
}

std::string CustomSection(Digits d, std::string_view f, bool writeSign, const NumberCulture& c)
{
    // The first pass measures the section: placeholders, point, scaling and grouping. The second
    // writes it. Both step over escaped and quoted text in the same way, so a # or 0 inside a
    // literal is neither counted nor filled.
    int digitCount = 0;
    int decimalPos = -1;
    int firstDigit = INT_MAX;
    int lastDigit = 0;
    int scaleAdjust = 0;
    bool groupThousands = false;
    int thousandPos = -1;
    int thousandCount = 0;
    bool scientific = false;
    size_t sciPos = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const char ch = f[i];
        switch (ch) {
        case '#':
            ++digitCount;
            break;
        case '0':
            if (firstDigit == INT_MAX) firstDigit = digitCount;
            ++digitCount;
            lastDigit = digitCount;
            break;
        case '.':
            if (decimalPos < 0) decimalPos = digitCount;
            break;
        case ',':
            // A comma counts only after a placeholder and before the point. Commas in a row add
            // up; one at a later place shows that the earlier ones sat between digits, which turns
            // on grouping.
            if (digitCount > 0 && decimalPos < 0) {
                if (thousandPos >= 0) {
                    if (thousandPos == digitCount) {
                        ++thousandCount;
                        break;
                    }
                    groupThousands = true;
                }
                thousandPos = digitCount;
                thousandCount = 1;
            }
            break;
        case '%':
            scaleAdjust += 2;
            break;
        case '\'':
        case '"': {
            const size_t close = f.find(ch, i + 1);
            i = close == std::string_view::npos ? f.size() : close;
            break;
        }
        case '\\':
            ++i;
            break;
        case 'E':
        case 'e':
            if (!scientific && i + 1 < f.size() &&
                (f[i + 1] == '0' || ((f[i + 1] == '+' || f[i + 1] == '-') && i + 2 < f.size() && f[i + 2] == '0'))) {
                scientific = true;
                sciPos = i;
                i = f.size();
            }
            break;
        default:
            break;
        }
    }
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
        // Commas directly before the point divide by 1000 each, others group. The pattern #,##0,,
        // does both: 1234567890 is scaled to 1234.56789 and, with groups of 3, prints as 1,235.
        if (thousandPos == decimalPos)
            scaleAdjust -= thousandCount * 3;
        else
            groupThousands = true;
    }

    int exponentValue = 0;
    if (!d.IsZero()) {
        if (scientific) {
            exponentValue = d.Exponent - decimalPos;
            d.Exponent = decimalPos;
        } else {
            d.Exponent += scaleAdjust;
        }
    }
    RoundDigits(d, scientific ? digitCount : d.Exponent + digitCount - decimalPos);
    if (scientific && d.IsZero()) exponentValue = 0;

    // Both become positions relative to the point, where units are 1, the first decimal 0 and the
    // second -1. #,##0.0# gives firstDigit 1 and lastDigit -1, so a zero is forced for the units
    // and the first decimal.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos;
    int adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        // adjust compares the integer digits of the number with those of the pattern. 12345 in "0"
        // gives 4 digits too many; 5 in "000" gives -2, two placeholders to pass before the first
        // real digit.
        digPos = d.Exponent > decimalPos ? d.Exponent : decimalPos;
        adjust = d.Exponent - decimalPos;
    }

    std::string out;
    if (writeSign && d.Negative && !d.IsZero()) out += c.NegativeSign;
    size_t dig = 0;
    auto nextDigit = [&]() -> char { return dig < d.Digits.size() ? d.Digits[dig++] : '\0'; };
    auto hasDigit = [&] { return dig < d.Digits.size(); };
    bool decimalWritten = false;
    for (size_t i = 0; i < f.size(); ++i) {
        const char ch = f[i];
        if (scientific && i == sciPos) {
            // "E+0", "e-00", "E0"
            const char letter = ch;
            size_t j = i + 1;
            bool plus = false;
            if (j < f.size() && (f[j] == '+' || f[j] == '-')) {
                plus = f[j] == '+';
                ++j;
            }
            int minDigits = 0;
            while (j < f.size() && f[j] == '0') {
                ++minDigits;
                ++j;
            }
            out += ExponentText(exponentValue, letter, minDigits, plus, c);
            i = j - 1;
            continue;
        }
        switch (ch) {
        case '#':
        case '0': {
            char put;
            // This placeholder lies left of the number's first digit. It prints a zero from the
            // leftmost 0 of the pattern onwards, even for a #, so 5 in 0## gives 005.
            if (adjust < 0) {
                ++adjust;
                put = digPos <= firstDigit ? '0' : '\0';
            } else {
                // The first placeholder also writes the digits the pattern has no room for, so
                // 12345 in "0" is printed whole. Trimmed trailing zeros come back through the '0'
                // fallback.
                while (adjust > 0) {
                    const char extra = nextDigit();
                    out += extra ? extra : '0';
                    if (groupThousands && digPos > 1 && GroupBoundaryAfter(digPos, c.GroupSizes))
                        out += c.GroupSeparator;
                    --digPos;
                    --adjust;
                }
                if (hasDigit())
                    put = nextDigit();
                else
                    put = digPos > lastDigit ? '0' : '\0';
            }
            if (put) {
                out += put;
                if (groupThousands && digPos > 1 && GroupBoundaryAfter(digPos, c.GroupSizes)) out += c.GroupSeparator;
            }
            // The position moves on even when nothing was printed, which keeps grouping and the
            // point aligned.
            --digPos;
            break;
        }
        case '.':
            if (digPos != 0 || decimalWritten) break;
            // The point needs something after it, a required zero or a remaining digit: with 0.##
            // the value 5 prints as 5, and 5.2 as 5.2.
            if (lastDigit < 0 || (decimalPos < digitCount && hasDigit())) {
                out += c.DecimalSeparator;
                decimalWritten = true;
            }
            break;
        case ',':
            break;
        case '\'':
        case '"': {
            const size_t close = f.find(ch, i + 1);
            const size_t end = close == std::string_view::npos ? f.size() : close;
            out.append(f.substr(i + 1, end - i - 1));
            i = end;
            break;
        }
        case '\\':
            if (i + 1 < f.size()) out += f[++i];
            break;
        case '%':
            out += c.PercentSymbol;
            break;
        default:
            out += ch;
            break;
        }
    }
    return out;
}

std::string Custom(const Digits& d, std::string_view format, const NumberCulture& c)
{
    const auto sections = SplitSections(format);
    std::string_view section = sections[0];
    bool writeSign = true;
    if (d.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
        section = sections[2];
    } else if (d.Negative && !d.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
        // A negative section brings its own marks, so -5 in 0;(0) prints as (5). An empty one
        // falls back to the first section and the normal sign.
        section = sections[1];
        writeSign = false;
    }
    std::string out = CustomSection(d, section, writeSign, c);
    return out;
}

std::string NonFinite(double value, const NumberCulture& c)
{
    // NaN is tested first because comparing it with 0 is false, which would select
    // PositiveInfinity.
    if (std::isnan(value)) return c.NaN;
    return value < 0 ? c.NegativeInfinity : c.PositiveInfinity;
}

// Shared by double and float; `significant` is 15 or 7, shortest is the round-trip form.
std::string FormatReal(double value, const Digits& shortest, int significant, std::string_view format,
                       const NumberCulture& c)
{
    if (!std::isfinite(value)) return NonFinite(value, c);
    Standard s;
    // Rounding to the significant digits first makes decimal halves behave as written: the double
    // 2.675 is stored slightly lower, yet F2 gives 2.68.
    const Digits d = DigitsOf(value, significant);
    // The default text is "G": 15 significant digits for a double, 7 for a float; "R" is the shortest text
    // that reads back as the same value.
    if (format.empty()) return General(d, 0, significant, 'E', c);
    if (!ParseStandard(format, s)) return Custom(d, format, c);
    // For doubles, 0.1 + 0.2 prints as 0.30000000000000004 here and as 0.3 with the empty format.
    // The switch to exponent notation happens at the same size in both.
    if (s.Letter == 'R' || s.Letter == 'r') return General(shortest, 0, significant, 'E', c);
    switch (s.Letter) {
    case 'F':
    case 'f':
        return Fixed(d, s.Precision < 0 ? 2 : s.Precision, false, c);
    case 'N':
    case 'n':
        return Fixed(d, s.Precision < 0 ? 2 : s.Precision, true, c);
    case 'P':
    case 'p':
        return Percent(d, s.Precision < 0 ? 2 : s.Precision, c);
    case 'E':
    case 'e':
        return Scientific(d, s.Precision < 0 ? 6 : s.Precision, s.Letter, c);
    case 'G':
    case 'g':
        if (s.Precision <= 0) return General(d, 0, significant, s.Letter == 'g' ? 'e' : 'E', c);
        // Up to 15 digits round like fixed point (15 digits, then half away from zero); beyond that, exactly.
        return General(s.Precision <= significant ? d : DigitsOf(value, s.Precision), s.Precision, s.Precision,
                       s.Letter == 'g' ? 'e' : 'E', c);
    default:
        BadFormat(format);
    }
}

std::string Hex(uint64_t bits, int minDigits, bool upper)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, upper ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
    std::string out = buf;
    if (static_cast<int>(out.size()) < minDigits) out.insert(0, static_cast<size_t>(minDigits) - out.size(), '0');
    return out;
}

std::string FormatIntegral(uint64_t magnitude, bool negative, uint64_t bits, std::string_view format,
                           const NumberCulture& c)
{
    const Digits d = DigitsOf(magnitude, negative);
    Standard s;
    // INT_MAX as the threshold keeps whole numbers out of exponent notation.
    if (format.empty()) return General(d, 0, INT_MAX, 'E', c);
    if (!ParseStandard(format, s)) return Custom(d, format, c);
    switch (s.Letter) {
    case 'D':
    case 'd': {
        std::string num = std::to_string(magnitude);
        // Precision counts digits without the sign: -42 with D5 gives -00042.
        if (static_cast<int>(num.size()) < s.Precision)
            num.insert(0, static_cast<size_t>(s.Precision) - num.size(), '0');
        return (negative && magnitude != 0 ? c.NegativeSign : std::string()) + num;
    }
    case 'X':
    case 'x':
        // Hex shows the two's complement bits, so -1 prints as sixteen F digits with no sign.
        return Hex(bits, s.Precision, s.Letter == 'X');
    case 'F':
    case 'f':
        return Fixed(d, s.Precision < 0 ? 2 : s.Precision, false, c);
    case 'N':
    case 'n':
        return Fixed(d, s.Precision < 0 ? 2 : s.Precision, true, c);
    case 'P':
    case 'p':
        return Percent(d, s.Precision < 0 ? 2 : s.Precision, c);
    case 'E':
    case 'e':
        return Scientific(d, s.Precision < 0 ? 6 : s.Precision, s.Letter, c);
    case 'G':
    case 'g':
        if (s.Precision <= 0) return General(d, 0, INT_MAX, 'E', c);
        // With a precision, integers can reach exponent notation too: 12345 with G3 gives
        // 1.23E+04.
        return General(d, s.Precision, s.Precision, s.Letter == 'g' ? 'e' : 'E', c);
    case 'R':
    case 'r':
        return General(d, 0, INT_MAX, 'E', c);
    default:
        BadFormat(format);
    }
}

} // namespace

const NumberCulture& NumberCulture::Invariant()
{
    static const NumberCulture invariant{};
    return invariant;
}

std::string FormatNumber(double value, std::string_view format, const NumberCulture& culture)
{
    // ShortestDigits must not see these values: it keeps only digit characters, so the text inf
    // would turn into zero.
    if (!std::isfinite(value)) return NonFinite(value, culture);
    return FormatReal(value, ShortestDigits(value), 15, format, culture);
}

std::string FormatFloat(float value, std::string_view format, const NumberCulture& culture)
{
    if (!std::isfinite(value)) return NonFinite(value, culture);
    // ShortestDigits gets the float itself, before widening, so that R prints 0.1f as 0.1.
    return FormatReal(static_cast<double>(value), ShortestDigits(value), 7, format, culture);
}

std::string FormatInteger(int64_t value, std::string_view format, const NumberCulture& culture)
{
    return FormatIntegral(Magnitude(value), value < 0, static_cast<uint64_t>(value), format, culture);
}

std::string FormatUnsigned(uint64_t value, std::string_view format, const NumberCulture& culture)
{
    return FormatIntegral(value, false, value, format, culture);
}

} // namespace engine
