#include "app/game/StartupScenes.hpp"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game/ApplicationEvents.hpp"
#include "app/game/BackButtonHandler.hpp"
#include "app/game/GameInstaller.hpp"
#include "app/game/GameSceneLoadingHandler.hpp"
#include "app/game/LevelProgressionInstaller.hpp"
#include "app/game/LifecycleHandler.hpp"
#include "app/game/LoadingSceneLoadingHandler.hpp"
#include "app/game/MissionIndicators.hpp"
#include "app/game/OnlineAdapters.hpp"
#include "app/game/ProductionAdapters.hpp"
#include "app/game/SceneAdapters.hpp"
#include "app/game/SceneLoadOperation.hpp"
#include "app/game/StartupScreens.hpp"
#include "core/behaviours/BuildConfigDestructor.hpp"
#include "core/config/GameConfig.hpp"
#include "core/contracts/Ads.hpp"
#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Premium.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/diagnostics/Profiling.hpp"
#include "core/input/InputProbes.hpp"
#include "core/loading/HideDuringLoadingScreen.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/UserMode.hpp"
#include "core/time/ITimeSystem.hpp"
#include "devtools/marketing/MarketingToolsKeys.hpp"
#include "devtools/marketing/MarketingToolsSystem.hpp"
#include "devtools/marketing/MarketingToolsSystemInstaller.hpp"
#include "devtools/panel/DebugPanelInstaller.hpp"
#include "devtools/scenarios/ScenarioSystem.hpp"
#include "devtools/testscenes/TestScenes.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SkippedDefinitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "guidance/taskviews/TaskBoardViewsInstaller.hpp"
#include "guidance/tutorial/TutorialSystem.hpp"
#include "guidance/tutorial/TutorialSystemInstaller.hpp"
#include "hud/templates/HudTemplates.hpp"
#include "minigames/host/MinigameStateHandler.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "online/analytics/Attribution.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "premium/ads/AdPlatform.hpp"
#include "premium/views/PremiumViewsInstaller.hpp"
#include "transport/installers/TransportInstallers.hpp"
#include "ui/audio/AudioInstaller.hpp"
#include "ui/widgets/SpriteAssets.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/mapcamera/MapCameraSetup.hpp"
#include "world/mapinput/MapInputServices.hpp"
#include "world/region/Ocean.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::App {

