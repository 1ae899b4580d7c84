/*
 * Times single blocks of code and samples the frame rate of the running game in cycles. The
 * watcher starts in the loading stage, where Tick collects nothing, and OnDoneLoading closes that
 * first cycle. From then on Tick adds one frame time per call and closes the cycle once its length
 * has passed. Closing logs the frames, pushes a telemetry event and then clears the samples, so
 * the figures must be read before the reset. The sum, the count and the list of frame times
 * describe the same samples and have to change together.
 */
#include "core/diagnostics/Profiling.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/diagnostics/CrashReportOptions.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/time/FrameTimings.hpp"

namespace QMX::Core {

namespace {

const engine::Logger kLog;
PerformanceWatcher* gWatcher = nullptr;
constexpr const char* kStageNames[] = {"Loading", "FirstMinute", "Sustained"};

std::string Invariant(double value)
{
    char text[32];
    // Seven significant digits at most, without trailing zeros: 59.9400599 becomes "59.94006" and
    // 60 stays "60".
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

} // namespace

ProfiledBlock::ProfiledBlock(std::string description, bool printToLog, engine::LogLevel logLevel, bool isMultiFrame,
                             const engine::IFrameClock* frames)
    : start_(std::chrono::steady_clock::now()), description_(std::move(description)), printToLog_(printToLog),
      logLevel_(logLevel), isMultiFrame_(isMultiFrame), frames_(frames)
{
    // Without a frame clock the start stays 0, and Dispose then prints "0->0".
    if (isMultiFrame_ && frames_) startFrame_ = frames_->FrameCount();
}

ProfiledBlock::~ProfiledBlock()
{
    Dispose();
}

void ProfiledBlock::Dispose()
{
    if (ended_) return;
    // Set before anything is logged, so the destructor adds no second line after an explicit
    // Dispose.
    ended_ = true;
    if (!printToLog_) return;
    std::string prefix;
    if (!ThreadHelper::IsMainThread()) prefix += "[BG]";
    if (isMultiFrame_)
        prefix += "[MultiFrame:" + std::to_string(startFrame_) + "->" +
                  std::to_string(frames_ ? frames_->FrameCount() : startFrame_) + "]";
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    const engine::LogValue args[] = {engine::LogValue::From(prefix + description_), engine::LogValue::From(ms)};
    engine::Log::Write(logLevel_, {}, "Measurement: [{MeasurementLabel}]: {MeasurementTime:F2} ms.", args);
}

double MeasureMs(const std::function<void()>& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    // The cast drops fractions of a millisecond and the remainder drops whole seconds: 2345.6 ms
    // returns 345.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<double>(ms.count() % 1000);
}

PerformanceWatcher::PerformanceWatcher(const engine::IFrameClock& frames, const engine::IDeviceClock& device,
                                       ITelemetryQueue* telemetry, Sources sources)
    : frames_(frames), device_(device), telemetry_(telemetry), sources_(std::move(sources)),
      timeStartedCycle_(device.LocalNow())
{
    // Instance() gives the watcher constructed last, and null before the first one.
    gWatcher = this;
}

PerformanceWatcher* PerformanceWatcher::Instance()
{
    return gWatcher;
}

float PerformanceWatcher::GetMedianFPS() const
{
    // Frames divided by their summed seconds, which is the average rate of the cycle: 120 frames
    // in 2 s give 60. Without samples it is 0 and nothing is divided.
    return cycleSampleCount_ > 0 && cycleFrameTimeSum_ > 0
               ? static_cast<float>(static_cast<double>(cycleSampleCount_) / cycleFrameTimeSum_)
               : 0.0f;
}

double PerformanceWatcher::FrameTimeP99Ms() const
{
    // An empty list would also make the rank below wrap around, as it subtracts 1 from an unsigned
    // 0.
    if (cycleFrameTimes_.empty()) return 0;
    // A copy, because nth_element reorders its input and the method is const.
    std::vector<float> sorted = cycleFrameTimes_;
    // The smallest time that at least 99 % of the frames did not exceed.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size()))) - 1;
    // Puts just the wanted element in its sorted place, which is cheaper than a full sort. With
    // 250 samples the rank is ceil(247.5) - 1 = 247, so two samples rank above it.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank), sorted.end());
    return sorted[rank] * 1000.0;
}

void PerformanceWatcher::LogCycleFrames() const
{
    // The loading cycle has no samples and logs nothing. The check also guards max_element's
    // result and the division by the sample count.
    if (cycleFrameTimes_.empty()) return;
    const float longest = *std::max_element(cycleFrameTimes_.begin(), cycleFrameTimes_.end());
    kLog.Information("Frames of the {Cycle} cycle: {Fps:F2} fps, {FrameMs:F2} ms a frame, p99 {P99Ms:F2} ms, longest "
                     "{LongestMs:F2} ms, {Frames} frames",
                     std::string(kStageNames[static_cast<int>(currentStage_)]), GetMedianFPS(),
                     cycleFrameTimeSum_ * 1000.0 / cycleSampleCount_, FrameTimeP99Ms(), longest * 1000.0,
                     cycleSampleCount_);
}

std::vector<TelemetryProperty> PerformanceWatcher::CreateTechProps() const
{
    // A source that was not set still yields a property: "0x0" for a resolution, 1 for a scale and
    // 0 for the other numbers.
    auto resolution = [](const std::function<std::pair<int, int>()>& f) {
        const auto [w, h] = f ? f() : std::pair<int, int>{0, 0};
        return std::to_string(w) + "x" + std::to_string(h);
    };
    const double cycleLength = std::chrono::duration<double>(device_.LocalNow() - timeStartedCycle_).count();
    const DeviceInfo& d = sources_.Device;
    return {
        {"device_name", d.DeviceModel},
        {"fps", Invariant(GetMedianFPS())},
        {"fps_target", std::to_string(sources_.TargetFrameRate ? sources_.TargetFrameRate() : 0)},
        {"quality", std::to_string(sources_.Quality ? sources_.Quality() : 0)},
        {"cycle_label", kStageNames[static_cast<int>(currentStage_)]},
        {"cycle_num", std::to_string(cycleCount_)},
        {"cycle_length", Invariant(cycleLength)},
        {"memory", std::to_string(d.SystemMemoryMb)},
        {"cpu_count", std::to_string(d.ProcessorCount)},
        {"cpu_frequency", std::to_string(d.ProcessorFrequencyMhz)},
        {"cpu_type", d.ProcessorType},
        {"gpu_name", d.GraphicsDeviceName},
        {"gpu_vendor", d.GraphicsDeviceVendor},
        {"gpu_level", d.GraphicsDeviceVersion},
        {"volume_sfx", Invariant(sources_.SfxVolume ? sources_.SfxVolume() : 0)},
        {"volume_music", Invariant(sources_.MusicVolume ? sources_.MusicVolume() : 0)},
        {"gpu_compute", "false"},
        {"native_res", resolution(sources_.NativeResolution)},
        {"current_res", resolution(sources_.CurrentResolution)},
        {"render_scale", Invariant(sources_.RenderScale ? sources_.RenderScale() : 1)},
        {"screen_scale", Invariant(sources_.ScreenScale ? sources_.ScreenScale() : 1)},
    };
}

void PerformanceWatcher::OnDoneLoading()
{
    // Later calls do nothing, so a repeated call cannot cut a running cycle short.
    if (currentStage_ == Stage::Loading) FinishCycle();
}

void PerformanceWatcher::Tick()
{
    if (currentStage_ == Stage::Loading) return;
    // After a crash no frames are added and no cycle ends, so Tick sends no further samples.
    if (sources_.HasCrashed && sources_.HasCrashed()) return;
    // The wall clock's time, not the simulation's step: a fixed step would report the same rate whatever happened.
    const double seconds = sources_.Timings ? sources_.Timings->MeasuredFrameSeconds() : frames_.DeltaTime();
    // A frame without a measured time is not counted, but the cycle's length is still checked
    // below.
    if (seconds > 0) {
        cycleFrameTimeSum_ += seconds;
        cycleFrameTimes_.push_back(static_cast<float>(seconds));
        ++cycleSampleCount_;
    }
    // The cycle ends on the first tick past its length, so the reported cycle_length is somewhat
    // longer than the nominal one.
    if (device_.LocalNow() - timeStartedCycle_ > std::chrono::seconds(cycleLengthSec_)) FinishCycle();
}

void PerformanceWatcher::FinishCycle()
{
    // Logging and the properties come first: both read the stage, the samples and the start time
    // that are replaced further down.
    LogCycleFrames();
    std::vector<TelemetryProperty> props = CreateTechProps();
    const float systemVolume = sources_.SystemVolume ? sources_.SystemVolume() : -1.0f;
    // An unknown system volume leaves the property out, so it cannot be taken for a real level.
    if (systemVolume >= 0) props.emplace_back("volume_system", Invariant(systemVolume));
    // Without a telemetry queue the event is skipped, but the stage and the counters still move
    // on.
    if (telemetry_) telemetry_->PushEvent("performance_sample", std::move(props));
    switch (currentStage_) {
    case Stage::Loading:
        currentStage_ = Stage::FirstMinute;
        // Sets the length of the cycle about to start: 60 s after loading, then 300 s for the
        // first sustained cycle and 600 s for each one after it.
        cycleLengthSec_ = 60;
        break;
    case Stage::FirstMinute:
        currentStage_ = Stage::Sustained;
        cycleLengthSec_ = 300;
        break;
    case Stage::Sustained:
        cycleLengthSec_ = 600;
        break;
    }
    ++cycleCount_;
    timeStartedCycle_ = device_.LocalNow();
    cycleSampleCount_ = 0;
    cycleFrameTimeSum_ = 0;
    cycleFrameTimes_.clear();
}

} // namespace QMX::Core
