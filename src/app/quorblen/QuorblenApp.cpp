#include "app/quorblen/QuorblenApp.hpp"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/game/ApplicationEvents.hpp"
#include "app/game/LoadingSceneLoadingHandler.hpp"
#include "app/game/ProjectRootInstaller.hpp"
#include "app/game/StartupScenes.hpp"
#include "app/quorblen/DataFolderLock.hpp"
#include "app/quorblen/Folders.hpp"
#include "app/quorblen/Presentation.hpp"
#include "backend/BackendService.hpp"
#include "backend/Random.hpp"
#include "core/config/SettingsStorage.hpp"
#include "core/crash/CrashServices.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/crash/ProcessLifecycle.hpp"
#include "core/diagnostics/ITelemetryQueue.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/runtime/FoundationRuntime.hpp"
#include "core/settings/GraphicsSettings.hpp"
#include "core/time/ServerTime.hpp"
#include "demo/EngineDemo.hpp"
#include "devtools/testscenes/TestScenes.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/SkippedDefinitions.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/console/StdinConsole.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/ConsoleSink.hpp"
#include "engine/log/EngineLog.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/RotatingFileSink.hpp"
#include "engine/loop/FixedStepDriver.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "online/backend/ServerStartup.hpp"
#include "online/cloudsave/HttpBlobTransfer.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "platform/backend_sdk/BackendConnection.hpp"
#include "ui/localisation/TranslationsCheck.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/SpriteAssets.hpp"

#ifndef QMX_SOURCE_DIR
#define QMX_SOURCE_DIR ""
#endif