namespace {

const engine::Logger kLog{"Startup"};

/// Owns the scene loads the start-up starts; lives with the bootstrap scene, which stays for the run.
class SceneLoads final : public engine::Component
{
public:
    explicit SceneLoads(engine::SceneManager& scenes) : loader_(scenes) {}
    AdditiveSceneLoader& Loader() { return loader_; }

private:
    AdditiveSceneLoader loader_;
};

/// The main scene's context: a child of the project context, ticked with the frame while the scene lives.
class SceneContext final : public engine::Component
{
public:
    SceneContext(std::unique_ptr<engine::Container> container, engine::FrameLoop& loop)
        : container_(std::move(container)), loop_(loop)
    {
        loop_.AddContainer(*container_);
    }
    void OnDestroy() override
    {
        // The scene's other objects use its services until they are gone (regions unregister their ids as they
        // go): when the scene unloads with this one first among its roots, they go before the services do.
        std::vector<engine::Ref<engine::SceneObject>> others;
        for (engine::SceneObject& root : Object().Scene().RootObjects())
            if (&root != &Object()) others.emplace_back(&root);
        for (const auto& other : others)
            if (engine::SceneObject* o = other.Get()) o->DestroyImmediate();
        loop_.RemoveContainer(*container_);
        container_->Dispose();
    }
    engine::Container& Container() { return *container_; }

private:
    std::unique_ptr<engine::Container> container_;
    engine::FrameLoop& loop_;
};

/// The game's sounds and music, a service of the scene. Without an audio device the engine plays into
/// silence, so a headless run needs none.
void AudioBinding(engine::Container& context)
{
    BindSceneAdapters(context);
    UI::AudioInstaller::Install(context);
}

/// The HUD's own features with the task board's panel on the map mode after the boosts' strip, so that the
/// notifications, windows and tooltips after it draw over it; the premium shop's store in the store's slot, and
/// its map buttons and offer popups after the notifications.
/// With the debug panel asked for, it comes last before the tooltips, over the rest of the HUD.
std::vector<Hud::HudFeature> HudFeatures(bool debugPanel)
{
    std::vector<Hud::HudFeature> features;
    for (const Hud::HudFeature& feature : Hud::HudTemplates::Features()) {
        const std::string_view name = feature.Name;
        if (name == "PremiumStoreView") {
            features.push_back({"PremiumStoreView", &Premium::PremiumViewsInstaller::InstallStoreView});
            continue;
        }
        if (debugPanel && name == "Tooltips")
            features.push_back({"DebugPanel", &DevTools::DebugPanelInstaller::Install});
        features.push_back(feature);
        if (name == "TimedStatus") features.push_back({"TaskBoard", &Guidance::TaskBoardViewsInstaller::Install});
        if (name == "SmartNotifications")
            features.push_back({"PremiumMapViews", &Premium::PremiumViewsInstaller::InstallMapViews});
    }
    return features;
}

/// `owned` holds the scene's context until its SceneContext object takes it.
void ComposeMainScene(engine::Container& project, engine::Scene& scene, const GameInstaller& installer,
                      const StartupSceneOptions& options, std::unique_ptr<engine::Container>& owned)
{
    owned = project.CreateChild();
    engine::Container& context = *owned;
    InstallMainSceneServices(context, installer);
    if (options.CaptureMode) {
        // Only a filming run has the capture mode: the game's own installers leave it out.
        engine::Container::InstallerScope named(context, "MarketingToolsSystemInstaller");
        DevTools::MarketingToolsSystemInstaller::Install(context);
    }
    {
        // The user mode is a scene object, as it announces a change on the frame after it was made: the player's
        // game unless development tools set another mode.
        engine::Container::InstallerScope named(context, "UserModeManagementInstaller");
        auto& userMode = scene.CreateObject("UserModeSystem").AddComponent<Core::DummyUserModeSystem>();
        context.BindInstance<Core::IUserModeSystem>(userMode);
    }
    // Binds the daily boxes and the ad-stack buff, which the HUD's badges and windows show.
    scene.CreateObject("EconomySystems").AddComponent<EconomySceneSystems>(context);
    context.Initialize();
    // The in-text product icons come from the scene's product definitions.
    if (engine::UiResources* ui = engine::UiResources::Current())
        UI::SpriteAssets::BuildProductSheets(context.Get<Economy::IProductDefinitionSource>(), ui->Fonts(),
                                             ui->Sheets());
    scene.SetContainer(&context);
    engine::SceneObject& root = scene.CreateObject("SceneContext");
    root.AddComponent<SceneContext>(std::move(owned), project.Get<engine::FrameLoop>());

    World::WorldSceneObjects world = World::BuildWorldScene(scene, context);
    // The planes' system, after the world whose vehicle parent it uses; a loaded save's planes wait for it.
    if (context.IsBound<Transport::GlobalVehiclePersistence>())
        Transport::VehicleSystemInstaller::BuildGlobalVehicleSystem(scene, context);
    World::OceanScene::Build(scene, context);
    World::MapCameraSetup::Build(scene, context, world);
    const Hud::HudSceneObjects hud =
        Hud::HudTemplates::Build(scene, context, world.WorldRoot, world.MainCamera, HudFeatures(options.DebugPanel));
    // The tutorial's scripts run with the scene's objects, after the HUD and the map they work on exist.
    if (context.IsBound<Guidance::TutorialSystem>())
        Guidance::TutorialSystemInstaller::BuildSceneObject(scene, context);
    // Around a minigame the interface stays out of the game's picture and the map camera rests.
    Minigames::MinigameStateHandler::HideAroundMinigames(scene, context.Get<engine::SignalBus>(), world.MainCamera);
    // A region switch's loading screen covers the map: the HUD's widgets are not drawn under it.
    if (hud.Canvas) hud.Canvas->AddComponent<Core::HideDuringLoadingScreen>(context.Get<Core::LoadingScreenSystem>());
    scene.CreateObject("BackButton")
        .AddComponent<BackButtonHandler>(BackButtonServices{.Input = context.Get<engine::Input>(),
                                                            .Bus = context.Get<engine::SignalBus>(),
                                                            .Hosts = context.Get<Core::IViewHosts>(),
                                                            .Hud = context.Get<World::IHudState>(),
                                                            .Os = context.Get<platform::IOperatingSystem>()});

    auto& persistence = context.Get<Persistence::IPersistenceSystem>();
    auto& premium = context.Get<Core::IPremiumShopSystem>();
    auto& session = context.Get<Online::ISessionHandler>();
    auto& watcher = context.Get<Core::PerformanceWatcher>();
    MainSceneServices services{.Persistence = persistence,
                               .Bus = context.Get<engine::SignalBus>(),
                               .LoadingScreen = context.Get<Core::LoadingScreenSystem>(),
                               .DeviceClock = context.Get<engine::IDeviceClock>(),
                               .FrameClock = context.Get<engine::IFrameClock>()};
    services.InitializeVisualizers = [root = world.WorldRoot](int timeSliceMs) {
        return root->InitializeVisualizersAsync(timeSliceMs);
    };
    services.InitializePremiumShop = [&premium] { return premium.Init(); };
    services.EnsureSessionAcquired = [&session] { return session.EnsureSessionAcquired(); };
    services.OnDoneLoading = [&watcher] { watcher.OnDoneLoading(); };
    services.FinishLoadingTrace = [] { Core::CrashReportProfiler::FinishLoading(); };
    services.StartTraceOperation = [](const std::string& name) { Core::CrashReportProfiler::StartOperation(name); };
    services.FinishTraceOperation = [](const std::string& name) { Core::CrashReportProfiler::FinishOperation(name); };
    scene.CreateObject("GameSceneLoadingHandler").AddComponent<GameSceneLoadingHandler>(std::move(services));
    if (!options.TestScene.empty()) DevTools::TestScenes::AddToGameScene(options.TestScene, scene, context);
    if (options.CaptureMode)
        scene.CreateObject("MarketingTools")
            .AddComponent<DevTools::MarketingToolsKeys>(context.Get<DevTools::MarketingToolsSystem>(),
                                                        context.Get<engine::Input>(), context.Get<engine::SignalBus>());

    // Everything is declared by now: a signal some code fires or listens to that nobody declared would throw
    // at its first use, so the start stops here instead.
    const std::vector<std::string> undeclared = context.Get<engine::SignalBus>().UndeclaredSignals();
    if (!undeclared.empty()) {
        std::string names;
        for (const std::string& name : undeclared)
            names += (names.empty() ? "" : ", ") + name;
        throw engine::SignalException("Signals used but declared by nobody: " + names);
    }
}

} // namespace

