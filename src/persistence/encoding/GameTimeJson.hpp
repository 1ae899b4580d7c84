#pragma once

#include <nlohmann/json.hpp>

#include "persistence/encoding/ValueTypes.hpp"

namespace QMX::Persistence {

/// The JSON form of a game time: seconds rounded to 3 decimals, or "∞" past the reasonable maximum.
struct GameTimeSaveModelConverter
{
    static constexpr const char* InfiniteSymbol = "\u221e";

    static nlohmann::json Write(const GameTimeSaveModel& value);
    /// "∞" gives +infinity, null gives 0, any number is taken as it is; anything else is refused.
    static GameTimeSaveModel Read(const nlohmann::json& token);
};

} // namespace QMX::Persistence
