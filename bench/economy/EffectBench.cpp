// Effect queries as the game makes them, through the plain list every query scans ("linear") and through the
// indexed store ("store"), which answers the same effects in the same order:
// - EffectQuery: one 2 Hz refresh of 500 game values of two properties, 1,000 effects on one address;
// - EffectCatchUp: 200 work units walking their timelines over a 7-day time skip in which 1,000 effects start
//   and end.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/shared/IdGenerator.hpp"
#include "core/time/IMonotonicTimeProvider.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "support/fakes/FakeClock.hpp"

namespace {

using namespace QMX;
using namespace QMX::Economy;
using P = ApplicableGameProperty;
using V = EffectValueType;

using BenchClock = qmxtest::FakeClock;

// Runs the same effect workloads against two store kinds so that their times can be compared.
// Effects wires a signal bus, a settable clock, the effect system and its factory together, and
// Add() registers effects at chosen start times. Each benchmark first adds its effects, then sets
// the clock to the moment of evaluation, creates the value trackers and only then enters the timed
// loop. That order matters because Add() leaves the clock at the start of the effect it added
// last.
struct Effects
{
    explicit Effects(EffectStoreKind kind)
        : system(bus, time, frames, kind, [] { return 0.0f; }), factory(system, time, frames, definitions)
    {
        // The signals are declared here so that they are known to the bus before the first effect
        // is registered.
        bus.Declare<OnEffectChangedSignal>(true);
        bus.Declare<OnLateEffectChangedSignal>(true);
        bus.Declare<OnEffectSystemLoadedSignal>(true);
        // The system and the factory need each other: the factory takes the system on
        // construction, and the link back can only be set afterwards.
        system.SetEffectFactory(factory);
        // Seeding again for every instance lets the linear and the indexed run start from the same
        // generator state.
        Core::IdGenerator::Seed(11);
    }
    EffectPtr Add(P property, float value, double start, double duration)
    {
        // The start time is passed to no call below and reaches the effect only through the clock,
        // so this has to come first.
        time.Now = start;
        EffectPtr e =
            factory.CreateEffect("", EffectAddress(property, V::Percentage, EffectTargetType::Global, ""), value);
        e->MakeExpirable(duration);
        e->RegisterEffect(false);
        return e;
    }

    // Members are built in this order: the system takes bus, time and frames, and the factory
    // takes the system and the definitions, so those must stay above their users.
    engine::SignalBus bus;
    BenchClock time;
    engine::FrameClock frames;
    EffectDefinitions definitions;
    EffectSystem system;
    EffectFactory factory;
};

void EffectQuery(benchmark::State& state, EffectStoreKind kind)
{
    Effects w(kind);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(0.01f, 1.0f);
    // 1,000 running effects on one address, as the HugeCount preset makes them (long enough to outlast the run).
    for (int i = 0; i < 1000; ++i)
        w.Add(P::ExtractionSpeedIncrease, value(random), 1000.0, 1e9);
    // With 0.5 s per iteration, effects lasting 1e9 s would run out only after two billion
    // iterations.
    w.time.Now = 1000.0;
    // All effects sit on the first property, so the second one is a lookup that has no registered
    // effects.
    const P tracked[] = {P::ExtractionSpeedIncrease, P::ExtractionAmountIncrease};
    std::vector<std::unique_ptr<IGameValue>> values;
    for (int i = 0; i < 500; ++i)
        values.push_back(w.factory.CreateEffectValueTracker(1.0f, tracked, "Extractor" + std::to_string(i)));

    float sum = 0;
    for (auto _ : state) {
        // Half a second later every game value computes again.
        w.frames.Advance(0.5);
        // The frame clock and the game time move by the same step, since the system and the
        // factory are given both.
        w.time.Now += 0.5;
        for (auto& v : values)
            sum += v->RealTimeValue();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["value"] = values[0]->RealTimeValue();
}

void EffectCatchUp(benchmark::State& state, EffectStoreKind kind)
{
    constexpr double Week = 604800.0;
    constexpr double Start = 10000.0;
    Effects w(kind);
    std::mt19937 random(5);
    // The latest start leaves room for the longest length: 607600 + 7200 = 614800, exactly Start +
    // Week, so each effect ends inside the skip.
    std::uniform_real_distribution<double> at(Start, Start + Week - 7200.0);
    std::uniform_real_distribution<double> length(600.0, 7200.0);
    std::uniform_real_distribution<float> value(0.05f, 1.0f);
    for (int i = 0; i < 1000; ++i)
        w.Add(i % 2 ? P::ExtractionSpeedIncrease : P::ProductionSpeedIncrease, value(random), at(random),
              length(random));
    // Starts are random, so the last Add() left the clock anywhere in the week; this moves it to
    // the end of the skip.
    w.time.Now = Start + Week;

    const P tracked[] = {P::ExtractionSpeedIncrease, P::ProductionSpeedIncrease};
    std::vector<std::unique_ptr<IGameValue>> units;
    for (int i = 0; i < 200; ++i)
        units.push_back(w.factory.CreateEffectValueTracker(1.0f, tracked, "WorkUnit" + std::to_string(i)));

    double progress = 0;
    size_t steps = 0;
    for (auto _ : state) {
        // Both totals restart in each iteration, so the counters describe one pass and don't grow
        // with the iteration count.
        progress = 0;
        steps = 0;
        for (auto& unit : units) {
            // Walking a timeline advances it, so each unit asks for its own, and that request is
            // part of the measured time.
            EffectChangeTimeline timeline =
                w.system.GetEffectChangeTimeline(unit->TrackedPropertiesHashSet(), Start, Start + Week);
            while (auto step = timeline.MoveToNextStep()) {
                // Steps without length would add no progress and are left out of the step count
                // too.
                if (step->TimeStep <= 0) continue;
                // Progress is value times duration: a value of 1.5 over a 600-second step adds
                // 900.
                progress += unit->GetValue(step->TimelinePosition) * step->TimeStep;
                ++steps;
            }
        }
        benchmark::DoNotOptimize(progress);
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["progress"] = progress;
}

} // namespace

BENCHMARK_CAPTURE(EffectQuery, linear, EffectStoreKind::Linear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EffectQuery, store, EffectStoreKind::Indexed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EffectCatchUp, linear, EffectStoreKind::Linear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EffectCatchUp, store, EffectStoreKind::Indexed)->Unit(benchmark::kMillisecond);
