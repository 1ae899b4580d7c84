/*
 * Runs the start-up benchmark on a simulated device, where a fake kernel moves a manual clock by a
 * chosen time. The benchmark begins when the loading screen disappears, waits through a wind-up
 * behind a cover, times its dispatches and stores a quality and smoothness choice. The tests cover
 * the thresholds, the telemetry, a start with stored settings, and runs cut short by a scheduler
 * or scene that goes away.
 */
#include "core/settings/DeviceBenchmark.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include <optional>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/GraphicsSettings.hpp"
#include "core/settings/VideoSettings.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"

namespace {

using namespace std::chrono_literals;
using QMX::Core::DeviceBenchmark;
using QMX::Core::QmxVideoQuality;
using QMX::Core::SmoothnessPreference;

// Keeps the pushed events in order, so a test can check both their number and their properties.
struct RecordingTelemetry final : QMX::Core::ITelemetryQueue
{
    std::vector<std::pair<std::string, std::vector<QMX::Core::TelemetryProperty>>> events;
    void PushEvent(const std::string& name, std::vector<QMX::Core::TelemetryProperty> props) override
    {
        events.emplace_back(name, std::move(props));
    }
    void FlushAndStopProcessing() override {}
};

struct Bench : ::testing::Test
{
    engine::FrameClock frames;
    engine::ManualClock monotonic;
    // Optional so that a test can destroy the scheduler in the middle of a run.
    std::optional<engine::MainThreadScheduler> scheduler{std::in_place, frames, monotonic};
    engine::MemorySettingsStore store;
    QMX::Core::GraphicsSettings graphics;
    QMX::Core::VideoSettings video{store, graphics, {{1920, 1080, 60}}};
    QMX::Core::DeviceInfo device;
    QMX::Core::LoadingScreenSystem loading{frames, device};
    engine::ConsoleRegistry console;
    RecordingTelemetry telemetry;
    engine::SceneManager scenes;
    engine::ScopedMemorySink log;
    DeviceBenchmark* bench = nullptr;
    // The kernel reads this at each dispatch, so a test can change it after SetUp and before the
    // run.
    int64_t dispatchMs = 40; // what one dispatch costs on the simulated device

    void SetUp() override
    {
        engine::Screen::SetSize(1920, 1080);
        DeviceBenchmark::Services s;
        s.Video = &video;
        s.Loading = &loading;
        s.Clock = &monotonic;
        s.Frames = &frames;
        s.Telemetry = &telemetry;
        s.Console = &console;
        // The fps and quality entries are here because the benchmark must report them under names
        // of its own, while device_name passes through unchanged.
        s.TechProps = [] {
            return std::vector<QMX::Core::TelemetryProperty>{{"device_name", "pc"}, {"fps", "0"}, {"quality", "1"}};
        };
        // The benchmark belongs to the new scene, so this pointer dangles once the scene is
        // unloaded.
        bench = &QMX::Core::BuildDeviceBenchmark(scenes.CreateScene("MainScene"), std::move(s));
        // Replaces the real computation with a jump of the clock, which makes the measured time
        // exact and the same on every machine.
        bench->SetKernel([this](std::span<const float>, std::span<float>) {
            monotonic.Advance(std::chrono::milliseconds(dispatchMs));
        });
    }
    void TearDown() override { scenes.UnloadAll(); }
    // Plays n frames of a thirtieth of a second, so 30 of them make one simulated second. The
    // clocks move before the scheduler is pumped, so waits that have just come due resume in the
    // same frame.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            frames.Advance(1.0 / 30);
            monotonic.Advance(34ms);
            scheduler->Pump();
            scenes.Update();
        }
    }
};

TEST(DeviceBenchmarkChoice, Boundaries)
{
    struct Case
    {
        int64_t t;
        QmxVideoQuality q;
        SmoothnessPreference s;
    };
    // The upper limits are inclusive: 500 is still High and 501 is Medium. Smoothness has its own
    // limit at 775, so Medium occurs with both High60 and Low30.
    for (const Case c : {Case{500, QmxVideoQuality::High, SmoothnessPreference::High60},
                         Case{501, QmxVideoQuality::Medium, SmoothnessPreference::High60},
                         Case{775, QmxVideoQuality::Medium, SmoothnessPreference::High60},
                         Case{776, QmxVideoQuality::Medium, SmoothnessPreference::Low30},
                         Case{1000, QmxVideoQuality::Medium, SmoothnessPreference::Low30},
                         Case{1001, QmxVideoQuality::Low, SmoothnessPreference::Low30},
                         Case{2000, QmxVideoQuality::Low, SmoothnessPreference::Low30},
                         Case{2001, QmxVideoQuality::VeryLow, SmoothnessPreference::Low30}}) {
        const auto [q, s] = DeviceBenchmark::ChooseFor(c.t);
        EXPECT_EQ(q, c.q) << c.t;
        EXPECT_EQ(s, c.s) << c.t;
    }
}

