/*
 * Converts between calendar dates and counts of days or 100 ns ticks from 0001-01-01. FromCivil
 * checks the date before it relies on DaysFromCivil, and ToString goes the other way through
 * CivilFromDays. The offset is carried beside the ticks; none of these conversions applies it to
 * them.
 */
#include "persistence/encoding/ValueTypes.hpp"

#include <cstdio>
#include <stdexcept>

namespace QMX::Persistence {

namespace {

// Days from 0001-01-01 to the given proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day)
{
    // The whole years before this one are counted first, with leap days by the Gregorian rule: for
    // 1970 that is 1969 * 365 + 492 - 19 + 4 = 719162.
    const int y = year - 1;
    static constexpr int cumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    std::int64_t days = std::int64_t{y} * 365 + y / 4 - y / 100 + y / 400;
    // The month must already be 1 to 12, which FromCivil ensures.
    days += cumulative[month - 1] + (leap && month > 2 ? 1 : 0) + day - 1;
    return days;
}

} // namespace

CivilDate CivilFromDays(std::int64_t daysSinceYear1)
{
    // Howard Hinnant's algorithm, shifted to that epoch.
    const std::int64_t days = daysSinceYear1 - 719162 + 719468; // to days since 0000-03-01
    // An era is 400 years of 146097 days, and years start in March so that a leap day falls at the
    // end. Day 719162 becomes 719468, which is era 4, year 369, day 306, and comes out as
    // 1970-01-01.
    const std::int64_t era = days / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::string DateTimeOffset::ToString() const
{
    const std::int64_t totalSeconds = Ticks / TicksPerSecond;
    const std::int64_t secondOfDay = totalSeconds % 86400;
    const auto [year, month, day] = CivilFromDays(totalSeconds / 86400);
    // The sign is printed on its own because -30 / 60 is 0 and would lose it; -30 gives -00:30.
    const int offset = OffsetMinutes < 0 ? -OffsetMinutes : OffsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d %c%02d:%02d", static_cast<int>(month),
                  static_cast<int>(day), static_cast<int>(year), static_cast<int>(secondOfDay / 3600),
                  static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60),
                  OffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

DateTimeOffset DateTimeOffset::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                         std::int64_t extraTicks, std::int16_t offsetMinutes)
{
    // The month indexes a table: a date outside the calendar is refused before it is looked up.
    static constexpr int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table allows February 29 days, so the last test refuses the 29th outside leap years:
    // 1900-02-29 throws, 2000-02-29 passes.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] ||
        (month == 2 && day == 29 && !leap))
        throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
    const std::int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return {seconds * TicksPerSecond + extraTicks, offsetMinutes};
}

DateTimeOffset DateTimeOffset::FromUnixSeconds(std::int64_t unixSeconds, std::int16_t offsetMinutes)
{
    return {(unixSeconds + UnixEpochSeconds) * TicksPerSecond, offsetMinutes};
}

} // namespace QMX::Persistence
