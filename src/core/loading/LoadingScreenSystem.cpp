/*
 * Tracks loading jobs and turns their remaining tokens into one progress value and a decision to
 * show the loading screen. Each Tick runs the timed jobs and the start-up placeholder down, totals
 * what is left, starts or ends a showing cycle, and moves the bar by the share of work used.
 * Adding, finishing, finding, ticking and printing hold the same lock; AdvanceBar, StartShowing
 * and EndShowing run inside Tick under its lock. Once the game is initialised and no job is left,
 * the placeholder is boosted to its end.
 */
#include "core/loading/LoadingScreenSystem.hpp"

#include <algorithm>
#include <random>
#include <sstream>

#include "core/diagnostics/DeviceInfo.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Core {

namespace {

// Every line carries the "LoadSystem: " prefix in its text.
const engine::Logger kLog;

std::function<int(int, int)> DefaultRandom()
{
    // The generator is held by shared pointer, so copies of the function continue one sequence
    // instead of repeating it. The distribution includes both ends, hence max - 1; an empty range
    // returns min.
    return [rng = std::make_shared<std::mt19937>(std::random_device{}())](int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(*rng);
    };
}

} // namespace

LoadingScreenSystem::LoadingScreenSystem(const engine::IFrameClock& clock, const DeviceInfo& device,
                                         std::function<int(int, int)> random, std::function<std::string()> sessionId)
    : clock_(clock), sessionId_(std::move(sessionId))
{
    initialLoadingJob_ = std::make_unique<InitialPlaceholderLoadingJob>(
        std::chrono::seconds(EstimateSecondsToLoad(device)), random ? std::move(random) : DefaultRandom());
    // Both totals start at the placeholder's tokens, so the first tick has a previous total to
    // measure against.
    prevTotalRemainingTokens_ = currentTotalRemainingTokens_ = initialLoadingJob_->TimeTokens().TokenCount;
}

int LoadingScreenSystem::EstimateSecondsToLoad(const DeviceInfo& device)
{
    // 3000 MB gives 9 s. Few processors or a low clock add 4 s once, even when both apply, which
    // makes 13 s or 13000 placeholder tokens.
    int seconds = device.SystemMemoryMb < 2148 ? 14 : device.SystemMemoryMb <= 4195 ? 9 : 6;
    if (device.ProcessorCount < 5 || device.ProcessorFrequencyMhz <= 1999) seconds += 4;
    kLog.Debug("LoadSystem: Estimating load time: {0}s", seconds);
    return seconds;
}

void LoadingScreenSystem::AddLoadingJob(std::shared_ptr<LoadingJob> job)
{
    if (!job) return;
    std::lock_guard lock(lock_);
    kLog.Verbose("LoadSystem: Adding loading job of type {0} with {1} tokens. ",
                 std::string(LoadingJobTypeName(job->Type())), job->TimeTokens().TokenCount);
    auto it = jobs_.find(job->Type());
    // One job per type: a second Fog job of 300 tokens on top of 200 leaves the first object with
    // 500. The new object is dropped, along with its own settings such as whether it may complete.
    if (it != jobs_.end())
        it->second->TimeTokens().Extend(job->TimeTokens().TokenCount);
    else
        jobs_.emplace(job->Type(), std::move(job));
}

void LoadingScreenSystem::FinishLoadingJob(LoadingJobType type)
{
    std::lock_guard lock(lock_);
    kLog.Verbose("LoadSystem: Finishing loading job of type {0}. ", std::string(LoadingJobTypeName(type)));
    // Finishing a type that has no job does nothing.
    jobs_.erase(type);
}

std::shared_ptr<LoadingJob> LoadingScreenSystem::FindJob(LoadingJobType type) const
{
    std::lock_guard lock(lock_);
    auto it = jobs_.find(type);
    // The shared pointer keeps the job alive for the caller even if a later tick removes it from
    // the map.
    return it == jobs_.end() ? nullptr : it->second;
}