void InstallMainSceneServices(engine::Container& context, const GameInstaller& installer)
{
    installer.Install(context);
    {
        engine::Container::InstallerScope named(context, "AudioInstaller");
        AudioBinding(context);
    }
    {
        engine::Container::InstallerScope named(context, "ProductionAdapters");
        BindProductionAdapters(context);
    }
    {
        engine::Container::InstallerScope named(context, "MissionIndicators");
        BindMissionIndicators(context);
    }
    {
        // Last, as it asks for the rewards, boxes and unlock window the installers bound.
        engine::Container::InstallerScope named(context, "LevelProgressionInstaller");
        LevelProgressionInstaller::Install(context);
    }
}

void BuildMainScene(engine::Container& project, engine::Scene& scene, const GameInstaller& installer,
                    const StartupSceneOptions& options)
{
    std::unique_ptr<engine::Container> context;
    try {
        ComposeMainScene(project, scene, installer, options, context);
    } catch (const std::exception& ex) {
        // What was built of the scene goes before the services it was given.
        std::vector<engine::Ref<engine::SceneObject>> made;
        for (engine::SceneObject& root : scene.RootObjects())
            made.emplace_back(&root);
        for (const auto& object : made)
            if (engine::SceneObject* o = object.Get()) o->DestroyImmediate();
        context.reset();
        // A fault of the composition itself: every start would meet it again, so the crash screen quits.
        // A definition skipped on the way is what such a fault mostly comes from: the message names it first.
        const std::vector<std::string> skipped = engine::SkippedDefinitions();
        if (skipped.empty()) {
            kLog.Fatal(ex, "The game cannot start: {Error}", std::string(ex.what()));
            Core::ExceptionHandler::TryCrashingWithoutRestart(std::current_exception());
        }
        std::string cause = skipped.front() + ", so that definition was left out";
        if (skipped.size() > 1) cause += " (with " + std::to_string(skipped.size() - 1) + " more)";
        const std::string message = cause + "; then: " + ex.what();
        kLog.Fatal(ex, "The game cannot start: {Error}", message);
        Core::ExceptionHandler::TryCrashingWithoutRestart(std::make_exception_ptr(std::runtime_error(message)));
    }
}

