// One engine frame under a typical load (10,000 updating components, 1,000 pending delays, 100 signal fires),
// and the cost of spawning and destroying a small template.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/di/Container.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"

// Counts heap allocations, to show the steady-state frame makes none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t n)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

struct Ping
{
    int value;
};

/// Light per-frame work, so the figure is mostly the engine's own cost of calling it.
struct Spinner final : engine::Component
{
    explicit Spinner(const engine::IFrameClock& clock) : clock_(clock) {}
    void Update() override { angle_ += clock_.DeltaTime() * 90.0f; }
    const engine::IFrameClock& clock_;
    float angle_ = 0;
};

/// The same, but moving its transform like a vehicle on the map would.
struct Mover final : engine::Component
{
    explicit Mover(const engine::IFrameClock& clock) : clock_(clock) {}
    void Update() override { Transform().Translate({clock_.DeltaTime(), 0, 0}); }
    const engine::IFrameClock& clock_;
};

struct Firer final : engine::ITickable
{
    explicit Firer(engine::SignalBus& bus) : bus_(bus) {}
    void Tick() override
    {
        for (int i = 0; i < 100; ++i)
            bus_.Fire(Ping{i});
    }
    engine::SignalBus& bus_;
};

engine::Task<> Wait(engine::CancellationToken token)
{
    co_await engine::DelaySeconds(1e9f, token);
}

/// The engine as the game composes it, with the load of one busy frame.
template <class C> struct LoadedFrame
{
    engine::FrameClock clock;
    engine::ManualClock manual;
    engine::MainThreadScheduler scheduler{clock, manual};
    engine::SchedulerScope scope{scheduler};
    engine::SignalBus bus;
    engine::Container container;
    engine::SceneManager scenes;
    engine::FrameLoop loop{clock};
    engine::CancellationTokenSource cancel;
    std::vector<engine::Task<>> waits;
    engine::Subscription subscription;
    long received = 0;

    LoadedFrame(int components, int delays)
    {
        bus.Declare<Ping>();
        subscription = bus.Subscribe<Ping>([this](const Ping& p) { received += p.value; });
        container.BindInstance(bus);
        container.BindSingle<Firer, Firer>(
            [](engine::Resolver& r) { return std::make_unique<Firer>(r.Get<engine::SignalBus>()); });
        container.Initialize();
        engine::Scene& scene = scenes.CreateScene("Main");
        for (int i = 0; i < components; ++i)
            scene.CreateObject("c").AddComponent<C>(clock);
        for (int i = 0; i < delays; ++i)
            waits.push_back(Wait(cancel.Token()));
        loop.SetContainer(&container);
        loop.SetScenes(&scenes);
        loop.SetScheduler(&scheduler);
        loop.UseFixedStep(1.0 / 60);
        for (int i = 0; i < 3; ++i)
            loop.RunFrame(); // starts, list upkeep and warm caches are not steady state
    }
    ~LoadedFrame()
    {
        cancel.Cancel();
        scheduler.Pump();
    }
};

template <class C> void RunFrames(benchmark::State& state, int components, int delays)
{
    LoadedFrame<C> frame(components, delays);
    const long before = gAllocations.load();
    for (auto _ : state)
        frame.loop.RunFrame();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(gAllocations.load() - before) / frames;
    state.counters["pending"] = static_cast<double>(frame.scheduler.PendingWaits());
    benchmark::DoNotOptimize(frame.received);
}

void BM_Frame_10kComponents_1kDelays_100Signals(benchmark::State& state)
{
    RunFrames<Spinner>(state, 10000, 1000);
}
BENCHMARK(BM_Frame_10kComponents_1kDelays_100Signals)->Unit(benchmark::kMicrosecond);

void BM_Frame_10kMovingTransforms_1kDelays_100Signals(benchmark::State& state)
{
    RunFrames<Mover>(state, 10000, 1000);
}
BENCHMARK(BM_Frame_10kMovingTransforms_1kDelays_100Signals)->Unit(benchmark::kMicrosecond);

void BM_Frame_SignalsOnly(benchmark::State& state)
{
    RunFrames<Spinner>(state, 0, 0);
}
BENCHMARK(BM_Frame_SignalsOnly)->Unit(benchmark::kMicrosecond);

/// Spawning and destroying a small template (a vehicle: body, two wheels, a label), as traffic does.
void BM_InstantiateAndDestroyTemplate(benchmark::State& state)
{
    engine::FrameClock clock;
    engine::SceneManager scenes;
    scenes.CreateScene("Main");
    const engine::Template vehicle = [&clock](engine::SceneObject& root) {
        root.AddComponent<Mover>(clock);
        for (const char* part : {"WheelFront", "WheelBack", "Label"})
            root.AddChild(part).AddComponent<Spinner>(clock);
    };
    for (auto _ : state) {
        engine::SceneObject& spawned = scenes.Instantiate("Vehicle", vehicle);
        spawned.Destroy();
        scenes.EndOfFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateAndDestroyTemplate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
