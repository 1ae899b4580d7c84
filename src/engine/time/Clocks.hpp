#pragma once

/// The clocks the engine reads time from: the frame clock, the device wall clock and a monotonic clock.
/// Everything takes them by interface so tests step frames and move time exactly.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

/// Time as the frame loop sees it: the step of the current frame, scaled and unscaled, and their sums.
class IFrameClock
{
public:
    virtual ~IFrameClock() = default;
    /// Scaled seconds of the current frame (unscaled delta × time scale).
    virtual float DeltaTime() const = 0;
    virtual float UnscaledDeltaTime() const = 0;
    /// Scaled seconds since start, at the beginning of the current frame.
    virtual double Time() const = 0;
    virtual double UnscaledTime() const = 0;
    virtual float TimeScale() const = 0;
    /// Throws std::invalid_argument for a negative or non-finite scale.
    virtual void SetTimeScale(float scale) = 0;
    /// Frames begun so far; 0 before the first Advance.
    virtual int64_t FrameCount() const = 0;
};

/// The frame clock the loop advances once per frame. Main thread only.
class FrameClock final : public IFrameClock
{
public:
    float DeltaTime() const override { return deltaTime_; }
    float UnscaledDeltaTime() const override { return unscaledDeltaTime_; }
    double Time() const override { return time_; }
    double UnscaledTime() const override { return unscaledTime_; }
    float TimeScale() const override { return timeScale_; }
    void SetTimeScale(float scale) override;
    int64_t FrameCount() const override { return frameCount_; }

    /// Begins a frame of the given real length. A negative or non-finite step counts as zero, so a clock
    /// jump never runs time backwards.
    void Advance(double unscaledDeltaSeconds);

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
};

/// The device's wall clock.
class IDeviceClock
{
public:
    virtual ~IDeviceClock() = default;
    virtual std::chrono::system_clock::time_point UtcNow() const = 0;
    /// The local wall time, as a time point shifted by UtcOffset() (LocalNow() - UtcNow() == UtcOffset()).
    virtual std::chrono::system_clock::time_point LocalNow() const { return UtcNow() + UtcOffset(); }
    /// Local time minus UTC, e.g. +120 min in summer in central Europe.
    virtual std::chrono::minutes UtcOffset() const = 0;
};

/// A clock that never goes back, in milliseconds from an arbitrary start. Callable from any thread.
class IMonotonicClock
{
public:
    virtual ~IMonotonicClock() = default;
    virtual int64_t NowMs() const = 0;
};

/// The real clocks of the machine.
class SystemClock final : public IDeviceClock, public IMonotonicClock
{
public:
    std::chrono::system_clock::time_point UtcNow() const override;
    std::chrono::minutes UtcOffset() const override;
    int64_t NowMs() const override;
};

/// A clock tests set and move by hand. Starts at 2024-01-01T00:00:00Z, offset 0, monotonic 0.
/// Reads are safe from any thread.
class ManualClock final : public IDeviceClock, public IMonotonicClock
{
public:
    ManualClock();

    std::chrono::system_clock::time_point UtcNow() const override;
    std::chrono::minutes UtcOffset() const override;
    int64_t NowMs() const override;

    /// Sets the wall clock only; the monotonic clock is not affected.
    void SetUtcNow(std::chrono::system_clock::time_point now);
    void SetUtcOffset(std::chrono::minutes offset);
    /// Moves both the wall clock and the monotonic clock forward.
    void Advance(std::chrono::milliseconds step);

private:
    std::atomic<int64_t> utcMs_;
    std::atomic<int64_t> offsetMinutes_{0};
    std::atomic<int64_t> monotonicMs_{0};
};

} // namespace engine
