#pragma once

/// Save dates of the premium shop: UTC time points as the save's date-times with offset 0, and back.

#include <chrono>

#include "persistence/encoding/ValueTypes.hpp"

namespace QMX::Premium {

inline Persistence::DateTimeOffset ToSaveTime(std::chrono::system_clock::time_point time)
{
    const auto ticks = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count() * 10;
    return {ticks + Persistence::DateTimeOffset::UnixEpochSeconds * Persistence::DateTimeOffset::TicksPerSecond, 0};
}

inline std::chrono::system_clock::time_point FromSaveTime(const Persistence::DateTimeOffset& time)
{
    const auto ticks =
        time.UtcTicks() - Persistence::DateTimeOffset::UnixEpochSeconds * Persistence::DateTimeOffset::TicksPerSecond;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::microseconds(ticks / 10)));
}

} // namespace QMX::Premium
