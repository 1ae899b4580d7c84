/*
 * Checks the component through which other objects reach a building: where its entrance lies,
 * whether it can be selected, and how products are picked up and dropped there. Picking takes from
 * the attached storage, while dropping goes to a separately set deposit decider; the fixture
 * points both at one storage, and one test swaps the decider for a buffer to tell them apart. A
 * fake region records the entrance nodes it is given, and a signal bus carries the start of a
 * target selection.
 */
#include "mapobjects/components/Targetable.hpp"

#include <gtest/gtest.h>

#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "support/fakes/FakeRegion.hpp"

namespace {

using namespace QMX::MapObjects;

// The storage and the targetable sit on the same scene object. The constructor declares the signal
// on the bus, and SetUp initializes the storage before the targetable is linked to it.
struct TargetableFixture : ::testing::Test
{
    motest::World world;
    engine::SignalBus bus;
    qmxtest::FakeRegion region{4};
    engine::SceneObject& object = world.Object("Building_X");
    Storage& storage = object.AddComponent<Storage>(world.products, world.factory, world.ids);
    RegionalTargetable& targetable = object.AddComponent<RegionalTargetable>(world.factory, &region, &bus);
    int entranceEvents = 0;
    engine::Subscription sub =
        targetable.OnEntrancePositionChanged().Subscribe([this](Targetable&) { ++entranceEvents; });

    TargetableFixture() { bus.Declare<TargetSelectionStartedSignal>(); }
    void SetUp() override
    {
        storage.Initialize("X");
        targetable.Initialize("X");
        targetable.SetAttachedStorage(&storage);
        targetable.SetDepositDecider(&storage);
    }
};

TEST_F(TargetableFixture, AnEntranceThatDoesNotMoveRaisesNothingButStillGivesTheRegionANode)
{
    targetable.SetEntrancePosition({1, 2, 0});
    EXPECT_EQ(entranceEvents, 1);
    // Differs from 2 by about one millionth, which counts as not moved, whereas the step of 0.001
    // further down counts as a move.
    targetable.SetEntrancePosition({1, 2.000001f, 0});
    targetable.SetEntrancePosition({1, 2, 0});
    EXPECT_EQ(entranceEvents, 1);
    // Three calls gave three nodes but only one event: the region is told on each call, even when
    // the position is the same.
    EXPECT_EQ(region.Nodes.size(), 3u);
    targetable.SetEntrancePosition({1, 2.001f, 0});
    EXPECT_EQ(entranceEvents, 2);
}

TEST_F(TargetableFixture, SelectionFlagRaisesOnlyOnChange)
{
    std::vector<std::pair<bool, bool>> seen;
    auto s = targetable.OnCanBeSelectedChanged().Subscribe(
        [&](Targetable&, QMX::Core::ValueChangedArgs<bool> v) { seen.emplace_back(v.PreviousValue, v.CurrentValue); });
    // The flag starts as false, so this first call is a change. The repeated true raises nothing,
    // which leaves two events for three calls.
    targetable.SetCanBeSelected(true);
    targetable.SetCanBeSelected(true);
    targetable.SetCanBeSelected(false);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
}

TEST_F(TargetableFixture, PickTakesWhatIsHeldAndDropGoesToTheDepositDecider)
{
    storage.Deposit("A", 4);
    const auto asked = world.factory.Create("A", 10);
    const auto none = world.factory.Create("B", 3);
    const auto picked = targetable.PickProducts({asked.get(), none.get()});
    // The result has one entry for each request, in the same order. B is not held and still comes
    // back, with an amount of 0, and A is cut from 10 to the 4 in stock.
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0]->Amount(), 4);
    EXPECT_EQ(picked[1]->Amount(), 0);
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 0);

    targetable.DropProducts(std::vector<ProductTransfer>{{"C", 5}});
    EXPECT_EQ(storage.GetStoredProductAmount("C"), 5);

    // A headquarters drops into the region's unloading buffer, not into the storage it reserves at.
    auto& buffer = object.AddComponent<StorageBuffer>(StorageBufferServices{&world.factory});
    buffer.Initialize("X", 1000000000, storage);
    // Only the decider changes; the attached storage stays as it was. The next drop of 5 therefore
    // shows up in the buffer, and the storage keeps its earlier 5.
    targetable.SetDepositDecider(&buffer);
    targetable.DropProducts(std::vector<ProductTransfer>{{"C", 5}});
    EXPECT_EQ(storage.GetStoredProductAmount("C"), 5);
    EXPECT_EQ(buffer.GetBufferedProduct("C").Amount(), 5);
}

TEST_F(TargetableFixture, RangeIsMeasuredToTheObjectNotTheEntrance)
{
    object.Transform().SetPosition({0, 0, 0});
    // Puts the entrance far away, so a range measured to it would fail both checks below.
    targetable.SetEntrancePosition({100, 0, 0});
    auto& vehicle = world.Object("Car");
    vehicle.Transform().SetPosition({3, 4, 0});
    // The offset (3, 4) gives a distance of exactly 5. A range of 5.01 includes it and a range of
    // 5.0 does not, so the limit itself is out of range.
    EXPECT_TRUE(targetable.IsInTargetableRange(vehicle.Transform(), 5.01f));
    EXPECT_FALSE(targetable.IsInTargetableRange(vehicle.Transform(), 5.0f));
    EXPECT_EQ(targetable.ParaboleTouchPoint(), (engine::Vec3{0, 0, 0}));
}

TEST_F(TargetableFixture, StartingTargetSelectionFiresTheSignal)
{
    // Collecting the modes, rather than setting a flag, also shows that the signal fires exactly
    // once.
    std::vector<MissionDirection> modes;
    auto s = bus.Subscribe<TargetSelectionStartedSignal>([&](const TargetSelectionStartedSignal& signal) {
        EXPECT_EQ(signal.InitiatorTargetable, &targetable);
        modes.push_back(signal.TargetSelectionMode);
    });
    targetable.StartTargetSelection(MissionDirection::Pull);
    EXPECT_EQ(modes, (std::vector<MissionDirection>{MissionDirection::Pull}));
}

TEST_F(TargetableFixture, ASavedTargetableComesBackExactlyAndEnqueuesItsEntranceOnce)
{
    // These values are exact in binary floating point, so the comparisons below can ask for
    // equality without a tolerance.
    targetable.SetEntrancePosition({1.25f, -3.5f, 0.125f});
    const auto saved = targetable.GetSaveSnapshot();
    qmxtest::FakeRegion other{4};
    auto& loaded = world.Object("Again").AddComponent<RegionalTargetable>(world.factory, &other, &bus);
    loaded.Initialize(saved);
    EXPECT_EQ(loaded.RelatedObjectId(), "X");
    EXPECT_EQ(loaded.EntrancePosition(), (engine::Vec3{1.25f, -3.5f, 0.125f}));
    // Loading hands the entrance to the region by itself, and only once; no call to set the
    // position is needed afterwards.
    EXPECT_EQ(other.Nodes.size(), 1u);
    const auto again = loaded.GetSaveSnapshot();
    EXPECT_EQ(again.RelatedObjectId, saved.RelatedObjectId);
    EXPECT_EQ(again.EntrancePosX, saved.EntrancePosX);
    EXPECT_EQ(again.EntrancePosY, saved.EntrancePosY);
    EXPECT_EQ(again.EntrancePosZ, saved.EntrancePosZ);
}

} // namespace
