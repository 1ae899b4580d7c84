/*
 * Counts loading work down in millisecond tokens. A timed job spends tokens by frame time through
 * RunDown, and its Progress decides whether reaching zero may count as finished. The placeholder
 * job stops at a quarter of its estimate until allowed to complete, and Boost then drains it in
 * random steps.
 */
#include "core/loading/LoadingJob.hpp"

#include <array>
#include <cmath>

namespace QMX::Core {

std::string_view LoadingJobTypeName(LoadingJobType type)
{
    // The names are looked up by enum value, so their order must follow the enum; a value past the
    // end gives "Unknown".
    static constexpr std::array<std::string_view, 11> kNames{
        "Fog",   "Roads",     "SavePrepare", "RegionSwitch", "InitialPlaceholder", "StrategicMap", "PremiumInit",
        "Login", "RoadDecor", "Unknown",     "Test"};
    const auto i = static_cast<size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

bool LoadingTimeTokens::Progress(LoadingTimeTokens tokens)
{
    // 200 tokens less 17 leaves 183 and returns false; 16 less 17 is clamped to 0 and returns
    // true.
    const int32_t d = TokenCount - tokens.TokenCount;
    TokenCount = d >= 1 ? d : 0;
    return d < 1;
}

std::string LoadingJob::ToString() const
{
    return std::string(LoadingJobTypeName(type_)) + ": " + tokens_.ToString() + " ms";
}

std::shared_ptr<LoadingJob> LoadingJob::Unknown()
{
    // One shared instance: tokens changed through one pointer are seen by every holder.
    static const auto unknown = std::make_shared<LoadingJob>(LoadingJobType::Unknown, LoadingTimeTokens{3000});
    return unknown;
}

TimedLoadingJob::TimedLoadingJob(LoadingJobType type, std::chrono::duration<double> duration, bool allowedToComplete)
    : LoadingJob(type, {static_cast<int32_t>(std::chrono::duration<double, std::milli>(duration).count())}),
      allowedToComplete_(allowedToComplete)
{}

void TimedLoadingJob::Dispose()
{
    Complete();
}

void TimedLoadingJob::Complete()
{
    allowedToComplete_ = true;
    tokens_ = LoadingTimeTokens{0};
}

bool TimedLoadingJob::RunDown(float deltaSec)
{
    // Rounding up makes any positive frame time cost at least one token: 0.0166 s costs 17.
    const auto used = static_cast<int32_t>(std::ceil(deltaSec * 1000.0f));
    return tokens_.Progress(LoadingTimeTokens{used});
}

bool TimedLoadingJob::Progress(float deltaSec)
{
    // A paused job spends nothing, but still reports finished once Complete has emptied it.
    if (isProgressPaused_) return tokens_.TokenCount == 0;
    const bool finished = RunDown(deltaSec);
    if (!finished || allowedToComplete_) return finished;
    // RunDown has already reached 0 here; putting one token back keeps the job counted as
    // remaining work.
    tokens_ = LoadingTimeTokens{1};
    return false;
}

InitialPlaceholderLoadingJob::InitialPlaceholderLoadingJob(std::chrono::duration<double> expectedMaximum,
                                                           std::function<int(int, int)> random)
    : TimedLoadingJob(LoadingJobType::InitialPlaceholder, expectedMaximum, false), maxTokens_(tokens_.TokenCount),
      stopThreshold_(static_cast<int32_t>(static_cast<float>(maxTokens_) * 0.25f)), random_(std::move(random))
{}

bool InitialPlaceholderLoadingJob::Progress(float deltaSec)
{
    const bool finished = RunDown(deltaSec);
    if (allowedToComplete_) return finished;
    // With 10000 tokens the threshold is 2500: a 17 ms frame takes 2510 to 2493, which is set back
    // to 2500.
    if (tokens_.TokenCount >= stopThreshold_) return finished;
    tokens_ = LoadingTimeTokens{stopThreshold_};
    return false;
}

bool InitialPlaceholderLoadingJob::Boost(float secondsToFinish, float deltaSec)
{
    // A first jump shortens a long rest: with a maximum of 10000, 8000 left is above 6000 and
    // drops to 3000.
    if (static_cast<float>(maxTokens_) * 0.6f < static_cast<float>(tokens_.TokenCount)) {
        tokens_.TokenCount = static_cast<int32_t>(static_cast<float>(maxTokens_) * 0.3f);
        return false;
    }
    // Computed once, from the tokens left at that moment; the added 1 keeps a small rest from
    // giving a rate of 0. With 3000 tokens and 0.5 s it is 6001.
    if (tokensBoostedPerSecond_ == 0)
        tokensBoostedPerSecond_ =
            static_cast<int32_t>(std::floor(static_cast<float>(tokens_.TokenCount) / secondsToFinish)) + 1;
    const float x = deltaSec / secondsToFinish * static_cast<float>(tokensBoostedPerSecond_);
    const int whole = static_cast<int>(std::floor(x));
    // The upper bound is exclusive. A 0.02 s frame at rate 6001 gives whole = 240, so 0 to 479
    // tokens go; a frame too short for one whole token removes none.
    const int removed = whole > 0 ? random_(0, 2 * whole) : 0;
    tokens_.TokenCount = std::max(0, tokens_.TokenCount - removed);
    return tokens_.TokenCount < 1;
}

} // namespace QMX::Core
