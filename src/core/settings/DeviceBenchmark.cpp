/*
 * Times a fixed arithmetic kernel on the CPU and turns the milliseconds into a video quality and a
 * smoothness. When the loading screen has gone, RunTest decides whether a test is needed;
 * SetBestSettings then shows the cover, awaits PickBestFromCompute, applies the choice and shows
 * the result for a while. The console command enters SetBestSettings directly and so passes over
 * RunTest's checks. The run is a coroutine spread over many frames, and its waits carry the
 * component's destroy token so that it does not resume on a destroyed object.
 */
#include "core/settings/DeviceBenchmark.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/VideoSettings.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Slider.hpp"

namespace QMX::Core {

namespace {

const engine::Logger kLog{"Benchmark"};

std::string_view QualityName(QmxVideoQuality q)
{
    static constexpr std::string_view kNames[] = {"VeryLow", "Low", "Medium", "High", "VeryHigh"};
    const auto i = static_cast<size_t>(q);
    // The tables here are indexed by the enum's number, so their order must match it; a value
    // outside gives "Unknown" instead of reading past the end.
    return i < 5 ? kNames[i] : "Unknown";
}

std::string_view SmoothnessName(SmoothnessPreference s)
{
    static constexpr std::string_view kNames[] = {"Undefined", "Low30", "Medium45", "High60", "Uncapped"};
    const auto i = static_cast<size_t>(s);
    return i < 5 ? kNames[i] : "Unknown";
}

} // namespace

DeviceBenchmark::DeviceBenchmark(Services services) : services_(std::move(services)), kernel_(&RunKernel) {}

void DeviceBenchmark::SetParts(engine::SceneObject& cover, engine::Text& instructionLabel, engine::SceneObject& busy,
                               engine::Slider& progress)
{
    cover_ = engine::Ref<engine::SceneObject>(&cover);
    instructionLabel_ = engine::Ref<engine::Text>(&instructionLabel);
    busy_ = engine::Ref<engine::SceneObject>(&busy);
    progress_ = engine::Ref<engine::Slider>(&progress);
}

void DeviceBenchmark::Awake()
{
    // Without a loading system nothing starts the test by itself, and only the console command
    // remains.
    if (services_.Loading) disappeared_ = services_.Loading->Disappeared.Subscribe([this] { RunTest(); });
    if (services_.Console)
        services_.Console->Register("benchmark", "Runs performance benchmark", [this] { SetBestSettings().Forget(); });
}

void DeviceBenchmark::OnDestroy()
{
    // The registered command captures this, so it must go before the component does.
    if (services_.Console) services_.Console->Unregister("benchmark");
}

void DeviceBenchmark::Update()
{
    // Adds a third of the bar per second, so it fills from 0 to 1 in three seconds. It runs on
    // every update; SetBestSettings sets it back to 0 when the result appears.
    if (progress_ && services_.Frames)
        progress_->SetValueWithoutNotify(progress_->Value() + services_.Frames->DeltaTime() / 3.0f);
}

bool DeviceBenchmark::IsCoverShown() const
{
    return cover_ && cover_->ActiveSelf();
}

void DeviceBenchmark::RunTest()
{
    // Dropped first, so only the first disappearance of the loading screen starts a test, not
    // those after later loads.
    disappeared_.Unsubscribe();
    if (cover_) cover_->SetActive(false);
    if (progress_) progress_->Object().SetActive(false);
    VideoSettings& video = *services_.Video;
    if (video.NumberOfQualitiesAvailable() == 1) {
        kLog.Debug("Only one quality available, skipping performance test");
        return;
    }
    // Settings already picked by an earlier run are kept, unless the services ask for the check
    // every time.
    if (video.WereVideoSettingsAutoSet() && !services_.AlwaysMakeAutoPerformanceCheck) {
        kLog.Debug("Quality settings: " + std::string(QualityName(video.Quality())));
        return;
    }
    // Not awaited: the run goes on over the following frames while this handler returns.
    SetBestSettings().Forget();
}

engine::Task<> DeviceBenchmark::SetBestSettings()
{
    // Counts runs begun, including those that fail or are cancelled.
    ++runsStarted_;
    VideoSettings& video = *services_.Video;
    if (instructionLabel_) instructionLabel_->SetText(Translate("PerformanceTesterWaitMessage"));
    if (busy_) busy_->SetActive(true);
    if (cover_) cover_->SetActive(true);
    // Its waits end with the benchmark: a scene torn down mid-run (a save reloaded) resumes nothing of it.
    const engine::CancellationToken gone = DestroyCancellationToken();
    co_await engine::DelaySeconds(GameWindupTime, gone);
    video.SetSmoothness(SmoothnessPreference::Low30);
    // The lowest pair stands until a result replaces it, so a benchmark that fails with an
    // ordinary error still ends in usable settings.
    BenchmarkChoice choice{QmxVideoQuality::VeryLow, SmoothnessPreference::Low30};
    try {
        choice = co_await PickBestFromCompute();
    } catch (const engine::OperationCanceledException&) {
        throw; // the scheduler is shutting down: the settings and views may be gone already
    } catch (const std::exception& ex) {
        kLog.Error("Performance benchmark error: " + engine::Log::ExceptionText(ex));
    }
    video.SetQuality(choice.first);
    video.SetSmoothness(choice.second);
    // Also set after a failed run, so RunTest does not repeat the test unless the check is forced.
    video.SetWereVideoSettingsAutoSet(true);
    const std::string qualityName = Translate(VideoSettings::QualityTypeToTranslatedString(choice.first).c_str());
    const engine::LogValue args[] = {engine::LogValue::From(qualityName)};
    if (instructionLabel_) instructionLabel_->SetText(Translate("PerformanceTesterResult", args));
    if (busy_) busy_->SetActive(false);
    // The bar takes the place of the busy sign and starts empty; Update fills it while the player
    // reads the result.
    if (progress_) {
        progress_->Object().SetActive(true);
        progress_->SetValueWithoutNotify(0);
    }
    co_await engine::DelaySeconds(ResultReadTime, gone);
    if (cover_) cover_->SetActive(false);
}

engine::Task<BenchmarkChoice> DeviceBenchmark::PickBestFromCompute()
{
    const engine::CancellationToken gone = DestroyCancellationToken();
    // Its time is thrown away; it gets the costs of a first call out of the way before the real
    // measurement.
    co_await RunComputeTest(20, 1); // warm-up
    co_await engine::Delay(std::chrono::milliseconds(100), gone);
    const Resolution& native = services_.Video->NativeResolution();
    // The work grows with the screen: 1920 x 1080 gives 2073600 / 4 = 518400 elements in total,
    // which eight chunks would split into 64800 each.
    const int64_t t = co_await RunComputeTest(native.Width * native.Height / 4, services_.ComputeBenchmarkChunks);
    const BenchmarkChoice choice = ChooseFor(t);
    if (services_.Telemetry) {
        std::vector<TelemetryProperty> props =
            services_.TechProps ? services_.TechProps() : std::vector<TelemetryProperty>{};
        // The watcher's own fps and quality are dropped, since the event reports these as
        // benchmark_fps and benchmark_quality for the choice just made.
        std::erase_if(props, [](const TelemetryProperty& p) { return p.first == "fps" || p.first == "quality"; });
        props.emplace_back("benchmark_time", std::to_string(t));
        props.emplace_back("benchmark_quality", std::to_string(static_cast<int>(choice.first)));
        props.emplace_back("benchmark_smoothness", std::to_string(static_cast<int>(choice.second)));
        props.emplace_back("benchmark_fps", std::to_string(services_.Video->GetFpsForSmoothness(choice.second)));
        services_.Telemetry->PushEvent("benchmark", std::move(props));
    }
    kLog.Debug("Compute benchmark time: " + std::to_string(t) + ", picked quality: " +
               std::string(QualityName(choice.first)) + ", smoothness: " + std::string(SmoothnessName(choice.second)));
    co_await engine::NextFrame(gone);
    co_return choice;
}

engine::Task<int64_t> DeviceBenchmark::RunComputeTest(int bufferSize, int chunks)
{
    // Returns a time beyond the loop's limit, as for a slow device, and avoids the division by
    // zero below.
    if (chunks <= 0) co_return LowestQualityTime + 1;
    // Whole division: a remainder is left out, and a buffer smaller than the chunk count gives
    // empty spans.
    const size_t n = static_cast<size_t>(std::max(0, bufferSize / chunks));
    std::vector<float> input(n), output(n);
    for (size_t i = 0; i < n; ++i)
        input[i] = static_cast<float>((i % 9) + 1) * 0.1f;
    const engine::CancellationToken gone = DestroyCancellationToken();
    int64_t total = 0;
    // Once the total reaches LowestQualityTime the remaining chunks are skipped, so a slow device
    // is not held up. The limit is checked between chunks, so the total may pass it by part of
    // one.
    for (int i = 0; i < chunks && total < LowestQualityTime; ++i) {
        const int64_t start = services_.Clock->NowMs();
        kernel_(input, output);
        // Taken before the frame wait, so only the kernel counts and not the frame drawn between
        // chunks, which keeps the cover moving.
        total += services_.Clock->NowMs() - start;
        co_await engine::NextFrame(gone);
    }
    co_return total;
}

BenchmarkChoice DeviceBenchmark::ChooseFor(int64_t t)
{
    // Limits are inclusive and tested from fastest to slowest, so their order matters: 775 ms
    // still gives Medium at High60, 776 ms Medium at Low30, and 2001 ms falls through to VeryLow.
    if (t <= 500) return {QmxVideoQuality::High, SmoothnessPreference::High60};
    if (t <= 775) return {QmxVideoQuality::Medium, SmoothnessPreference::High60};
    if (t <= 1000) return {QmxVideoQuality::Medium, SmoothnessPreference::Low30};
    if (t <= 2000) return {QmxVideoQuality::Low, SmoothnessPreference::Low30};
    return {QmxVideoQuality::VeryLow, SmoothnessPreference::Low30};
}

void DeviceBenchmark::RunKernel(std::span<const float> input, std::span<float> output)
{
    // Roughly what a pixel shader does per pixel: a few hundred dependent multiply-adds and square roots.
    for (size_t i = 0; i < input.size() && i < output.size(); ++i) {
        // Each round needs the x of the one before, so the 96 rounds cannot be run side by side
        // for one element. The final x is stored, which keeps the work from being without effect.
        float x = input[i];
        for (int k = 0; k < 96; ++k)
            x = std::sqrt(x * x * 0.75f + 0.25f) * 0.999f + 0.001f * static_cast<float>(k);
        output[i] = x;
    }
}

std::string DeviceBenchmark::Translate(const char* key, std::span<const engine::LogValue> args) const
{
    // Without texts the key itself is shown and the arguments are dropped.
    return services_.Texts ? services_.Texts->Get("QMXLang", key, args) : std::string(key);
}

DeviceBenchmark& BuildDeviceBenchmark(engine::Scene& scene, DeviceBenchmark::Services services)
{
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "BenchmarkCanvas", 31000);
    engine::UiBuilder cover = canvas.Child("BenchmarkCover");
    cover.Stretch().Image({0.09f, 0.13f, 0.2f, 0.97f});
    cover.Child("Icon").Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, 220}).Size({600, 320}).Label("⚙️", 160);
    engine::UiBuilder label = cover.Child("Instruction");
    label.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, 0}).Size({2000, 200}).Label("", 64);
    engine::UiBuilder busy = cover.Child("Busy");
    busy.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, -180}).Size({400, 160}).Label("⏳", 96);
    engine::UiBuilder bar = cover.AddSlider("Progress", 0, 1, 0);
    bar.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, -200}).Size({1200, 40});
    // Added to the canvas and not to the cover: the cover is switched off between runs, and the
    // component has to stay active to receive its events.
    auto& benchmark = canvas.Add<DeviceBenchmark>(std::move(services));
    benchmark.SetParts(cover.Object(), *label.Get<engine::Text>(), busy.Object(), *bar.Get<engine::Slider>());
    // Hidden until SetBestSettings shows it, so a start that needs no test never displays the
    // cover.
    cover.Object().SetActive(false);
    return benchmark;
}

} // namespace QMX::Core
