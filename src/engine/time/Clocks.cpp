/*
 * Implements a frame clock that sums the steps handed to it, a clock that reads the operating
 * system, and one that is moved by hand. The frame clock changes its times only in Advance, so
 * they hold still for a whole frame. The manual clock keeps wall time, offset and monotonic time
 * in separate atomics, and each getter reads just one of them.
 */
#include "engine/time/Clocks.hpp"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace engine {

void FrameClock::SetTimeScale(float scale)
{
    if (!std::isfinite(scale) || scale < 0) throw std::invalid_argument("Time scale must be a finite number >= 0");
    timeScale_ = scale;
}

void FrameClock::Advance(double unscaledDeltaSeconds)
{
    if (!std::isfinite(unscaledDeltaSeconds) || unscaledDeltaSeconds < 0) unscaledDeltaSeconds = 0;
    unscaledDeltaTime_ = static_cast<float>(unscaledDeltaSeconds);
    // The scale in force now applies to this frame; a later SetTimeScale shows from the next
    // Advance. The sums below add the double step, not the rounded float, so float rounding does
    // not build up in them.
    deltaTime_ = static_cast<float>(unscaledDeltaSeconds * timeScale_);
    unscaledTime_ += unscaledDeltaSeconds;
    time_ += unscaledDeltaSeconds * timeScale_;
    ++frameCount_;
}

std::chrono::system_clock::time_point SystemClock::UtcNow() const
{
    return std::chrono::system_clock::now();
}

std::chrono::minutes SystemClock::UtcOffset() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return std::chrono::minutes{0};
    // tm_gmtoff is in seconds and includes daylight saving: 7200 becomes 120.
    return std::chrono::minutes{local.tm_gmtoff / 60};
}

int64_t SystemClock::NowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
constexpr int64_t kManualStartUtcMs = 1704067200000; // 2024-01-01T00:00:00Z
}

ManualClock::ManualClock() : utcMs_(kManualStartUtcMs) {}

std::chrono::system_clock::time_point ManualClock::UtcNow() const
{
    return std::chrono::system_clock::time_point{std::chrono::milliseconds{utcMs_.load()}};
}

std::chrono::minutes ManualClock::UtcOffset() const
{
    return std::chrono::minutes{offsetMinutes_.load()};
}

int64_t ManualClock::NowMs() const
{
    return monotonicMs_.load();
}

void ManualClock::SetUtcNow(std::chrono::system_clock::time_point now)
{
    utcMs_.store(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

void ManualClock::SetUtcOffset(std::chrono::minutes offset)
{
    offsetMinutes_.store(offset.count());
}

void ManualClock::Advance(std::chrono::milliseconds step)
{
    // Rejected before either clock moves, so a failed call changes nothing.
    if (step.count() < 0) throw std::invalid_argument("ManualClock cannot move backwards");
    utcMs_.fetch_add(step.count());
    monotonicMs_.fetch_add(step.count());
}

} // namespace engine
