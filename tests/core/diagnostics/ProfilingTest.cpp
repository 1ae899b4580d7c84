/*
 * Tests the timing helpers: ProfiledBlock logs a labelled measurement when its scope ends,
 * PerformanceWatcher turns frames into telemetry samples, and MeasureMs times one call. The
 * watcher begins with a loading cycle, which OnDoneLoading closes; after that, Tick closes a cycle
 * once enough time has passed on its clock. The watcher tests move the clocks by hand, so rates
 * and percentiles can be worked out in advance.
 */
#include "core/diagnostics/Profiling.hpp"

#include <thread>

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/time/Clocks.hpp"

namespace {

using namespace std::chrono_literals;
using QMX::Core::PerformanceWatcher;
using QMX::Core::ProfiledBlock;

struct RecordingTelemetry final : QMX::Core::ITelemetryQueue
{
    std::vector<std::vector<QMX::Core::TelemetryProperty>> samples;
    void PushEvent(const std::string& name, std::vector<QMX::Core::TelemetryProperty> props) override
    {
        // Other events are ignored, so the size of samples equals the number of reported cycles.
        if (name == "performance_sample") samples.push_back(std::move(props));
    }
    void FlushAndStopProcessing() override {}
};

std::string Prop(const std::vector<QMX::Core::TelemetryProperty>& props, const std::string& key)
{
    for (const auto& [k, v] : props)
        if (k == key) return v;
    // A missing key gives a visible marker, so the comparison fails with a readable text.
    return "<none>";
}

bool LabelLogged(engine::ScopedMemorySink& log, const std::string& label)
{
    // Compares the start of the line, because the measured time after it varies.
    for (const auto& e : log->Events())
        if (e.Message.starts_with("Measurement: [" + label + "]: ")) return true;
    return false;
}

TEST(ProfiledBlock, LabelsTellTheThreadAndTheFrames)
{
    engine::ScopedMemorySink log;
    engine::FrameClock frames;
    // Moves the frame count to 100 first, so the label has to show real frame numbers, 100 to 130,
    // and not a count from zero.
    for (int i = 0; i < 100; ++i)
        frames.Advance(0.01);
    {
        ProfiledBlock block("Game load prepare", true, engine::LogLevel::Debug, true, &frames);
        for (int i = 0; i < 30; ++i)
            frames.Advance(0.01);
    }
    EXPECT_TRUE(LabelLogged(log, "[MultiFrame:100->130]Game load prepare"));
    std::thread([] { ProfiledBlock block("Triangulation"); }).join();
    EXPECT_TRUE(LabelLogged(log, "[BG]Triangulation"));
    {
        ProfiledBlock quiet("Quiet", false);
    }
    EXPECT_FALSE(log->Contains("Quiet"));
}

TEST(PerformanceWatcher, CyclesReportTheirFrameRateAndNumber)
{
    engine::FrameClock frames;
    engine::ManualClock device;
    RecordingTelemetry telemetry;
    PerformanceWatcher::Sources sources;
    sources.SystemVolume = [] { return 0.5f; };
    PerformanceWatcher watcher(frames, device, &telemetry, sources);
    EXPECT_EQ(PerformanceWatcher::Instance(), &watcher);
    device.Advance(8s);
    watcher.OnDoneLoading();
    ASSERT_EQ(telemetry.samples.size(), 1u);
    EXPECT_EQ(Prop(telemetry.samples[0], "cycle_label"), "Loading");
    // No frame was ticked during loading, so the rate is reported as 0 and not divided out.
    EXPECT_EQ(Prop(telemetry.samples[0], "fps"), "0");
    EXPECT_EQ(Prop(telemetry.samples[0], "cycle_num"), "0");
    EXPECT_EQ(Prop(telemetry.samples[0], "cycle_length"), "8");
    EXPECT_EQ(Prop(telemetry.samples[0], "volume_system"), "0.5");
    for (int i = 0; i < 60; ++i) {
        frames.Advance(1.0 / 30);
        watcher.Tick();
    }
    EXPECT_NEAR(watcher.GetMedianFPS(), 30.0f, 1e-3);
    // The cycle ends by the device clock, not by the frames, but it takes a Tick to notice it.
    device.Advance(61s);
    frames.Advance(1.0 / 30);
    watcher.Tick();
    ASSERT_EQ(telemetry.samples.size(), 2u);
    EXPECT_EQ(Prop(telemetry.samples[1], "cycle_label"), "FirstMinute");
    EXPECT_EQ(Prop(telemetry.samples[1], "cycle_num"), "1");
    EXPECT_EQ(watcher.CurrentStage(), PerformanceWatcher::Stage::Sustained);
}

// The loop steps a fixed 1/60 s, as the game does; the wall clock says what the frames really took.
TEST(PerformanceWatcher, ASlowFrameShowsInTheRateAndTheLoggedP99)
{
    engine::ScopedMemorySink log;
    engine::FrameClock frames;
    engine::ManualClock wall;
    engine::FrameLoop loop(frames);
    loop.SetWallClock(&wall);
    RecordingTelemetry telemetry;
    PerformanceWatcher::Sources sources;
    sources.Timings = &loop;
    PerformanceWatcher watcher(frames, wall, &telemetry, sources);
    watcher.OnDoneLoading();
    auto frame = [&] {
        loop.RunFrame();
        watcher.Tick(); // as the project container ticks it inside the frame
    };

    frame(); // nothing to measure from yet
    for (int i = 0; i < 99; ++i) {
        // One frame in the middle is slow, so that the most recent frame is an ordinary one again.
        wall.Advance(i == 50 ? 250ms : 16ms);
        frame();
    }
    EXPECT_NEAR(loop.MeasuredFrameSeconds(), 0.016, 1e-9);
    EXPECT_NEAR(frames.UnscaledDeltaTime(), 1.0 / 60, 1e-6) << "the simulation keeps its step";
    // The 99 measured frames take 98 * 0.016 + 0.25 = 1.818 s, about 54.5 per second.
    const double fps = 99 / (98 * 0.016 + 0.25);
    EXPECT_NEAR(watcher.GetMedianFPS(), fps, 1e-3);
    // With 99 samples the 99th percentile lands on the slowest, the 250 ms frame.
    EXPECT_NEAR(watcher.FrameTimeP99Ms(), 250.0, 1e-3);

    wall.Advance(61s);
    frame();
    ASSERT_EQ(telemetry.samples.size(), 2u);
    EXPECT_EQ(Prop(telemetry.samples[1], "cycle_label"), "FirstMinute");
    // The frame that closes the cycle counts too: 100 frames in 62.818 s, about 1.59 per second.
    EXPECT_NEAR(std::stod(Prop(telemetry.samples[1], "fps")), 100 / (98 * 0.016 + 0.25 + 61.0), 1e-3);
    EXPECT_TRUE(log->Contains("p99 250.00 ms")) << "the cycle's line names the slow frame";
}

TEST(Performance, MeasureMsGivesTheMillisecondsPart)
{
    const double ms = QMX::Core::MeasureMs([] { std::this_thread::sleep_for(5ms); });
    // The sleep lasts at least 5 ms but may run longer on a busy machine, so the upper bound is
    // wide.
    EXPECT_GE(ms, 5.0);
    EXPECT_LT(ms, 1000.0);
}

} // namespace
