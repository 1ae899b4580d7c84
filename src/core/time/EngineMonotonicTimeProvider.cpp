/*
 * Adds up foreground time from a stopwatch and background time from timestamps, both read from one
 * clock. Entering the background banks the stopwatch; resuming moves the time away into an offset.
 */
#include "core/time/EngineMonotonicTimeProvider.hpp"

#include "core/shared/Errors.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Core {

void EngineMonotonicTimeProvider::Initialize()
{
    if (initialized_) throw InvalidOperationError("EngineMonotonicTimeProvider.Initialize() was called twice.");
    initialized_ = true;
    running_ = true;
    stopwatchStartMs_ = realTime_->NowMs();
}

int64_t EngineMonotonicTimeProvider::StopwatchMs() const
{
    return stopwatchBankedMs_ + (running_ ? realTime_->NowMs() - stopwatchStartMs_ : 0);
}

double EngineMonotonicTimeProvider::RealTimeSinceStartupSec() const
{
    return static_cast<double>(realTime_->NowMs()) / 1000.0;
}

int64_t EngineMonotonicTimeProvider::GetPreciselyMeasuredTimeMs() const
{
    return StopwatchMs() + accumulatedOffsetMs_;
}

int64_t EngineMonotonicTimeProvider::GetTimeMs() const
{
    int64_t ms = GetPreciselyMeasuredTimeMs();
    // Before Initialize the stopwatch is not running either; without the first check, time since
    // start-up would count as a pause.
    if (initialized_ && !running_) ms += GetEstimatedTimeSincePauseMs();
    return ms;
}

void EngineMonotonicTimeProvider::EnterBackground()
{
    if (running_) {
        stopwatchBankedMs_ += realTime_->NowMs() - stopwatchStartMs_;
        running_ = false;
    }
    lastTimeEnteredBackground_ = RealTimeSinceStartupSec();
}

void EngineMonotonicTimeProvider::ResumeForeground()
{
    if (running_ || !initialized_) return;
    // With 5000 ms banked and 3 s away, the offset grows by 3000, so the time reads 8000 just
    // before and just after resuming. Restarting the stopwatch from now keeps those 3 s from
    // counting twice.
    accumulatedOffsetMs_ += GetEstimatedTimeSincePauseMs();
    stopwatchStartMs_ = realTime_->NowMs();
    running_ = true;
}

int64_t EngineMonotonicTimeProvider::GetEstimatedTimeSincePauseMs() const
{
    return static_cast<int64_t>((RealTimeSinceStartupSec() - lastTimeEnteredBackground_) * 1000.0);
}

void StopwatchMonotonicTimeProvider::Initialize()
{
    startMs_ = clock_->NowMs();
}

int64_t StopwatchMonotonicTimeProvider::GetTimeMs() const
{
    // Reads 0 until Initialize has set a start.
    return startMs_ ? clock_->NowMs() - *startMs_ : 0;
}

} // namespace QMX::Core
