#pragma once

/// Loading jobs: an estimate of remaining work in whole millisecond tokens, per job type.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Core {

std::string_view LoadingJobTypeName(LoadingJobType type);

/// Remaining expected milliseconds of one job.
struct LoadingTimeTokens
{
    int32_t TokenCount = 0;

    /// Takes `tokens` off; true when nothing is left.
    bool Progress(LoadingTimeTokens tokens);
    void Extend(int32_t tokens) { TokenCount += tokens; }
    std::string ToString() const { return std::to_string(TokenCount); }
};

class LoadingJob
{
public:
    LoadingJob(LoadingJobType type, LoadingTimeTokens tokens) : type_(type), tokens_(tokens) {}
    virtual ~LoadingJob() = default;

    LoadingJobType Type() const { return type_; }
    LoadingTimeTokens& TimeTokens() { return tokens_; }
    const LoadingTimeTokens& TimeTokens() const { return tokens_; }
    /// "Fog: 200 ms".
    std::string ToString() const;

    /// Unknown, 3000 tokens.
    static std::shared_ptr<LoadingJob> Unknown();

protected:
    LoadingJobType type_;
    LoadingTimeTokens tokens_;
};

/// A job that runs down with frame time; one that may not complete holds at one token until Complete().
class TimedLoadingJob : public LoadingJob
{
public:
    TimedLoadingJob(LoadingJobType type, std::chrono::duration<double> duration, bool allowedToComplete);

    bool AllowedToComplete() const { return allowedToComplete_; }
    bool IsProgressPaused() const { return isProgressPaused_; }
    void SetProgressPaused(bool paused) { isProgressPaused_ = paused; }
    virtual void Dispose();
    void Complete();
    /// Runs the job down by the frame time; true when it is finished.
    virtual bool Progress(float deltaSec);

protected:
    /// Takes ceil(deltaSec × 1000) tokens off, not below 0; true when fewer than 1 are left.
    bool RunDown(float deltaSec);

    bool allowedToComplete_;
    bool isProgressPaused_ = false;
};

/// The job that stands for the whole start-up: runs down to a quarter of the estimate and waits there
/// until the game is initialised, then is drained by the boost.
class InitialPlaceholderLoadingJob final : public TimedLoadingJob
{
public:
    /// `random(min, max)` gives a whole number in [min, max).
    InitialPlaceholderLoadingJob(std::chrono::duration<double> expectedMaximum, std::function<int(int, int)> random);

    bool Progress(float deltaSec) override;
    bool Boost(float secondsToFinish, float deltaSec);
    void AllowToComplete() { allowedToComplete_ = true; }
    int32_t MaxTokens() const { return maxTokens_; }
    int32_t StopThreshold() const { return stopThreshold_; }

private:
    int32_t maxTokens_;
    int32_t stopThreshold_;
    int32_t tokensBoostedPerSecond_ = 0;
    std::function<int(int, int)> random_;
};

} // namespace QMX::Core
