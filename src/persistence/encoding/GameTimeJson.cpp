/*
 * Converts game times to and from JSON, with a symbol standing in for values too large to write as
 * a number; such a value reads back as infinity, not as the original number.
 */
#include "persistence/encoding/GameTimeJson.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "persistence/encoding/SaveFormatException.hpp"

namespace QMX::Persistence {

namespace {

// Rounds to 3 decimals with ties to even, scaling as the runtime the format came from does.
double RoundTo3DecimalsToEven(double value)
{
    // Doubles this large have no fractional part left to round.
    if (std::fabs(value) >= 1e16) return value;
    const double scaled = value * 1000.0;
    // A tie goes to the even neighbour: 0.0625 scales to 62.5 and gives 0.062.
    return std::nearbyint(scaled) / 1000.0; // the default rounding mode is ties-to-even
}

} // namespace

nlohmann::json GameTimeSaveModelConverter::Write(const GameTimeSaveModel& value)
{
    if (value.Value > GameTimeSaveModel::MaxReasonableValue) return InfiniteSymbol;
    return RoundTo3DecimalsToEven(value.Value);
}

GameTimeSaveModel GameTimeSaveModelConverter::Read(const nlohmann::json& token)
{
    if (token.is_null()) return 0.0;
    if (token.is_number()) return token.get<double>();
    if (token.is_string()) {
        const std::string text = token.get<std::string>();
        if (text == InfiniteSymbol) return std::numeric_limits<double>::infinity();
        try {
            std::size_t used = 0;
            const double parsed = std::stod(text, &used);
            // Requires the whole text to be used, so "12abc" is refused. Texts that make stod
            // throw reach the same error below.
            if (used == text.size()) return parsed;
        } catch (const std::exception&) {
        }
    }
    throw SaveFormatException("A game time must be a number or \"" + std::string(InfiniteSymbol) + "\".");
}

} // namespace QMX::Persistence
