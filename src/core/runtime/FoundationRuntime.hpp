#pragma once

/// The foundation's runtime services put together for a run: the game clock, the loading screen (shown
/// from the first frame), the crash screen, the video and audio settings and the first-start benchmark, in
/// the project container and the bootstrap scene.

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/l10n/Localization.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Container;
class Localization;
class SceneManager;
} // namespace engine

namespace QMX::Core {

class AudioSettings;
class CameraPostProcessQualityHandler;
class CrashReportFile;
class CrashReportLogSink;
class CrashReportOptionsConfiguration;
class DeviceBenchmark;
class ExceptionHandler;
class IAppLifecycle;
class ICrashPersistence;
class ICrashReportScope;
class ITelemetryQueue;
class LoadingScreenSystem;
class VideoSettings;
struct GraphicsSettings;

struct FoundationRuntimeOptions
{
    bool HardCrashOnException = true;
    const engine::Localization* Texts = nullptr;
    IAppLifecycle* Os = nullptr;
    ICrashPersistence* Persistence = nullptr;
    ITelemetryQueue* Telemetry = nullptr;
    ICrashReportScope* CrashReport = nullptr;
    /// Where the crash reporter keeps its file; none runs without one.
    std::optional<std::filesystem::path> CrashReportFolder = std::nullopt;
};

class FoundationRuntime
{
public:
    FoundationRuntime(engine::Container& project, engine::SceneManager& scenes, FoundationRuntimeOptions options);
    ~FoundationRuntime();
    FoundationRuntime(const FoundationRuntime&) = delete;
    FoundationRuntime& operator=(const FoundationRuntime&) = delete;

    /// Binds the clock (ticked first) and the loading screen (ticked last) and opens the start-up trace;
    /// before the container initialises.
    void Install();
    /// Only the video and audio settings, for a composition that binds the clock and the loading screen itself.
    void InstallSettings();
    /// Only the crash-report file and its trace, before a composition's own steps.
    void InstallCrashReporting();
    /// The save store as the crash screen sees it, once the composition has made it.
    void SetCrashPersistence(ICrashPersistence* persistence) { options_.Persistence = persistence; }
    /// The analytics queue the crash screen and the benchmark report to, once the composition has made it.
    void SetTelemetry(ITelemetryQueue* telemetry) { options_.Telemetry = telemetry; }
    /// Builds "BootstrapScene" with the loading screen, the crash screen and the benchmark's cover, and
    /// applies the stored video settings; after the container has initialised.
    void BuildBootstrapScene();

    LoadingScreenSystem& Loading();
    VideoSettings& Video() { return *video_; }
    AudioSettings& Audio() { return *audio_; }
    GraphicsSettings& Graphics() { return *graphics_; }

private:
    engine::Container& project_;
    engine::SceneManager& scenes_;
    FoundationRuntimeOptions options_;
    std::unique_ptr<GraphicsSettings> graphics_;
    std::unique_ptr<VideoSettings> video_;
    std::unique_ptr<AudioSettings> audio_;
    std::unique_ptr<CameraPostProcessQualityHandler> postProcess_;
    std::unique_ptr<CrashReportFile> crashReportFile_;
    std::unique_ptr<CrashReportOptionsConfiguration> crashReportOptions_;
    std::shared_ptr<CrashReportLogSink> crashReportSink_;
    // What the loading screen reads when the program gives no texts; it outlives the screen.
    std::unique_ptr<engine::Localization> fallbackTexts_;
};

} // namespace QMX::Core
