// Per-frame costs of the runtime services, and the device benchmark's workload on this machine.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/diagnostics/LogSinks.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/DeviceBenchmark.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/time/ServerTime.hpp"
#include "core/time/TimeSystem.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace {

// Fixed hardware figures, so that the loading system is set up alike on whatever machine the
// benchmark runs.
QMX::Core::DeviceInfo Device()
{
    QMX::Core::DeviceInfo d;
    d.SystemMemoryMb = 16000;
    d.ProcessorCount = 8;
    d.ProcessorFrequencyMhz = 3000;
    return d;
}

// The loading screen's tick with nothing left to do: what it costs every frame of a run.
void BM_LoadingTickIdle(benchmark::State& state)
{
    engine::FrameClock clock;
    // The callback returns max - 1 for any input, so nothing in the loading screen varies between
    // runs through it.
    QMX::Core::LoadingScreenSystem loading(clock, Device(), [](int, int max) { return max - 1; });
    loading.OnGameInitialized();
    // Runs the screen to its end before the timing. The bound of 600 ticks at 1/60 s is ten
    // simulated seconds, so the loop ends even if the screen stays up.
    for (int i = 0; i < 600 && loading.ShouldShowLoadingScreen(); ++i) {
        clock.Advance(1.0 / 60);
        loading.Tick();
    }
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        loading.Tick();
    }
}
BENCHMARK(BM_LoadingTickIdle);

// A tick with one job of every type registered, the screen showing.
void BM_LoadingTickBusy(benchmark::State& state)
{
    engine::FrameClock clock;
    QMX::Core::LoadingScreenSystem loading(clock, Device(), [](int, int max) { return max - 1; });
    // Leaves out the value 4, which makes ten jobs. Nothing here completes them, so the measured
    // ticks keep finding them registered.
    for (int t = 0; t <= 10; ++t)
        if (t != 4)
            loading.AddLoadingJob(std::make_shared<QMX::Core::LoadingJob>(static_cast<QMX::Core::LoadingJobType>(t),
                                                                          QMX::Core::LoadingTimeTokens{1 << 30}));
    for (auto _ : state) {
        // A new frame in which no time passes, so the ticks see the same moment throughout.
        clock.Advance(0);
        loading.Tick();
    }
}
BENCHMARK(BM_LoadingTickBusy);

void BM_GameClockTick(benchmark::State& state)
{
    engine::SignalBus bus;
    // The signals are declared before the time system is initialized on the bus.
    bus.Declare<QMX::Persistence::LoadSignal>();
    bus.Declare<QMX::Persistence::SaveSignal>();
    bus.Declare<QMX::Core::GameReadySignal>();
    engine::FrameClock frames;
    // Neither of these clocks is moved in the loop; only the frame clock advances.
    engine::ManualClock device, monotonic;
    QMX::Core::ServerClock server(device);
    QMX::Core::TimeSystem time(bus, frames, monotonic, server, nullptr);
    time.Initialize();
    for (auto _ : state) {
        frames.Advance(1.0 / 60);
        time.Tick();
    }
    benchmark::DoNotOptimize(time.RealTime());
}
BENCHMARK(BM_GameClockTick);

// Counts the events and drops them, so the sink's own work is measured and not that of a real
// queue.
struct NullQueue final : QMX::Core::IAnalyticsLogQueue
{
    size_t count = 0;
    void PushLogEvent(const engine::LogEvent&) override { ++count; }
};

// One debug line through the analytics sink once analytics takes log lines.
void BM_AnalyticsSinkEmit(benchmark::State& state)
{
    NullQueue queue;
    QMX::Core::AnalyticsLogSink sink(queue);
    // The switch is static and shared by the whole process, so it is put back to unset after the
    // loop.
    QMX::Core::AnalyticsLogSink::SetIsEnabled(true);
    // Prepared once outside the loop, message included, so that only Emit is timed.
    engine::LogEvent e;
    e.Level = engine::LogLevel::Debug;
    e.Template = "Saving to local storage: {SaveKey}";
    e.Properties = {{"SaveKey", engine::LogValue::From(std::string("slot-1"))}};
    e.Message = "Saving to local storage: slot-1";
    for (auto _ : state)
        sink.Emit(e);
    QMX::Core::AnalyticsLogSink::SetIsEnabled(std::nullopt);
    benchmark::DoNotOptimize(queue.count);
}
BENCHMARK(BM_AnalyticsSinkEmit);

// One timed dispatch of the device benchmark at the native 1920x1080 with 10 chunks (51,840 floats).
void BM_DeviceBenchmarkDispatch(benchmark::State& state)
{
    const size_t n = 1920 * 1080 / 4 / 10;
    std::vector<float> in(n), out(n);
    // Repeats 0.1 to 0.9 in steps of nine: index 0 gives 0.1, index 8 gives 0.9 and index 9 gives
    // 0.1 again.
    for (size_t i = 0; i < n; ++i)
        in[i] = static_cast<float>((i % 9) + 1) * 0.1f;
    for (auto _ : state) {
        QMX::Core::DeviceBenchmark::RunKernel(in, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DeviceBenchmarkDispatch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
