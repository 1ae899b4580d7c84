#pragma once
/// The composition of the whole run: the project context that the bootstrap scene and the main scene share,
/// filled in a fixed order of steps.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Container;
class Localization;
} // namespace engine

namespace QMX::Core {
class IAppLifecycle;
} // namespace QMX::Core
namespace platform {
struct LaunchCommand;
}

namespace QMX::App {

/// What the program hands the project installer besides the engine's services already bound in the
/// container (clocks, scheduler, settings store, assets, scenes, frame loop, console, localization).
struct ProjectEnvironment
{
    std::filesystem::path DataDir;
    /// The backend's address ("http://host:port").
    std::string BackendUrl;
    /// The key the backend signs game-services auth codes with, known only when the backend is the game's own;
    /// without it the desktop has no game-services account and logs in by device id alone.
    std::string GameServicesSecret;
    /// The key the backend checks the emulated app store's receipts with, known only when the backend is the
    /// game's own; without it there is no app store and no real-money packages.
    std::string LocalStoreSecret;
    /// The running platform, as the platform switch knows it ("Linux").
    std::string PlatformName;
    /// argv, the program first.
    std::vector<std::string> CommandLine;
    /// Ends the frame loop after the current frame.
    std::function<void()> RequestQuit;
    /// The app's restart and quit for the crash screen.
    Core::IAppLifecycle* AppLifecycle = nullptr;
    /// With a window the system clipboard is used; headless runs copy into "clipboard.txt" in the data folder.
    bool HasWindow = false;
    /// Where the operating system lists the power supplies (sysfs); tests hand a folder of their own.
    std::filesystem::path PowerSupplyRoot = "/sys/class/power_supply";
    /// How the app starts itself again; none: a detached process of this executable. Tests record it instead.
    std::function<bool(const platform::LaunchCommand&)> Relaunch;
    /// Called with each step's name as it runs (tests pin the order).
    std::function<void(std::string_view step)> OnStep;
};

class ProjectRootInstaller
{
public:
    /// The running platform's name as the platform switch reads it.
    static std::string CurrentPlatformName();

    struct Step
    {
        const char* Name;
        void (ProjectRootInstaller::*Run)(engine::Container&);
    };

    explicit ProjectRootInstaller(ProjectEnvironment environment) : environment_(std::move(environment)) {}

    /// Fills the project context, step by step in the order of Steps.
    void InstallBindings(engine::Container& container);
    void Install(engine::Container& container) { InstallBindings(container); }

    static const std::array<Step, 29>& Steps();

private:
    void InitLogger(engine::Container& c);
    void StartServerStartupCall(engine::Container& c);
    void StartLoadingTrace(engine::Container& c);
    void InitUpdateChecker(engine::Container& c);
    void BindLoadingScreen(engine::Container& c);
    void StartDefinitionPreload(engine::Container& c);
    void InstallNotifications(engine::Container& c);
    void InstallSignalBus(engine::Container& c);
    void InstallTimeSystem(engine::Container& c);
    void InstallPlatform(engine::Container& c);
    void BindPerformanceWatcher(engine::Container& c);
    void BindGameLoader(engine::Container& c);
    void BindGameConfig(engine::Container& c);
    void DeclareLocaleChanged(engine::Container& c);
    void BindLocaleConfigs(engine::Container& c);
    void BindPremiumCatalog(engine::Container& c);
    void BindCameraAndUiConfig(engine::Container& c);
    void BindBackendClients(engine::Container& c);
    /// The backend placements, the emulated ad network and the ad platform over them (part of the clients).
    void BindAdPlatform(engine::Container& c);
    void DeclarePlayfabDataUpdated(engine::Container& c);
    void BindInstallAttributer(engine::Container& c);
    void CreateSaveStore(engine::Container& c);
    void DeclareSaveAndLoad(engine::Container& c);
    void DeclareOnlineStateUpdated(engine::Container& c);
    void BindCloudSaveClients(engine::Container& c);
    void BindFileCache(engine::Container& c);
    void BindAtlas(engine::Container& c);
    void BindSaveDeconflicter(engine::Container& c);
    void DeclareGameReady(engine::Container& c);
    void QueuePerformanceWatcher(engine::Container& c);

    ProjectEnvironment environment_;
};

/// The bootstrap scene's context binds nothing of its own: its objects come from the project context.
struct LoadingInstaller
{
    void InstallBindings(engine::Container&) {}
    void Install(engine::Container& container) { InstallBindings(container); }
};

} // namespace QMX::App