void LoadingScreenSystem::OnGameInitialized()
{
    std::lock_guard lock(lock_);
    kLog.Debug("LoadSystem: Loading: Game initialized. Ready to finish.");
    // The placeholder may already have run out, so it is tested first.
    if (initialLoadingJob_) initialLoadingJob_->AllowToComplete();
    isGameInitialized_ = true;
    // Each call halves the linger again, so this is meant to run once per start-up.
    lingerSec_ *= 0.5f;
}

void LoadingScreenSystem::Tick()
{
    std::lock_guard lock(lock_);
    const float dt = clock_.DeltaTime();
    // Saved before the jobs run, so that AdvanceBar sees what this tick used.
    prevTotalRemainingTokens_ = currentTotalRemainingTokens_;

    for (auto it = jobs_.begin(); it != jobs_.end();) {
        // Other jobs do not run down with time; they stay until FinishLoadingJob or until their
        // owner takes their tokens to 0.
        auto* timed = dynamic_cast<TimedLoadingJob*>(it->second.get());
        if (timed && timed->Progress(dt))
            it = jobs_.erase(it);
        else
            ++it;
    }

    if (initialLoadingJob_) {
        // While any job remains, the placeholder only runs down normally, even after
        // initialisation. The boost waits for an empty list.
        if (isGameInitialized_ && jobs_.empty()) {
            isBoosting_ = true;
            if (initialLoadingJob_->Boost(0.5f, dt)) {
                // The boost ends the start-up load, so the bar is set full here; with no work
                // left, AdvanceBar does not run in this tick.
                currentLoadingProgress_ = 1;
                initialLoadingJob_.reset();
            }
        } else if (initialLoadingJob_->Progress(dt)) {
            kLog.Verbose("LoadSystem: Initial loading job has finished on its own.");
            initialLoadingJob_.reset();
        }
    }

    int sum = 0;
    for (const auto& [type, job] : jobs_)
        sum += job->TimeTokens().TokenCount;
    // The placeholder overlaps the jobs, so the larger figure counts rather than the sum: jobs of
    // 1200 and 800 against a placeholder of 2500 leave 2500.
    const int remaining = std::max(sum, initialLoadingJob_ ? initialLoadingJob_->TimeTokens().TokenCount : 0);
    currentTotalRemainingTokens_ = remaining;

    // Acts only on a change, so Appearing is raised once per cycle and not on every tick.
    if (shouldShowLoadingScreen_ && remaining == 0)
        EndShowing();
    else if (!shouldShowLoadingScreen_ && remaining > 0)
        StartShowing();

    if (remaining != 0) {
        // The job list is only put together when verbose logging is on.
        if (engine::Log::IsEnabled(engine::LogLevel::Verbose)) {
            std::string list;
            for (const auto& [type, job] : jobs_) {
                if (!list.empty()) list += ", ";
                list += std::string(LoadingJobTypeName(type)) + ": " + job->TimeTokens().ToString();
            }
            const std::string jobString =
                "Jobs: " + list +
                " Initial: " + std::to_string(initialLoadingJob_ ? initialLoadingJob_->TimeTokens().TokenCount : 0);
            kLog.Verbose("LoadSystem: Total remaining tokens: {CurrentTokens}, prev: {PrevTokens}, {JobString}",
                         currentTotalRemainingTokens_, prevTotalRemainingTokens_, jobString);
        }
        AdvanceBar();
        // Catches jobs emptied from outside as well as timed ones. It runs after the total and the
        // bar, so their last tokens still count as used.
        for (auto it = jobs_.begin(); it != jobs_.end();)
            it = it->second->TimeTokens().TokenCount == 0 ? jobs_.erase(it) : std::next(it);
        if (initialLoadingJob_ && initialLoadingJob_->TimeTokens().TokenCount == 0) initialLoadingJob_.reset();
    }
}

