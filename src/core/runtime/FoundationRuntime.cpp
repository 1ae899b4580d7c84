/*
 * Puts the foundation together in two phases. Install creates the crash-report file, the clock,
 * the loading screen and the settings around the project container; BuildBootstrapScene later
 * fetches services from that container and builds the loading screen, the crash screen and the
 * benchmark in one scene. The runtime owns the settings and crash-report objects and passes
 * pointers to them on, so it has to outlive their users. Pointers in options_ are copied when the
 * scene is built, so SetCrashPersistence and SetTelemetry have to be called before that.
 */
#include "core/runtime/FoundationRuntime.hpp"

#include <random>

#include "core/crash/ExceptionHandler.hpp"
#include "core/diagnostics/BuildInfo.hpp"
#include "core/diagnostics/CrashReportFile.hpp"
#include "core/diagnostics/CrashReportOptions.hpp"
#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/diagnostics/Profiling.hpp"
#include "core/loading/LoadingScreenController.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/AudioSettings.hpp"
#include "core/settings/DeviceBenchmark.hpp"
#include "core/settings/GraphicsSettings.hpp"
#include "core/settings/VideoSettings.hpp"
#include "core/time/TimeSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Core {

namespace {
const engine::Logger kLog{"LoadingScreen"};
}

FoundationRuntime::FoundationRuntime(engine::Container& project, engine::SceneManager& scenes,
                                     FoundationRuntimeOptions options)
    : project_(project), scenes_(scenes), options_(options)
{}

FoundationRuntime::~FoundationRuntime()
{
    // The log and the profiler are reached statically and outlive this object, while the sink and
    // the reporter both lead to crashReportFile_. They are detached here, before the members are
    // destroyed. Without a report folder both pointers are null and nothing happens.
    if (crashReportSink_) engine::Log::RemoveSink(crashReportSink_);
    if (crashReportFile_) CrashReportProfiler::SetReporter(nullptr);
}

void FoundationRuntime::Install()
{
    // Comes first so that warnings and errors logged by the later steps already reach the
    // crash-report sink.
    InstallCrashReporting();
    if (options_.CrashReportFolder) CrashReportProfiler::StartLoading();
    TimeSystemInstaller::Install(project_);
    // The session id is asked for when the callback runs, not now; a missing one becomes an empty
    // string.
    LoadingScreenInstaller::Install(project_, [] { return ExceptionHandler::SessionId().value_or(""); });
    InstallSettings();
}

void FoundationRuntime::InstallCrashReporting()
{
    // Without a folder the whole method does nothing, and options_.CrashReport stays as the caller
    // gave it. With one, the container must already provide an IMonotonicClock.
    if (options_.CrashReportFolder) {
        crashReportFile_ =
            std::make_unique<CrashReportFile>(*options_.CrashReportFolder, project_.Get<engine::IMonotonicClock>());
        CrashReportOptionsConfiguration::Hooks hooks;
        hooks.HasCrashed = [] { return ExceptionHandler::HasCrashed(); };
        // Captures this, which holds because the hooks live in a member of this object. The check
        // for an active scene gives an empty name while there is none.
        hooks.CurrentScene = [this] { return scenes_.HasActiveScene() ? scenes_.ActiveScene().Name() : std::string(); };
        crashReportOptions_ = std::make_unique<CrashReportOptionsConfiguration>(*crashReportFile_, std::move(hooks));
        try {
            crashReportOptions_->Configure(BuildInfo::Current());
        } catch (const std::exception& ex) {
            // Unreadable build information must not stop the start-up: the file and its options
            // are switched off and the run goes on. The sink and the reporter are still attached
            // below, so the destructor has the same work either way.
            engine::Log::Warning(ex, "Crash reporting stays off: the build information cannot be read");
            crashReportFile_->SetEnabled(false);
            crashReportOptions_->IsDisabled = true;
        }
        crashReportSink_ = std::make_shared<CrashReportLogSink>(*crashReportFile_);
        engine::Log::AddSink(crashReportSink_, engine::LogLevel::Information);
        // A scope supplied by the caller wins; the runtime's own one only fills the gap.
        if (!options_.CrashReport) options_.CrashReport = crashReportOptions_.get();
        CrashReportProfiler::SetReporter(crashReportFile_.get());
    }
}

