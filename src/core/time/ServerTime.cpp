#include "core/time/ServerTime.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/time/IMonotonicTimeProvider.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Core {

namespace {
const engine::Logger kLog{"ServerTime"};
constexpr auto kTrustDeviceWithin = std::chrono::seconds(10);
} // namespace

ServerClock::ServerClock(const engine::IDeviceClock& device) : device_(&device) {}

void ServerClock::Initialize(TimePoint serverTime, const IMonotonicTimeProvider& monotonicTimeProvider)
{
    if (isInitialized_) throw std::runtime_error("ServerTime is already initialized.");
    const TimePoint deviceNow = device_->UtcNow();
    const double delta = std::chrono::duration<double>(serverTime - deviceNow).count();
    kLog.Debug("Startup server time delta: {0:F3} seconds.", delta);
    // A device that agrees with the server keeps its own clock, so small drift never shows.
    const bool closeEnough = std::abs(delta) < std::chrono::duration<double>(kTrustDeviceWithin).count();
    Anchor(closeEnough ? deviceNow : serverTime, monotonicTimeProvider);
    isInitialized_ = true;
}

void ServerClock::Anchor(TimePoint base, const IMonotonicTimeProvider& monotonicTimeProvider)
{
    baseTime_ = base;
    // The floor starts at the anchor: a device clock read before it must not hold a server behind it still.
    lastServerTime_ = base;
    monotonicTimeProvider_ = &monotonicTimeProvider;
    // Counted from the anchor, so timestamps follow the server instead of running ahead by the start-up time.
    providerMsAtAnchor_ = monotonicTimeProvider.GetTimeMs();
}

ServerClock::TimePoint ServerClock::UtcNow()
{
    if (!isInitialized_ && !monotonicTimeProvider_) {
        if (!isDisabledForThisSession_) {
            isDisabledForThisSession_ = true;
            kLog.Error("Game initialization order is incorrect.");
        }
        return device_->UtcNow();
    }
    const int64_t elapsedMs = monotonicTimeProvider_->GetTimeMs() - providerMsAtAnchor_;
    TimePoint t = baseTime_ + std::chrono::milliseconds(elapsedMs);
    if (t < lastServerTime_) {
        kLog.Warning("Time going backwards! {0} < {1}. Discarding and using last known server time.", UtcTimeText(t),
                     UtcTimeText(lastServerTime_));
        t = lastServerTime_;
    }
    lastServerTime_ = t;
    return t;
}

void ServerClock::FallbackToLocal(const IMonotonicTimeProvider& monotonicTimeProvider)
{
    isDisabledForThisSession_ = true;
    // Without an answer the device's time of now is the anchor, still advanced by the monotonic clock only.
    Anchor(device_->UtcNow(), monotonicTimeProvider);
}

void ServerClock::Reset()
{
    isInitialized_ = false;
    isDisabledForThisSession_ = false;
    monotonicTimeProvider_ = nullptr;
    providerMsAtAnchor_ = 0;
    baseTime_ = {};
    lastServerTime_ = {};
}

void ServerClock::AnchorFromStartup(std::optional<TimePoint> serverTime,
                                    const IMonotonicTimeProvider& monotonicTimeProvider)
{
    if (serverTime) {
        Initialize(*serverTime, monotonicTimeProvider);
        return;
    }
    kLog.Information("Failed to acquire startup data.");
    FallbackToLocal(monotonicTimeProvider);
}

ServerClock& ServerTime::Shared()
{
    static engine::SystemClock systemClock;
    static ServerClock shared(systemClock);
    return shared;
}

std::string UtcTimeText(ServerClock::TimePoint time)
{
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day ymd{days};
    const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::seconds>(time - days)};
    char text[40];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d +00:00", unsigned(ymd.month()), unsigned(ymd.day()),
                  int(ymd.year()), int(hms.hours().count()), int(hms.minutes().count()), int(hms.seconds().count()));
    return text;
}

} // namespace QMX::Core
