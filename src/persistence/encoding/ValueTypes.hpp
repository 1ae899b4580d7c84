#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector.hpp"

namespace QMX::Persistence {

/// A string member that may be unset (written as nil).
using NullableString = std::optional<std::string>;

/// A game-clock time or duration in seconds; never unset, +infinity allowed.
struct GameTimeSaveModel
{
    static constexpr double MaxReasonableValue = 3153600000.0;

    double Value = 0;

    constexpr GameTimeSaveModel() = default;
    constexpr GameTimeSaveModel(double value) : Value(value) {}
    constexpr operator double() const { return Value; }

    /// Value, or maxValue when Value is +infinity.
    constexpr double LimitInfinityTo(double maxValue) const
    {
        return Value == std::numeric_limits<double>::infinity() ? maxValue : Value;
    }
    bool operator==(const GameTimeSaveModel&) const = default;
};

/// A map position, written as an array of three float32.
struct Vector3SaveModel
{
    float X = 0, Y = 0, Z = 0;

    Vector3SaveModel() = default;
    Vector3SaveModel(float x, float y, float z) : X(x), Y(y), Z(z) {}
    explicit Vector3SaveModel(const engine::Vec3& v) : X(v.x), Y(v.y), Z(v.z) {}
    engine::Vec3 GetVector() const { return {X, Y, Z}; }
    bool operator==(const Vector3SaveModel&) const = default;
};

/// A rotation, written as an array of four float32.
struct QuaternionSaveModel
{
    float X = 0, Y = 0, Z = 0, W = 0;

    QuaternionSaveModel() = default;
    QuaternionSaveModel(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
    explicit QuaternionSaveModel(const engine::Quaternion& q) : X(q.x), Y(q.y), Z(q.z), W(q.w) {}
    engine::Quaternion GetQuaternion() const
    {
        engine::Quaternion q;
        q.x = X;
        q.y = Y;
        q.z = Z;
        q.w = W;
        return q;
    }
    bool operator==(const QuaternionSaveModel&) const = default;
};

/// A day of the proleptic Gregorian calendar.
struct CivilDate
{
    std::int64_t Year, Month, Day;
};

/// The civil date of a day counted from 0001-01-01 (day 0).
CivilDate CivilFromDays(std::int64_t daysSinceYear1);

/// A clock reading in 100 ns ticks from 0001-01-01 with that clock's offset from UTC in minutes.
struct DateTimeOffset
{
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t UnixEpochSeconds = 62'135'596'800; // 0001-01-01 to 1970-01-01
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    std::int64_t Ticks = 0;
    std::int16_t OffsetMinutes = 0;

    static DateTimeOffset MinValue() { return {}; }
    static DateTimeOffset MaxValue() { return {MaxTicks, 0}; }
    /// The civil date and time of the clock reading (not of the instant).
    static DateTimeOffset FromCivil(int year, int month, int day, int hour, int minute, int second,
                                    std::int64_t extraTicks = 0, std::int16_t offsetMinutes = 0);
    static DateTimeOffset FromUnixSeconds(std::int64_t unixSeconds, std::int16_t offsetMinutes = 0);

    /// Ticks of the instant in UTC, for comparisons across offsets.
    std::int64_t UtcTicks() const { return Ticks - std::int64_t{OffsetMinutes} * 60 * TicksPerSecond; }
    bool operator==(const DateTimeOffset&) const = default;
    /// The invariant culture's text, "MM/dd/yyyy HH:mm:ss +hh:mm".
    std::string ToString() const;
};

/// One element of an array of plain values; integers come back without the width they were written with.
using PlainValue = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string>;

} // namespace QMX::Persistence
