/*
 * Keeps one status's expiry on the device clock and an expired flag beside it. The flag is a
 * cached answer: Update compares the clock with the expiry and passes the result to SetExpired,
 * which raises the event when the answer flips. Between updates the flag can lag behind the
 * expiry, while DurationLeft reads the clock afresh.
 */
#include "core/time/StatusTracker.hpp"

#include <cmath>

namespace QMX::Core {

namespace {

using Duration = StatusTracker::TimePoint::duration;

// The clock's range ends in 2262, so stacked hundred-year awards would wrap the expiry into the past;
// an expiry past either end of the range stays at that end instead.
StatusTracker::TimePoint AddSeconds(StatusTracker::TimePoint time, double seconds)
{
    using TimePoint = StatusTracker::TimePoint;
    // NaN fails both range comparisons below, and casting it to an integer is undefined, so it
    // adds nothing.
    if (std::isnan(seconds)) return time;
    const double ticks = std::chrono::duration_cast<std::chrono::duration<double, Duration::period>>(
                             std::chrono::duration<double>(seconds))
                             .count();
    constexpr double limit = 9.2233720368547758e18; // 2^63 ticks, the whole range of the clock
    if (ticks >= limit) return TimePoint::max();
    if (ticks <= -limit) return TimePoint::min();
    Duration::rep sum = 0;
    // A duration that fits by itself can still overflow once added to the present expiry; the sign
    // of the duration tells which end was crossed.
    if (__builtin_add_overflow(time.time_since_epoch().count(), static_cast<Duration::rep>(ticks), &sum))
        return ticks > 0 ? TimePoint::max() : TimePoint::min();
    return TimePoint(Duration(sum));
}

} // namespace

StatusTracker::StatusTracker(std::string statusId, std::string statusIcon, const engine::IDeviceClock& clock)
    : statusId_(std::move(statusId)), statusIcon_(std::move(statusIcon)), clock_(clock),
      expirationTime_(clock.UtcNow()), isExpired_(clock.UtcNow() >= expirationTime_)
{}

double StatusTracker::DurationLeft() const
{
    const Duration::rep expiry = expirationTime_.time_since_epoch().count();
    const Duration::rep now = clock_.UtcNow().time_since_epoch().count();
    Duration::rep left = 0;
    // With an expiry at the minimum and a present-day clock, integer subtraction would overflow,
    // so the difference is taken in doubles, losing some precision.
    if (__builtin_sub_overflow(expiry, now, &left)) // an expiry at the clock's far end
        return std::chrono::duration<double>(std::chrono::duration<double, Duration::period>(
                                                 static_cast<double>(expiry) - static_cast<double>(now)))
            .count();
    return std::chrono::duration<double>(Duration(left)).count();
}

bool StatusTracker::IsInfinite() const
{
    // The threshold is 36525 × 86400 = 3,155,760,000 seconds, and exactly that much left counts as
    // infinite.
    return DurationLeft() >= DaysConsideredInfinite * 86400.0;
}

void StatusTracker::Update()
{
    SetExpired(clock_.UtcNow() >= expirationTime_);
}

void StatusTracker::OverrideTime(TimePoint time)
{
    expirationTime_ = time;
    Update();
}

void StatusTracker::AddTime(double durationToAdd)
{
    const TimePoint now = clock_.UtcNow();
    if (now >= expirationTime_) {
        expirationTime_ = AddSeconds(now, durationToAdd);
        return;
    }
    expirationTime_ = AddSeconds(expirationTime_, durationToAdd);
    Update();
}

void StatusTracker::SetExpired(bool expired)
{
    if (expired == isExpired_) return;
    // Stored before the event, so a handler that asks IsExpired sees the new value.
    isExpired_ = expired;
    OnExpirationChanged.Invoke(*this, expired);
}

} // namespace QMX::Core
