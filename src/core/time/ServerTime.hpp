#pragma once

/// Server-based UTC for game-state timestamps: anchored once per run to the start-up call's server time (the
/// device's when the two agree within 10 s or no answer came) and advanced by the run's monotonic clock, so
/// device-clock changes during the run change nothing and the value never goes backwards. Before anchoring it
/// is the device clock.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class IDeviceClock;
}

namespace QMX::Core {

class IMonotonicTimeProvider;

/// The state and rules behind the ServerTime facade; tests make their own.
class ServerClock
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    explicit ServerClock(const engine::IDeviceClock& device);

    TimePoint UtcNow();
    /// Throws std::runtime_error "ServerTime is already initialized." on a second call. The provider must
    /// outlive this clock.
    void Initialize(TimePoint serverTime, const IMonotonicTimeProvider& monotonicTimeProvider);
    /// No server time came: anchors to the device's time of now, advanced by the monotonic clock from here on.
    /// A later Initialize still anchors to the server. The provider must outlive this clock.
    void FallbackToLocal(const IMonotonicTimeProvider& monotonicTimeProvider);
    /// Back to the device clock, unanchored: a game session ends, and with it the provider it anchored to.
    void Reset();
    /// What the login does with the start-up call's answer: anchors to its server time, or, without one,
    /// logs "Failed to acquire startup data." and falls back to the device clock.
    void AnchorFromStartup(std::optional<TimePoint> serverTime, const IMonotonicTimeProvider& monotonicTimeProvider);
    bool IsInitialized() const { return isInitialized_; }

private:
    void Anchor(TimePoint base, const IMonotonicTimeProvider& monotonicTimeProvider);

    const engine::IDeviceClock* device_;
    bool isInitialized_ = false;
    bool isDisabledForThisSession_ = false;
    const IMonotonicTimeProvider* monotonicTimeProvider_ = nullptr;
    int64_t providerMsAtAnchor_ = 0;
    TimePoint baseTime_;
    TimePoint lastServerTime_;
};

/// The process-wide facade over one ServerClock on the machine's clock.
class ServerTime
{
public:
    static ServerClock::TimePoint UtcNow() { return Shared().UtcNow(); }
    static void Initialize(ServerClock::TimePoint serverTime, const IMonotonicTimeProvider& provider)
    {
        Shared().Initialize(serverTime, provider);
    }
    static void FallbackToLocal(const IMonotonicTimeProvider& provider) { Shared().FallbackToLocal(provider); }
    static ServerClock& Shared();
};

/// "MM/dd/yyyy HH:mm:ss +00:00", the text form times take in log lines.
std::string UtcTimeText(ServerClock::TimePoint time);

} // namespace QMX::Core
