#include "app/game/ProjectRootInstaller.hpp"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/game/ApplicationEvents.hpp"
#include "app/game/DefinitionPreload.hpp"
#include "app/game/GameLoader.hpp"
#include "app/game/OnlineAdapters.hpp"
#include "core/config/GameConfig.hpp"
#include "core/config/LocaleConfig.hpp"
#include "core/config/SettingsStorage.hpp"
#include "core/contracts/Ads.hpp"
#include "core/crash/CrashServices.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/diagnostics/BuildInfo.hpp"
#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/diagnostics/LogSinks.hpp"
#include "core/diagnostics/Profiling.hpp"
#include "core/input/InputProbes.hpp"
#include "core/loading/LoadingJob.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/AudioSettings.hpp"
#include "core/settings/GraphicsSettings.hpp"
#include "core/settings/VideoSettings.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/time/ServerTime.hpp"
#include "core/time/TimeSystem.hpp"
#include "core/util/FileCacheProvider.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "online/account/LocalDesktopPlatform.hpp"
#include "online/account/LocalEmulatedPlatform.hpp"
#include "online/account/PlayfabAccountSystem.hpp"
#include "online/analytics/AnalyticsInstaller.hpp"
#include "online/analytics/AnalyticsLogQueue.hpp"
#include "online/analytics/Attribution.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "online/analytics/VocabularyPush.hpp"
#include "online/backend/AccountProperties.hpp"
#include "online/backend/OnlineSignals.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/ServerConfigSystem.hpp"
#include "online/backend/ServerStartup.hpp"
#include "online/cloudsave/HttpBlobTransfer.hpp"
#include "online/cloudsave/SaveServiceV3Client.hpp"
#include "online/notifications/NotificationInstaller.hpp"
#include "persistence/store/PersistenceInstaller.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "persistence/store/SaveDeconflicter.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "platform/app_store/LocalAppStore.hpp"
#include "platform/attribution/AttributionPartner.hpp"
#include "platform/backend_sdk/BackendConnection.hpp"
#include "platform/os/BatteryStatus.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "premium/ads/AdPlatform.hpp"
#include "premium/ads/EmulatedAdNetwork.hpp"
#include "premium/ads/IronAds.hpp"
#include "premium/ads/PlayfabAdManager.hpp"
#include "premium/catalog/PremiumCatalogDropStashes.hpp"
#include "premium/catalog/PremiumCatalogLoader.hpp"
#include "world/atlas/AtlasInstaller.hpp"

