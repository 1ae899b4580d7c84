// The premium items' timers: the boost button's time on its status tracker, kept by the save; every other item
// a global timed effect that a repeat lengthens instead of doubling.

#include "premium/inventory/PremiumItemData.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "core/time/TimedStatusSystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "engine/time/Clocks.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeSharedResources.hpp"

namespace QMX::Premium {

namespace {

using Item = Core::PremiumIds::Item;

// The members are built in the order written, and the factory takes references to the effects,
// clocks and definitions above it. Items comes last, so it is destroyed first, while all it refers
// to still exists. There are two clocks: device drives the boost button, time the effects.
struct Items : ::testing::Test
{
    engine::SignalBus bus;
    engine::ManualClock device;
    engine::FrameClock frames;
    qmxtest::FakeClock time;
    qmxtest::FakeSharedResources resources;
    Core::TimedStatusSystem statuses;
    Economy::EffectSystem effects{bus, time, frames};
    Economy::EffectDefinitions definitions;
    Economy::EffectFactory factory{effects, time, frames, definitions};
    std::unique_ptr<PremiumItemData> items;

    void SetUp() override
    {
        // Both signals are declared before the item data is built on the bus, because the save
        // test fires them and expects it to answer.
        bus.Declare<Persistence::SaveSignal>();
        bus.Declare<Persistence::LoadSignal>();
        items = std::make_unique<PremiumItemData>(bus, statuses, factory, resources, device);
        items->Initialize();
    }
};

} // namespace

TEST_F(Items, TheBoostButtonsTimeAddsUpAndSurvivesASave)
{
    auto& tracker = items->VehicleBoostButtonStatusTracker();
    EXPECT_TRUE(tracker.IsExpired()) << "a new game starts with the button expired";
    EXPECT_EQ(statuses.Trackers().count("VehicleBoostButton"), 1u);
    // The duration is per piece: 2 * 3600 gives the 7200 seconds checked next.
    items->AwardItem(Item::VehicleBoostButton, 2, 3600);
    EXPECT_NEAR(tracker.DurationLeft(), 7200, 1);
    // 90 minutes are 5400 seconds, so 1800 of the 7200 are left and the button is still running.
    // The next award adds 7200 to those, which gives 9000 and not a fresh 7200.
    device.Advance(std::chrono::minutes(90));
    items->Tick();
    items->AwardItem(Item::VehicleBoostButton, 1, 7200);
    EXPECT_NEAR(tracker.DurationLeft(), 1800 + 7200, 1) << "a running button is extended from its expiry";

    Persistence::SaveModel save;
    // Fired before the second object exists, so only the running button can have written its time
    // into the model.
    bus.Fire(Persistence::SaveSignal{&save});
    PremiumItemData restored(bus, statuses, factory, resources, device);
    restored.Initialize();
    bus.Fire(Persistence::LoadSignal{&save});
    EXPECT_EQ(restored.VehicleBoostButtonStatusTracker().ExpirationTime(), tracker.ExpirationTime());
    EXPECT_FALSE(restored.VehicleBoostButtonStatusTracker().IsExpired());
}

TEST_F(Items, EveryOtherItemIsAGlobalTimedEffectThatARepeatLengthens)
{
    struct Case
    {
        Item Id;
        Core::ApplicableGameProperty Property;
        Core::EffectValueType Kind;
        float Value;
    };
    using P = Core::ApplicableGameProperty;
    using K = Core::EffectValueType;
    // Each row has a property of its own, so no effect adds to the value read for another.
    for (const Case& c : {Case{Item::CarsSpeed, P::CarVehiclesSpeedIncrease, K::Percentage, 0.5f},
                          Case{Item::ProcessorsSpeed, P::ProductionSpeedIncrease, K::Percentage, 0.5f},
                          Case{Item::FortuneTellerRate, P::FortuneTellerSpawnRateIncrease, K::Percentage, 1.0f},
                          Case{Item::MaxFortuneTellers, P::MaxFortuneTellersIncrease, K::Flat, 1.0f}}) {
        items->AwardItem(c.Id, 1, 3600);
        // The clock stands still between the awards, so two times 3600 end at 7200. The effect
        // must still hold its full value at 7100 and be gone at 7300, and the value must stay at
        // 0.5 instead of reaching 1.0.
        items->AwardItem(c.Id, 1, 3600);
        EXPECT_FLOAT_EQ(effects.GetValueForEffect(c.Property, c.Kind, std::nullopt, time.RealTime()), c.Value)
            << static_cast<int>(c.Id) << ": twice as long, never twice as strong";
        EXPECT_FLOAT_EQ(effects.GetValueForEffect(c.Property, c.Kind, std::nullopt, time.RealTime() + 7100), c.Value);
        EXPECT_FLOAT_EQ(effects.GetValueForEffect(c.Property, c.Kind, std::nullopt, time.RealTime() + 7300), 0);
    }
    // 99 is no item of the enum. Both calls must throw instead of falling back to some default
    // item.
    EXPECT_THROW(items->AwardItem(static_cast<Item>(99), 1, 60), std::out_of_range);
    EXPECT_THROW(items->GetItemName(static_cast<Item>(99)), std::out_of_range);
}

} // namespace QMX::Premium
