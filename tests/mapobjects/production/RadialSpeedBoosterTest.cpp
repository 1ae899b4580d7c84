// The fuel station's zone: its increase with effects, when it exists, and the speed signals it sends.

#include <gtest/gtest.h>

#include "economy/effects/EffectSignals.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectValueType;

// Checks how a RadialSpeedBooster works out its speed increase, when its zone exists in the
// physics world, and how often it fires MapSpeedModifiedSignal. The station supplies the base
// increase and the radius, effects change the increase, and a Purchasable on the same object
// switches the zone on and off. Set-up and loading stay silent; later changes each fire one
// signal.
struct Station final : IRadialSpeedBoosterDefinition
{
    float Increase = 0.25f;
    float SpeedIncrease() const override { return Increase; }
    float Radius() const override { return 5; }
};

// The counter is subscribed before a booster exists, so a signal sent during its set-up would be
// counted as well.
struct BoosterFixture : ::testing::Test
{
    prodtest::Kit kit;
    Station station;
    CustomPurchasableDefinition purchase{60, 30, QMX::Core::CurrencyType::Money, 0};
    int speedSignals = 0;
    engine::Subscription sub;

    BoosterFixture()
    {
        kit.bus.Declare<QMX::Economy::MapSpeedModifiedSignal>(true);
        sub = kit.bus.Subscribe<QMX::Economy::MapSpeedModifiedSignal>([this](const auto&) { ++speedSignals; });
    }
};

TEST_F(BoosterFixture, IncreaseFollowsPercentageAndFlatEffects)
{
    kit.world.effects.Entries = {{ApplicableGameProperty::VehicleSpeedBoostIncrease, EffectValueType::Percentage, 0.2f,
                                  -1e300, 1e300, std::string("F1")}};
    auto& booster = kit.world.Object("Fuel").AddComponent<RadialSpeedBooster>(kit.Services());
    booster.Initialize(station, std::string("F1"));
    // 0.25 raised by 20% gives 0.3.
    EXPECT_NEAR(booster.SpeedIncrease(), 0.3f, 1e-6);
    EXPECT_EQ(speedSignals, 0); // set-up is quiet
    // Adding the entry changes nothing yet: the booster keeps its computed value until a signal
    // names its own property.
    kit.world.effects.Entries.push_back(
        {ApplicableGameProperty::VehicleSpeedBoostIncrease, EffectValueType::Flat, 0.05f});
    kit.bus.Fire(motest::EffectChanged(ApplicableGameProperty::ExtractionSpeedIncrease));
    EXPECT_NEAR(booster.SpeedIncrease(), 0.3f, 1e-6); // another property: no recompute, no signal
    EXPECT_EQ(speedSignals, 0);
    kit.bus.Fire(motest::EffectChanged(ApplicableGameProperty::VehicleSpeedBoostIncrease));
    // Flat effects are added before the percentage is applied: (0.25 + 0.05) * 1.2 = 0.36. The
    // other order would give 0.35.
    EXPECT_NEAR(booster.SpeedIncrease(), 0.36f, 1e-6);
    EXPECT_EQ(speedSignals, 1);
}

TEST_F(BoosterFixture, AZoneOnlyWhileOperating)
{
    auto& object = kit.world.Object("Fuel");
    auto& purchasable = object.AddComponent<Purchasable>(kit.Services());
    purchasable.Initialize(purchase);
    auto& booster = object.AddComponent<RadialSpeedBooster>(kit.Services());
    booster.Initialize(station, std::string("F1"));
    EXPECT_EQ(booster.Zone(), nullptr); // under construction
    // Cost and claim are both skipped, so the 60 s frame leads straight to Purchased and the zone
    // appears with it.
    purchasable.Purchase(true, true);
    kit.Frame(60);
    ASSERT_NE(booster.Zone(), nullptr);
    EXPECT_EQ(booster.Zone()->Name(), "SpeedBoostInfluenceZone");
    EXPECT_EQ(booster.Zone()->Layer(), 13);
    EXPECT_EQ(speedSignals, 1);
    engine::Collider2D* hits[4];
    // The point lies just inside the radius of 5, which shows that the collider has the station's
    // size and can be found by queries.
    EXPECT_EQ(engine::Physics2D::OverlapPoint({4.9f, 0}, hits), 1u);
    purchasable.Sell();
    // The zone goes as soon as the sale starts, not when its 30 s are over, and that sends the
    // second signal.
    EXPECT_EQ(booster.State(), RadialSpeedBoosterState::TurnedOff);
    EXPECT_EQ(speedSignals, 2);
    EXPECT_EQ(engine::Physics2D::OverlapPoint({0, 0}, hits), 0u);
}

TEST_F(BoosterFixture, ALoadedOperatingStationHasItsZoneQuietly)
{
    auto& object = kit.world.Object("Fuel");
    auto& purchasable = object.AddComponent<Purchasable>(kit.Services());
    QMX::Persistence::PurchasableComponentSaveModel save;
    save.PurchasableState = PurchasableState::Purchased;
    // The purchasable is loaded first, so the booster already finds it Purchased when it
    // initializes and builds its zone without a frame or a state change.
    purchasable.Initialize(purchase, save);
    auto& booster = object.AddComponent<RadialSpeedBooster>(kit.Services());
    QMX::Persistence::RadialSpeedBoosterSaveModel boosterSave;
    // The record brings its own id, which the booster has to keep for the snapshot to match byte
    // for byte.
    boosterSave.Id = std::string("BOOSTER000000001");
    boosterSave.AttachedToObjectId = std::string("F1");
    booster.Initialize(station, boosterSave);
    EXPECT_NE(booster.Zone(), nullptr);
    EXPECT_EQ(speedSignals, 0);
    EXPECT_EQ(prodtest::Bytes(booster.GetSaveSnapshot()), prodtest::Bytes(boosterSave));
}

// The factor is 1 plus the largest increase: 0.3 and 0.5 give 1.5, not 1.8. With no zones it is 1,
// so driving speed is unchanged.
TEST(RadialSpeedBooster, OverlappingZonesTakeTheStrongestNotTheSum)
{
    const float overlap[] = {0.3f, 0.5f};
    EXPECT_FLOAT_EQ(RadialSpeedBooster::DrivingSpeedFactor(overlap), 1.5f);
    EXPECT_FLOAT_EQ(RadialSpeedBooster::DrivingSpeedFactor({}), 1.0f);
}

} // namespace
