/*
 * Measures one showing at a time: the start stores a frame count and a clock time, and the end
 * turns the differences into frames per second and seconds. A random draw then decides whether
 * they are sent.
 */
#include "world/pip/PipProfiler.hpp"

#include <cstdio>

#include "engine/log/Log.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog("Pip");

std::string Invariant(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

} // namespace

void PipProfiler::StartMeasurement()
{
    frameCountOnStart_ = services_.Frames ? services_.Frames->FrameCount() : 0;
    startTime_ = services_.Device ? services_.Device->UtcNow() : std::chrono::system_clock::now();
    measuring_ = true;
}

void PipProfiler::EndMeasurement()
{
    // HidePip ends a measurement even when no inset is up, so an end without a start does nothing.
    if (!measuring_) return;
    measuring_ = false;
    const int64_t frames = (services_.Frames ? services_.Frames->FrameCount() : 0) - frameCountOnStart_;
    const auto now = services_.Device ? services_.Device->UtcNow() : std::chrono::system_clock::now();
    const double seconds = std::chrono::duration<double>(now - startTime_).count();
    // Without a random source the roll is 1, which fails the test against 0.1, so nothing is sent.
    const float roll = services_.Random01 ? services_.Random01() : 1.0f;
    if (!(roll < ReportingSampleRate) || !services_.Telemetry) return;
    std::vector<Core::TelemetryProperty> props =
        services_.CreateTechProps ? services_.CreateTechProps() : std::vector<Core::TelemetryProperty>{};
    bool hasFps = false;
    for (auto& [key, value] : props)
        if (key == "fps") {
            // 150 frames in 5 seconds give "30"; a clock that has not advanced gives 0.
            value = Invariant(seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
            hasFps = true;
        }
    if (!hasFps) {
        kLog.Error("Could not find fps property in tech props.");
        return;
    }
    props.emplace_back("pip_duration", Invariant(seconds));
    services_.Telemetry->PushEvent("performance_sample_pip", std::move(props));
}

} // namespace QMX::World