void BuildStartupScenes(engine::Container& project, engine::Scene& bootstrap, StartupSceneOptions options)
{
    auto& scenes = project.Get<engine::SceneManager>();
    auto& texts = project.Get<engine::Localization>();

    engine::SceneObject& host = BuildPopupWindowsHost(bootstrap);
    engine::Ref<engine::SceneObject> hostRef(&host);

    engine::SceneObject& probes = bootstrap.CreateObject("InputProbes");
    probes.AddComponent<Core::RecentInputTracker>(project.Get<engine::Input>(), project.Get<engine::IFrameClock>());
    probes.AddComponent<LifecycleHandler>(project.Get<Core::ITimeSystem>(), project.Get<ApplicationEvents>());
    bootstrap.CreateObject("SceneOrderGuard").AddComponent<SceneOrderGuard>();

    // A scenario the assets carry for development goes to the save store before the store prepares its load;
    // the configuration's save-loading mode says whether it is used.
    engine::SceneObject& scenario = bootstrap.CreateObject("ScenarioSystem");
    scenario.AddComponent<DevTools::ScenarioSystem>(
        project.Get<Persistence::IPersistenceSystem>(),
        DevTools::ScenarioSystem::ReadAsset(project.Get<engine::AssetStore>(),
                                            DevTools::ScenarioSystem::BootstrapScenarioPath));
    // A development tool: in the players' build it goes at the start, once it has handed the store its scenario.
    if (!options.DevTools) scenario.AddComponent<Core::BuildConfigDestructor>();

    engine::SceneObject& loading = bootstrap.CreateObject("LoadingSceneLoadingHandler");
    auto& loads = bootstrap.CreateObject("SceneLoads").AddComponent<SceneLoads>(scenes);
    engine::Ref<SceneLoads> loadsRef(&loads);

    auto& account = project.Get<Online::IAccountPlatform>();
    auto& notifications = project.Get<INotificationPermission>();
    auto& measurement = project.Get<Online::IMeasurementPartner>();
    auto& ads = project.Get<Premium::AdPlatform>();
    BootstrapServices services{.Persistence = project.Get<Persistence::IPersistenceSystem>(),
                               .Atlas = project.Get<World::IAtlas>(),
                               .Settings = project.Get<engine::ISettingsStore>(),
                               .Config = project.Get<Core::GameConfig>(),
                               .DeviceClock = project.Get<engine::IDeviceClock>(),
                               .FrameClock = project.Get<engine::IFrameClock>(),
                               .Stopwatch = project.Get<engine::IMonotonicClock>(),
                               .Os = &project.Get<platform::IOperatingSystem>()};
    services.Login = [&account] { return InitialLogin(account); };
    services.RequestNotificationPermissions = [&notifications] { return notifications.RequestPermissions(); };
    services.StartMeasurementPartner = [&measurement](const std::string& id) { measurement.Init(id); };
    services.LoadAdPlatform = [&ads] { ads.Load().Forget(); };
    PrivacyWindowServices privacy{.Texts = texts,
                                  .Settings = project.Get<engine::ISettingsStore>(),
                                  .Os = &project.Get<platform::IOperatingSystem>(),
                                  .LegalFolder = project.Get<engine::AssetStore>().Root() / "Legal"};
    services.ShowPrivacyWindow = [hostRef, privacy](std::function<void()> onConfirm) {
        if (!hostRef) return;
        CreatePrivacyPolicyWindow(*hostRef, privacy).Show(std::move(onConfirm));
    };
    services.LoadSceneAsync = [loadsRef](const std::string& name) -> SceneLoadOperation& {
        return loadsRef->Loader().LoadSceneAsync(name);
    };
    services.StartTraceOperation = [](const std::string& name) { Core::CrashReportProfiler::StartOperation(name); };
    services.FinishTraceOperation = [](const std::string& name) { Core::CrashReportProfiler::FinishOperation(name); };
    services.DebugNoInternet = options.DebugNoInternet;
    loading.AddComponent<LoadingSceneLoadingHandler>(std::move(services));

    scenes.RegisterScene(LoadingSceneLoadingHandler::MainSceneName, [&project, options](engine::Scene& scene) {
        BuildMainScene(project, scene, GameInstaller{}, options);
    });
}

} // namespace QMX::App
