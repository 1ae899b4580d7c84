#pragma once
/// Finishes the start-up in the main scene: the world's visualisers, the save turned into game state (or a
/// new game), GameReadySignal, the premium shop and the cloud-save session, then the loading screen may go.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class IDeviceClock;
class IFrameClock;
class SignalBus;
} // namespace engine

namespace QMX::Persistence {
class IPersistenceSystem;
}

namespace QMX::Core {
class LoadingScreenSystem;
} // namespace QMX::Core

namespace QMX::App {

struct MainSceneServices
{
    Persistence::IPersistenceSystem& Persistence;
    engine::SignalBus& Bus;
    Core::LoadingScreenSystem& LoadingScreen;
    const engine::IDeviceClock& DeviceClock;
    const engine::IFrameClock& FrameClock;
    /// The world prepares the strategic map's visualisers, yielding when a slice runs longer than the ms given.
    std::function<engine::Task<>(int timeSliceMs)> InitializeVisualizers = {};
    /// The premium shop's initialisation.
    std::function<engine::Task<>()> InitializePremiumShop = {};
    /// Opens the cloud-save session when the loading mode needs one.
    std::function<engine::Task<>()> EnsureSessionAcquired = {};
    /// Frame-rate sampling starts after loading.
    std::function<void()> OnDoneLoading = {};
    /// The crash reporter's loading trace and its spans.
    std::function<void()> FinishLoadingTrace = {};
    std::function<void(const std::string&)> StartTraceOperation = {};
    std::function<void(const std::string&)> FinishTraceOperation = {};
};

class GameSceneLoadingHandler final : public engine::Component
{
public:
    static constexpr const char* MainSceneName = "MainScene";
    static constexpr int VisualizerTimeSliceMs = 50;

    explicit GameSceneLoadingHandler(MainSceneServices services);

    void Start() override;
    /// Runs the finish-loading flow in the first frame; a failure of it is rethrown here once.
    void Update() override;
    void OnDestroy() override;

    engine::Task<> FinishLoadingOnce();
    void OnLoadingScreenDisappearing();

    bool IsGameLoaded() const { return isGameLoaded_; }
    int RunOnce() const { return runOnce_; }

private:
    engine::Task<> FinishLoading();

    MainSceneServices services_;
    int runOnce_ = 0;
    bool isGameLoaded_ = false;
    bool faultReported_ = false;
    bool disappeared_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::Task<> flow_;
    engine::Subscription onDisappeared_;
};

} // namespace QMX::App