void FoundationRuntime::InstallSettings()
{
    // Created first because VideoSettings is constructed with it. The members are declared in the
    // same order, so the graphics settings are also destroyed after the video settings.
    graphics_ = std::make_unique<GraphicsSettings>();
    video_ = std::make_unique<VideoSettings>(project_.Get<engine::ISettingsStore>(), *graphics_);
    audio_ = std::make_unique<AudioSettings>(project_.Get<engine::ISettingsStore>());
    project_.BindInstance<GraphicsSettings>(*graphics_);
    // Bound under the class and, next, under the interface, so both requests resolve to the video
    // settings. The audio settings can be requested only as IAudioSettings.
    project_.BindInstance<VideoSettings>(*video_);
    project_.BindInstance<IVideoSettings>(*video_);
    project_.BindInstance<IAudioSettings>(*audio_);
}

LoadingScreenSystem& FoundationRuntime::Loading()
{
    return project_.Get<LoadingScreenSystem>();
}

void FoundationRuntime::BuildBootstrapScene()
{
    // The settings must have been installed by now, by Install or by InstallSettings alone,
    // because video_ and graphics_ are dereferenced further down.
    auto* console = project_.TryGet<engine::ConsoleRegistry>(); // none in a composition without the console
    auto& clock = project_.Get<engine::IFrameClock>();
    engine::Scene& bootstrap = scenes_.CreateScene(ExceptionHandler::BootstrapSceneName);
    // The fallback serves the loading screen only. The crash screen and the benchmark get
    // options_.Texts as it is, possibly null; the benchmark then shows its text keys.
    if (!options_.Texts && !fallbackTexts_) fallbackTexts_ = std::make_unique<engine::Localization>();
    const engine::Localization& texts = options_.Texts ? *options_.Texts : *fallbackTexts_;

    // The start-up trace is finished by the main scene's loader when the loading screen has gone; a second
    // finish here would be a mismatch that switches tracing off for the rest of the run.
    LoadingScreenLook look;
    look.Seed = std::random_device{}();
    if (const auto* assets = project_.TryGet<engine::AssetStore>()) { // a tool's runtime runs without assets
        try {
            look.Splashes = ReadLoadingSplashes(*assets);
        } catch (const std::exception& e) {
            // The screen still loads the game without its picture.
            kLog.Error("The loading screen's splash pictures cannot be read: {Reason}", std::string(e.what()));
        }
    }
    BuildLoadingScreen(bootstrap, Loading(), clock, console, texts, std::move(look));

    ExceptionHandlerServices crash;
    crash.HardCrashOnException = options_.HardCrashOnException;
    crash.Texts = options_.Texts;
    crash.Scenes = &scenes_;
    crash.Persistence = options_.Persistence;
    crash.Telemetry = options_.Telemetry;
    crash.Os = options_.Os;
    // Either the caller's scope or the one InstallCrashReporting put there; null when there is
    // neither.
    crash.CrashReport = options_.CrashReport;
    crash.Console = console;
    BuildCrashScreen(bootstrap, std::move(crash));

    video_->Start(console);
    postProcess_ = std::make_unique<CameraPostProcessQualityHandler>(*graphics_, *video_, console);

    DeviceBenchmark::Services bench;
    bench.Video = video_.get();
    // The benchmark waits for this system's Disappeared event before it decides whether to test.
    bench.Loading = &Loading();
    bench.Clock = &project_.Get<engine::IMonotonicClock>();
    bench.Frames = &clock;
    bench.Texts = options_.Texts;
    bench.Telemetry = options_.Telemetry;
    // Looks the watcher up when the benchmark reports, not here, so one created after this scene
    // is still found. Without a watcher the list is empty.
    bench.TechProps = [] {
        const PerformanceWatcher* watcher = PerformanceWatcher::Instance();
        return watcher ? watcher->CreateTechProps() : std::vector<TelemetryProperty>{};
    };
    bench.Console = console;
    BuildDeviceBenchmark(bootstrap, std::move(bench));
}

} // namespace QMX::Core
