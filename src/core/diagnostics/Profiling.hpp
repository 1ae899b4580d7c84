#pragma once

/// Measurements of the running game: timed blocks that log their length, and the performance watcher that
/// samples the frame rate in cycles and reports each with the device's technical properties. The frames are
/// timed on the wall clock, so a slow frame shows in the rate and in the logged p99 of every cycle.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/diagnostics/ITelemetryQueue.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/log/Log.hpp"

namespace engine {
class IDeviceClock;
class IFrameClock;
class IFrameTimings;
} // namespace engine

namespace QMX::Core {

/// Logs "Measurement: [<prefix><description>]: <ms> ms." when it ends; "[BG]" off the main thread,
/// "[MultiFrame:<start>-><end>]" for a block over several frames.
class ProfiledBlock
{
public:
    ProfiledBlock(std::string description, bool printToLog = true, engine::LogLevel logLevel = engine::LogLevel::Debug,
                  bool isMultiFrame = false, const engine::IFrameClock* frames = nullptr);
    ~ProfiledBlock();
    ProfiledBlock(const ProfiledBlock&) = delete;
    ProfiledBlock& operator=(const ProfiledBlock&) = delete;
    void Dispose();

private:
    std::chrono::steady_clock::time_point start_;
    std::string description_;
    bool printToLog_;
    engine::LogLevel logLevel_;
    bool isMultiFrame_;
    const engine::IFrameClock* frames_;
    int64_t startFrame_ = 0;
    bool ended_ = false;
};

/// The milliseconds part (0 to 999) of the time the action took.
double MeasureMs(const std::function<void()>& action);

class PerformanceWatcher final : public engine::ITickable
{
public:
    enum class Stage
    {
        Loading = 0,
        FirstMinute = 1,
        Sustained = 2,
    };

    /// What the technical properties read from the rest of the game.
    struct Sources
    {
        DeviceInfo Device;
        std::function<int()> Quality;
        std::function<int()> TargetFrameRate;
        std::function<float()> SfxVolume, MusicVolume;
        std::function<float()> RenderScale, ScreenScale;
        std::function<std::pair<int, int>()> NativeResolution, CurrentResolution;
        std::function<bool()> HasCrashed;
        /// The system's audio volume, below 0 when unknown.
        std::function<float()> SystemVolume;
        /// The frames' wall-clock times; without them the frame clock's step is counted.
        const engine::IFrameTimings* Timings = nullptr;
    };

    PerformanceWatcher(const engine::IFrameClock& frames, const engine::IDeviceClock& device,
                       ITelemetryQueue* telemetry, Sources sources);

    static PerformanceWatcher* Instance();
    std::vector<TelemetryProperty> CreateTechProps() const;
    void OnDoneLoading();
    float GetMedianFPS() const;
    /// The 99th percentile of this cycle's frame times in milliseconds (0 without samples).
    double FrameTimeP99Ms() const;
    void Tick() override;
    Stage CurrentStage() const { return currentStage_; }

private:
    void FinishCycle();
    void LogCycleFrames() const;

    const engine::IFrameClock& frames_;
    const engine::IDeviceClock& device_;
    ITelemetryQueue* telemetry_;
    Sources sources_;
    Stage currentStage_ = Stage::Loading;
    int cycleLengthSec_ = 60;
    int cycleSampleCount_ = 0;
    double cycleFrameTimeSum_ = 0;
    std::vector<float> cycleFrameTimes_; // seconds, for the percentile
    std::chrono::system_clock::time_point timeStartedCycle_;
    int cycleCount_ = 0;
};

} // namespace QMX::Core
