#include "core/time/StatusTracker.hpp"

namespace QMX::Core {

namespace {

StatusTracker::TimePoint::duration Seconds(double seconds)
{
    return std::chrono::duration_cast<StatusTracker::TimePoint::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

StatusTracker::StatusTracker(std::string statusId, std::string statusIcon, const engine::IDeviceClock& clock)
    : statusId_(std::move(statusId)), statusIcon_(std::move(statusIcon)), clock_(clock),
      expirationTime_(clock.UtcNow()), isExpired_(clock.UtcNow() >= expirationTime_)
{}

double StatusTracker::DurationLeft() const
{
    return std::chrono::duration<double>(expirationTime_ - clock_.UtcNow()).count();
}

bool StatusTracker::IsInfinite() const
{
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
        expirationTime_ = now + Seconds(durationToAdd);
        return;
    }
    expirationTime_ += Seconds(durationToAdd);
    Update();
}

void StatusTracker::SetExpired(bool expired)
{
    if (expired == isExpired_) return;
    isExpired_ = expired;
    OnExpirationChanged.Invoke(*this, expired);
}

} // namespace QMX::Core
