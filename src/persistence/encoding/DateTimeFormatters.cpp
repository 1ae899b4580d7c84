/*
 * Converts date-times to and from the save's timestamp form, and on reading also accepts a text
 * where a timestamp would stand. A text goes through ReadText to ParseText, which walks it once
 * with a TextCursor and yields the clock reading plus the zone, if one was named. The two
 * Deserialize methods then apply that zone in their own way: one shifts to UTC, the other to the
 * offset stored beside the text. Local times take a separate path through LocalToUtc when written.
 */
#include "persistence/encoding/DateTimeFormatters.hpp"

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "persistence/encoding/Codec.hpp"
#include "persistence/encoding/SaveFormatException.hpp"
#include "persistence/encoding/Timestamp.hpp"

namespace QMX::Persistence {

namespace {

constexpr std::int64_t TicksPerMinute = 60 * DateTimeOffset::TicksPerSecond;

// Ticks is the clock reading exactly as written; the zone is not yet subtracted, so callers must
// apply ZoneMinutes themselves.
struct ParsedText
{
    std::int64_t Ticks = 0;
    std::optional<int> ZoneMinutes; // set when the text names its own offset from UTC ("Z", "+02:00")
};

// Walks a text from left to right. A Take or Digits that does not match leaves the position alone,
// so the caller can try another form at the same place.
class TextCursor
{
public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    bool Take(char c)
    {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    /// Exactly `min`..`max` decimal digits.
    std::optional<int> Digits(std::size_t min, std::size_t max, std::size_t* count = nullptr)
    {
        // Digits are counted ahead of pos_, which moves only once the minimum is met. Reading
        // stops at max even if more digits follow, and the callers' limit of 7 keeps the value
        // within an int.
        std::size_t n = 0;
        int value = 0;
        while (n < max && pos_ + n < text_.size() && text_[pos_ + n] >= '0' && text_[pos_ + n] <= '9')
            value = value * 10 + (text_[pos_ + n++] - '0');
        if (n < min) return std::nullopt;
        pos_ += n;
        if (count) *count = n;
        return value;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The culture-free forms: ISO 8601 ("2024-05-01T10:30:00.25+02:00", a space for the T) and the invariant
// culture's "MM/dd/yyyy HH:mm:ss", each with an optional time of day and zone.
std::optional<ParsedText> ParseText(std::string_view text)
{
    TextCursor c(text);
    int year = 0, month = 0, day = 0;
    const auto first = c.Digits(1, 4);
    if (!first) return std::nullopt;
    // The separator after the first number decides what that number was: a year before '-', a
    // month before '/'. "2024/05/01" is therefore refused, since the slash form needs four digits
    // in last place.
    if (c.Take('-')) {
        const auto m = c.Digits(1, 2);
        if (!m || !c.Take('-')) return std::nullopt;
        const auto d = c.Digits(1, 2);
        if (!d) return std::nullopt;
        year = *first, month = *m, day = *d;
    } else if (c.Take('/')) {
        const auto d = c.Digits(1, 2);
        if (!d || !c.Take('/')) return std::nullopt;
        const auto y = c.Digits(4, 4);
        if (!y) return std::nullopt;
        month = *first, day = *d, year = *y;
    } else {
        return std::nullopt;
    }

    int hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    if (c.Take('T') || c.Take(' ')) {
        const auto h = c.Digits(1, 2);
        if (!h || !c.Take(':')) return std::nullopt;
        const auto m = c.Digits(2, 2);
        if (!m) return std::nullopt;
        hour = *h, minute = *m;
        if (c.Take(':')) {
            const auto s = c.Digits(2, 2);
            if (!s) return std::nullopt;
            second = *s;
            if (c.Take('.')) {
                std::size_t n = 0;
                const auto f = c.Digits(1, 7, &n);
                if (!f) return std::nullopt;
                fraction = *f;
                // Pads the fraction to seven digits, which makes it a count of 100 ns ticks: ".25"
                // gives 25 with n = 2, and five multiplications turn it into 2500000. An eighth
                // digit stays unread and fails the end check below.
                for (; n < 7; ++n)
                    fraction *= 10;
            }
        }
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

    ParsedText parsed;
    // Remembered because a space is valid here only in front of a zone; "10:30 " with nothing
    // after it is refused.
    const bool spaced = c.Take(' '); // the invariant text writes " +02:00"
    if (c.Take('Z')) {
        parsed.ZoneMinutes = 0;
    } else if (c.Peek() == '+' || c.Peek() == '-') {
        const int sign = c.Take('-') ? -1 : 1;
        c.Take('+');
        const auto h = c.Digits(2, 2);
        if (!h) return std::nullopt;
        // The colon is optional, so "+0200" and "+02:00" both give 120, and "-05:30" gives -330.
        c.Take(':');
        const auto m = c.Digits(2, 2);
        if (!m || *h > 14 || *m > 59) return std::nullopt;
        parsed.ZoneMinutes = sign * (*h * 60 + *m);
    } else if (spaced) {
        return std::nullopt;
    }
    if (!c.AtEnd()) return std::nullopt;
    // A date FromCivil rejects by throwing becomes the same empty result as a malformed text, so
    // ReadText has one failure to report.
    try {
        parsed.Ticks = DateTimeOffset::FromCivil(year, month, day, hour, minute, second, fraction).Ticks;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    return parsed;
}

ParsedText ReadText(SaveReader& r)
{
    const std::string text(r.ReadStringBytes());
    const auto parsed = ParseText(text);
    if (!parsed) r.Fail("\"" + text + "\" is no date and time");
    return *parsed;
}

// Needed after a zone shift, which can push a valid reading past either end: midnight on
// 0001-01-01 at "+02:00" comes to -72000000000 ticks.
std::int64_t InRange(SaveReader& r, std::int64_t ticks)
{
    if (ticks < 0 || ticks > DateTimeOffset::MaxTicks) r.Fail("a date-time outside the representable dates");
    return ticks;
}

// The UTC reading of a local clock reading, by the process's time zone.
std::int64_t LocalToUtc(std::int64_t ticks)
{
    // Splits the reading into calendar fields as if it were UTC, then lets mktime take the same
    // fields as local time. In a zone two hours ahead of UTC, 12:00 becomes 10:00. The division
    // drops the part below a second, which is added back at the end.
    const std::int64_t seconds = ticks / DateTimeOffset::TicksPerSecond;
    const std::time_t asIfUtc = static_cast<std::time_t>(seconds - DateTimeOffset::UnixEpochSeconds);
    std::tm civil{};
    if (!::gmtime_r(&asIfUtc, &civil)) return ticks;
    // Lets mktime work out whether daylight saving applies; the 0 left by gmtime_r would declare
    // standard time and shift summer readings.
    civil.tm_isdst = -1;
    const std::time_t utc = std::mktime(&civil);
    if (utc == static_cast<std::time_t>(-1)) return ticks; // outside what the zone database knows
    return (static_cast<std::int64_t>(utc) + DateTimeOffset::UnixEpochSeconds) * DateTimeOffset::TicksPerSecond +
           ticks % DateTimeOffset::TicksPerSecond;
}

} // namespace

const QmxDateTimeFormatter& QmxDateTimeFormatter::Instance()
{
    static const QmxDateTimeFormatter instance;
    return instance;
}

// The kind itself is not stored. Utc and Unspecified ticks go out unchanged, and all three kinds
// come back from a timestamp as Utc.
void QmxDateTimeFormatter::Serialize(SaveWriter& w, const DateTime& value) const
{
    WriteTimestamp(w, value.Kind == DateTimeKind::Local ? LocalToUtc(value.Ticks) : value.Ticks);
}

DateTime QmxDateTimeFormatter::Deserialize(SaveReader& r) const
{
    if (r.PeekNil()) r.Fail("a date-time was expected, not nil");
    if (!r.PeekIsString()) return {ReadTimestamp(r), DateTimeKind::Utc};
    const ParsedText text = ReadText(r);
    if (!text.ZoneMinutes) return {text.Ticks, DateTimeKind::Unspecified};
    // Subtracting the zone gives UTC: 10:30 at "+02:00" becomes 08:30.
    return {InRange(r, text.Ticks - *text.ZoneMinutes * TicksPerMinute), DateTimeKind::Utc};
}

const QmxDateTimeOffsetFormatter& QmxDateTimeOffsetFormatter::Instance()
{
    static const QmxDateTimeOffsetFormatter instance;
    return instance;
}

void QmxDateTimeOffsetFormatter::Serialize(SaveWriter& w, const DateTimeOffset& value) const
{
    Codec<DateTimeOffset>::Write(w, value);
}

DateTimeOffset QmxDateTimeOffsetFormatter::Deserialize(SaveReader& r) const
{
    if (!r.PeekIsArray()) throw SaveFormatException("Invalid DateTimeOffset format.");
    SaveReader::DepthScope depth(r);
    if (r.ReadArrayHeader() != 2) throw SaveFormatException("Invalid DateTimeOffset format.");
    if (r.PeekNil()) r.Fail("a date-time was expected, not nil");
    // The text can't be resolved until the offset, the second element, has been read. With
    // "10:30+02:00" beside an offset of 60, the result is 10:30 - 120 + 60 minutes, or 09:30;
    // without a zone, the reading stays 10:30.
    std::optional<ParsedText> text;
    std::int64_t ticks = 0;
    if (r.PeekIsString())
        text = ReadText(r);
    else
        ticks = ReadTimestamp(r);
    const std::int16_t offset = r.ReadInt16();
    if (text) {
        ticks = text->Ticks;
        // A text with its own zone is an instant: the reading of that instant on the clock beside it.
        if (text->ZoneMinutes)
            ticks = InRange(r, ticks - *text->ZoneMinutes * TicksPerMinute + offset * TicksPerMinute);
    }
    return {ticks, offset};
}

} // namespace QMX::Persistence
