/*
 * Checks when a SpawnPoint announces itself on the signal bus and which region id it sends, and
 * that SimpleConstantRotation turns by speed times time. Two small components stand in for the
 * purchase and the region of a map object. SpawnPoint finds them as siblings, so a test adds them
 * before it calls Initialize. The fixture records each announced region id in order, so one list
 * shows both the count and the content of the signals.
 */
#include "mapobjects/components/SpawnPoint.hpp"

#include <gtest/gtest.h>

#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "support/fakes/FakeRegion.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::Core::PurchasableState;

struct Purchase final : engine::Component, IPurchasableStateSource
{
    // Starts as not yet bought, so a spawn point beside it has to wait unless a test changes the
    // state first.
    PurchasableState State = PurchasableState::PurchaseInProgress;
    engine::Event<PurchasableState> Changed;
    PurchasableState CurrentPurchasableState() const override { return State; }
    engine::Event<PurchasableState>& OnStateChanged() override { return Changed; }
    void Set(PurchasableState s)
    {
        // The state is stored before the event goes out, so a listener that asks for the current
        // state sees the value it was just told.
        State = s;
        Changed.Invoke(s);
    }
};

struct InRegion final : engine::Component, IRegionChild
{
    // Borrowed from the test; while it is null the object counts as having no parent region.
    qmxtest::FakeRegion* Where = nullptr;
    IRegion* ParentRegion() const override { return Where; }
};

struct SpawnFixture : ::testing::Test
{
    motest::World world;
    engine::SignalBus bus;
    qmxtest::FakeRegion region{12};
    std::vector<int32_t> announced;
    // Declared after the bus and the list its callback writes to, so it is destroyed before both.
    engine::Subscription sub;
    SpawnFixture()
    {
        // The signal type is declared on the bus before anything subscribes to it or fires it.
        bus.Declare<MapSpawnPointsChanged>();
        sub = bus.Subscribe<MapSpawnPointsChanged>(
            [this](const MapSpawnPointsChanged& s) { announced.push_back(s.ParentRegionId); });
    }
};

TEST_F(SpawnFixture, WithoutAPurchasableItAnnouncesItselfAtOnce)
{
    auto& object = world.Object("Hq");
    object.AddComponent<InRegion>().Where = &region;
    object.AddComponent<SpawnPoint>(bus).Initialize();
    EXPECT_EQ(announced, (std::vector<int32_t>{12}));
    world.Object("Loose").AddComponent<SpawnPoint>(bus).Initialize(); // no region: "No parent", region 0
    EXPECT_EQ(announced, (std::vector<int32_t>{12, 0}));
}

TEST_F(SpawnFixture, ABoughtLaterSpawnPointAnnouncesItselfOnceWhenThePurchaseCompletes)
{
    auto& object = world.Object("Depot");
    auto& purchase = object.AddComponent<Purchase>();
    object.AddComponent<SpawnPoint>(bus).Initialize();
    EXPECT_TRUE(announced.empty());
    // An intermediate state change is not enough; only Purchased triggers the announcement.
    purchase.Set(PurchasableState::PurchaseClaim);
    EXPECT_TRUE(announced.empty());
    purchase.Set(PurchasableState::Purchased);
    // The object has no region component, so the id sent is 0.
    EXPECT_EQ(announced, (std::vector<int32_t>{0}));

    auto& bought = world.Object("Bought");
    bought.AddComponent<Purchase>().State = PurchasableState::Purchased;
    bought.AddComponent<SpawnPoint>(bus).Initialize(); // already bought: not announced
    EXPECT_EQ(announced.size(), 1u);
}

TEST(SimpleConstantRotation, TurnsByItsSpeedInEngineTime)
{
    motest::World world;
    auto& rotation = world.Object("Fan").AddComponent<SimpleConstantRotation>();
    rotation.RotationSpeed = 90;
    // Time is passed in directly, so no clock or frame takes part. Two half seconds at 90 degrees
    // per second add up to 90 degrees about z; the tolerance absorbs the float error in reading
    // the angle back.
    rotation.Turn(0.5f);
    rotation.Turn(0.5f);
    EXPECT_NEAR(rotation.Transform().LocalEulerAngles().z, 90, 1e-3);
}

} // namespace
