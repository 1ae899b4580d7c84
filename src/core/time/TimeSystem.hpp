#pragma once

/// The game clock: ticks first in the project container, writes and reads its own save record, turns
/// application pauses and offline gaps into one queued time skip of RealTime.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/time/EngineMonotonicTimeProvider.hpp"
#include "core/time/ITimeSystem.hpp"
#include "core/time/ServerTime.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Container;
class ConsoleRegistry;
class IDeviceClock;
class IFrameClock;
class IMonotonicClock;
class SignalBus;
} // namespace engine

namespace QMX::Persistence {
struct LoadSignal;
struct SaveSignal;
} // namespace QMX::Persistence

namespace QMX::Core {

class TimeSystem final : public ITimeSystem, public engine::IInitializable, public engine::ITickable
{
public:
    static constexpr int TickOrder = -500;
    /// Receives whole seconds of play, session and real time each tick (the shared analytics context).
    using AnalyticsContextHook = std::function<void(int32_t playTime, int32_t sessionTime, int32_t realTime)>;

    /// `realTime` is the engine's real time since start-up; `console` may be null (no commands).
    TimeSystem(engine::SignalBus& bus, const engine::IFrameClock& frameClock, const engine::IMonotonicClock& realTime,
               ServerClock& serverTime, engine::ConsoleRegistry* console);
    ~TimeSystem() override;

    float TimeSpeed() const override { return timeSpeed_; }
    void SetTimeSpeed(float value) override;
    float DeltaTime() const override { return deltaTime_; }
    double RealTime() const override { return realTime_; }
    double PlayTime() const override { return playTime_; }
    double SessionTime() const override { return sessionTime_; }
    bool BlockTimeJumps() const override { return blockTimeJumps_; }
    void SetBlockTimeJumps(bool value) override { blockTimeJumps_ = value; }
    std::chrono::duration<double> BreakTime() const override { return breakTime_; }
    const IMonotonicTimeProvider& MonotonicTimeProvider() const override;
    void BeginPause() override;
    void EndPause() override;
    void QueueJumpForward(float seconds) override { pendingTimeSkipSec_ = seconds; }

    void Initialize() override;
    void Tick() override;

    void SetAnalyticsContextHook(AnalyticsContextHook hook) { analyticsContext_ = std::move(hook); }
    float PendingTimeSkipSec() const { return pendingTimeSkipSec_; }
    bool IsGameReady() const { return isGameReady_; }
    EngineMonotonicTimeProvider* EngineMonotonicProvider() { return monotonicTimeProvider_.get(); }

    void OnSave(const Persistence::SaveSignal& signal);
    void OnLoad(const Persistence::LoadSignal& signal);
    void OnGameReady() { isGameReady_ = true; }

private:
    void ExecuteJumpForwards(float seconds);

    engine::SignalBus& bus_;
    const engine::IFrameClock& frameClock_;
    const engine::IMonotonicClock& realTimeClock_;
    ServerClock& serverTime_;
    engine::ConsoleRegistry* console_;
    std::unique_ptr<EngineMonotonicTimeProvider> monotonicTimeProvider_;
    float pendingTimeSkipSec_ = 0;
    std::optional<ServerClock::TimePoint> lastPauseServerUtc_;
    float timeSpeedBeforePause_ = 1;
    float timeSpeed_ = 1;
    bool isGameReady_ = false;
    float deltaTime_ = 0;
    double realTime_ = 0;
    double playTime_ = 0;
    double sessionTime_ = 0;
    std::chrono::duration<double> breakTime_{0};
    bool blockTimeJumps_ = false;
    AnalyticsContextHook analyticsContext_;
    engine::Subscription loadSub_, saveSub_, readySub_;
};

/// Binds TimeSystem under itself and ITimeSystem, created at start, ticked at -500. Needs the signal bus,
/// the frame clock, the monotonic clock and the console registry bound; declares the load, save and
/// game-ready signals when nothing has yet. Uses the process-wide ServerTime.
struct TimeSystemInstaller
{
    static void Install(engine::Container& container);
};

/// "hh.mm.ss.fff / F#<frame>" with the device's local time (12-hour clock), for start-up log lines.
std::string Framestamp(const engine::IDeviceClock& device, const engine::IFrameClock& frame);

} // namespace QMX::Core
