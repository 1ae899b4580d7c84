#pragma once

/// One timed status (a bought premium item, say): active until a wall-clock expiry in UTC, measured with the
/// device clock, so it runs out in calendar time whether or not the game runs.

#include <chrono>
#include <string>

#include "engine/signals/Event.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Core {

class StatusTracker
{
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static constexpr int DaysConsideredInfinite = 36525;

    /// Expires at its creation time, so it reports expired until time is added.
    StatusTracker(std::string statusId, std::string statusIcon, const engine::IDeviceClock& clock);

    const std::string& StatusId() const { return statusId_; }
    const std::string& StatusIcon() const { return statusIcon_; }
    TimePoint ExpirationTime() const { return expirationTime_; }
    void SetExpirationTime(TimePoint time) { expirationTime_ = time; }
    bool IsExpired() const { return isExpired_; }

    /// Expiry minus now, in seconds; negative once expired.
    double DurationLeft() const;
    bool IsInfinite() const;

    /// Re-evaluates the expired flag; raises OnExpirationChanged when it changes.
    void Update();
    /// Sets the expiry (a load does), then re-evaluates.
    void OverrideTime(TimePoint time);
    /// Expired: the expiry becomes now + the duration, and the flag waits for the next Update. Otherwise the
    /// duration extends the expiry at once.
    void AddTime(double durationToAdd);

    /// The new expired flag.
    engine::Event<const StatusTracker&, bool> OnExpirationChanged;

private:
    void SetExpired(bool expired);

    std::string statusId_;
    std::string statusIcon_;
    const engine::IDeviceClock& clock_;
    TimePoint expirationTime_;
    bool isExpired_ = true;
};

} // namespace QMX::Core
