#pragma once

/// Durations as short translated texts: "1h 02m", "3d", "01:30:00".

#include <array>
#include <string>

namespace engine {
class Localization;
}

namespace QMX::Core {

class TimeFormatter
{
public:
    enum class TimeSegment
    {
        Day = 0,
        Hour = 1,
        Minute = 2,
        Second = 3,
    };

    /// Where the unit texts ("ShortTimeSeconds", ... of the "QMXLang" table) come from; without one, or for
    /// a missing text, the English short units are used. The texts follow the selected locale.
    static void SetLocalization(const engine::Localization* localization);

    /// The largest unit and, when not zero, the next smaller one.
    static std::string SecondsToTimeString(double seconds);
    static std::string SecondsToTimeString(float seconds) { return SecondsToTimeString(static_cast<double>(seconds)); }
    /// The largest unit only.
    static std::string SecondsToShortTimeString(double seconds);
    static std::string SecondsToShortTimeString(float seconds)
    {
        return SecondsToShortTimeString(static_cast<double>(seconds));
    }
    /// Every unit from the largest present down to seconds.
    static std::string SecondsToFullTimeString(double seconds);
    static std::string SecondsToFullTimeString(float seconds)
    {
        return SecondsToFullTimeString(static_cast<double>(seconds));
    }
    /// "hh:mm:ss" with as many hour digits as needed, for log lines.
    static std::string SecondsToLoggingRealTime(double seconds);
    static std::string SecondsToLoggingRealTime(float seconds)
    {
        return SecondsToLoggingRealTime(static_cast<double>(seconds));
    }

    /// One unit's text; a trailing segment pads the value to two digits. Throws ArgumentOutOfRangeError for
    /// an unknown segment.
    static std::string GetTimeSegment(TimeSegment segment, int value, bool isTrailingSegment);

private:
    static const std::string& UnitText(TimeSegment segment);
};

} // namespace QMX::Core
