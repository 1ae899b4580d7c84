/*
 * Builds a ready effect world for the tests: a bus, two clocks set by hand, the system, and a
 * factory that makes effects for it. Handlers on the bus turn each effect signal into a short text
 * in one list, so a test can compare what fired and in which order. A test makes effects,
 * registers them, moves the clocks and ticks the system; the texts of queued changes appear only
 * after a tick.
 */
#pragma once

/// The real effect system and factory over hand-set clocks, with a signal log.

#include <memory>
#include <string>
#include <vector>

#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "economy/effects/EffectTestClocks.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::Economy::Testing {

inline EffectDefinitions SomeDefinitions()
{
    EffectDefinitions definitions;
    using P = ApplicableGameProperty;
    using V = EffectValueType;
    definitions.Add(
        EffectDefinition("ExtractionSpeedIncreasePercentage", P::ExtractionSpeedIncrease, V::Percentage, "⛏️"));
    definitions.Add(
        EffectDefinition("CarVehiclesSpeedIncreasePercentage", P::CarVehiclesSpeedIncrease, V::Percentage, "🚗"));
    definitions.Add(EffectDefinition("StorageBufferSizeFlat", P::StorageBufferSize, V::Flat, "📦"));
    return definitions;
}

struct EffectWorld
{
    // The spread callback returns one fixed number, so the timing of the expiry pass can be
    // predicted to the fraction of a second.
    explicit EffectWorld(EffectStoreKind kind = EffectStoreKind::Indexed, float spread = 0.0f)
        : system(bus, clocks.Time, clocks.Frame, kind, [spread] { return spread; }),
          factory(system, clocks.Time, clocks.Frame, definitions)
    {
        bus.Declare<OnEffectChangedSignal>(true);
        bus.Declare<OnLateEffectChangedSignal>(true);
        bus.Declare<OnEffectSystemLoadedSignal>(true);
        bus.Declare<MapSpeedModifiedSignal>(true);
        // The factory takes the system in its constructor, so the system can be given the factory
        // only once both exist.
        system.SetEffectFactory(factory);
        subs.push_back(bus.Subscribe<OnEffectChangedSignal>(
            [this](const OnEffectChangedSignal& s) { fired.push_back("changed:" + s.Effect->Id()); }));
        subs.push_back(bus.Subscribe<OnLateEffectChangedSignal>(
            [this](const OnLateEffectChangedSignal& s) { fired.push_back("late:" + s.Effect->Id()); }));
        subs.push_back(bus.Subscribe<OnEffectSystemLoadedSignal>(
            [this](const OnEffectSystemLoadedSignal&) { fired.push_back("loaded"); }));
    }

    EffectPtr Make(ApplicableGameProperty property, EffectValueType type, float value, std::string_view owner = "",
                   std::string_view target = {})
    {
        // An empty target means a global effect; a non-empty one is used as the id of a specific
        // object.
        const auto targetType = target.empty() ? EffectTargetType::Global : EffectTargetType::SpecificObjectId;
        return factory.CreateEffect(owner, EffectAddress(property, type, targetType, target), value);
    }

    /// Moves game real time and engine time together by `seconds` and ticks the system once.
    void Step(double seconds)
    {
        // Both clocks move before the tick, so the tick already sees the new times. Setting
        // Time.Now directly moves game time alone and brings no expiry pass closer.
        clocks.Time.Now += seconds;
        clocks.Frame.Advance(seconds);
        system.Tick();
    }

    // Members are built in this order: the system needs the bus and clocks, and the factory needs
    // the system and definitions. The subscriptions come last, so they are destroyed before the
    // list their handlers write to.
    engine::SignalBus bus;
    StepClocks clocks;
    EffectDefinitions definitions = SomeDefinitions();
    EffectSystem system;
    EffectFactory factory;
    std::vector<std::string> fired;
    std::vector<engine::Subscription> subs;
};

} // namespace QMX::Economy::Testing