void LoadingScreenSystem::AdvanceBar()
{
    if (prevTotalRemainingTokens_ <= 0) return;
    // Work added during a load raises the total; clamping to 0 then holds the bar still instead of
    // moving it back.
    const int used = std::max(0, prevTotalRemainingTokens_ - currentTotalRemainingTokens_);
    // Moves the bar by the used share of the gap still open. At progress 0.2, going from 1000 to
    // 750 tokens gives 0.8 × 250 / 1000 = 0.2, so the bar reaches 0.4.
    const float step =
        (1.0f - currentLoadingProgress_) * static_cast<float>(used) / static_cast<float>(prevTotalRemainingTokens_);
    currentLoadingProgress_ += step;
    kLog.Verbose("LoadSystem: Progressing loading by {ProgressStep} tokens used: {TokensUsed}, prev: {PrevTokens}, "
                 "Progress ({CurrentProgress:F2} / {RemainingProgress:F2})",
                 step, used, prevTotalRemainingTokens_, currentLoadingProgress_, 1.0f - currentLoadingProgress_);
}

void LoadingScreenSystem::StartShowing()
{
    // With equal totals the first AdvanceBar of the cycle uses 0 tokens, so the bar starts at 0.
    prevTotalRemainingTokens_ = currentTotalRemainingTokens_;
    timeWhenLastLoadCycleHasStarted_ = clock_.Time();
    frameWhenLastLoadCycleHasStarted_ = clock_.FrameCount();
    currentLoadingProgress_ = 0;
    kLog.Verbose("LoadSystem: Starting loading screen at frame {frame} and time {time}.",
                 frameWhenLastLoadCycleHasStarted_, timeWhenLastLoadCycleHasStarted_);
    shouldShowLoadingScreen_ = true;
    // Raised last, so listeners find the new cycle's state already in place.
    Appearing.Invoke();
}

void LoadingScreenSystem::EndShowing()
{
    // Copied before the fields are reset, as the log line below still needs them.
    const int64_t frame = frameWhenLastLoadCycleHasStarted_;
    const double time = timeWhenLastLoadCycleHasStarted_;
    timeWhenLastLoadCycleHasStarted_ = 0;
    frameWhenLastLoadCycleHasStarted_ = 0;
    jobs_.clear();
    kLog.Verbose("LoadSystem: Ending loading screen at frame {frame} and time {time}.", frame, time);
    // Disappeared is not raised here: the screen may still linger, and its controller raises the
    // signal when it hides.
    shouldShowLoadingScreen_ = false;
}

std::string LoadingScreenSystem::GetDebugPrintout() const
{
    std::lock_guard lock(lock_);
    std::ostringstream out;
    out << "Task estimations:\n"
        << "Placeholder: " << (initialLoadingJob_ ? initialLoadingJob_->TimeTokens().TokenCount : 0) << " ms\n";
    for (const auto& [type, job] : jobs_)
        out << job->ToString() << "\n";
    // The total is the one from the last tick, while the job lines above are current, so the two
    // can differ after a job was just added.
    out << "---\n"
        << "Total: " << currentTotalRemainingTokens_ << " ms\n"
        << "Session: " << (sessionId_ ? sessionId_() : std::string());
    return out.str();
}

void LoadingScreenInstaller::Install(engine::Container& container, std::function<std::string()> sessionId)
{
    container
        .BindSingle<LoadingScreenSystem>([sessionId](engine::Resolver& r) {
            // The empty function makes the constructor fall back to DefaultRandom. The session id
            // is passed as a function and read only when the printout is made.
            return std::make_unique<LoadingScreenSystem>(r.Get<engine::IFrameClock>(), DeviceInfo::Read(),
                                                         std::function<int(int, int)>{}, sessionId);
        })
        .NonLazy()
        .TickOrder(LoadingScreenSystem::TickOrder);
}

} // namespace QMX::Core
