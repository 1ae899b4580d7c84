#pragma once
/// Samples one inset in ten: its frames per second and how long it was shown, as a telemetry event.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/diagnostics/ITelemetryQueue.hpp"

namespace engine {
class IDeviceClock;
class IFrameClock;
} // namespace engine

namespace QMX::World {

class PipProfiler
{
public:
    static constexpr float ReportingSampleRate = 0.1f;

    struct Services
    {
        const engine::IFrameClock* Frames = nullptr;
        const engine::IDeviceClock* Device = nullptr;
        Core::ITelemetryQueue* Telemetry = nullptr;
        /// The device's technical properties (one of them "fps").
        std::function<std::vector<Core::TelemetryProperty>()> CreateTechProps;
        /// A uniform draw in [0, 1).
        std::function<float()> Random01;
    };

    explicit PipProfiler(Services services) : services_(std::move(services)) {}

    void StartMeasurement();
    /// Reports (sometimes) the measurement started last; nothing when none runs.
    void EndMeasurement();
    bool IsMeasuring() const { return measuring_; }

private:
    Services services_;
    int64_t frameCountOnStart_ = 0;
    std::chrono::system_clock::time_point startTime_;
    bool measuring_ = false;
};

} // namespace QMX::World
