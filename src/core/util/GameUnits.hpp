#pragma once

/// Route lengths in the player's unit: kilometres (the game's own) or whole miles.

#include <string>

namespace engine {
class Localization;
}

namespace QMX::Core {

class GameUnits
{
public:
    enum class LengthUnit
    {
        Kilometers = 0,
        Miles = 1,
    };

    /// Process-wide, set by the unit setting.
    static LengthUnit CurrentLengthUnit();
    static void SetCurrentLengthUnit(LengthUnit unit);

    /// Kilometres unchanged; miles rounded to a whole number, halves to even. Another unit throws
    /// ArgumentOutOfRangeError naming "toUnit".
    static float ConvertDefaultLengthUnit(float length, LengthUnit toUnit);

    /// The translated "DistanceValue" text of the length in the current unit.
    static std::string GetFormattedLengthString(float length, const engine::Localization* localization = nullptr);
};

} // namespace QMX::Core
