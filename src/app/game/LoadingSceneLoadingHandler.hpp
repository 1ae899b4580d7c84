#pragma once
/// Runs the start-up in the bootstrap scene: the privacy prompt, the notification permission, the login with
/// the engine's online services, the world file, the save preparation and a minimum loading time, then the
/// switch into the main scene.

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class Camera;
class IDeviceClock;
class IFrameClock;
class IMonotonicClock;
class ISettingsStore;
} // namespace engine

namespace platform {
class IOperatingSystem;
}

namespace QMX::Persistence {
class IPersistenceSystem;
}

namespace QMX::World {
class IAtlas;
}

namespace QMX::Core {
class GameConfig;
} // namespace QMX::Core

namespace QMX::App {

class SceneLoadOperation;

/// What the bootstrap handler works with. References are required; the functions are the neighbours the
/// composition wires in (an empty one is skipped, as when that service does not exist on this platform).
struct BootstrapServices
{
    Persistence::IPersistenceSystem& Persistence;
    World::IAtlas& Atlas;
    engine::ISettingsStore& Settings;
    const Core::GameConfig& Config;
    const engine::IDeviceClock& DeviceClock;
    const engine::IFrameClock& FrameClock;
    /// The loading stage's stopwatch.
    const engine::IMonotonicClock& Stopwatch;
    platform::IOperatingSystem* Os = nullptr;
    /// The account's initial login; answers the backend player id, none when the account info is missing.
    std::function<engine::Task<std::optional<std::string>>()> Login = {};
    /// The engine's online services.
    std::function<engine::Task<>()> InitializeOnlineServices = {};
    /// Asks for the permission to post notifications; completes when answered.
    std::function<engine::Task<>()> RequestNotificationPermissions = {};
    /// Starts the install-attribution partner with the backend player id.
    std::function<void(const std::string& playerId)> StartMeasurementPartner = {};
    /// Prepares the ad platform; not awaited.
    std::function<void()> LoadAdPlatform = {};
    /// Creates the privacy window under the popup host and shows it; its accept button runs the action.
    std::function<void(std::function<void()> onConfirm)> ShowPrivacyWindow = {};
    /// Starts the additive load of a scene with activation held back.
    std::function<SceneLoadOperation&(const std::string& sceneName)> LoadSceneAsync = {};
    /// The tracing spans of the start-up trace.
    std::function<void(const std::string&)> StartTraceOperation = {};
    std::function<void(const std::string&)> FinishTraceOperation = {};
    /// In the editor only: the login fails as if there were no internet.
    bool DebugNoInternet = false;
};

class LoadingSceneLoadingHandler final : public engine::Component
{
public:
    static constexpr const char* PolicyAcceptanceEntryKey = "PrivacyPoliceAcceptance";
    static constexpr int CurrentLegalPromptVersion = 2;
    static constexpr int MinimumLoadingDelayMs = 250;
    static constexpr int PrivacyPromptDelayMs = 1500;
    static constexpr float ActivationProgress = 0.89f;
    static constexpr const char* MainSceneName = "MainScene";

    explicit LoadingSceneLoadingHandler(BootstrapServices services);

    /// Set when the handler hands over to the main scene; cleared when it starts.
    static bool IsLoaded() { return isLoaded_; }

    /// The bootstrap scene's camera, switched off when the main scene takes over (may be none).
    void SetLoadingCamera(engine::Camera* camera);

    void Start() override;
    void Update() override;

    void ContinueAfterLegalPrompt();
    void ContinueAfterNotificationPrompt();
    engine::Task<> LoadGame();
    engine::Task<> Login();
    /// Quits the application; a control of the scene may be bound to it.
    void ExitOnMissingInternet();

    bool LoadingStarted() const { return loadingStarted_; }
    bool InternetAvailable() const { return internetAvailable_; }
    bool SwitchedIntoGameScene() const { return switchedIntoGameScene_; }

private:
    engine::Task<> ShowPrivacyPromptLater();
    engine::Task<> AskForNotifications();
    void OnPrivacyConfirmed();
    void OnEarlyLoadComplete();
    void LoadMainScene();
    void OnAssetLoadComplete();
    void OnExitLoading();
    std::string Framestamp() const;

    BootstrapServices services_;
    engine::Ref<engine::Camera> loadingCamera_;
    bool loadingStarted_ = false;
    bool internetAvailable_ = false;
    bool switchedIntoGameScene_ = false;
    SceneLoadOperation* loadOperation_ = nullptr;
    engine::Task<> prompt_;
    engine::Task<> notifications_;
    engine::Task<> loadGame_;
    inline static bool isLoaded_ = false;
};

/// Warns when the first loaded scene is not the bootstrap scene, which the others rely on.
class SceneOrderGuard final : public engine::Component
{
public:
    static constexpr const char* BootstrapSceneName = "BootstrapScene";
    bool SuppressErrors = false;
    void Start() override;
};

} // namespace QMX::App
