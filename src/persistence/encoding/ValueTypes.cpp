#include "persistence/encoding/ValueTypes.hpp"

namespace QMX::Persistence {

namespace {

// Days from 0001-01-01 to the given proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day)
{
    const int y = year - 1;
    static constexpr int cumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    std::int64_t days = std::int64_t{y} * 365 + y / 4 - y / 100 + y / 400;
    days += cumulative[month - 1] + (leap && month > 2 ? 1 : 0) + day - 1;
    return days;
}

} // namespace

DateTimeOffset DateTimeOffset::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                         std::int64_t extraTicks, std::int16_t offsetMinutes)
{
    const std::int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return {seconds * TicksPerSecond + extraTicks, offsetMinutes};
}

DateTimeOffset DateTimeOffset::FromUnixSeconds(std::int64_t unixSeconds, std::int16_t offsetMinutes)
{
    return {(unixSeconds + UnixEpochSeconds) * TicksPerSecond, offsetMinutes};
}

} // namespace QMX::Persistence