namespace QMX::App {

namespace {

const engine::Logger kLog{"Installer"};

/// The running build's version, from the build facts the build configuration packs in: it stamps the saves and
/// tags every backend request ("VC").
Core::AppVersionInfo RunningBuildVersion()
{
    return Core::BuildInfo::Current().ToAppVersionInfo();
}

/// The definition preload, kept alive for the run (it outlives the installation by five frames).
struct DefinitionPreload
{
    DefinitionPreload(const engine::AssetStore& assets, const engine::IFrameClock& frames,
                      const engine::IMonotonicClock& clock)
        : Preloader(assets, frames, clock)
    {}
    DefinitionPreloader Preloader;
    engine::Task<> Running;
};

/// The save prepare job of the loading screen.
class SaveLoadingJobs final : public Persistence::ISaveLoadingJobs
{
public:
    explicit SaveLoadingJobs(Core::LoadingScreenSystem& loading) : loading_(loading) {}
    void AddSavePrepareJob(std::chrono::milliseconds expected) override
    {
        loading_.AddLoadingJob(
            std::make_shared<Core::TimedLoadingJob>(Core::LoadingJobType::SavePrepare, expected, true));
    }
    void FinishSavePrepareJob() override { loading_.FinishLoadingJob(Core::LoadingJobType::SavePrepare); }

private:
    Core::LoadingScreenSystem& loading_;
};

/// The crash screen's entry points, as the save store calls them.
class SaveCrashHandler final : public Persistence::ISaveCrashHandler
{
public:
    explicit SaveCrashHandler(const engine::Localization& texts) : texts_(texts) {}
    void TryCrashingWithSpecialMessage(const std::string& translationKey, std::exception_ptr error,
                                       bool restartRequested) override
    {
        Core::ExceptionHandler::TryCrashingWithSpecialMessage(texts_.Get("QMXLang", translationKey), error,
                                                              restartRequested);
    }
    void TryCrashingWithSessionError(std::exception_ptr error) override
    {
        Core::ExceptionHandler::TryCrashingWithSessionError(error);
    }

private:
    const engine::Localization& texts_;
};

/// Whether the player touched the game lately, from the input probe of the bootstrap scene.
class RecentInput final : public Persistence::IRecentInput
{
public:
    bool HadRecentInput(std::chrono::milliseconds span) const override
    {
        try {
            return Core::RecentInputTracker::HadRecentInput(static_cast<double>(span.count()) / 1000.0);
        } catch (const std::exception&) {
            return false; // no tracker yet: nobody has touched anything
        }
    }
};

/// The save store as the crash screen sees it.
class CrashPersistence final : public Core::ICrashPersistence
{
public:
    explicit CrashPersistence(Persistence::IPersistenceSystem& persistence) : persistence_(persistence) {}
    void SetIsAutoSaveEnabled(bool enabled) override { persistence_.SetIsAutoSaveEnabled(enabled); }
    std::optional<std::string> CurrentGameId() const override
    {
        const Persistence::SaveWrapper* save = persistence_.SaveData();
        if (!save || !save->MetaData) return std::nullopt;
        return save->MetaData->GameId;
    }

private:
    Persistence::IPersistenceSystem& persistence_;
};

/// The account system's start-up and its per-frame session check in the container's lifecycle.
class AccountSessionCheck final : public engine::IInitializable, public engine::ITickable
{
public:
    explicit AccountSessionCheck(Online::PlayfabAccountSystem& account) : account_(account) {}
    void Initialize() override { account_.Initialize(); }
    void Tick() override { account_.Tick(); }

private:
    Online::PlayfabAccountSystem& account_;
};

/// The server configuration listens for the backend's data from the start.
class ServerConfigStart final : public engine::IInitializable
{
public:
    explicit ServerConfigStart(Online::ServerConfigSystem& config) : config_(config) {}
    void Initialize() override { config_.Initialize(); }

private:
    Online::ServerConfigSystem& config_;
};

/// The client starts listening to its connection's request events when the container starts.
class PlayfabClientStart final : public engine::IInitializable
{
public:
    explicit PlayfabClientStart(Online::PlayfabClient& client) : client_(client) {}
    void Initialize() override { client_.Initialize(); }

private:
    Online::PlayfabClient& client_;
};

/// The game clock's background-aware millisecond counter, read through the clock, which makes it only when
/// the container initialises it (after the services that hold this reference are made).
class ClockMonotonicTime final : public Core::IMonotonicTimeProvider
{
public:
    explicit ClockMonotonicTime(Core::ITimeSystem& time) : time_(time) {}
    void Initialize() override {}
    int64_t GetTimeMs() const override { return time_.MonotonicTimeProvider().GetTimeMs(); }

private:
    Core::ITimeSystem& time_;
};

/// The save store hears when the game loses the focus: a phone that is put away may never come back to quit.
class SaveFocusEvents final
{
public:
    SaveFocusEvents(ApplicationEvents& events, Persistence::SqlitePersistenceSystem& persistence)
        : focused_(events.Focused.Subscribe([&persistence](bool focused) { persistence.OnApplicationFocus(focused); }))
    {}

private:
    engine::Subscription focused_;
};

/// Analytics flushes when the game loses the focus and pushes "session_end" with a last flush when the run ends.
/// Analytics is process-wide and its backend sink sends through this run's client: made after the client and gone
/// before it, this ends the analytics' session, so a later run in the same process (tests) starts it afresh.
class AnalyticsAppEvents final
{
public:
    AnalyticsAppEvents(ApplicationEvents& events, Online::QmxAnalytics& analytics, Online::PlayfabClient&)
        : analytics_(analytics)
    {
        focused_ =
            events.Focused.Subscribe([&analytics](bool focused) { analytics.OnApplicationFocusChanged(focused); });
        quitting_ = events.Quitting.Subscribe([&analytics] { analytics.OnApplicationQuitting(); });
    }
    ~AnalyticsAppEvents() { analytics_.EndSession(); }
    AnalyticsAppEvents(const AnalyticsAppEvents&) = delete;
    AnalyticsAppEvents& operator=(const AnalyticsAppEvents&) = delete;

private:
    Online::QmxAnalytics& analytics_;
    engine::Subscription focused_, quitting_;
};

/// The install attributer starts with the container; the desktop has no store referrer, so the local one
/// answers that there is none, and a record comes from the settings or the player's backend data.
class InstallAttributerStart final : public engine::IInitializable
{
public:
    explicit InstallAttributerStart(Online::GooglePlayInstallAttributer& attributer) : attributer_(attributer) {}
    void Initialize() override { attributer_.Initialize(); }

private:
    Online::GooglePlayInstallAttributer& attributer_;
};

/// Where the desktop keeps the scheduled local notifications, in the data folder.
constexpr const char* ScheduledNotificationsFile = "scheduled-notifications.json";

/// Keeps the desktop notification parts for the run and ticks what comes due, which the game scene shows.
class DesktopNotificationServices final : public engine::ITickable, public platform::INotificationDisplay
{
public:
    explicit DesktopNotificationServices(std::unique_ptr<Online::DesktopNotifications> parts) : parts_(std::move(parts))
    {}
    void Tick() override { parts_->Ticker->Tick(); }
    Online::INotificationSystem& System() { return *parts_->System; }
    engine::Event<const platform::LocalNotification&>& NotificationShown() override
    {
        return parts_->Service->NotificationShown();
    }

private:
    std::unique_ptr<Online::DesktopNotifications> parts_;
};

/// The notification system for the game's features, while the desktop parts above own it.
class NotificationSystemFace final : public Online::INotificationSystem
{
public:
    explicit NotificationSystemFace(Online::INotificationSystem& system) : system_(system) {}
    const Online::NotificationLibrary& Templates() const override { return system_.Templates(); }
    engine::Task<> RequestPermissions() override { return system_.RequestPermissions(); }
    void ScheduleNotification(const Online::NotificationDefinition* notification,
                              Persistence::DateTimeOffset timeToDisplayLocal, const std::string& uniqueKey,
                              int64_t perUniqueKeyPriority, const Online::NotificationTextArgs* textArgs) override
    {
        system_.ScheduleNotification(notification, timeToDisplayLocal, uniqueKey, perUniqueKeyPriority, textArgs);
    }
    void CancelByUniqueId(const std::string& uniqueId) override { system_.CancelByUniqueId(uniqueId); }
    void CancelByTemplateId(const std::string& templateId) override { system_.CancelByTemplateId(templateId); }
    void CancelByExclusionGroup(Online::NotificationExclusionGroup group) override
    {
        system_.CancelByExclusionGroup(group);
    }

private:
    Online::INotificationSystem& system_;
};

const engine::Localization& Texts(engine::Container& c)
{
    return c.Get<engine::Localization>();
}

} // namespace

std::string ProjectRootInstaller::CurrentPlatformName()
{
#if defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}

const std::array<ProjectRootInstaller::Step, 29>& ProjectRootInstaller::Steps()
{
    static const std::array<Step, 29> steps = {{
        {"InitLogger", &ProjectRootInstaller::InitLogger},
        {"ServerStartupCall", &ProjectRootInstaller::StartServerStartupCall},
        {"CrashReportLoadingTrace", &ProjectRootInstaller::StartLoadingTrace},
        {"InitUpdateChecker", &ProjectRootInstaller::InitUpdateChecker},
        {"LoadingScreenSystem", &ProjectRootInstaller::BindLoadingScreen},
        {"PreLoadDefinitions", &ProjectRootInstaller::StartDefinitionPreload},
        {"NotificationInstaller", &ProjectRootInstaller::InstallNotifications},
        {"SignalBusInstaller", &ProjectRootInstaller::InstallSignalBus},
        {"TimeSystemInstaller", &ProjectRootInstaller::InstallTimeSystem},
        {"InstallPlatform", &ProjectRootInstaller::InstallPlatform},
        {"PerformanceWatcher", &ProjectRootInstaller::BindPerformanceWatcher},
        {"GameLoader", &ProjectRootInstaller::BindGameLoader},
        {"GameConfig", &ProjectRootInstaller::BindGameConfig},
        {"OnLocaleChangedSignal", &ProjectRootInstaller::DeclareLocaleChanged},
        {"LocaleConfig", &ProjectRootInstaller::BindLocaleConfigs},
        {"PremiumCatalogDefinition", &ProjectRootInstaller::BindPremiumCatalog},
        {"CameraConfig", &ProjectRootInstaller::BindCameraAndUiConfig},
        {"BackendClients", &ProjectRootInstaller::BindBackendClients},
        {"PlayfabDataUpdatedSignal", &ProjectRootInstaller::DeclarePlayfabDataUpdated},
        {"InstallAttributer", &ProjectRootInstaller::BindInstallAttributer},
        {"SqlitePersistenceSystem", &ProjectRootInstaller::CreateSaveStore},
        {"SaveSignal", &ProjectRootInstaller::DeclareSaveAndLoad},
        {"OnlineStateUpdatedSignal", &ProjectRootInstaller::DeclareOnlineStateUpdated},
        {"SaveServiceV3Client", &ProjectRootInstaller::BindCloudSaveClients},
        {"FileCacheProvider", &ProjectRootInstaller::BindFileCache},
        {"Atlas", &ProjectRootInstaller::BindAtlas},
        {"SaveDeconflicter", &ProjectRootInstaller::BindSaveDeconflicter},
        {"GameReadySignal", &ProjectRootInstaller::DeclareGameReady},
        {"PerformanceWatcherInjection", &ProjectRootInstaller::QueuePerformanceWatcher},
    }};
    return steps;
}

void ProjectRootInstaller::InstallBindings(engine::Container& container)
{
    // The typed settings facade is process-wide; everything below may read it.
    Core::SettingsStorage::SetStore(&container.Get<engine::ISettingsStore>());
    Core::ExceptionHandler::SetErrorCodeReader(BackendErrorCode);
    for (const Step& step : Steps()) {
        if (environment_.OnStep) environment_.OnStep(step.Name);
        engine::Container::InstallerScope scope(container, step.Name);
        (this->*step.Run)(container);
    }
}

void ProjectRootInstaller::InitLogger(engine::Container& c)
{
    // Everything is accepted; the game's own two sinks take debug and above.
    engine::Log::SetMinimumLevel(engine::LogLevel::Verbose);
    auto engineConsole = std::make_shared<Core::EngineConsoleLogSink>();
    engine::Log::AddSink(engineConsole, engine::LogLevel::Debug);
    // The same lines go to analytics, held until its minimum level says whether it wants them.
    auto analyticsQueue = std::make_shared<Online::AnalyticsLogQueue>(Online::QmxAnalytics::Queue());
    auto analytics = std::make_shared<Core::AnalyticsLogSink>(*analyticsQueue);
    engine::Log::AddSink(analytics, engine::LogLevel::Debug);
    struct Sinks
    {
        std::shared_ptr<Core::EngineConsoleLogSink> EngineConsole;
        std::shared_ptr<Online::AnalyticsLogQueue> AnalyticsQueue;
        std::shared_ptr<Core::AnalyticsLogSink> Analytics;
        ~Sinks()
        {
            engine::Log::RemoveSink(Analytics);
            engine::Log::RemoveSink(EngineConsole);
        }
    };
    c.BindSingle<Sinks>([engineConsole, analyticsQueue, analytics](engine::Resolver&) {
         auto sinks = std::make_unique<Sinks>();
         sinks->EngineConsole = engineConsole;
         sinks->AnalyticsQueue = analyticsQueue;
         sinks->Analytics = analytics;
         return sinks;
     }).NonLazy();
    kLog.Debug("Logger initialized");
}

void ProjectRootInstaller::StartServerStartupCall(engine::Container& c)
{
    const std::string backendUrl = environment_.BackendUrl;
    c.BindSingle<Online::CfApiHelper>([backendUrl](engine::Resolver& r) {
        return std::make_unique<Online::CfApiHelper>(
            backendUrl + "/api/", Online::MainThreadDispatcher(r.Get<engine::MainThreadScheduler>()));
    });
    c.BindSingle<Online::ServerStartupCallHelper>([](engine::Resolver& r) {
        return std::make_unique<Online::ServerStartupCallHelper>(
            r.Get<Online::CfApiHelper>(), r.Get<engine::IMonotonicClock>(), r.Get<engine::IDeviceClock>(),
            [](const Online::StartupCallTrace& trace) {
                Online::GameEventProperties props;
                if (trace.CountryCode) props.emplace_back("cc", *trace.CountryCode);
                if (trace.DeltaMs) props.emplace_back("delta_ms", *trace.DeltaMs);
                props.emplace_back("block_ms", trace.BlockMs);
                Online::QmxAnalytics::Queue().PushTraceEvent("startup_call", std::move(props));
            });
    });
    c.Get<Online::ServerStartupCallHelper>().Start();
}

void ProjectRootInstaller::StartLoadingTrace(engine::Container&)
{
    Core::CrashReportProfiler::StartLoading();
}

void ProjectRootInstaller::InitUpdateChecker(engine::Container&)
{
    kLog.Debug("Update checker disabled in release builds.");
}

void ProjectRootInstaller::BindLoadingScreen(engine::Container& c)
{
    Core::LoadingScreenInstaller::Install(c, [] { return Core::ExceptionHandler::SessionId().value_or(""); });
}

void ProjectRootInstaller::StartDefinitionPreload(engine::Container& c)
{
    c.BindSingle<DefinitionPreload>([](engine::Resolver& r) {
        return std::make_unique<DefinitionPreload>(r.Get<engine::AssetStore>(), r.Get<engine::IFrameClock>(),
                                                   r.Get<engine::IMonotonicClock>());
    });
    auto& preload = c.Get<DefinitionPreload>();
    preload.Running = preload.Preloader.PreLoadDefinitions();
}

void ProjectRootInstaller::InstallNotifications(engine::Container& c)
{
    // The desktop has no notification permission to ask for; the platform's notification system is not
    // built yet, so the stand-in records that the question was asked and answers at once.
    c.BindSingle<INotificationPermission, DesktopNotificationPermission>();
    // The notification system over the desktop service: what comes due while the game runs is logged and
    // recorded by the per-frame tick and shown by the game scene as a toast.
    // Like a phone, the desktop keeps what is scheduled from one run to the next (not without a data folder).
    std::filesystem::path file;
    if (!environment_.DataDir.empty()) file = environment_.DataDir / ScheduledNotificationsFile;
    c.BindSingle<DesktopNotificationServices>([file](engine::Resolver& r) {
        return std::make_unique<DesktopNotificationServices>(Online::MakeDesktopNotifications(
            r.Get<engine::AssetStore>(), r.Get<engine::Localization>(), r.Get<engine::SignalBus>(),
            r.Get<Online::IServerConfig>(),
            r.TryGet<engine::ConsoleRegistry>(), // none in a composition without the console
            r.Get<engine::IDeviceClock>(), Online::QmxAnalytics::Instance(), r.Get<engine::ISettingsStore>(),
            r.Get<Online::ILocalPlatform>().GetDeviceId(), file));
    });
    c.BindSingle<platform::INotificationDisplay, DesktopNotificationServices>();
    c.BindSingle<Online::INotificationSystem, NotificationSystemFace>([](engine::Resolver& r) {
        return std::make_unique<NotificationSystemFace>(r.Get<DesktopNotificationServices>().System());
    });
}

void ProjectRootInstaller::InstallSignalBus(engine::Container& c)
{
    if (!c.IsBound<engine::SignalBus>()) c.BindSingle<engine::SignalBus>();
}

void ProjectRootInstaller::InstallTimeSystem(engine::Container& c)
{
    Core::TimeSystemInstaller::Install(c);
    // Every event carries the clock's whole seconds, published by the clock each tick.
    c.Get<Core::TimeSystem>().SetAnalyticsContextHook([](int32_t playTime, int32_t sessionTime, int32_t realTime) {
        Online::GameEventContext& context = Online::QmxAnalytics::Context();
        context.PlayTime = playTime;
        context.SessionTime = sessionTime;
        context.RealTime = realTime;
    });
}

void ProjectRootInstaller::InstallPlatform(engine::Container& c)
{
    const std::string& platformName = environment_.PlatformName;
    if (platformName != "Linux") throw std::runtime_error("Unsupported platform: " + platformName);
    // The Linux desktop stands where the Windows desktop player binds its desktop layer and the locally
    // emulated game-services platform.
    std::vector<std::string> commandLine = environment_.CommandLine;
    std::function<void()> quit = environment_.RequestQuit;
    const bool hasWindow = environment_.HasWindow;
    platform::LinuxOS::Spawner relaunch =
        environment_.Relaunch ? environment_.Relaunch : platform::LinuxOS::Spawner(&platform::LinuxOS::SpawnDetached);
    c.BindSingle<platform::IOperatingSystem, platform::LinuxOS>(
        [commandLine, quit, hasWindow, relaunch](engine::Resolver&) {
            auto os = std::make_unique<platform::LinuxOS>(commandLine, quit, relaunch);
            os->SetHasWindow(hasWindow);
            return os;
        });
    const std::filesystem::path powerSupplies = environment_.PowerSupplyRoot;
    c.BindSingle<platform::IBatteryStatus, platform::SysfsBatteryStatus>(
        [powerSupplies](engine::Resolver&) { return std::make_unique<platform::SysfsBatteryStatus>(powerSupplies); });
    if (!environment_.LocalStoreSecret.empty()) {
        // The desktop's emulated app store: its price list is the platform's, packaged beside the game's data.
        const std::string storeSecret = environment_.LocalStoreSecret;
        const std::filesystem::path pending = environment_.DataDir / "local-app-store-pending.json";
        c.BindSingle<platform::LocalAppStore>([storeSecret, pending](engine::Resolver& r) {
            constexpr const char* path = "AppStore/LocalAppStore.json";
            std::map<std::string, platform::LocalStorePrice> prices;
            try {
                const nlohmann::json json = nlohmann::json::parse(r.Get<engine::AssetStore>().ReadText(path));
                const std::string currency = json.at("Currency").get<std::string>();
                for (const auto& [id, price] : json.at("Prices").items())
                    prices[id] = platform::LocalStorePrice{price.get<double>(), currency};
            } catch (const nlohmann::json::exception& e) {
                throw engine::DefinitionError(path, "", e.what());
            }
            return std::make_unique<platform::LocalAppStore>(std::move(prices), storeSecret, pending);
        });
    }
    if (environment_.GameServicesSecret.empty()) {
        c.BindSingle<Online::ILocalPlatform, Online::LocalEmulatedPlatform>([](engine::Resolver& r) {
            return std::make_unique<Online::LocalEmulatedPlatform>(
                r.Get<Online::IOnlinePlatform>(), Core::SettingsStorage::Instance(), r.Get<engine::IDeviceClock>(),
                r.TryGet<engine::ConsoleRegistry>()); // none in a composition without the console
        });
        return;
    }
    const std::string secret = environment_.GameServicesSecret;
    c.BindSingle<platform::IGameServices, platform::EmulatedGameServices>([secret](engine::Resolver&) {
        return std::make_unique<platform::EmulatedGameServices>(
            Core::SettingsStorage::Instance().GetOrCreateGamesPlayerId(), secret);
    });
    c.BindSingle<Online::ILocalPlatform, Online::LocalDesktopPlatform>([](engine::Resolver& r) {
        Online::LocalDesktopPlatform::Hooks hooks;
        hooks.Analytics = &Online::QmxAnalytics::Queue();
        hooks.CrashWithSpecialMessage = [](const std::string& message, const std::exception& error, bool restart) {
            Core::ExceptionHandler::TryCrashingWithSpecialMessage(
                message, std::make_exception_ptr(std::runtime_error(error.what())), restart);
        };
        return std::make_unique<Online::LocalDesktopPlatform>(
            r.Get<Online::PlayfabClient>(), r.Get<platform::IGameServices>(), Core::SettingsStorage::Instance(),
            r.Get<engine::IDeviceClock>(), r.Get<Online::HttpBlobTransfer>(),
            r.TryGet<engine::ConsoleRegistry>(), // none in a composition without the console
            std::move(hooks));
    });
    // PlatformLoginProgressStatusSignal is declared here once the game-services login reports progress.
}

void ProjectRootInstaller::BindPerformanceWatcher(engine::Container& c)
{
    // The foundation's crash, benchmark and performance events go to the analytics queue.
    c.BindSingle<Core::ITelemetryQueue, Online::TelemetryQueue>(
        [](engine::Resolver&) { return std::make_unique<Online::TelemetryQueue>(Online::QmxAnalytics::Instance()); });
    c.BindSingle<Core::PerformanceWatcher>([](engine::Resolver& r) {
        // The settings are bound by the runtime after this installer; the properties read them when a sample
        // is taken, after the game scene has loaded.
        engine::Container* project = &r;
        Core::PerformanceWatcher::Sources sources;
        sources.Device = Core::DeviceInfo::Read();
        sources.Quality = [project] { return static_cast<int>(project->Get<Core::VideoSettings>().Quality()); };
        sources.TargetFrameRate = [project] { return project->Get<Core::GraphicsSettings>().TargetFrameRate; };
        sources.SfxVolume = [project] { return project->Get<Core::IAudioSettings>().SfxVolume(); };
        sources.MusicVolume = [project] { return project->Get<Core::IAudioSettings>().MusicVolume(); };
        sources.RenderScale = [project] { return project->Get<Core::VideoSettings>().RenderScale(); };
        sources.ScreenScale = [project] { return project->Get<Core::VideoSettings>().ScreenScale(); };
        sources.NativeResolution = [project] {
            const Core::Resolution& native = project->Get<Core::VideoSettings>().NativeResolution();
            return std::pair<int, int>{native.Width, native.Height};
        };
        sources.HasCrashed = [] { return Core::ExceptionHandler::HasCrashed(); };
        sources.SystemVolume = [project] { return project->Get<platform::IOperatingSystem>().GetAudioVolume(); };
        sources.Timings = r.TryGet<engine::FrameLoop>();
        return std::make_unique<Core::PerformanceWatcher>(r.Get<engine::IFrameClock>(), r.Get<engine::IDeviceClock>(),
                                                          &r.Get<Core::ITelemetryQueue>(), std::move(sources));
    });
}

void ProjectRootInstaller::BindGameLoader(engine::Container& c)
{
    c.BindSingle<GameLoader>().NonLazy();
}

void ProjectRootInstaller::BindGameConfig(engine::Container& c)
{
    // The packaged switches of a player's build; a broken file stops the start with its name and field.
    c.BindSingle<Core::GameConfig>([](engine::Resolver& r) {
         return std::make_unique<Core::GameConfig>(engine::LoadDefinition<Core::GameConfig>(
             r.Get<engine::AssetStore>(), Core::GameConfig::AssetPath, &Core::GameConfig::FromJson));
     }).NonLazy();
    c.BindSingle<Core::IPersistenceConfig, Core::GameConfig>();
    c.BindSingle<Core::IProductionChainConfig, Core::GameConfig>();
    c.BindSingle<Core::IDebugConfig, Core::GameConfig>();
    c.BindSingle<Core::ICityConfig, Core::GameConfig>();
}

void ProjectRootInstaller::DeclareLocaleChanged(engine::Container&)
{
    // Declared with the two configurations below, by their installer.
}

void ProjectRootInstaller::BindLocaleConfigs(engine::Container& c)
{
    Core::ConfigurationInstaller::Install(c);
}

void ProjectRootInstaller::BindPremiumCatalog(engine::Container& c)
{
    // The run's copy of the designers' catalog, loaded and validated as the project is composed: the shop's
    // processing changes this copy on every refresh. A missing or broken catalog stops the start, naming the file.
    c.BindSingle<Premium::PremiumCatalogDefinition>([](engine::Resolver& r) {
         return std::make_unique<Premium::PremiumCatalogDefinition>(
             Premium::PremiumCatalogLoader::LoadValidated(r.Get<engine::AssetStore>(), r.Get<engine::Localization>()));
     }).NonLazy();
    // Boxes held in a save are found by id among every box the catalog knows.
    c.BindSingle<Economy::IPremiumDropStashCatalog, Premium::PremiumCatalogDropStashes>([](engine::Resolver& r) {
        return std::make_unique<Premium::PremiumCatalogDropStashes>(r.Get<Premium::PremiumCatalogDefinition>());
    });
}

void ProjectRootInstaller::BindCameraAndUiConfig(engine::Container& c)
{
    // The designers' values, packaged with the game; a broken file stops the start with its name and field.
    const auto read = [](engine::Resolver& r, const char* path) {
        const auto& assets = r.Get<engine::AssetStore>();
        try {
            return nlohmann::json::parse(assets.ReadText(path));
        } catch (const nlohmann::json::exception& e) {
            throw engine::DefinitionError(path, "", e.what());
        }
    };
    c.BindSingle<Core::ICameraConfig, Core::CameraConfig>([read](engine::Resolver& r) {
        const nlohmann::json json = read(r, "Prefabs/Camera/CameraConfig.json");
        return std::make_unique<Core::CameraConfig>(
            Core::CameraConfig::FromJson(engine::DefinitionReader(json, "Prefabs/Camera/CameraConfig.json")));
    });
    c.BindSingle<Core::IMapViewUIConfig, Core::UIConfig>([read](engine::Resolver& r) {
        const nlohmann::json json = read(r, "Prefabs/Camera/UIConfig.json");
        return std::make_unique<Core::UIConfig>(
            Core::UIConfig::FromJson(engine::DefinitionReader(json, "Prefabs/Camera/UIConfig.json")));
    });
}

void ProjectRootInstaller::BindBackendClients(engine::Container& c)
{
    const std::string backendUrl = environment_.BackendUrl;
    c.BindSingle<platform::BackendConnection>([backendUrl](engine::Resolver& r) {
        return std::make_unique<platform::BackendConnection>(
            backendUrl, Online::MainThreadDispatcher(r.Get<engine::MainThreadScheduler>()));
    });
    c.BindSingle<Online::PlayfabClient>([](engine::Resolver& r) {
        return std::make_unique<Online::PlayfabClient>(
            r.Get<engine::SignalBus>(), r.Get<Online::IServerConfig>(), r.Get<platform::BackendConnection>(),
            r.Get<engine::IMonotonicClock>(), RunningBuildVersion().VersionCode,
            Online::MakeAnalyticsStarter(Online::QmxAnalytics::Instance(), r.Get<platform::IAttributionPartner>()));
    });
    c.BindSingle<Online::IOnlinePlatform, Online::PlayfabClient>();
    c.BindSingle<AnalyticsAppEvents>([](engine::Resolver& r) {
         return std::make_unique<AnalyticsAppEvents>(r.Get<ApplicationEvents>(), Online::QmxAnalytics::Instance(),
                                                     r.Get<Online::PlayfabClient>());
     }).NonLazy();
    c.BindSingle<PlayfabClientStart>(
        [](engine::Resolver& r) { return std::make_unique<PlayfabClientStart>(r.Get<Online::PlayfabClient>()); });

    c.BindSingle<ClockMonotonicTime>(
        [](engine::Resolver& r) { return std::make_unique<ClockMonotonicTime>(r.Get<Core::ITimeSystem>()); });
    c.BindSingle<Online::PlayfabAccountSystem>([](engine::Resolver& r) {
        auto& loading = r.Get<Core::LoadingScreenSystem>();
        auto& texts = r.Get<engine::Localization>();
        Online::AccountSystemHooks hooks;
        hooks.LoginJobStarted = [&loading] {
            loading.AddLoadingJob(
                std::make_shared<Core::TimedLoadingJob>(Core::LoadingJobType::Login, std::chrono::seconds(2), false));
        };
        hooks.LoginJobFinished = [&loading] { loading.FinishLoadingJob(Core::LoadingJobType::Login); };
        hooks.CrashWithSpecialMessage = [&texts](const std::string& key, const std::exception& error, bool restart) {
            Core::ExceptionHandler::TryCrashingWithSpecialMessage(
                texts.Get("QMXLang", key), std::make_exception_ptr(std::runtime_error(error.what())), restart);
        };
        auto& time = r.Get<ClockMonotonicTime>();
        return std::make_unique<Online::PlayfabAccountSystem>(
            Online::PlayfabAccountSystem::Services{
                r.Get<Online::IOnlinePlatform>(), r.Get<engine::SignalBus>(), r.Get<Online::ILocalPlatform>(),
                r.Get<Online::IServerConfig>(), Core::SettingsStorage::Instance(),
                r.Get<Online::ServerStartupCallHelper>(), Core::ServerTime::Shared(), time,
                r.Get<engine::IMonotonicClock>(), &r.Get<platform::IOperatingSystem>(), &Online::QmxAnalytics::Queue(),
                CurrentPlatformName()},
            std::move(hooks));
    });
    c.BindSingle<Online::IAccountPlatform, Online::PlayfabAccountSystem>();
    c.BindSingle<AccountSessionCheck>([](engine::Resolver& r) {
        return std::make_unique<AccountSessionCheck>(r.Get<Online::PlayfabAccountSystem>());
    });
    BindAdPlatform(c);

    c.BindSingle<Online::ServerConfigSystem>(
        [](engine::Resolver& r) { return std::make_unique<Online::ServerConfigSystem>(r.Get<engine::SignalBus>()); });
    c.BindSingle<Online::IServerConfig, Online::ServerConfigSystem>();
    c.BindSingle<ServerConfigStart>(
        [](engine::Resolver& r) { return std::make_unique<ServerConfigStart>(r.Get<Online::ServerConfigSystem>()); });
}

void ProjectRootInstaller::BindAdPlatform(engine::Container& c)
{
    c.BindSingle<Premium::PlayfabAdManager>([](engine::Resolver& r) {
        return std::make_unique<Premium::PlayfabAdManager>(r.Get<Online::IOnlinePlatform>(),
                                                           r.Get<engine::IDeviceClock>());
    });
    // No ad mediation SDK runs on the desktop: our own network plays our own adverts in the game window.
    c.BindSingle<Premium::EmulatedAdNetwork>([](engine::Resolver& r) {
        return std::make_unique<Premium::EmulatedAdNetwork>(
            r.Get<engine::SceneManager>(), r.Get<engine::ISettingsStore>(), r.Get<engine::IFrameClock>(),
            Premium::HouseAdvertContent::Load(r.Get<engine::AssetStore>()));
    });
    c.BindSingle<Premium::AdPlatform>([](engine::Resolver& r) {
        Premium::IAdMediationSdk* sdk = &r.Get<Premium::EmulatedAdNetwork>();
        const engine::IFrameClock* clock = &r.Get<engine::IFrameClock>();
        engine::ConsoleRegistry* console = r.TryGet<engine::ConsoleRegistry>(); // none without the console
        engine::Event<bool>* focus = &r.Get<ApplicationEvents>().Focused;
        return std::make_unique<Premium::AdPlatform>(
            r.Get<Premium::PlayfabAdManager>(),
            [sdk, clock, console, focus](Premium::PlayfabAdManager& manager) -> std::unique_ptr<Core::IAdFactory> {
                return std::make_unique<Premium::IronAdFactory>(manager, *sdk, *clock, console, focus);
            },
            Online::QmxAnalytics::Queue());
    });
    c.BindSingle<Core::IAdPlatform, Premium::AdPlatform>();
}

void ProjectRootInstaller::DeclarePlayfabDataUpdated(engine::Container& c)
{
    // With the online state's signal, which has its own step in the order: the backend layer's two signals are
    // declared together.
    Online::DeclareOnlineSignals(c.Get<engine::SignalBus>());
}

void ProjectRootInstaller::BindInstallAttributer(engine::Container& c)
{
    // The partner's SDK is not on the desktop: the local partner stands for it, and the server switch "CFG_A0"
    // keeps it from starting.
    c.BindSingle<platform::LocalAttributionPartner>().NonLazy();
    c.BindSingle<platform::IAttributionPartner, platform::LocalAttributionPartner>();
    c.BindSingle<Online::IMeasurementPartner, Online::AdjustSystem>([](engine::Resolver& r) {
        return std::make_unique<Online::AdjustSystem>(
            r.Get<Online::IServerConfig>(), r.Get<platform::IAttributionPartner>(), Online::QmxAnalytics::Queue());
    });
    c.BindSingle<platform::LocalInstallReferrer>([](engine::Resolver&) {
        auto referrer = std::make_unique<platform::LocalInstallReferrer>();
        referrer->Script(platform::InstallReferrerDetails{}); // installed without a store: no referrer text
        return referrer;
    });
    c.BindSingle<platform::IInstallReferrer, platform::LocalInstallReferrer>();
    c.BindSingle<Online::GooglePlayInstallAttributer>([](engine::Resolver& r) {
        auto attributer = std::make_unique<Online::GooglePlayInstallAttributer>(
            r.Get<engine::SignalBus>(), r.Get<Online::IOnlinePlatform>(), r.Get<engine::ISettingsStore>(),
            r.Get<platform::IInstallReferrer>(), Online::QmxAnalytics::Queue(),
            Online::MainThreadDispatcher(r.Get<engine::MainThreadScheduler>()),
            Core::UnitTestDetector::IsRunningInUnitTest());
        attributer->SetIsEnabled(true);
        return attributer;
    });
    c.BindSingle<InstallAttributerStart>([](engine::Resolver& r) {
        return std::make_unique<InstallAttributerStart>(r.Get<Online::GooglePlayInstallAttributer>());
    });
}

void ProjectRootInstaller::CreateSaveStore(engine::Container& c)
{
    c.BindSingle<SaveLoadingJobs>(
        [](engine::Resolver& r) { return std::make_unique<SaveLoadingJobs>(r.Get<Core::LoadingScreenSystem>()); });
    c.BindSingle<Persistence::ISaveLoadingJobs, SaveLoadingJobs>();
    c.BindSingle<Persistence::ISaveCrashHandler, SaveCrashHandler>(
        [](engine::Resolver& r) { return std::make_unique<SaveCrashHandler>(Texts(r)); });
    c.BindSingle<Persistence::IRecentInput, RecentInput>();
    c.BindSingle<Persistence::ISaveAnalytics, SaveAnalytics>(
        [](engine::Resolver&) { return std::make_unique<SaveAnalytics>(Online::QmxAnalytics::Queue()); });
    if (environment_.HasWindow)
        c.BindSingle<engine::IClipboard, engine::SdlClipboard>();
    else
        c.BindSingle<engine::IClipboard, engine::FileClipboard>(
            [dir = environment_.DataDir](engine::Resolver&) { return std::make_unique<engine::FileClipboard>(dir); });
    c.BindSingle<Online::ISaveAccount, AccountSaveAccess>([](engine::Resolver& r) {
        return std::make_unique<AccountSaveAccess>(r.Get<Online::IAccountPlatform>(),
                                                   r.Get<Online::AccountPropertyServiceClient>());
    });
    Persistence::PersistenceOptions options;
    options.DataDir = environment_.DataDir;
    options.VersionInfo = RunningBuildVersion();
    c.Install(Persistence::PersistenceInstaller{options});
    c.BindSingle<SaveFocusEvents>([](engine::Resolver& r) {
         return std::make_unique<SaveFocusEvents>(r.Get<ApplicationEvents>(),
                                                  r.Get<Persistence::SqlitePersistenceSystem>());
     }).NonLazy();
    c.BindSingle<Core::ICrashPersistence, CrashPersistence>([](engine::Resolver& r) {
        return std::make_unique<CrashPersistence>(r.Get<Persistence::IPersistenceSystem>());
    });
}

void ProjectRootInstaller::DeclareSaveAndLoad(engine::Container& c)
{
    // With every subscriber required.
    auto& bus = c.Get<engine::SignalBus>();
    bus.Declare<Persistence::SaveSignal>();
    bus.Declare<Persistence::LoadSignal>();
    bus.Declare<Persistence::CloudSessionTakenOverSignal>(true);
}

void ProjectRootInstaller::DeclareOnlineStateUpdated(engine::Container&)
{
    // Declared with the backend layer's data signal (DeclarePlayfabDataUpdated).
}

void ProjectRootInstaller::BindCloudSaveClients(engine::Container& c)
{
    c.BindSingle<Online::HttpBlobTransfer>([](engine::Resolver& r) {
        return std::make_unique<Online::HttpBlobTransfer>(
            Online::MainThreadDispatcher(r.Get<engine::MainThreadScheduler>()));
    });
    c.BindSingle<Online::SaveServiceV3Client>([](engine::Resolver& r) {
         return std::make_unique<Online::SaveServiceV3Client>(
             r.Get<Online::IOnlinePlatform>(), r.Get<engine::SignalBus>(), r.Get<Core::IPersistenceConfig>(),
             r.Get<Online::HttpBlobTransfer>(), [] { return Core::ServerTime::UtcNow(); },
             r.TryGet<engine::ConsoleRegistry>(), // none in a composition without the console
             &r.Get<engine::IFrameClock>());
     }).NonLazy();
    c.BindSingle<Online::ISessionHandler, Online::SaveServiceV3Client>();
    c.BindSingle<Online::AccountPropertyServiceClient>([](engine::Resolver& r) {
         return std::make_unique<Online::AccountPropertyServiceClient>(
             r.Get<Online::IOnlinePlatform>(), r.Get<engine::SignalBus>(),
             r.Get<Online::IAccountPlatform>().PlayerInitialLoginComplete());
     }).NonLazy();
}

void ProjectRootInstaller::BindFileCache(engine::Container& c)
{
    c.BindSingle<Core::ICacheProvider, Core::FileCacheProvider>();
}

void ProjectRootInstaller::BindAtlas(engine::Container& c)
{
    World::AtlasInstaller::Install(c);
}

void ProjectRootInstaller::BindSaveDeconflicter(engine::Container& c)
{
    c.BindSingle<Persistence::ISaveDeconflicter, Persistence::SemiAutoSaveDeconflicter>([](engine::Resolver& r) {
        return std::make_unique<Persistence::SemiAutoSaveDeconflicter>(
            r.Get<Online::ISaveAccount>(), r.Get<Persistence::IPersistenceSystem>(), r.Get<Core::GameConfig>(),
            [](bool on) { Core::SettingsStorage::Instance().SetPlatformAutoLoginEnabled(on); });
    });
    // The account menu's linking flow settles conflicts through the same rules.
    c.BindSingle<Online::ILinkDeconfliction, LinkDeconfliction>([](engine::Resolver& r) {
        return std::make_unique<LinkDeconfliction>(r.Get<Persistence::ISaveDeconflicter>());
    });
}

void ProjectRootInstaller::DeclareGameReady(engine::Container& c)
{
    c.Get<engine::SignalBus>().Declare<Core::GameReadySignal>();
}

void ProjectRootInstaller::QueuePerformanceWatcher(engine::Container&)
{
    // Our watcher is built complete by its factory; nothing is left to inject.
}

} // namespace QMX::App
