/*
 * Formats a length given in kilometres for one process-wide unit choice. The unit is read once per
 * call, the value converted, and the result put into the translated pattern, or into a plain
 * number with "km" or "mi" when no localization or no such text is available. Both ways use the
 * current culture's separators.
 */
#include "core/util/GameUnits.hpp"

#include <cmath>

#include "core/shared/Errors.hpp"
#include "core/util/Cultures.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/LogValue.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Core {

namespace {

GameUnits::LengthUnit& Current()
{
    // Starts as kilometres and is read and written without a lock.
    static GameUnits::LengthUnit unit = GameUnits::LengthUnit::Kilometers;
    return unit;
}

const char* LengthUnitName(GameUnits::LengthUnit unit)
{
    return unit == GameUnits::LengthUnit::Miles ? "Miles" : "Kilometers";
}

} // namespace

GameUnits::LengthUnit GameUnits::CurrentLengthUnit()
{
    return Current();
}

void GameUnits::SetCurrentLengthUnit(LengthUnit unit)
{
    Current() = unit;
}

float GameUnits::ConvertDefaultLengthUnit(float length, LengthUnit toUnit)
{
    switch (toUnit) {
    case LengthUnit::Kilometers:
        return length;
    case LengthUnit::Miles:
        // 10 km are 6.21 miles and give 6.
        return std::nearbyint(length * 0.6213712f); // ties to even in the default rounding mode
    }
    // Reached only by a value outside the enum, for instance one cast from an integer.
    throw ArgumentOutOfRangeError("toUnit");
}

std::string GameUnits::GetFormattedLengthString(float length, const engine::Localization* localization)
{
    const LengthUnit unit = CurrentLengthUnit();
    const float converted = ConvertDefaultLengthUnit(length, unit);
    if (localization) {
        if (auto text = localization->TryGetRaw("QMXLang", "DistanceValue")) {
            // By name, so the pattern can choose(Kilometers|Miles) the unit word.
            const engine::LogValue args[] = {engine::LogValue::From(converted),
                                             engine::LogValue::From(std::string(LengthUnitName(unit)))};
            return engine::Localization::FormatText(*text, args, Cultures::Current());
        }
    }
    // In kilometres up to two decimals are shown, so 12.5 reads "12.5 km" in English and "12,5 km"
    // in German.
    return engine::FormatFloat(converted, "0.##", Cultures::Current()) +
           (unit == LengthUnit::Kilometers ? " km" : " mi");
}

} // namespace QMX::Core
