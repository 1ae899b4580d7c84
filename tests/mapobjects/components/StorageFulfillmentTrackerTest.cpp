#include "mapobjects/components/StorageFulfillmentTracker.hpp"

#include <gtest/gtest.h>

#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"

namespace {

using namespace QMX::MapObjects;

struct TrackerFixture : ::testing::Test
{
    motest::World world;
    motest::Stats stats;
    Storage& city = world.Object("City").AddComponent<Storage>(world.products, world.factory, world.ids);
    std::vector<std::unique_ptr<QMX::Economy::IProduct>> needs;
    std::unique_ptr<StorageFulfillmentTracker> tracker;

    void SetUp() override { city.Initialize("CITY"); }
    void Need(const std::string& id, int64_t amount) { needs.push_back(world.factory.Create(id, amount)); }
    void Track(FulfillmentOwner owner = {FulfillmentOwner::Kind::ProductOrder, 3})
    {
        std::vector<QMX::Economy::IProduct*> list;
        for (auto& n : needs)
            list.push_back(n.get());
        tracker = std::make_unique<StorageFulfillmentTracker>(owner, city, list, &stats);
    }
};

TEST_F(TrackerFixture, ADeliveryIsConsumedButAnOpenNeedKeepsTheOrderUnfilled)
{
    Need("A", 10);
    Need("B", 10);
    Track();
    city.Deposit("A", 10);
    EXPECT_EQ(city.GetStoredProductAmount("A"), 0);
    EXPECT_EQ(tracker->GetLackingProductAmount("A"), 0);
    EXPECT_FALSE(tracker->IsFilled());
    EXPECT_EQ(stats.Product(3, "A").CityConsumedAmount, 10);
    city.Deposit("B", 10);
    EXPECT_TRUE(tracker->IsFilled());
    EXPECT_EQ(tracker->GetLackingProductAmount("C"), 0);
}

TEST_F(TrackerFixture, WhatTheStorageHoldsIsConsumedAtOnceUpToTheNeed)
{
    city.Deposit("A", 20);
    Need("A", 5);
    Track({FulfillmentOwner::Kind::StrategicRegion, 9});
    EXPECT_EQ(needs[0]->Amount(), 0);
    EXPECT_EQ(city.GetStoredProductAmount("A"), 15);
    EXPECT_TRUE(tracker->IsFilled());
    EXPECT_EQ(stats.Product(0, "A").RegionConsumedAmount, 5); // a region's opening counts in region 0
}

// More of one product must neither fill another's need nor be swallowed.
TEST_F(TrackerFixture, ASurplusStaysStoredAndFillsNoOtherNeed)
{
    Need("A", 10);
    Need("B", 10);
    Track();
    city.Deposit("A", 20);
    EXPECT_EQ(needs[0]->Amount(), 0);
    EXPECT_EQ(city.GetStoredProductAmount("A"), 10);
    EXPECT_FALSE(tracker->IsFilled());
    city.Deposit("B", 10);
    EXPECT_TRUE(tracker->IsFilled());
    city.Deposit("B", 4); // filled: later arrivals stay
    EXPECT_EQ(city.GetStoredProductAmount("B"), 4);
}

TEST_F(TrackerFixture, RestoredNeedsAtOrBelowZeroAreSkipped)
{
    city.Deposit("A", 3);
    Need("A", -4); // an over-delivery kept in an old save
    Need("B", 2);
    EXPECT_NO_THROW(Track());
    EXPECT_EQ(city.GetStoredProductAmount("A"), 3);
    EXPECT_EQ(needs[0]->Amount(), -4);
    EXPECT_FALSE(tracker->IsFilled());
    city.Deposit("B", 2);
    EXPECT_TRUE(tracker->IsFilled());
}

TEST_F(TrackerFixture, IncomingMarksAreMirroredIntoTheNeeds)
{
    city.LockProductDelivery("A", 3); // already on its way when the order starts
    Need("A", 10);
    Track();
    EXPECT_EQ(needs[0]->DeliveredAmount(), 3);
    city.LockProductDelivery("A", 5);
    EXPECT_EQ(needs[0]->DeliveredAmount(), 8);
    city.Deposit("A", 8);
    city.FreeProductDelivery("A", 8);
    EXPECT_EQ(needs[0]->DeliveredAmount(), 0);
    EXPECT_EQ(needs[0]->Amount(), 2);
    city.FreeProductDelivery("A", 2); // the storage's mark goes below zero: the need shows nothing incoming
    EXPECT_EQ(needs[0]->DeliveredAmount(), 0);
}

TEST_F(TrackerFixture, ARestoredNeedsIncomingMarkIsTheStoragesNotAddedToIt)
{
    city.LockProductDelivery("A", 8);
    Need("A", 10);
    needs[0]->LockDelivery(8); // saved with the mission's mark
    Need("B", 5);
    needs[1]->LockDelivery(4); // a mark whose mission is gone
    Track();
    EXPECT_EQ(needs[0]->DeliveredAmount(), 8);
    EXPECT_EQ(needs[1]->DeliveredAmount(), 0);
}

// The tracker's withdrawal raises its own event inside the deposit's, before later listeners hear the deposit.
TEST_F(TrackerFixture, NestedEventsArriveInsideTheDeposit)
{
    Need("A", 6);
    Track();
    std::vector<std::pair<int64_t, int64_t>> heard;
    auto sub = city.OnProductAmountChanged().Subscribe([&](Storage&, const QMX::Core::ProductAmountChangedArgs& a) {
        heard.emplace_back(a.ValueChange, a.CurrentAmount);
    });
    city.Deposit("A", 10);
    // The deposit's own arguments were made before the tracker took its share.
    EXPECT_EQ(heard, (std::vector<std::pair<int64_t, int64_t>>{{-6, 4}, {10, 10}}));
    EXPECT_EQ(city.GetStoredProductAmount("A"), 4);
}

TEST_F(TrackerFixture, DisposedTrackerIgnoresArrivals)
{
    Need("A", 6);
    Track();
    tracker->Dispose();
    city.Deposit("A", 6);
    EXPECT_EQ(city.GetStoredProductAmount("A"), 6);
    EXPECT_EQ(needs[0]->Amount(), 6);
}

} // namespace
