#include "app/quorblen/QuorblenApp.hpp"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "app/quorblen/Folders.hpp"
#include "app/quorblen/Presentation.hpp"
#include "backend/BackendService.hpp"
#include "core/crash/ProcessLifecycle.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/runtime/FoundationRuntime.hpp"
#include "demo/EngineDemo.hpp"
#include "engine/assets/AssetStore.hpp"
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
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/ServerConfigKeys.hpp"
#include "online/backend/ServerStartup.hpp"
#include "persistence/store/PersistenceInstaller.hpp"
#include "persistence/store/PersistenceSignals.hpp"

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
    explicit LogSinks(const std::filesystem::path& dataDir)
        : console_(std::make_shared<engine::ConsoleSink>()),
          file_(std::make_shared<engine::RotatingFileSink>(dataDir / "logs"))
    {
        engine::Log::AddSink(console_, engine::LogLevel::Information);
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

/// The account as the save store sees it, until the game logs in: the server half of the signing key comes
/// from the backend the game started itself, and there is no player id yet.
class EmbeddedBackendSaveAccount final : public Online::ISaveAccount
{
public:
    explicit EmbeddedBackendSaveAccount(std::function<backend::BackendService*()> backend)
        : backend_(std::move(backend))
    {}
    std::optional<std::string> PlayFabId() const override { return std::nullopt; }
    std::optional<std::string> ServerSaveSigningKey() const override
    {
        backend::BackendService* service = backend_();
        if (!service) return std::nullopt;
        const auto data = service->TitleData();
        const auto it = data.find(Online::ServerConfigKeys::SaveSigningKey);
        return it == data.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void ForceLinkDeviceToPlatform(std::function<void(bool)> callback) override { callback(false); }
    void ForceLinkPlatformToDevice(std::function<void(bool)> callback) override { callback(false); }
    engine::Task<> SetWriteOnceHiddenProperty(std::string name, std::string) override
    {
        kLog.Warning("Not logged in: the account property {Name} is not set", name);
        co_return;
    }

private:
    std::function<backend::BackendService*()> backend_;
};

/// The services of one run, bound in the project container, and the frame loop over them.
class Game
{
public:
    /// With simulated time the monotonic clock moves with the frames instead of the wall clock.
    Game(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir, bool simulatedTime,
         bool headless, bool drawOffscreen, std::optional<std::string> backendUrl, std::vector<std::string> arguments)
        : dataDir_(dataDir), backendUrl_(std::move(backendUrl)),
          monotonic_(simulatedTime ? static_cast<engine::IMonotonicClock&>(steppedClock_) : systemClock_),
          settings_(engine::FileSettingsStore::DefaultFile(dataDir)), assets_(assetsDir),
          scheduler_(clock_, monotonic_), loop_(clock_), presentation_(clock_, console_, headless, drawOffscreen),
          lifecycle_([this] { loop_.RequestQuit(); }, std::move(arguments)),
          runtime_(project_, scenes_, {.Texts = &texts_, .Os = &lifecycle_})
    {
        texts_.LoadFromAssets(assets_);
        project_.BindInstance<engine::FrameClock>(clock_);
        project_.BindInstance<engine::IFrameClock>(clock_);
        project_.BindInstance<engine::IDeviceClock>(systemClock_);
        project_.BindInstance<engine::IMonotonicClock>(monotonic_);
        project_.BindInstance<engine::MainThreadScheduler>(scheduler_);
        project_.BindInstance<engine::SignalBus>(bus_);
        project_.BindInstance<engine::ISettingsStore>(settings_);
        project_.BindInstance<engine::AssetStore>(assets_);
        project_.BindInstance<engine::SceneManager>(scenes_);
        project_.BindInstance<engine::FrameLoop>(loop_);
        project_.BindInstance<engine::ConsoleRegistry>(console_);
        presentation_.BindInto(project_);
        BindPersistence(headless);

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
    }

    ~Game()
    {
        // Scene objects may still use services in OnDestroy, so they go first.
        scenes_.UnloadAll();
        project_.Dispose();
        // The backend's clients before the backend; a start-up call still waiting ends with the scheduler.
        startup_.reset();
        startupApi_.reset();
        embeddedBackend_.reset();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Start()
    {
        ConnectBackend();
        runtime_.Install();
        project_.Initialize();
        runtime_.BuildBootstrapScene();
        loadSave_ = LoadSave();
        // Until the game's own scenes exist, the window shows what the engine can draw, and the demo stands
        // for the loaded game that lets the loading screen go.
        Demo::BuildEngineDemo(scenes_, presentation_.Fonts());
        runtime_.Loading().OnGameInitialized();
    }

    engine::FrameLoop& Loop() { return loop_; }
    QMX::App::Presentation& Presentation() { return presentation_; }

    /// Starts the game's own backend unless one was named, and sends the start-up call (country and server
    /// time) to it over HTTP; the answer arrives while the frames run.
    void ConnectBackend()
    {
        if (!backendUrl_) {
            embeddedBackend_ = backend::StartEmbeddedBackend(backend::EmbeddedOptions(dataDir_));
            backendUrl_ = embeddedBackend_->BaseUrl();
            kLog.Information("Started the game's backend at {Url}", *backendUrl_);
        } else {
            kLog.Information("Using the backend at {Url}", *backendUrl_);
        }
        startupApi_ =
            std::make_unique<Online::CfApiHelper>(*backendUrl_ + "/api/", Online::MainThreadDispatcher(scheduler_));
        startup_ = std::make_unique<Online::ServerStartupCallHelper>(*startupApi_, monotonic_, systemClock_);
        startup_->Start();
    }
    engine::ConsoleRegistry& Console() { return console_; }
    engine::ManualClock& SteppedClock() { return steppedClock_; }
    const QMX::Core::ProcessLifecycle& Lifecycle() const { return lifecycle_; }

    /// The quit save, after a save still in flight, then the save database closes.
    void Quit() { project_.Get<Persistence::SqlitePersistenceSystem>().OnApplicationQuit(); }

private:
    /// The save store in the project context, with the clipboard of the window or of the process.
    void BindPersistence(bool headless)
    {
        if (headless)
            clipboard_ = std::make_unique<Persistence::ProcessClipboard>();
        else
            clipboard_ = std::make_unique<Persistence::SdlClipboard>();
        project_.BindInstance<Core::IPersistenceConfig>(gameConfig_);
        project_.BindInstance<Persistence::IClipboard>(*clipboard_);
        project_.BindInstance<Online::ISaveAccount>(saveAccount_);
        Persistence::PersistenceOptions options;
        options.DataDir = dataDir_;
        project_.Install(Persistence::PersistenceInstaller{options});
        // Until the world exists as a system, a save carries an empty world branch.
        worldBranch_ = bus_.Subscribe<Persistence::SaveSignal>([](const Persistence::SaveSignal& signal) {
            if (Persistence::SaveModel* model = signal.Model(); model && !model->World) model->World.Emplace();
        });
    }

    /// Prepares the save and loads it into the game, or starts a new one.
    engine::Task<> LoadSave()
    {
        auto& persistence = project_.Get<Persistence::IPersistenceSystem>();
        try {
            engine::Task<> prepare = persistence.PrepareLoad();
            co_await prepare;
            if (persistence.SaveData() && persistence.SaveData()->GameData)
                persistence.ExecuteLoad();
            else
                persistence.MarkAsNewGame();
        } catch (const std::exception& ex) {
            kLog.Error(ex, "The save could not be loaded");
        }
    }

    std::filesystem::path dataDir_;
    std::optional<std::string> backendUrl_;
    engine::FrameClock clock_;
    engine::SystemClock systemClock_;
    engine::ManualClock steppedClock_;
    engine::IMonotonicClock& monotonic_;
    engine::SignalBus bus_;
    engine::FileSettingsStore settings_;
    engine::AssetStore assets_;
    engine::MainThreadScheduler scheduler_;
    engine::SceneManager scenes_;
    engine::FrameLoop loop_;
    engine::ConsoleRegistry console_;
    QMX::App::Presentation presentation_;
    engine::Container project_;
    engine::Localization texts_;
    QMX::Core::ProcessLifecycle lifecycle_;
    QMX::Core::FoundationRuntime runtime_;
    std::unique_ptr<backend::BackendService> embeddedBackend_;
    std::unique_ptr<Online::CfApiHelper> startupApi_;
    std::unique_ptr<Online::ServerStartupCallHelper> startup_;
    Core::GameConfig gameConfig_;
    std::unique_ptr<Persistence::IClipboard> clipboard_;
    EmbeddedBackendSaveAccount saveAccount_{[this] { return embeddedBackend_.get(); }};
    engine::Subscription worldBranch_;
    engine::Task<> loadSave_;
};

} // namespace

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
    if (options.AssetsDir) {
        if (auto problem = CheckAssetsFolder(*options.AssetsDir)) {
            err << "quorblen: " << *problem << "\n";
            return kUsageExitCode;
        }
    }
    const std::filesystem::path assetsDir = options.AssetsDir ? *options.AssetsDir : DefaultAssetsDir(QMX_SOURCE_DIR);

    LogSinks logs(dataDir);
    try {
        kLog.Information("Starting with player data in {DataDir} and assets in {AssetsDir}", dataDir.string(),
                         assetsDir.string());
        std::error_code ec;
        if (!std::filesystem::is_directory(assetsDir, ec))
            kLog.Warning("There is no assets folder at {AssetsDir}", assetsDir.string());
        StopSignals stopSignals;
        // A run of N frames is a simulation: the same every time, however fast the machine.
        const bool simulatedTime = options.Frames.has_value();
        Game game(dataDir, assetsDir, simulatedTime, options.Headless, options.Screenshot.has_value(),
                  options.BackendUrl, arguments);
        game.Start();

        std::unique_ptr<engine::StdinConsole> stdinConsole;
        if (options.Console) {
            stdinConsole = std::make_unique<engine::StdinConsole>(game.Console());
            stdinConsole->Start();
            kLog.Information("Console commands are read from standard input ('help' lists them)");
        }

        // The window's frames run at the fixed step too, paced to real time so the player sees 60 a second.
        engine::FixedStepDriver driver(game.Loop());
        driver.SetPaced(!simulatedTime || game.Presentation().HasWindow());
        if (simulatedTime) driver.SetSteppedClock(&game.SteppedClock());
        driver.SetBeforeFrame([&] {
            if (gStopRequested.load() || !game.Presentation().BeginFrame()) game.Loop().RequestQuit();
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
    return 0;
}

} // namespace QMX::App