TEST_F(Bench, FirstStartRunsBehindTheCoverAndStoresTheChoice)
{
    loading.RaiseDisappeared();
    // The cover must be up at once, before a single frame has passed, or the player would see the
    // scene in between.
    EXPECT_TRUE(bench->IsCoverShown());
    // These 240 frames are eight simulated seconds, time for the wind-up and the dispatches with
    // their pauses.
    Frames(60 * 4);
    // 10 dispatches of 40 ms: 400 ms, a fast device.
    EXPECT_EQ(video.Quality(), QmxVideoQuality::High);
    EXPECT_EQ(video.Smoothness(), SmoothnessPreference::High60);
    EXPECT_TRUE(video.WereVideoSettingsAutoSet());
    Frames(30 * 4);
    EXPECT_FALSE(bench->IsCoverShown());
    ASSERT_EQ(telemetry.events.size(), 1u);
    const auto& [name, props] = telemetry.events[0];
    EXPECT_EQ(name, "benchmark");
    auto has = [&](const std::string& key) {
        return std::any_of(props.begin(), props.end(), [&](const auto& p) { return p.first == key; });
    };
    // The plain names must be gone, replaced by the prefixed ones checked below.
    EXPECT_FALSE(has("fps"));
    EXPECT_FALSE(has("quality"));
    EXPECT_TRUE(has("device_name"));
    EXPECT_TRUE(has("benchmark_fps"));
    EXPECT_TRUE(has("benchmark_quality"));
    EXPECT_EQ(props.front(), (QMX::Core::TelemetryProperty{"device_name", "pc"}));
    EXPECT_TRUE(log->Contains("Compute benchmark time: 400, picked quality: High, smoothness: High60"));

    loading.RaiseDisappeared(); // checked once per scene start
    EXPECT_EQ(bench->RunsStarted(), 1);
}

TEST_F(Bench, SlowFirstDispatchStopsTheRunAtVeryLow)
{
    // One dispatch of 2100 ms is already past the 2000 ms limit for Low. The logged total is 2100
    // too, which shows that no second dispatch was timed.
    dispatchMs = 2100;
    loading.RaiseDisappeared();
    Frames(60 * 3);
    EXPECT_EQ(video.Quality(), QmxVideoQuality::VeryLow);
    EXPECT_TRUE(log->Contains("Compute benchmark time: 2100"));
}

TEST_F(Bench, SecondStartKeepsTheStoredChoice)
{
    video.SetQuality(QmxVideoQuality::Medium);
    // This flag is what marks the choice as made. With it set, the end of loading only logs the
    // quality, while the console command still starts a run.
    video.SetWereVideoSettingsAutoSet(true);
    loading.RaiseDisappeared();
    EXPECT_FALSE(bench->IsCoverShown());
    EXPECT_TRUE(log->Contains("Quality settings: Medium"));
    EXPECT_EQ(bench->RunsStarted(), 0);
    EXPECT_TRUE(console.Execute("benchmark").Ok);
    EXPECT_EQ(bench->RunsStarted(), 1);
}

TEST_F(Bench, ASchedulerShutDownMidRunEndsTheRunWithoutTouchingTheSettings)
{
    dispatchMs = 0; // the run stays in its waits between dispatches
    loading.RaiseDisappeared();
    // That is 62 frames, just over two seconds.
    Frames(2 * 30 + 2); // past the wind-up, inside the compute test's pause
    ASSERT_EQ(bench->RunsStarted(), 1);
    ASSERT_FALSE(video.WereVideoSettingsAutoSet());
    // Destroying the scheduler cancels the wait the run is in. The run must then end without
    // storing a choice and without reporting the cancellation as an error.
    scheduler.reset(); // the app quits: every wait is cancelled
    EXPECT_FALSE(video.WereVideoSettingsAutoSet()) << "a cancelled run stores no choice";
    EXPECT_FALSE(log->Contains("Performance benchmark error"));
}

TEST_F(Bench, ASceneTornDownMidRunEndsTheRunWithoutTouchingTheGoneBenchmark)
{
    // The scene goes at two different points: with 0 ms dispatches after 62 frames, and with 40 ms
    // dispatches after only 10 frames, a third of a second into the wind-up.
    for (const int64_t dispatch : {int64_t{0}, int64_t{40}}) {
        SCOPED_TRACE(dispatch == 0 ? "in the compute test's waits" : "in the wind-up");
        dispatchMs = dispatch;
        loading.RaiseDisappeared();
        Frames(dispatch == 0 ? 2 * 30 + 2 : 10);
        ASSERT_EQ(bench->RunsStarted(), 1);
        scenes.UnloadAll(); // a save reloaded: the benchmark's scene goes with the run in its waits
        bench = nullptr;
        // Ten more seconds give a leftover wait the time to come due, which would resume a run
        // whose benchmark no longer exists.
        Frames(30 * 10);
        EXPECT_FALSE(video.WereVideoSettingsAutoSet()) << "a run whose scene went stores no choice";
        EXPECT_FALSE(log->Contains("Compute benchmark time"));
        EXPECT_FALSE(log->Contains("Performance benchmark error"));
        EXPECT_EQ(scheduler->PendingWaits(), 0u);
        // Builds a new scene and benchmark, so the run count starts from zero again in the second
        // pass. The one made after the last pass is unloaded by TearDown.
        SetUp(); // the next scene's benchmark
    }
}

TEST(DeviceBenchmarkKernel, DoesRealWork)
{
    std::vector<float> in(1000, 0.5f), out(1000, 0);
    DeviceBenchmark::RunKernel(in, out);
    // The output starts at zero, so a positive last element shows that the real kernel wrote right
    // to the end of the buffer.
    EXPECT_GT(out[999], 0.0f);
}

} // namespace
