#pragma once

/// Decides when the full-screen loading screen shows and how far its bar has got. Work that must hold the
/// screen registers a loading job; the bar covers the share of the remaining tokens used since the last tick.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/loading/LoadingJob.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Event.hpp"

namespace engine {
class Container;
class IFrameClock;
} // namespace engine

namespace QMX::Core {

struct DeviceInfo;

class LoadingScreenSystem final : public engine::ITickable
{
public:
    static constexpr int TickOrder = 20000;

    /// `random(min, max)` gives a whole number in [min, max); `sessionId` names the session in the printout.
    LoadingScreenSystem(const engine::IFrameClock& clock, const DeviceInfo& device,
                        std::function<int(int, int)> random = {}, std::function<std::string()> sessionId = {});

    /// 6 to 18 s from memory, processor count and frequency.
    static int EstimateSecondsToLoad(const DeviceInfo& device);

    /// A job of a type already registered adds its tokens to that one.
    void AddLoadingJob(std::shared_ptr<LoadingJob> job);
    void FinishLoadingJob(LoadingJobType type);
    void OnGameInitialized();
    void Tick() override;

    float CurrentLoadingProgress() const { return currentLoadingProgress_; }
    bool ShouldShowLoadingScreen() const { return shouldShowLoadingScreen_; }
    bool IsBoosting() const { return isBoosting_; }
    float LingerSec() const { return lingerSec_; }
    int CurrentTotalRemainingTokens() const { return currentTotalRemainingTokens_; }
    const InitialPlaceholderLoadingJob* InitialLoadingJob() const { return initialLoadingJob_.get(); }
    std::shared_ptr<LoadingJob> FindJob(LoadingJobType type) const;
    void RaiseDisappeared() { Disappeared.Invoke(); }
    std::string GetDebugPrintout() const;

    engine::Event<> Appearing;
    engine::Event<> Disappeared;

private:
    void StartShowing();
    void EndShowing();
    void AdvanceBar();

    const engine::IFrameClock& clock_;
    std::function<std::string()> sessionId_;
    mutable std::recursive_mutex lock_;
    std::map<LoadingJobType, std::shared_ptr<LoadingJob>> jobs_;
    std::unique_ptr<InitialPlaceholderLoadingJob> initialLoadingJob_;
    int prevTotalRemainingTokens_ = 0;
    int currentTotalRemainingTokens_ = 0;
    float currentLoadingProgress_ = 0;
    bool shouldShowLoadingScreen_ = true;
    bool isBoosting_ = false;
    float lingerSec_ = 0.25f;
    bool isGameInitialized_ = false;
    double timeWhenLastLoadCycleHasStarted_ = 0;
    int64_t frameWhenLastLoadCycleHasStarted_ = 0;
};

/// Binds the system as a single instance, ticked last (20000), reading the machine's device information.
struct LoadingScreenInstaller
{
    static void Install(engine::Container& container, std::function<std::string()> sessionId = {});
};

} // namespace QMX::Core
