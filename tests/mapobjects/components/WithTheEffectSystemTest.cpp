// The work unit and the buffer over the game's own effect system, factory and change timeline.

#include <gtest/gtest.h>

#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/WorkUnit.hpp"

namespace {

using namespace QMX::MapObjects;
namespace E = QMX::Economy;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectTargetType;
using QMX::Core::EffectValueType;

// Connects the real effect classes the way the tests need them. The system and the factory refer
// to each other, so the system is built first, the factory gets it as an argument, and the
// constructor body closes the loop. The members must keep this order, since each one is built from
// those above it.
struct RealEffects : ::testing::Test
{
    motest::World world;
    engine::SignalBus bus;
    engine::FrameClock frames;
    E::EffectDefinitions definitions;
    E::EffectSystem effects{bus, world.clock, frames};
    E::EffectFactory factory{effects, world.clock, frames, definitions};

    RealEffects()
    {
        bus.Declare<E::OnEffectChangedSignal>(true);
        bus.Declare<E::OnLateEffectChangedSignal>(true);
        bus.Declare<E::OnEffectSystemLoadedSignal>(true);
        bus.Declare<E::MapSpeedModifiedSignal>(true);
        effects.SetEffectFactory(factory);
    }
    E::EffectPtr Add(ApplicableGameProperty property, EffectValueType type, float value, EffectTargetType target,
                     const std::string& id, double duration = 0)
    {
        E::EffectPtr effect = factory.CreateEffect("Test", E::EffectAddress(property, type, target, id), value);
        // A duration of 0 leaves the effect without an end. The end is set before registration, so
        // the system gets the effect with its expiry already in place.
        if (duration > 0) effect->MakeExpirable(duration);
        effects.RegisterEffect(effect);
        return effect;
    }
};

// The global effect doubles the speed for 30 seconds, which does 60 of the 100 units of work; the
// other 40 run at normal speed, so the cycle ends after roughly 70 seconds. Using the doubled
// speed for the whole gap would give 50, and the speed at its end would give 100.
TEST_F(RealEffects, CatchUpFinishesTheCycleWhereTheTimelineSaysTheSpeedDropped)
{
    auto& owner = world.Object("Extractor_1");
    WorkUnit& unit = WorkUnitFactory(WorkUnitServices{&factory, &effects, &world.clock}).CreateNew(owner, 1, 100);
    const std::vector<ApplicableGameProperty> speed{ApplicableGameProperty::ExtractionSpeedIncrease};
    unit.AffectByEffectSystem(speed, std::string("Extractor_1"));
    const double start = world.clock.Now;
    Add(ApplicableGameProperty::ExtractionSpeedIncrease, EffectValueType::Percentage, 1.0f, EffectTargetType::Global,
        "", 30);
    unit.Restart();
    world.clock.Now += 100;
    std::vector<double> done;
    // The abort test answers true, so the unit stops after its first cycle and the empty repeat
    // callback is not needed.
    unit.AdvanceToNow([] { return true; }, {}, [&](double t) { done.push_back(t - start); });
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0], 70.03, 1e-3);
}

TEST_F(RealEffects, AnEffectOnTheOwnerGrowsItsBufferOnTheNextTick)
{
    auto& object = world.Object("Extractor_2");
    auto& storage = object.AddComponent<Storage>(world.products, world.factory, world.ids);
    storage.Initialize("OWNER2");
    auto& buffer =
        object.AddComponent<StorageBuffer>(StorageBufferServices{&world.factory, &bus, &effects, &world.clock});
    buffer.Initialize("OWNER2", 100, storage);
    // Counts the size events over both effects. It ends at 1, so the effect aimed at the other
    // object raised none.
    int sizeEvents = 0;
    auto sub = buffer.OnBufferSizeChanged().Subscribe([&] { ++sizeEvents; });
    Add(ApplicableGameProperty::StorageBufferSize, EffectValueType::Flat, 25, EffectTargetType::SpecificObjectId,
        "OTHER");
    effects.Tick();
    EXPECT_EQ(buffer.BufferSize(), 100); // aimed at another object
    Add(ApplicableGameProperty::StorageBufferSize, EffectValueType::Flat, 25, EffectTargetType::SpecificObjectId,
        "OWNER2");
    EXPECT_EQ(buffer.BufferSize(), 100); // the signals wait for the effect system's tick
    effects.Tick();
    // The flat effect is added to the base size: 100 + 25 = 125.
    EXPECT_EQ(buffer.BufferSize(), 125);
    EXPECT_EQ(sizeEvents, 1);
}

} // namespace