namespace QMX::App {

namespace {

const engine::Logger kLog{"App"};

std::atomic<bool> gStopRequested{false};
// The crash screen's button asked for a new run, made once this one has shut down.
bool gRestartRequested = false;

extern "C" void OnStopSignal(int)
{
    gStopRequested.store(true);
}

/// Ctrl-C and SIGTERM end the run after the current frame, so the game shuts down in order.
class StopSignals
{
public:
    StopSignals()
    {
        gStopRequested.store(false);
        previousInt_ = std::signal(SIGINT, OnStopSignal);
        previousTerm_ = std::signal(SIGTERM, OnStopSignal);
    }
    ~StopSignals()
    {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*previousInt_)(int);
    void (*previousTerm_)(int);
};

/// The console and the file in the data folder, for the length of a run.
class LogSinks
{
public:
    LogSinks(const std::filesystem::path& dataDir, engine::LogLevel consoleLevel)
        : console_(std::make_shared<engine::ConsoleSink>()),
          file_(std::make_shared<engine::RotatingFileSink>(dataDir / "logs"))
    {
        engine::Log::AddSink(console_, consoleLevel);
        engine::Log::AddSink(file_, engine::LogLevel::Debug);
    }
    ~LogSinks()
    {
        file_->Flush();
        engine::Log::RemoveSink(console_);
        engine::Log::RemoveSink(file_);
    }
    LogSinks(const LogSinks&) = delete;
    LogSinks& operator=(const LogSinks&) = delete;

private:
    std::shared_ptr<engine::ConsoleSink> console_;
    std::shared_ptr<engine::RotatingFileSink> file_;
};

/// What a damaged settings file must not take with it: who the player is to the backend (the ids that log
/// them in and how), and the terms they accepted.
std::vector<std::string> KeptSettingsKeys()
{
    return {Core::SettingsStorage::DeviceIdKey, Core::SettingsStorage::GamesPlayerIdKey,
            Core::SettingsStorage::PlatformAutoLoginKey, App::LoadingSceneLoadingHandler::PolicyAcceptanceEntryKey};
}

std::string ExceptionMessage(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return engine::Log::ExceptionText(ex);
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace

struct GameOptions
{
    std::filesystem::path DataDir;
    std::filesystem::path AssetsDir;
    bool SimulatedTime = false;
    bool Headless = false;
    Presentation::Offscreen Offscreen = Presentation::Offscreen::None;
    std::optional<std::string> BackendUrl;
    std::string LocalStoreSecret;
    bool EngineDemo = false;
    std::optional<std::string> TestScene;
    bool CaptureMode = false;
    bool BackendFaults = false;
    bool DebugPanel = false;
    bool DevTools = DevToolsBuilt();
    std::filesystem::path PowerSupplyRoot;
    std::function<bool(const platform::LaunchCommand&)> Relaunch;
};

namespace {

/// The options as they stand, unless they ask for a developer tool the composition leaves out.
const GameOptions& WithoutMissingTools(const GameOptions& options)
{
    if (!options.DevTools && (options.DebugPanel || options.TestScene))
        throw std::invalid_argument(std::string(options.DebugPanel ? "The debug panel" : "A test scene") +
                                    " is a developer tool, and this build of the game has none.");
    return options;
}

} // namespace

/// The services of one run, composed in the project container, and the frame loop over them.
class Game
{
public:
    /// With simulated time the monotonic clock moves with the frames instead of the wall clock.
    Game(const GameOptions& options, std::vector<std::string> arguments)
        : options_(WithoutMissingTools(options)), dataDir_(options.DataDir), backendUrl_(options.BackendUrl),
          monotonic_(options.SimulatedTime ? static_cast<engine::IMonotonicClock&>(steppedClock_) : systemClock_),
          settings_(engine::FileSettingsStore::DefaultFile(dataDir_), KeptSettingsKeys()), assets_(options.AssetsDir),
          scheduler_(clock_, monotonic_), loop_(clock_),
          presentation_(clock_, options.DevTools ? &console_ : nullptr, options.Headless, options.Offscreen),
          localStoreSecret_(options.LocalStoreSecret), lifecycle_([this] { loop_.RequestQuit(); }, arguments),
          arguments_(std::move(arguments))
    {
        // What an earlier run in this process skipped is not this run's to report.
        engine::ForgetSkippedDefinitions();
        // The game's own backend opens its database and binds its port while the texts and icons load.
        if (!backendUrl_) backendStarting_ = StartBackendAsync();
        texts_.LoadFromAssets(assets_);
        UI::Translator::SetStringDatabase(&texts_);
        // The check only reads the loaded texts and the files, and only logs: it need not hold up the start.
        textsCheck_ = std::async(std::launch::async, [this] {
            try {
                UI::TranslationsCheck::RunAndLog(assets_, texts_);
            } catch (const std::exception& ex) {
                kLog.Error("The texts could not be checked: {Reason}", ex.what());
            }
        });
        if (engine::UiResources* ui = engine::UiResources::Current()) {
            try {
                UI::SpriteAssets::LoadTextIcons(assets_, ui->Fonts(), ui->Sheets());
            } catch (const std::exception& ex) {
                engine::Logger{"Sprites"}.Error("In-text icons not loaded: {Reason}", ex.what());
            }
        }
        project_.BindInstance<engine::FrameClock>(clock_);
        project_.BindInstance<engine::IFrameClock>(clock_);
        project_.BindInstance<engine::IDeviceClock>(systemClock_);
        project_.BindInstance<engine::IMonotonicClock>(monotonic_);
        project_.BindInstance<engine::MainThreadScheduler>(scheduler_);
        project_.BindInstance<engine::ISettingsStore>(settings_);
        project_.BindInstance<engine::AssetStore>(assets_);
        project_.BindInstance<engine::SceneManager>(scenes_);
        project_.BindInstance<engine::FrameLoop>(loop_);
        // Without the developer tools nothing is given a console, so no system registers a command at all.
        if (options.DevTools) project_.BindInstance<engine::ConsoleRegistry>(console_);
        project_.BindInstance<engine::Localization>(texts_);
        project_.BindInstance<App::ApplicationEvents>(appEvents_);
        presentation_.BindInto(project_);
        presentation_.SetApplicationEvents(&appEvents_);

        console_.RegisterBuiltins();
        console_.Register("quit", "Ends the game after this frame", [this] { loop_.RequestQuit(); });

        scenes_.SetDefaultContainer(&project_);
        scenes_.SetExceptionHandler([](std::exception_ptr e, std::string_view callback) {
            kLog.Error("A component failed in {Callback}: {Error}", std::string(callback), ExceptionMessage(e));
            engine::EngineLog::Exception(e);
        });
        loop_.SetExceptionHandler([](std::exception_ptr e, std::string_view phase) {
            kLog.Error("The frame failed in {Phase}: {Error}", std::string(phase), ExceptionMessage(e));
            engine::EngineLog::Exception(e);
        });
        loop_.SetContainer(&project_);
        loop_.SetScenes(&scenes_);
        loop_.SetScheduler(&scheduler_);
        loop_.SetRenderHook([this] { presentation_.Render(); });
        loop_.SetPresentHook([this] { presentation_.Present(); });
    }

    ~Game()
    {
        // The network goes quiet first and every coroutine still waiting ends (its answer or cancellation run
        // now), while the scenes and services it uses are alive.
        if (auto* connection = project_.TryGetCreated<platform::BackendConnection>()) connection->Close();
        if (auto* startup = project_.TryGetCreated<Online::CfApiHelper>()) startup->Close();
        if (auto* blobs = project_.TryGetCreated<Online::HttpBlobTransfer>()) blobs->Close();
        scheduler_.Shutdown();
        // Scene objects may still use services in OnDestroy, so they go first.
        scenes_.UnloadAll();
        // The process-wide server clock is anchored to this session's monotonic clock, which goes with it.
        Core::ServerTime::Shared().Reset();
        project_.Dispose();
        runtime_.reset();
        embeddedBackend_.reset();
        UI::Translator::SetStringDatabase(nullptr);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Start()
    {
        StartBackend();
        Core::FoundationRuntimeOptions runtime;
        runtime.Texts = &texts_;
        runtime.Os = &lifecycle_;
        runtime.CrashReportFolder = dataDir_;
        runtime_ = std::make_unique<Core::FoundationRuntime>(project_, scenes_, runtime);
        runtime_->InstallCrashReporting();

        App::ProjectEnvironment environment;
        environment.DataDir = dataDir_;
        environment.BackendUrl = *backendUrl_;
        environment.GameServicesSecret = gameServicesSecret_;
        environment.LocalStoreSecret = localStoreSecret_;
        environment.PlatformName = App::ProjectRootInstaller::CurrentPlatformName();
        environment.CommandLine = arguments_;
        environment.RequestQuit = [this] { loop_.RequestQuit(); };
        environment.AppLifecycle = &lifecycle_;
        environment.HasWindow = presentation_.HasWindow();
        if (!options_.PowerSupplyRoot.empty()) environment.PowerSupplyRoot = options_.PowerSupplyRoot;
        environment.Relaunch = options_.Relaunch;
        App::ProjectRootInstaller(std::move(environment)).InstallBindings(project_);

        runtime_->SetCrashPersistence(&project_.Get<Core::ICrashPersistence>());
        runtime_->SetTelemetry(&project_.Get<Core::ITelemetryQueue>());
        runtime_->InstallSettings();
        presentation_.SetRenderScale(
            [&graphics = project_.Get<Core::GraphicsSettings>()] { return graphics.RenderScale; });
        project_.Initialize();
        runtime_->BuildBootstrapScene();
        if (options_.EngineDemo) {
            // Engine work: the demo scene instead of the game's start-up, and no loading screen to wait for.
            Demo::BuildEngineDemo(scenes_, presentation_.Fonts());
            runtime_->Loading().OnGameInitialized();
            return;
        }
        if (options_.TestScene &&
            DevTools::TestScenes::KindOf(*options_.TestScene) == DevTools::TestSceneKind::Standalone) {
            // Development: one piece on its own, in place of the game's start-up.
            DevTools::TestScenes::Build(*options_.TestScene, project_, scenes_, {.DataDir = dataDir_});
            runtime_->Loading().OnGameInitialized();
            return;
        }
        App::BuildStartupScenes(project_, *scenes_.GetSceneByName(App::SceneOrderGuard::BootstrapSceneName),
                                {.DebugNoInternet = false,
                                 .CaptureMode = options_.CaptureMode,
                                 .TestScene = options_.TestScene.value_or(std::string()),
                                 .DebugPanel = options_.DebugPanel,
                                 .DevTools = options_.DevTools});
    }

    engine::FrameLoop& Loop() { return loop_; }
    /// Runs one frame and notes how far the frames have taken the game's time.
    void RunOneFrame()
    {
        loop_.RunFrame();
        gameMs_.store(static_cast<int64_t>(clock_.UnscaledTime() * 1000.0), std::memory_order_relaxed);
    }
    QMX::App::Presentation& Presentation() { return presentation_; }
    engine::Container& Project() { return project_; }
    engine::SceneManager& Scenes() { return scenes_; }
    engine::ConsoleRegistry& Console() { return console_; }
    backend::BackendService* Backend() { return embeddedBackend_.get(); }
    engine::ManualClock& SteppedClock() { return steppedClock_; }
    const QMX::Core::ProcessLifecycle& Lifecycle() const { return lifecycle_; }

    /// The quit save, after a save still in flight, then the save database closes.
    void Quit()
    {
        appEvents_.ReportQuit();
        project_.Get<Persistence::SqlitePersistenceSystem>().OnApplicationQuit();
    }

private:
    /// The game's own backend, started on a thread of its own.
    std::future<std::unique_ptr<backend::BackendService>> StartBackendAsync()
    {
        // A new key each run: the emulated game services and the backend are the only ones to know it.
        gameServicesSecret_ = backend::RandomHex(32);
        backend::BackendOptions backendOptions = backend::EmbeddedOptions(dataDir_);
        backendOptions.GameServicesSecret = gameServicesSecret_;
        backendOptions.FaultMode = options_.BackendFaults;
        localStoreSecret_ = backend::RandomHex(32);
        backendOptions.LocalStoreSecret = localStoreSecret_;
        // What the backend mends on its own (a damaged database kept aside) belongs in the game's log.
        backendOptions.Warn = [](const std::string& problem) { kLog.Warning("Backend: {Problem}", problem); };
        // Where frames step time faster than the wall clock (a simulation, a test driving the game), the
        // backend's own times (how long an advert played) follow the game's, never running slower than the wall.
        const auto wallMs = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
        const int64_t wallStart = wallMs();
        backendOptions.NowMs = [this, wallMs, wallStart] {
            return std::max<int64_t>(wallMs(), wallStart + gameMs_.load(std::memory_order_relaxed));
        };
        return std::async(std::launch::async, [backendOptions = std::move(backendOptions)]() mutable {
            return backend::StartEmbeddedBackend(std::move(backendOptions));
        });
    }

    /// Waits for the game's own backend unless one was named.
    void StartBackend()
    {
        if (!backendUrl_) {
            embeddedBackend_ = backendStarting_.get();
            backendUrl_ = embeddedBackend_->BaseUrl();
            kLog.Information("Started the game's backend at {Url}", *backendUrl_);
        } else {
            kLog.Information("Using the backend at {Url}", *backendUrl_);
        }
    }

    GameOptions options_;
    std::filesystem::path dataDir_;
    std::optional<std::string> backendUrl_;
    engine::FrameClock clock_;
    engine::SystemClock systemClock_;
    engine::ManualClock steppedClock_;
    std::atomic<int64_t> gameMs_{0}; // the frames' unscaled time, for the embedded backend's clock
    engine::IMonotonicClock& monotonic_;
    engine::FileSettingsStore settings_;
    engine::AssetStore assets_;
    engine::MainThreadScheduler scheduler_;
    engine::SceneManager scenes_;
    engine::FrameLoop loop_;
    engine::ConsoleRegistry console_;
    QMX::App::Presentation presentation_;
    std::unique_ptr<backend::BackendService> embeddedBackend_;
    std::string gameServicesSecret_;
    std::string localStoreSecret_;
    engine::Localization texts_;
    App::ApplicationEvents appEvents_;
    QMX::Core::ProcessLifecycle lifecycle_;
    std::vector<std::string> arguments_;
    engine::Container project_;
    std::unique_ptr<QMX::Core::FoundationRuntime> runtime_;
    std::future<void> textsCheck_; // after the texts and the assets it reads: it ends before they go
    // Last, so that a start that never took it waits for it and lets it go first.
    std::future<std::unique_ptr<backend::BackendService>> backendStarting_;
};

GameSession::GameSession(const GameSessionOptions& options)
{
    GameOptions game;
    game.DataDir = options.DataDir;
    game.AssetsDir = options.AssetsDir.empty() ? DefaultAssetsDir(QMX_SOURCE_DIR) : options.AssetsDir;
    game.Headless = !options.Window;
    game.BackendUrl = options.BackendUrl;
    game.LocalStoreSecret = options.LocalStoreSecret;
    game.BackendFaults = options.BackendFaults;
    game.TestScene = options.TestScene;
    game.CaptureMode = options.CaptureMode;
    game.DebugPanel = options.DebugPanel;
    game.DevTools = options.DevTools;
    game.PowerSupplyRoot = options.PowerSupplyRoot;
    game.Relaunch = options.Relaunch;
    game.Offscreen = options.DrawOffscreen ? Presentation::Offscreen::EveryFrame
                     : options.Pictures    ? Presentation::Offscreen::Pictures
                                           : Presentation::Offscreen::None;
    game_ = std::make_unique<Game>(game, std::vector<std::string>{"quorblen"});
}

GameSession::~GameSession() = default;

void GameSession::Start()
{
    game_->Start();
}

void GameSession::RunFrame()
{
    game_->Presentation().BeginFrame();
    game_->RunOneFrame();
}

void GameSession::Quit()
{
    game_->Quit();
}

void GameSession::SaveScreenshot(const std::filesystem::path& file)
{
    game_->Presentation().SaveScreenshot(file);
}

engine::Container& GameSession::Project()
{
    return game_->Project();
}

engine::SceneManager& GameSession::Scenes()
{
    return game_->Scenes();
}

backend::BackendService* GameSession::Backend()
{
    return game_->Backend();
}

int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (!parsed.Ok()) {
        err << "quorblen: " << parsed.Error << "\n";
        return kUsageExitCode;
    }
    if (parsed.Options.Help) {
        out << HelpText();
        return 0;
    }
    const std::vector<std::string> arguments(argv, argv + argc);
    const int code = Run(parsed.Options, err, arguments);
    if (gRestartRequested) QMX::Core::ProcessLifecycle::Reexec(arguments);
    return code;
}

int Run(const CommandLine& options, std::ostream& err, const std::vector<std::string>& arguments)
{
    std::filesystem::path dataDir;
    if (options.DataDir) {
        dataDir = *options.DataDir;
    } else if (auto found = DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))) {
        dataDir = *found;
    } else {
        err << "quorblen: HOME is not set, so there is no default place for player data. Pass --data-dir DIR.\n";
        return kUsageExitCode;
    }
    if (auto problem = PrepareDataFolder(dataDir)) {
        err << "quorblen: " << *problem << "\n";
        return kUsageExitCode;
    }
    // Two games on one folder would each overwrite what the other saved; the second one does not start.
    std::string lockProblem;
    const std::optional<DataFolderLock> folderLock = DataFolderLock::TryTake(dataDir, lockProblem);
    if (!folderLock) {
        err << "quorblen: " << lockProblem << "\n";
        return kUsageExitCode;
    }
    if (options.AssetsDir) {
        if (auto problem = CheckAssetsFolder(*options.AssetsDir)) {
            err << "quorblen: " << *problem << "\n";
            return kUsageExitCode;
        }
    }
    const std::filesystem::path assetsDir = options.AssetsDir ? *options.AssetsDir : DefaultAssetsDir(QMX_SOURCE_DIR);

