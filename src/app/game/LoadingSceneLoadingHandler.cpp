/*
 * Chains the start-up through coroutines and callbacks: the legal prompt leads to the notification
 * question, and that to LoadGame, which gathers the login, online services, world file and save
 * preparation. Once the main scene is requested, control passes to Update, which polls the load
 * operation until it can hand over. Login reports its result through a flag rather than an
 * exception, and LoadGame reads that flag before going on to the scene.
 */
#include "app/game/LoadingSceneLoadingHandler.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/game/SceneLoadOperation.hpp"
#include "core/config/GameConfig.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/TimeSystem.hpp"
#include "core/util/Ensure.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/WhenAll.hpp"
#include "engine/time/Clocks.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "world/atlas/Atlas.hpp"

namespace QMX::App {

namespace {

const engine::Logger kLog{"Loading"};

engine::Task<> Completed()
{
    co_return;
}

} // namespace

LoadingSceneLoadingHandler::LoadingSceneLoadingHandler(BootstrapServices services) : services_(std::move(services)) {}

void LoadingSceneLoadingHandler::SetLoadingCamera(engine::Camera* camera)
{
    loadingCamera_ = engine::Ref<engine::Camera>(camera);
}

std::string LoadingSceneLoadingHandler::Framestamp() const
{
    return Core::Framestamp(services_.DeviceClock, services_.FrameClock);
}

void LoadingSceneLoadingHandler::Start()
{
    // The flag is static and outlives each handler, so a new run of the bootstrap scene has to
    // clear what the previous one left.
    isLoaded_ = false;
    const int stored = services_.Settings.GetInt(PolicyAcceptanceEntryKey, 0);
    // A missing entry reads as 0 and an older acceptance as 1; both are below version 2 and bring
    // up the prompt. Raising the version therefore asks everyone again, and the config switch asks
    // even when 2 is stored.
    if (stored >= CurrentLegalPromptVersion && !services_.Config.IgnoreRememberedPrivacyPolicyChoice()) {
        ContinueAfterLegalPrompt();
        return;
    }
    prompt_ = ShowPrivacyPromptLater();
}

engine::Task<> LoadingSceneLoadingHandler::ShowPrivacyPromptLater()
{
    // The component may be destroyed during the delay, so the reference is tested before any
    // member is touched. The window's callback captures it for the same reason.
    engine::Ref<LoadingSceneLoadingHandler> self(this);
    co_await engine::Delay(std::chrono::milliseconds(PrivacyPromptDelayMs));
    if (!self) co_return;
    if (!services_.ShowPrivacyWindow) {
        // Nothing can ask the player here, so the prompt cannot be answered: say so rather than hang silently.
        kLog.Error("There is no privacy window to show; the start-up cannot go on.");
        co_return;
    }
    services_.ShowPrivacyWindow([self] {
        if (self) self->OnPrivacyConfirmed();
    });
}

void LoadingSceneLoadingHandler::OnPrivacyConfirmed()
{
    // Acceptance is saved before the start-up continues, so a failure in a later step does not
    // bring the prompt back.
    services_.Settings.SetInt(PolicyAcceptanceEntryKey, CurrentLegalPromptVersion);
    services_.Settings.Save();
    ContinueAfterLegalPrompt();
}

void LoadingSceneLoadingHandler::ContinueAfterLegalPrompt()
{
    notifications_ = AskForNotifications();
}

engine::Task<> LoadingSceneLoadingHandler::AskForNotifications()
{
    engine::Ref<LoadingSceneLoadingHandler> self(this);
    if (services_.RequestNotificationPermissions) {
        engine::Task<> asked = services_.RequestNotificationPermissions();
        co_await asked;
    }
    if (self) self->ContinueAfterNotificationPrompt();
}

void LoadingSceneLoadingHandler::ContinueAfterNotificationPrompt()
{
    // Nobody awaits the load: a failure reaches the unobserved-task hook, which ends on the crash screen.
    LoadGame().Forget();
}

engine::Task<> LoadingSceneLoadingHandler::LoadGame()
{
    // The continue methods are public and could arrive here twice. The flag is not reset, so one
    // handler runs the load at most once.
    if (loadingStarted_) co_return;
    loadingStarted_ = true;
    kLog.Information("Starting loading stage @ {Framestamp}.", Framestamp());
    const int64_t startedMs = services_.Stopwatch.NowMs();

    std::vector<engine::Task<>> online;
    online.push_back(Login());
    online.push_back(services_.InitializeOnlineServices ? services_.InitializeOnlineServices() : Completed());
    // This task is awaited only with the second group, so the login's continuation does not wait
    // for the world file.
    engine::Task<> world = services_.Atlas.LoadAsync(World::IAtlas::WorldFilePath);
    engine::Task<> loggedIn = engine::WhenAll(std::move(online));
    co_await loggedIn;

    const int64_t elapsedMs = services_.Stopwatch.NowMs() - startedMs;
    std::vector<engine::Task<>> rest;
    rest.push_back(services_.Persistence.PrepareLoad());
    // Only the rest of the minimum time is waited, alongside the other work: a login stage of 100
    // ms leaves 150 of the 250, while one of 400 ms gives -150, which is clamped to 0.
    rest.push_back(engine::Delay(std::chrono::milliseconds(std::max<int64_t>(0, MinimumLoadingDelayMs - elapsedMs))));
    rest.push_back(std::move(world));
    engine::Task<> ready = engine::WhenAll(std::move(rest));
    co_await ready;

    // A failed login is caught inside Login, so the waits above can still finish without a
    // connection; this test is what keeps the main scene from loading then.
    if (internetAvailable_) OnEarlyLoadComplete();
}

engine::Task<> LoadingSceneLoadingHandler::Login()
{
    try {
        if (services_.DebugNoInternet) throw std::runtime_error("Debug no Internet toggle is on.");
        std::optional<std::string> playerId;
        if (services_.Login) {
            engine::Task<std::optional<std::string>> login = services_.Login();
            playerId = co_await login;
        }
        // An empty Login function leaves the id unset and is treated like an account without info.
        // The dereference below relies on this check.
        Core::Ensure::That(playerId.has_value(), "Login");
        if (services_.StartMeasurementPartner) services_.StartMeasurementPartner(*playerId);
        if (services_.LoadAdPlatform) services_.LoadAdPlatform();
        // Set last, so an exception from the partner or the ad platform also counts as a failed
        // login.
        internetAvailable_ = true;
        kLog.Information("Online platform ready.");
    } catch (const std::exception& ex) {
        kLog.Error(ex, "Failed to login to online account.");
        Core::ExceptionHandler::TryCrashingWithNoInternet(std::current_exception());
    }
}

void LoadingSceneLoadingHandler::OnEarlyLoadComplete()
{
    kLog.Information("Early loading complete @{Framestamp}. Loading game scene.", Framestamp());
    LoadMainScene();
}

void LoadingSceneLoadingHandler::LoadMainScene()
{
    if (!services_.LoadSceneAsync) return; // not playing
    if (services_.StartTraceOperation) services_.StartTraceOperation("game_scene_load");
    // Only the address is kept, so the operation must stay alive in its owner until OnExitLoading
    // drops the pointer.
    loadOperation_ = &services_.LoadSceneAsync(MainSceneName);
    switchedIntoGameScene_ = false;
}

void LoadingSceneLoadingHandler::Update()
{
    // The pointer is null until the scene is requested, and the flag limits the hand-over to one
    // run: progress 0.5 keeps waiting, 0.89 or more switches.
    if (loadOperation_ && loadOperation_->Progress() >= ActivationProgress && !switchedIntoGameScene_)
        OnAssetLoadComplete();
}

void LoadingSceneLoadingHandler::OnAssetLoadComplete()
{
    kLog.Information("Asset loading for game scene complete @{Framestamp}. Switching into game scene.", Framestamp());
    loadOperation_->SetAllowSceneActivation(true);
    if (services_.FinishTraceOperation) services_.FinishTraceOperation("game_scene_load");
    OnExitLoading();
}

void LoadingSceneLoadingHandler::OnExitLoading()
{
    switchedIntoGameScene_ = true;
    isLoaded_ = true;
    loadOperation_ = nullptr; // the operation is the loader's; this object is about to go
    Object().Destroy();
    if (loadingCamera_) loadingCamera_->SetEnabled(false);
}

void LoadingSceneLoadingHandler::ExitOnMissingInternet()
{
    if (services_.Os) services_.Os->Quit();
}

void SceneOrderGuard::Start()
{
    engine::SceneManager& scenes = Object().Manager();
    if (scenes.SceneCount() == 0) return;
    if (scenes.SceneAt(0).Name() != BootstrapSceneName)
        engine::Log::Warning("Bootstrap scene wasn't included, this may alter how scene works.");
}

} // namespace QMX::App
