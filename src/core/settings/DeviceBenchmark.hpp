#pragma once

/// The one-time device benchmark: on the first start, after the loading screen has gone, a fixed CPU
/// workload is timed behind a cover screen and the time picks the video quality and frame rate.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/config/SettingsStorage.hpp"
#include "core/diagnostics/ITelemetryQueue.hpp"
#include "engine/log/LogValue.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class ConsoleRegistry;
class IFrameClock;
class IMonotonicClock;
class Localization;
class Scene;
class Slider;
class Text;
} // namespace engine

namespace QMX::Core {

class LoadingScreenSystem;
class VideoSettings;

using BenchmarkChoice = std::pair<QmxVideoQuality, SmoothnessPreference>;

class DeviceBenchmark final : public engine::Component
{
public:
    static constexpr int64_t LowestQualityTime = 2000;
    static constexpr float GameWindupTime = 2;
    static constexpr float ResultReadTime = 3;

    struct Services
    {
        VideoSettings* Video = nullptr;
        LoadingScreenSystem* Loading = nullptr;
        const engine::IMonotonicClock* Clock = nullptr;
        const engine::IFrameClock* Frames = nullptr;
        const engine::Localization* Texts = nullptr;
        ITelemetryQueue* Telemetry = nullptr;
        engine::ConsoleRegistry* Console = nullptr;
        /// The device and technical properties of the performance samples; none gives an empty list.
        std::function<std::vector<TelemetryProperty>()> TechProps;
        bool AlwaysMakeAutoPerformanceCheck = false;
        int ComputeBenchmarkChunks = 10;
    };

    explicit DeviceBenchmark(Services services);

    /// The cover's parts: the screen, its message, the busy indicator and the progress bar.
    void SetParts(engine::SceneObject& cover, engine::Text& instructionLabel, engine::SceneObject& busy,
                  engine::Slider& progress);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// The start decision, on the loading screen's first Disappeared.
    void RunTest();
    engine::Task<> SetBestSettings();
    engine::Task<BenchmarkChoice> PickBestFromCompute();
    /// Times `chunks` runs of the workload over bufferSize / chunks floats, stopping once 2000 ms are spent.
    engine::Task<int64_t> RunComputeTest(int bufferSize, int chunks);

    static BenchmarkChoice ChooseFor(int64_t milliseconds);
    /// The workload of one dispatch: for each input float a fixed run of arithmetic into the output.
    static void RunKernel(std::span<const float> input, std::span<float> output);

    bool IsCoverShown() const;
    int RunsStarted() const { return runsStarted_; }
    /// Replaces the workload (tests time a slow device with it).
    void SetKernel(std::function<void(std::span<const float>, std::span<float>)> kernel)
    {
        kernel_ = std::move(kernel);
    }

private:
    std::string Translate(const char* key, std::span<const engine::LogValue> args = {}) const;

    Services services_;
    engine::Ref<engine::SceneObject> cover_;
    engine::Ref<engine::Text> instructionLabel_;
    engine::Ref<engine::SceneObject> busy_;
    engine::Ref<engine::Slider> progress_;
    engine::Subscription disappeared_;
    std::function<void(std::span<const float>, std::span<float>)> kernel_;
    int runsStarted_ = 0;
};

/// Builds the benchmark's cover (hidden) and the component in the scene.
DeviceBenchmark& BuildDeviceBenchmark(engine::Scene& scene, DeviceBenchmark::Services services);

} // namespace QMX::Core