    LogSinks logs(dataDir, options.LogLevel.value_or(engine::LogLevel::Information));
    // The structured log's console sink writes the terminal; the engine log's own echo would repeat it.
    engine::EngineLog::SetEchoToStderr(false);
    try {
        kLog.Information("Starting with player data in {DataDir} and assets in {AssetsDir}", dataDir.string(),
                         assetsDir.string());
        std::error_code ec;
        if (!std::filesystem::is_directory(assetsDir, ec))
            kLog.Warning("There is no assets folder at {AssetsDir}", assetsDir.string());
        StopSignals stopSignals;
        // A run of N frames is a simulation: the same every time, however fast the machine.
        const bool simulatedTime = options.Frames.has_value();
        GameOptions gameOptions;
        gameOptions.DataDir = dataDir;
        gameOptions.AssetsDir = assetsDir;
        gameOptions.SimulatedTime = simulatedTime;
        gameOptions.Headless = options.Headless;
        gameOptions.Offscreen =
            options.Screenshot ? Presentation::Offscreen::EveryFrame : Presentation::Offscreen::None;
        gameOptions.BackendUrl = options.BackendUrl;
        gameOptions.EngineDemo = options.EngineDemo;
        gameOptions.TestScene = options.TestScene;
        gameOptions.CaptureMode = options.CaptureMode;
        gameOptions.DebugPanel = options.DebugPanel;
        Game game(gameOptions, arguments);
        game.Start();

        std::unique_ptr<engine::StdinConsole> stdinConsole;
        if (options.Console && !DevToolsBuilt())
            throw std::invalid_argument("The console is a developer tool, and this build of the game has none.");
        if (options.Console) {
            stdinConsole = std::make_unique<engine::StdinConsole>(game.Console());
            stdinConsole->Start();
            kLog.Information("Console commands are read from standard input ('help' lists them)");
        }

        // The window's frames run at the fixed step too, paced to real time so the player sees 60 a second.
        engine::FixedStepDriver driver(game.Loop());
        driver.SetPaced(!simulatedTime || game.Presentation().HasWindow());
        if (simulatedTime) driver.SetSteppedClock(&game.SteppedClock());
        // The player's frame-rate setting paces real frames; a simulation keeps its fixed step.
        if (!simulatedTime)
            driver.SetTargetFrameRate(
                [&graphics = game.Project().Get<Core::GraphicsSettings>()] { return graphics.TargetFrameRate; });
        driver.SetBeforeFrame([&] {
            if (gStopRequested.load() || !game.Presentation().BeginFrame()) game.Loop().RequestQuit();
            // Without a window nobody sees the crash screen or presses its button: the run ends here.
            if (!game.Presentation().HasWindow() && Core::ExceptionHandler::HasCrashed()) game.Loop().RequestQuit();
            if (stdinConsole) stdinConsole->Pump();
        });
        const std::int64_t frames = driver.Run(options.Frames, engine::FrameLoop::kDefaultStep);
        if (stdinConsole) stdinConsole->Stop();
        game.Quit();
        kLog.Information("Stopped after {Frames} frames", frames);
        if (options.Screenshot) {
            game.Presentation().SaveScreenshot(*options.Screenshot);
            kLog.Information("Wrote the screenshot to {File}", options.Screenshot->string());
        }
        gRestartRequested = game.Lifecycle().RestartRequested();
    } catch (const std::exception& ex) {
        kLog.Fatal(ex, "The game stopped on an error");
        return 1;
    }
    // A run that ended on the crash screen failed, whoever ends it and however many frames it had.
    if (Core::ExceptionHandler::HasCrashed()) {
        kLog.Error("The game ended on its crash screen (exit code 1); the log above says why");
        return 1;
    }
    return 0;
}

} // namespace QMX::App
