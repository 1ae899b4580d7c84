#pragma once

/// The local notifications the economy schedules (the daily-box reset, the ad-stack reminder), through the
/// notification system's templates.

#include <cstdint>
#include <string>

#include "persistence/encoding/ValueTypes.hpp"

namespace QMX::Economy {

enum class EconomyReminder
{
    DailyBoxReset,
    TrainingReminder,
};

class IEconomyReminders
{
public:
    virtual ~IEconomyReminders() = default;
    /// Schedules the reminder's template at a local clock reading, unique by key, without text arguments.
    virtual void ScheduleNotification(EconomyReminder reminder, Persistence::DateTimeOffset displayTimeLocal,
                                      const std::string& uniqueKey, int64_t perUniqueKeyPriority) = 0;
};

/// The device's local clock reading now, with its offset, as notifications take it.
inline Persistence::DateTimeOffset LocalReading(int64_t localUnixMilliseconds, int16_t offsetMinutes)
{
    return {(localUnixMilliseconds + Persistence::DateTimeOffset::UnixEpochSeconds * 1000) * 10'000, offsetMinutes};
}

} // namespace QMX::Economy
