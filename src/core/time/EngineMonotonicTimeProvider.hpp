#pragma once

/// The run's monotonic millisecond clock: a stopwatch that stops in the background, plus the background time
/// measured on the engine's real-time clock, so the count keeps growing while the app is away.

#include <cstdint>
#include <optional>

#include "core/time/IMonotonicTimeProvider.hpp"

namespace engine {
class IMonotonicClock;
}

namespace QMX::Core {

class EngineMonotonicTimeProvider final : public IMonotonicTimeProvider
{
public:
    /// `realTime` is the engine's real time since start-up; it serves as the stopwatch's source as well.
    explicit EngineMonotonicTimeProvider(const engine::IMonotonicClock& realTime) : realTime_(&realTime) {}

    /// Starts the stopwatch; a second call throws InvalidOperationError.
    void Initialize() override;
    int64_t GetTimeMs() const override;
    int64_t GetPreciselyMeasuredTimeMs() const;
    void EnterBackground();
    void ResumeForeground();
    int64_t GetEstimatedTimeSincePauseMs() const;
    bool IsInBackground() const { return !running_; }

private:
    int64_t StopwatchMs() const;
    double RealTimeSinceStartupSec() const;

    const engine::IMonotonicClock* realTime_;
    bool initialized_ = false;
    bool running_ = false;
    int64_t stopwatchStartMs_ = 0;
    int64_t stopwatchBankedMs_ = 0;
    int64_t accumulatedOffsetMs_ = 0;
    double lastTimeEnteredBackground_ = 0;
};

/// A plain stopwatch, knowing nothing of background time.
class StopwatchMonotonicTimeProvider final : public IMonotonicTimeProvider
{
public:
    explicit StopwatchMonotonicTimeProvider(const engine::IMonotonicClock& clock) : clock_(&clock) {}
    void Initialize() override;
    int64_t GetTimeMs() const override;

private:
    const engine::IMonotonicClock* clock_;
    std::optional<int64_t> startMs_;
};

} // namespace QMX::Core
